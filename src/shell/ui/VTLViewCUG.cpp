/*
 * Edits the stations of a selection in a grid, one row each, and fits the grid to the fuel models
 * in column 2. Setup gives each column its width and editor, then rows are copied in and out as
 * plain values. Picking another model first stores the old model's Max SC and Humid in the
 * station's database record, then loads those of the new one. The models also decide which columns
 * show and whether the two model switches can be used, so the column numbers must agree
 * throughout.
 */
#include "shell/ui/VTLViewCUG.h"

#include "database/CSIGStationSet.h"
#include "database/common/ConstantTables.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "shell/CVantrelApp.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QStringList>

#include <cmath>

namespace {

struct Column
{
    const char* heading;
    int width; // in units of a thirtieth of the client width
    bool older; // shown only in the NFDRS 1978/1988 layout
};

// The position in this table is the column number that the code below uses as a literal, and also
// the index into a StationGridRow. Moving an entry means changing all of those together.
const Column kColumns[VTLViewCUG::kCols] = {
    {"StationID", 3, false},        {"Name", 5, false},
    {"NFDRS Fuel Model", 8, false}, {"Use 88 Model", 4, true},
    {"Slope Class", 4, false},      {"Climate Class", 4, true},
    {"Greenup DOY", 5, true},       {"Freeze DOY", 4, true},
    {"Start KBDI", 4, true},        {"Start FM 1000", 5, true},
    {"Avg Precip", 4, false},       {"FM1 = FM10", 4, true},
    {"Herb Annual", 4, false},      {"Deciduous", 4, true},
    {"Aspect", 4, true},            {"Slope Position", 5, true},
    {"Elevation", 4, true},         {"Latitude", 4, false},
    {"Brush Dormant DOY", 7, true}, {"Use Brush Dormant DOY", 8, true},
    {"Use weighted 10-h sticks", 8, true}, {"Max SC", 4, false},
    {"Humid", 4, false},
};

constexpr int kMaxSC = 21;
constexpr int kHumid = 22;

// Cuts toward zero, so 12.9 gives 12 and -0.5 gives 0. NaN and infinity also give 0, as converting
// them to long is undefined.
long Truncated(double v) { return std::isfinite(v) ? static_cast<long>(std::trunc(v)) : 0; }

} // namespace

VTLViewCUG::VTLViewCUG(QWidget* parent) : GridCtrl(parent) {}

// An empty result means the switches are allowed, which is also the answer for a grid without
// rows. Each station that stands in the way is listed by its id, with just the first letter of its
// model.
QString VTLViewCUG::ModelSwitchesReason() const
{
    QStringList older;
    for (long row = 0; row < GetNumberRows(); ++row) {
        const QString model = QuickGetText(2, row).trimmed();
        if (IsModernFuelModel(model))
            continue;
        const QString id = QuickGetText(0, row).trimmed();
        older << (model.isEmpty() ? QStringLiteral("%1 has none").arg(id)
                                  : QStringLiteral("%1 uses %2").arg(id, model.left(1)));
    }
    if (older.isEmpty())
        return QString();
    return QStringLiteral("Every station of the selection needs an NFDRS 2016 fuel model (V to Z): %1.")
        .arg(older.join(QStringLiteral(", ")));
}

// One text drives everything: when empty it enables both boxes and clears their tips, otherwise it
// disables them and says why. Whether a box is checked is left alone.
void VTLViewCUG::ApplyModelSwitches(QCheckBox* force, QCheckBox* dailyExtremes) const
{
    const QString reason = ModelSwitchesReason();
    for (QCheckBox* box : {force, dailyExtremes}) {
        box->setEnabled(reason.isEmpty());
        box->setToolTip(reason);
        box->setStatusTip(reason);
    }
}

VTLViewCUG::~VTLViewCUG() = default;

