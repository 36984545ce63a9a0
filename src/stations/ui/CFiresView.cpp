#include "stations/ui/CFiresView.h"

#include "database/CFiresSet.h"
#include "database/FireCauses.h"
#include "platform/db/Database.h"
#include "stations/FireCauseText.h"
#include "stations/FireWxGrids.h"
#include "stations/ui/CWthrPrintDialog.h"
#include "stations/ui/ExportHooks.h"

#include <QString>
#include <QTableView>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// Name of a hierarchy row; empty when the id is NULL or has no row.
QString HierarchyName(CFiresSet* rs, const char* sql, const long& id, const long& parent)
{
    if (rs->IsFieldNull(&id) || rs->IsFieldNull(&parent))
        return {};
    return rs->m_pDatabase
        ->QueryValue(QString::fromLatin1(sql),
                     {static_cast<qlonglong>(id), static_cast<qlonglong>(parent)})
        .toString();
}

} // namespace

CFiresView::CFiresView(QWidget* parent) : CRecordsetGridView(parent)
{
    OnCommand(RecCmd::DataPrint, [this] {
        CWthrPrintDialog dlg(this, nullptr, m_pSet);
        dlg.exec();
        Grid()->viewport()->update();
    });
    CmdTarget::OnUpdate(RecCmd::DataPrint, [this](CmdUI& ui) { EnableWithRows(ui); });
    OnCommand(RecCmd::DataExport, [this] {
        if (const auto& run = GetRecordExportHooks().exportFires; run && m_pSet) {
            run(this, m_pSet, m_pWorkingSet);
            Grid()->viewport()->update();
        }
    });
    CmdTarget::OnUpdate(RecCmd::DataExport, [this](CmdUI& ui) {
        if (GetRecordExportHooks().exportFires)
            EnableWithRows(ui);
    });
}

void CFiresView::SetRecordset(CFiresSet* rs, CVantrelSet* workingSet)
{
    m_pSet = rs;
    m_pWorkingSet = workingSet;
    AttachRecordset(rs, 1);
    static const int widths[] = {120, 80, 120, 200, 200, 100, 100, 80, 160, 160, 160};
    for (int c = 0; c < 11; ++c)
        Grid()->setColumnWidth(c, widths[c]);
}

void CFiresView::AddColumns(RecordsetTableModel& model, Recordset*)
{
    CFiresSet* rs = m_pSet;
    RecordsetTableModel::Column c;
    c.heading = QStringLiteral("Discovery");
    c.kind = FieldKind::Date;
    c.member = &rs->m_Discovery;
    c.readOnly = true;
    c.format = [rs](const RecordsetTableModel&) {
        return rs->IsFieldNull(&rs->m_Discovery)
                   ? QString()
                   : QString::fromStdString(rs->m_Discovery.Format("%m/%d/%y"));
    };
    model.AddColumn(c);
    model.AddColumn(QStringLiteral("Acres"), FieldKind::Double, &rs->m_TotalAcres, {}, 2);

    RecordsetTableModel::Column cause;
    cause.heading = QStringLiteral("Cause");
    cause.kind = FieldKind::Long;
    cause.member = &rs->m_StatisticalCause;
    cause.format = [rs](const RecordsetTableModel&) { return FireCauseLabel(*rs); };
    // The cause typed is the code stored for the fire's agency; one the
    // project's cause codes do not list is refused (0 stays the number of
    // no cause).
    cause.check = [rs](double& value) {
        if (!(std::abs(value) <= std::numeric_limits<int>::max()))
            return QStringLiteral("%1 is no cause code.").arg(value);
        const int typed = static_cast<int>(value);
        if (typed != 0 && !KnownCauseCodes(*rs->m_pDatabase).count(typed))
            return QStringLiteral("%1 is no statistical cause code of this project; Options > Statistical "
                                  "Cause Codes > ZOLT Codes lists them.")
                .arg(typed);
        value = StoredFireCause(rs->IsFieldNull(&rs->m_AgencyID), rs->m_AgencyID, typed);
        return QString();
    };
    model.AddColumn(cause);

    RecordsetTableModel::Column name;
    name.heading = QStringLiteral("Fire Name");
    name.member = &rs->m_FireName;
    name.format = [rs](const RecordsetTableModel&) {
        return rs->IsFieldNull(&rs->m_FireName) ? QString() : rs->m_FireName.trimmed();
    };
    model.AddColumn(name);
    model.AddColumn(QStringLiteral("Fire Num"), FieldKind::Text, &rs->m_FireNumber, {});
    model.AddColumn(QStringLiteral("Latitude"), FieldKind::Double, &rs->m_Latitude, {}, 4);
    model.AddColumn(QStringLiteral("Longitude"), FieldKind::Double, &rs->m_Longitude, {}, 4);

    const auto hierarchy = [&model](const char* heading, std::function<QString()> name) {
        RecordsetTableModel::Column h;
        h.heading = QString::fromLatin1(heading);
        h.readOnly = true;
        h.format = [name = std::move(name)](const RecordsetTableModel&) { return name(); };
        model.AddColumn(h);
    };
    hierarchy("Agency", [rs] {
        if (rs->IsFieldNull(&rs->m_AgencyID))
            return QString();
        return rs->m_pDatabase
            ->QueryValue(QStringLiteral("SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?"),
                         {static_cast<qlonglong>(rs->m_AgencyID)})
            .toString();
    });
    hierarchy("Region", [rs] {
        return HierarchyName(
            rs, "SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ? AND [AgencyID] = ?",
            rs->m_RegionID, rs->m_AgencyID);
    });
    hierarchy("Unit", [rs] {
        return HierarchyName(rs,
                             "SELECT [Name] FROM [FireUnits] WHERE [UnitID] = ? AND [RegionID] = ?",
                             rs->m_UnitID, rs->m_RegionID);
    });
    hierarchy("SubUnit", [rs] {
        return HierarchyName(
            rs, "SELECT [Name] FROM [FireSubunits] WHERE [SubunitID] = ? AND [UnitID] = ?",
            rs->m_SubunitID, rs->m_UnitID);
    });
}

QString CFiresView::SortString(int col, bool ascending) const
{
    return FiresSortString(col, ascending);
}
