/*
 * Lists the weather stations and opens the commands to edit, add, delete and export them. The grid
 * shows ids and names, while the commands work on the shared station set, so Edit and Delete first
 * call FindSelected to move that set to the row's record. After an accepted edit or addition, and
 * after a confirmed delete, FillStationList queries again and rebuilds the grid. The Show All box
 * changes which rows are asked for.
 */
#include "stations/ui/CStationdialog.h"

#include "database/CSIGStationSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "stations/StationEdits.h"
#include "stations/ui/CEditStationDialog.h"
#include "stations/ui/ExportHooks.h"
#include "stations/ui/StationGrids.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CStationdialog::CStationdialog(QWidget* parent, CSIGStationSet* stations, CVantrelSet* workingSet)
    : QDialog(parent), m_pStations(stations), m_pWorkingSet(workingSet)
{
    setWindowTitle(QStringLiteral("Weather Stations"));
    setProperty("helpPage", QStringLiteral("stations.html#list")); // the page F1 opens
    m_grid = new ListGrid(this);
    m_grid->setMinimumSize(460, 320);
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_export = new QPushButton(QStringLiteral("Export list"), this);
    auto* newBtn = new QPushButton(QStringLiteral("New"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    m_showAll = new QCheckBox(QStringLiteral("Show All"), this);
    // The button is enabled if an export hook is installed when the dialog is built. The click
    // handler fetches the hook again and tests it, together with the station set, before calling
    // it.
    m_export->setEnabled(bool(GetRecordExportHooks().exportStations));

    auto* buttons = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(newBtn), static_cast<QWidget*>(m_edit),
                       static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_export)})
        buttons->addWidget(w);
    buttons->addSpacing(12);
    buttons->addWidget(m_showAll);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);

    connect(m_edit, &QPushButton::clicked, this, &CStationdialog::OnEdit);
    connect(newBtn, &QPushButton::clicked, this, &CStationdialog::OnNew);
    connect(m_delete, &QPushButton::clicked, this, &CStationdialog::OnDelete);
    connect(m_showAll, &QCheckBox::clicked, this, &CStationdialog::OnShowAll);
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (const auto& run = GetRecordExportHooks().exportStations; run && m_pStations)
            run(this, m_pStations, nullptr);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    m_grid->SetColumns({QStringLiteral("Station ID"), QStringLiteral("Station Name")}, {0.2, 0.8});
    FillStationList();
}

void CStationdialog::FillStationList()
{
    m_grid->SetNumberRows(0);
    if (m_pStations && m_pStations->IsOpen()) {
        try {
            m_pStations->Requery();
        } catch (const DbException&) {
        }
        m_grid->SetRows(StationListRows(m_pStations->m_pDatabase, m_bShowAll));
    }
    // Edit and Delete need a row to work on, so an empty list turns them off. New stays enabled,
    // so a first station can still be added.
    const bool any = m_grid->GetNumberRows() > 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
    m_grid->RedrawAll();
}

bool CStationdialog::FindSelected()
{
    const QString id = m_grid->CurrentId();
    if (!m_pStations || !m_pStations->IsOpen() || id.isEmpty())
        return false;
    // On success the set is left standing on the matching record, which OnEdit and OnDelete rely
    // on; after a search without a match it stands at the end. Ids are compared trimmed and
    // without case, so "ab1 " in the grid finds "AB1".
    for (m_pStations->MoveFirst(); !m_pStations->IsEOF(); m_pStations->MoveNext())
        if (m_pStations->m_StationID.trimmed().compare(id.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CStationdialog::OnEdit()
{
    if (m_grid->GetNumberRows() == 0 || !FindSelected())
        return;
    // The edit dialog gets the set itself, already moved to the chosen station, so nothing may
    // move the set between FindSelected and here.
    CEditStationDialog dlg(this, m_pStations, false);
    if (dlg.exec() == QDialog::Accepted)
        FillStationList();
}

void CStationdialog::OnNew()
{
    CEditStationDialog dlg(this, m_pStations, true);
    if (dlg.exec() == QDialog::Accepted)
        FillStationList();
}

void CStationdialog::OnDelete()
{
    if (m_grid->GetNumberRows() == 0 || !FindSelected())
        return;
    // The id is copied out of the record because it is needed in the question, in the progress
    // text and for the delete itself.
    const QString id = m_pStations->m_StationID;
    // The three texts are passed to one arg call, which fills the places in a single pass. With
    // chained calls, a station name containing "%3" would be taken for a place to fill.
    const QString text =
        QStringLiteral("Delete Station: %1 - %2?\nWARNING! This will delete all weather records for\n"
                       "Station %3 from the weather observations database.\nThis action is "
                       "permanent with no recovery available.\nProceed?")
            .arg(id, m_pStations->m_Name, id);
    if (GetPrompt().Question(text, MsgButtons::YesNo) != IDYES)
        return;
    Database* db = m_pStations->m_pDatabase;
    QString error;
    RunWithProgress(QStringLiteral("Deleting weather"), [&](ProgressSink& sink) {
        // Cancel is turned off before the delete begins, so the user is not offered a way to stop
        // it partway.
        sink.EnableCancel(false);
        sink.SetText(QStringLiteral("Deleting station %1").arg(id));
        try {
            DeleteStationWeather(db, id);
        } catch (const DbException& e) {
            // The message is kept and shown after RunWithProgress has returned, not from inside
            // the callback.
            error = e.m_strError;
            return false;
        }
        return true;
    });
    if (!error.isEmpty())
        GetPrompt().Message(error, MsgIcon::Exclamation);
    // Runs after a failure too, so the grid is read again from the database instead of assuming
    // that the station has gone.
    FillStationList();
}

void CStationdialog::OnShowAll()
{
    // Flipped in step with the user's clicks; the box and the flag both start off.
    m_bShowAll = !m_bShowAll;
    FillStationList();
}
