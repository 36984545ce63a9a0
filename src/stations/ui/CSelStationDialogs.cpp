/*
 * Lets the user pick one station, or a SIG as well when asked, from a two-column grid. The
 * constructor builds the controls and fills the grid; the check box flips m_bShowAll and fills it
 * again from the database. OK copies the id of the current row to m_strSelection, which the caller
 * reads once the dialog has closed.
 */
#include "stations/ui/CSelStationDialogs.h"

#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "platform/db/DbException.h"
#include "stations/StationEdits.h"
#include "stations/ui/StationGrids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

CSelSourceDialog::CSelSourceDialog(QWidget*, CSIGStationSet* stations, bool withSIGs)
    : QDialog(nullptr), m_pStations(stations), m_bWithSIGs(withSIGs)
{
    setWindowTitle(withSIGs ? QStringLiteral("Select SIG or Station")
                            : QStringLiteral("Select a weather station..."));
    // The page F1 opens: the one command that asks each.
    setProperty("helpPage", withSIGs ? QStringLiteral("term-analysis.html#list")
                                     : QStringLiteral("import.html#generic-weather"));
    m_grid = new ListGrid(this);
    m_grid->setMinimumSize(420, 300);
    m_showAll = new QCheckBox(withSIGs ? QStringLiteral("Show all SIGS/Stations")
                                       : QStringLiteral("Show all stations"),
                              this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_grid, 1);
    top->addWidget(m_showAll);
    top->addWidget(box);
    connect(m_showAll, &QCheckBox::clicked, this, &CSelSourceDialog::OnShowAll);
    connect(box, &QDialogButtonBox::accepted, this, &CSelSourceDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_grid->SetColumns({QStringLiteral("Station ID"), QStringLiteral("Station Name")},
                       {1.0 / 3.0, 2.0 / 3.0});
    FillList();
}

void CSelSourceDialog::FillList()
{
    m_grid->SetNumberRows(0);
    if (m_pStations && m_pStations->IsOpen()) {
        try {
            m_pStations->Requery();
        } catch (const DbException&) {
        }
        m_grid->SetRows(StationListRows(m_pStations->m_pDatabase, m_bShowAll));
    }
    // The prefix goes into the id column, so it comes back in m_strSelection and tells a SIG from
    // a station: a SIG named ABC is returned as "SIG - ABC".
    if (m_bWithSIGs && m_pStations) {
        CSIGSet sigs(m_pStations->m_pDatabase);
        try {
            sigs.Open();
            for (; !sigs.IsEOF(); sigs.MoveNext())
                m_grid->AddRow(QStringLiteral("SIG - ") + sigs.m_SIG, sigs.m_DESCRIPTION);
        } catch (const DbException&) {
        }
    }
    m_grid->RedrawAll();
}

void CSelSourceDialog::OnOK()
{
    // Without a current row the dialog is still accepted and m_strSelection stays as it was, so a
    // caller has to test the text as well as the result.
    const QString text = m_grid->CurrentId();
    if (!text.isEmpty())
        m_strSelection = text;
    accept();
}

void CSelSourceDialog::OnShowAll()
{
    // The flag is flipped, not read from the box. Both start off, and setChecked does not emit
    // clicked, so code that ticks the box itself must change the flag too.
    m_bShowAll = !m_bShowAll;
    FillList();
}
