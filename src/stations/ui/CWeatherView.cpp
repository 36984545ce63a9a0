/*
 * Binds two grids to the fields of a weather recordset: an editable one that checks and colours
 * its cells, and a read-only one with headings of its own. SetRecordset stores the recordset
 * before it attaches it, because AddColumns reads m_pSet and ignores its own argument. The columns
 * and their callbacks hold raw pointers into the recordset, so it must outlive their use. What a
 * callback returns depends on the record those members hold at that moment.
 */
#include "stations/ui/CWeatherView.h"

#include "database/CWxSet.h"
#include "exchange/WxImportLimits.h"
#include "stations/FireWxGrids.h"
#include "stations/ui/CWthrPrintDialog.h"
#include "stations/ui/ExportHooks.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

#include <algorithm>
#include <optional>

namespace {

// Ties a grid column to one recordset member. The void pointer carries no type, so kind has to
// match the member's real type.
struct WxMember
{
    FieldKind kind;
    void* member;
    int decimals;
    // A null in this column is painted in MissingColour.
    bool missingMarked = false;
    // Values of 1 or less count as 1, both when typed and when shown.
    bool rhFloor = false;
};

// The weather editor's columns after the first three, in grid order
// (WxColumnField names their WXObs columns).
std::vector<WxMember> WxMembers(CWxSet* r)
{
    // The order is a contract: entry i becomes column i + 3, and the heading, the checked quantity
    // and the sort text are all looked up by that number. m_Temp, entry 1, is therefore column 4.
    // Moving an entry here alone would put its values under another field's heading.
    return {
        {FieldKind::Long, &r->m_SOW, 0, false, false},
        {FieldKind::Long, &r->m_Temp, 0, true, false},
        {FieldKind::Long, &r->m_RH, 0, true, true},
        {FieldKind::Single, &r->m_PPTAMT, 2, true, false},
        {FieldKind::Long, &r->m_PPTDUR, 0, false, false},
        {FieldKind::Long, &r->m_WS, 0, true, false},
        {FieldKind::Long, &r->m_WDir, 0, false, false},
        {FieldKind::Long, &r->m_CORCT2, 0, false, false},
        {FieldKind::Long, &r->m_TmpMax, 0, true, false},
        {FieldKind::Long, &r->m_TmpMin, 0, true, false},
        {FieldKind::Long, &r->m_RHMax, 0, false, false},
        {FieldKind::Long, &r->m_RHMin, 0, true, true},
        {FieldKind::Long, &r->m_WetFlag, 0, false, false},
        {FieldKind::Long, &r->m_SolarRadiation, 0, true, false},
        {FieldKind::Long, &r->m_GustDir, 0, false, false},
        {FieldKind::Long, &r->m_GustSpd, 0, false, false},
        {FieldKind::Single, &r->m_HourlyPrecip, 2, true, false},
        {FieldKind::Single, &r->m_OMC10, 0, false, false},
        {FieldKind::Long, &r->m_Season, 0, false, false},
        {FieldKind::Long, &r->m_GreenHerb, 0, false, false},
        {FieldKind::Long, &r->m_GreenShrub, 0, false, false},
        {FieldKind::Long, &r->m_SR_SOW, 0, false, false},
        {FieldKind::Long, &r->m_SR_WetFlag, 0, false, false},
        {FieldKind::Long, &r->m_SnowFlag, 0, true, false},
        {FieldKind::Double, &r->m_FM_1, 2, false, false},
        {FieldKind::Double, &r->m_FM_10, 2, false, false},
        {FieldKind::Double, &r->m_FM_100, 2, false, false},
        {FieldKind::Double, &r->m_FM_1000, 2, false, false},
        {FieldKind::Double, &r->m_FuelTemperature, 2, false, false},
    };
}

// A null date gives an empty cell, so no made-up date appears.
QString ObsDateText(CWxSet* rs)
{
    return rs->IsFieldNull(&rs->m_ObsDate)
               ? QString()
               : QString::fromStdString(rs->m_ObsDate.Format("%m/%d/%y %H:%M"));
}

// Needs a model without columns, because the read-only flags go to the fixed indexes 0 and 1.
void AddLeadingColumns(RecordsetTableModel& model, CWxSet* rs)
{
    model.AddColumn(QStringLiteral("StationID"), FieldKind::Text, &rs->m_StationID, {});
    RecordsetTableModel::Column date;
    date.heading = QStringLiteral("ObsDate");
    date.kind = FieldKind::Date;
    date.member = &rs->m_ObsDate;
    date.format = [rs](const RecordsetTableModel&) { return ObsDateText(rs); };
    model.AddColumn(date);
    model.GetColumn(0).readOnly = true;
    model.GetColumn(1).readOnly = true;
}

RecordsetTableModel::Column NumberColumn(const QString& heading, const WxMember& m)
{
    RecordsetTableModel::Column c;
    c.heading = heading;
    c.kind = m.kind;
    c.member = m.member;
    c.decimals = m.decimals;
    return c;
}

} // namespace

