#pragma once

#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDateTimeType.h"
#include "shell/WorkingSetForm.h"

class Database;
class QCheckBox;

// What the station grid tells its owner after a fuel model change.
class StationGridOwner
{
public:
    virtual ~StationGridOwner() = default;
    virtual void ShowDataYears(const ShownFuelModels& shown) = 0;
    virtual void EnableModelSwitches() = 0;
};

// The station grid of the working set: one row per station, one column per
// catalogue value, the NFDRS 2016 columns or the older ones by the rows'
// fuel models.
class VTLViewCUG : public GridCtrl
{
    Q_OBJECT

public:
    static constexpr int kCols = kStationGridCols;
    static constexpr long kNumericParam = 1001;

    explicit VTLViewCUG(QWidget* parent = nullptr);
    ~VTLViewCUG() override;

    // Null: no notification after a fuel model change.
    void SetOwner(StationGridOwner* owner) { m_pOwner = owner; }

    void ShowModelColumns();
    void SaveModelParams(Database* db, long row);
    void LoadModelParams(Database* db, long row);

    // Why the two NFDRS 2016 switches cannot be used: the stations shown
    // whose fuel model is older; empty when every one has a 2016 model.
    QString ModelSwitchesReason() const;
    // Enables the two switches, or greys them with the reason as their tips.
    void ApplyModelSwitches(QCheckBox* force, QCheckBox* dailyExtremes) const;

    // The fuel model each row shows, by station id.
    ShownFuelModels FuelModelsShown() const;

    // Rows in and out, column by column.
    void SetRows(const std::vector<StationGridRow>& rows);
    std::vector<StationGridRow> GetRows() const;

    int m_nCheckBoxTypeId = -1;
    int m_nDateTimeTypeId = -1;
    int m_nColWidths[kCols] = {};
    Database* m_pDatabase = nullptr;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    int OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param) override;

private:
    void OnFuelModelNotify(long row, long msg);

    GridNumericEdit m_numericEdit;
    CExtCheckBox m_checkBoxType;
    GridDateTimeType m_dateTimeType;
    StationGridOwner* m_pOwner = nullptr;
};
