#pragma once

#include "platform/grid/GridCtrl.h"

#include <array>

// The projected weather: date, then Temp .. Season, one row per day.
class FxWxCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;
    static constexpr int kCols = 14;

    // Herb, Woody and Season show only for stations with the 1988 model.
    void ShowSeasonalColumns(bool show);
    void LayOutColumns();

    GridNumericEdit m_numeric;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    // A value the weather imports refuse as impossible is refused in their
    // words, as the observation editor refuses it.
    void OnEditCommitted(QWidget*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_bSeasonal = true;
};

// The calculated outputs: date, then SC .. DSR; only the chosen columns show.
class FxVarCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;
    static constexpr int kCols = 20;

    void SetColumnShown(int col, bool show);
    bool IsColumnShown(int col) const { return col == 0 || m_shown[size_t(col)]; }
    void LayOutColumns();

    GridNumericEdit m_numeric;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<bool, kCols> m_shown{};
};