CWeatherView::CWeatherView(QWidget* parent) : CRecordsetGridView(parent)
{
    // The null third argument is the fire set, which makes the dialog list weather fields.
    OnCommand(RecCmd::DataPrint, [this] {
        CWthrPrintDialog dlg(this, m_pSet, nullptr);
        dlg.exec();
        Grid()->viewport()->update();
    });
    CmdTarget::OnUpdate(RecCmd::DataPrint, [this](CmdUI& ui) { EnableWithRows(ui); });
    OnCommand(RecCmd::DataExport, [this] {
        // The export is an installed hook. With none installed, or before a recordset is set, the
        // command does nothing.
        if (const auto& run = GetRecordExportHooks().exportWeather; run && m_pSet) {
            run(this, m_pSet);
            Grid()->viewport()->update();
        }
    });
    CmdTarget::OnUpdate(RecCmd::DataExport, [this](CmdUI& ui) {
        // Without a hook this handler leaves the command's state untouched.
        if (GetRecordExportHooks().exportWeather)
            EnableWithRows(ui);
    });
}

void CWeatherView::SetRecordset(CWxSet* rs)
{
    m_pSet = rs;
    AttachRecordset(rs, 3);
    FitRowNumberHeader(Grid());
    BestFitColumns(Grid());
}

void CWeatherView::AddColumns(RecordsetTableModel& model, Recordset*)
{
    CWxSet* rs = m_pSet;
    AddLeadingColumns(model, rs);
    model.AddColumn(QStringLiteral("Type"), FieldKind::Text, &rs->m_ObsType, {});
    // StationID, ObsDate and Type fill columns 0 to 2, hence the + 3 below and the col - 3 in the
    // background callback.
    model.GetColumn(2).readOnly = true;
    const std::vector<WxMember> members = WxMembers(rs);
    for (size_t i = 0; i < members.size(); ++i) {
        const WxMember& m = members[i];
        const int col = int(i) + 3;
        RecordsetTableModel::Column c = NumberColumn(WxColumnHeading(col), m);
        const bool floor = m.rhFloor;
        // RH of 1 or less stores 1; what the imports refuse as impossible
        // in this column is refused in their words.
        c.check = [floor, quantity = WxCheckedQuantity(WxColumnField(col).toStdString())](double& value) {
            // value is a reference, so the lifted number is what the caller goes on with. The
            // floor comes before the limit test: a typed 0 in an RH column is tested as 1.
            if (floor && value <= 1.0)
                value = 1.0;
            // A column without a checked quantity skips this test. The returned words are the
            // refusal, and an empty string lets the value through.
            if (quantity && !IsPossibleWx(*quantity, value))
                return ImpossibleWxWords(*quantity, value);
            return QString();
        };
        if (floor) {
            // The cast relies on the floored entries being longs, as m_RH and m_RHMin are. Setting
            // rhFloor on a Single or Double entry would read the wrong bytes.
            long* v = static_cast<long*>(m.member);
            // Changes the display only: a stored 0 shows as 1 while the record keeps its 0, and a
            // null stays blank.
            c.format = [rs, v](const RecordsetTableModel&) {
                return rs->IsFieldNull(v) ? QString() : RecordsetTableModel::NumberText(double(std::max(*v, 1L)), 0);
            };
        }
        model.AddColumn(c);
    }
    // members is captured by copy because the callback outlives this function. A missing input is
    // tested first, so an empty temperature on a daily row gets the missing colour and not the
    // daily shade.
    model.background = [rs, members](int col, int) {
        if (col >= 3) {
            const WxMember& m = members[col - 3];
            if (m.missingMarked && rs->IsFieldNull(m.member))
                return MissingColour();
        }
        // A null flag counts as not daily.
        const bool daily = !rs->IsFieldNull(&rs->m_DailyObs) && rs->m_DailyObs == 1;
        return col == 0 || !daily ? PlainColour() : DailyColour();
    };
}