void VTLViewCUG::OnSetup()
{
    // The ids come from the grid, so both types are registered before the column defaults below
    // use them; OnCellTypeNotify compares against the date id later.
    m_nCheckBoxTypeId = AddCellType(&m_checkBoxType);
    m_nDateTimeTypeId = AddCellType(&m_dateTimeType);
    SetNumberCols(kCols);
    // Whole-number division: a viewport of 915 pixels gives a unit of 30, so Name gets 150.
    const int u = viewport()->width() / 30;
    for (int col = 0; col < kCols; ++col) {
        QuickSetText(col, -1, QString::fromLatin1(kColumns[col].heading));
        SetColWidth(col, kColumns[col].width * u);
        // Remembered as the grid reports it, because ShowModelColumns hides a column by setting
        // width 0 and needs this value to bring it back.
        m_nColWidths[col] = GetColWidth(col);
    }
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    GridCell cell;
    GetColDefault(0, cell);
    cell.readOnly = true;
    SetColDefault(0, cell);
    GetColDefault(1, cell);
    cell.readOnly = false;
    SetColDefault(1, cell);
    // The two arrays run in parallel: column 9 shows 2 decimals, column 16 none. kNumericParam is
    // the mark by which OnEditStart picks the numeric editor, and its limits table must cover the
    // same columns.
    const int numeric[] = {8, 9, 10, 16, 17, 21};
    const int decimals[] = {0, 2, 2, 0, 2, 0};
    for (int i = 0; i < 6; ++i) {
        GetColDefault(numeric[i], cell);
        cell.readOnly = false;
        cell.param = kNumericParam;
        cell.decimals = decimals[i];
        SetColDefault(numeric[i], cell);
    }
    // OnEditStart names these same columns to refuse typing in them, so a list column added here
    // belongs there too.
    const std::pair<int, const QString*> lists[] = {{2, &g_strFuelModelList},
                                                    {4, &g_strSlopeClassList},
                                                    {5, &g_strClimateClassList},
                                                    {14, &g_strAspectList},
                                                    {15, &g_strSlopePositionList}};
    for (const auto& [col, choices] : lists) {
        GetColDefault(col, cell);
        cell.readOnly = false;
        cell.cellType = kCellTypeDropList;
        cell.choices = *choices;
        cell.buttonOnlyCurrent = true;
        SetColDefault(col, cell);
    }
    for (int col : {3, 11, 12, 13, 19, 20, 22}) {
        GetColDefault(col, cell);
        cell.cellType = m_nCheckBoxTypeId;
        cell.extStyle = CExtCheckBox::UseAlign;
        cell.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        SetColDefault(col, cell);
    }
    for (int col : {6, 7, 18}) {
        GetColDefault(col, cell);
        cell.cellType = m_nDateTimeTypeId;
        cell.buttonOnlyCurrent = true;
        SetColDefault(col, cell);
    }
    LockColumns(1);
}

bool VTLViewCUG::OnEditStart(int col, long row, GridNumericEdit*& editor)
{
    if (col == 2 || col == 4 || col == 5 || col == 14 || col == 15)
        return false;
    GridCell cell;
    GetCell(col, row, cell);
    // One editor serves all numeric columns, so its limits are set again at each start. Column 9,
    // for example, takes 2 whole digits and 2 decimals, at most 99.99.
    if (cell.param == kNumericParam) {
        m_numericEdit.SetDecimalSeparator(QLatin1Char('.'));
        m_numericEdit.SetGroupSeparator(QLatin1Char(','));
        m_numericEdit.SetLeadingZero(false);
        struct Limits
        {
            int col, fraction, whole;
        };
        const Limits limits[] = {{8, 0, 3},  {9, 2, 2},  {10, 2, 3},
                                 {16, 0, 5}, {17, 0, 3}, {21, 0, 3}};
        for (const Limits& l : limits) {
            if (l.col == col) {
                m_numericEdit.SetMaxDecimalPlaces(l.fraction);
                m_numericEdit.SetMaxWholeDigits(l.whole);
            }
        }
        editor = &m_numericEdit;
    }
    return true;
}

// Returns 1 to let the grid go on and 0 when storing or loading a model's values failed. Dates
// show as month and day, June 5 as 06/05.
int VTLViewCUG::OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param)
{
    if (typeId == m_nDateTimeTypeId && msg == kNotifyDateDisplayText)
        param.text = QString::fromStdString(param.date.Format("%m/%d"));
    if (col != 2)
        return 1;
    // A model whose values cannot be stored or loaded is refused through the
    // grid, said once the edit is over: the list stays shut, or the cell
    // takes back its model.
    try {
        OnFuelModelNotify(row, msg);
    } catch (const DbException& e) {
        RefuseEdit(e.m_strError);
        return 0;
    }
    return 1;
}

// Relies on when the cell changes: as the list opens it still holds the old model, after the
// choice the new one. Going from V to X thus saves columns 21 and 22 under V, then fills them from
// X.
void VTLViewCUG::OnFuelModelNotify(long row, long msg)
{
    if (msg == kNotifyDropListStart) {
        if (IsModernFuelModel(QuickGetText(2, row).left(63)))
            SaveModelParams(m_pDatabase, row);
    } else if (msg == kNotifyDropListSelect) {
        const QString model = QuickGetText(2, row).left(63);
        if (IsModernFuelModel(model))
            LoadModelParams(m_pDatabase, row);
        if (m_pOwner) {
            m_pOwner->ShowDataYears(FuelModelsShown());
            m_pOwner->EnableModelSwitches();
        }
        ShowModelColumns();
        RedrawAll();
    }
}