// The number must mean the same column here as in AddColumns, or a sort would follow another
// field.
QString CWeatherView::SortString(int col, bool ascending) const
{
    return WxSortString(col, ascending);
}

CNFDRS2016WxView::CNFDRS2016WxView(QWidget* parent) : CRecordsetGridView(parent) {}

void CNFDRS2016WxView::SetRecordset(CWxSet* rs)
{
    m_pSet = rs;
    AttachRecordset(rs, 2);
    Model()->SetReadOnly(true);
    FitRowNumberHeader(Grid());
    // What the headings and cells need, measured once: a resize only
    // spreads the width.
    Grid()->resizeColumnsToContents();
    // Clears the widths of an earlier recordset, so that the list keeps one entry per column when
    // this is called again.
    m_needed.clear();
    for (int c = 0; c < Model()->columnCount(); ++c)
        m_needed.push_back(Grid()->columnWidth(c));
    FitColumns();
}

// Takes the larger of share and need. In a viewport 1800 wide the share is 100: a column that
// needs 64 gets 100, and one that needs 130 keeps 130.
void CNFDRS2016WxView::FitColumns()
{
    // A resize can arrive before a recordset is attached, when there is no model yet.
    if (!Model())
        return;
    // An eighteenth of the width each, but never narrower than a heading or
    // a date with its hour.
    const int share = Grid()->viewport()->width() / 18;
    for (int c = 0; c < int(m_needed.size()); ++c)
        Grid()->setColumnWidth(c, std::max(m_needed[size_t(c)], share));
}

void CNFDRS2016WxView::resizeEvent(QResizeEvent* event)
{
    CRecordsetGridView::resizeEvent(event);
    FitColumns();
}

// Falls back on the document's recordset when none was set directly. If either cast fails, the
// grid simply stays without one.
void CNFDRS2016WxView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    if (!m_pSet) {
        if (auto* doc = dynamic_cast<CRecordsetDoc*>(GetDocument()))
            if (auto* rs = dynamic_cast<CWxSet*>(doc->GetRecordset()))
                SetRecordset(rs);
    }
}

void CNFDRS2016WxView::AddColumns(RecordsetTableModel& model, Recordset*)
{
    CWxSet* rs = m_pSet;
    AddLeadingColumns(model, rs);
    struct Col
    {
        const char* heading;
        WxMember m;
    };
    // These follow the two leading columns, so the first entry is column 2. Nfdrs2016SortString
    // receives the same numbers, so a change of order here has to be made there too. The two flags
    // are left at false: no RH floor applies in this view.
    const Col cols[] = {
        {"Temp(F)", {FieldKind::Long, &rs->m_Temp, -1}},
        {"RH", {FieldKind::Long, &rs->m_RH, 0}},
        {"Min Temp", {FieldKind::Long, &rs->m_TmpMin, 0}},
        {"Max Temp", {FieldKind::Long, &rs->m_TmpMax, 0}},
        {"Min RH", {FieldKind::Long, &rs->m_RHMin, 0}},
        {"Hourly Precip", {FieldKind::Single, &rs->m_HourlyPrecip, 2}},
        {"24Hr Precip", {FieldKind::Single, &rs->m_PPTAMT, 2}},
        {"SolarRad", {FieldKind::Long, &rs->m_SolarRadiation, 0}},
        {"Wind Speed", {FieldKind::Long, &rs->m_WS, 0}},
        {"Snow Flag", {FieldKind::Long, &rs->m_SnowFlag, 0}},
        {"1 Hour DFM", {FieldKind::Double, &rs->m_FM_1, 2}},
        {"10 Hour DFM", {FieldKind::Double, &rs->m_FM_10, 2}},
        {"100 Hour DFM", {FieldKind::Double, &rs->m_FM_100, 2}},
        {"1000 Hour DFM", {FieldKind::Double, &rs->m_FM_1000, 2}},
        {"Fuel Temp (C)", {FieldKind::Double, &rs->m_FuelTemperature, 0}},
    };
    for (const Col& c : cols) {
        RecordsetTableModel::Column col = NumberColumn(QString::fromLatin1(c.heading), c.m);
        col.readOnly = true;
        model.AddColumn(col);
    }
}

QString CNFDRS2016WxView::SortString(int col, bool ascending) const
{
    return Nfdrs2016SortString(col, ascending);
}