// Writes to the fields of the row's current model letter, leaving the other models' values as they
// are. Without a database, a modern model or a matching station nothing is stored.
void VTLViewCUG::SaveModelParams(Database* db, long row)
{
    const QString model = QuickGetText(2, row);
    if (!db || !IsModernFuelModel(model))
        return;
    CSIGStationSet st(db);
    st.m_strFilter =
        QStringLiteral("[StationID] = ") + SqlQuote(QuickGetText(0, row).trimmed().left(6));
    st.Open();
    if (!st.IsEOF()) {
        GridCell sc, humid;
        GetCell(kMaxSC, row, sc);
        GetCell(kHumid, row, humid);
        // Stored as whole numbers: a Max SC of 21.7 becomes 21, and Humid becomes 1 for any value
        // that does not truncate to 0.
        const long scm = Truncated(sc.GetNumber());
        const int mx = Truncated(humid.GetNumber()) != 0 ? 1 : 0;
        st.Edit();
        switch (model.at(0).toLatin1()) {
        case 'V': st.m_SCM_V = scm; st.m_MX_Humid_V = mx; break;
        case 'W': st.m_SCM_W = scm; st.m_MX_Humid_W = mx; break;
        case 'X': st.m_SCM_X = scm; st.m_MX_Humid_X = mx; break;
        case 'Y': st.m_SCM_Y = scm; st.m_MX_Humid_Y = mx; break;
        default: st.m_SCM_Z = scm; st.m_MX_Humid_Z = mx; break;
        }
        // The pending edit is dropped before the exception goes on to OnCellTypeNotify, which
        // reports database errors and refuses the change.
        try {
            st.Update();
        } catch (...) {
            st.CancelUpdate();
            throw;
        }
    }
    st.Close();
}

// If the station is not found, the two cells keep the values they had.
void VTLViewCUG::LoadModelParams(Database* db, long row)
{
    const QString model = QuickGetText(2, row);
    if (!db || !IsModernFuelModel(model))
        return;
    CSIGStationSet st(db);
    st.m_strFilter =
        QStringLiteral("[StationID] = ") + SqlQuote(QuickGetText(0, row).trimmed().left(6));
    st.Open();
    if (!st.IsEOF()) {
        const char letter = model.at(0).toLatin1();
        QuickSetNumber(kMaxSC, row, st.GetSCM(letter));
        QuickSetNumber(kHumid, row, st.GetMXHumid(letter));
    }
    st.Close();
}

// One row with an older model is enough to switch the whole grid to the older layout; a grid
// without rows gets the modern one. Needs the widths that OnSetup recorded.
void VTLViewCUG::ShowModelColumns()
{
    bool older = false;
    for (long row = 0; row < GetNumberRows() && !older; ++row)
        older = !IsModernFuelModel(QuickGetText(2, row));
    for (int col = 0; col < kCols; ++col) {
        if (kColumns[col].older)
            SetColWidth(col, older ? m_nColWidths[col] : 0);
        else if (col == kMaxSC || col == kHumid)
            SetColWidth(col, older ? 0 : m_nColWidths[col]);
    }
    // These are application-wide settings, and they stay off when the grid later returns to modern
    // models.
    if (older) {
        theApp.m_bForceNFDRS4Recompute = 0;
        theApp.m_bUseDailyExtremes = 0;
    }
    RedrawAll();
    AdjustComponentSizes();
}

// Replaces all rows. Only the value fields are copied, the same four that GetRows reads back, so a
// field added to one belongs in the other. Column layout is not adjusted here; ShowModelColumns
// does that from the models present.
void VTLViewCUG::SetRows(const std::vector<StationGridRow>& rows)
{
    SetNumberRows(0);
    for (const StationGridRow& r : rows) {
        const long row = AppendRow();
        for (int col = 0; col < kCols; ++col) {
            GridCell cell;
            cell.text = r[col].text;
            cell.number = r[col].number;
            cell.hasNumber = r[col].hasNumber;
            cell.date = r[col].date;
            SetCell(col, row, cell);
        }
    }
}

// Pairs each trimmed station id with its model text as it stands in the grid, including choices
// made since SetRows.
ShownFuelModels VTLViewCUG::FuelModelsShown() const
{
    ShownFuelModels shown;
    for (long row = 0; row < GetNumberRows(); ++row)
        shown.insert(QuickGetText(0, row).trimmed(), QuickGetText(2, row).left(63));
    return shown;
}

std::vector<StationGridRow> VTLViewCUG::GetRows() const
{
    // Sized up front so that an index here equals the grid row.
    std::vector<StationGridRow> rows(GetNumberRows());
    for (long row = 0; row < GetNumberRows(); ++row) {
        for (int col = 0; col < kCols; ++col) {
            GridCell cell;
            GetCell(col, row, cell);
            rows[row][col].text = cell.text;
            rows[row][col].number = cell.number;
            rows[row][col].hasNumber = cell.hasNumber;
            rows[row][col].date = cell.date;
        }
    }
    return rows;
}
