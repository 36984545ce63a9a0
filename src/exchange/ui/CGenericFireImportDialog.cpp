/*
 * Adds default region, unit and subunit choices to the generic import dialog and runs the fire
 * import with them. The three levels form a chain: choosing a region fills the units and choosing
 * a unit fills the subunits, while clearing a level also clears those below it. The check boxes
 * and combos drive this through their signals, and FillCombo blocks a combo's signals while it
 * loads. OnImport turns the choices into IDs for the job and hands RunImport two steps, one to
 * import and one to save the layout.
 */
#include "exchange/ui/CGenericFireImportDialog.h"

#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Id and name of a region, unit or subunit.
class NamedIdSet : public Recordset
{
public:
    explicit NamedIdSet(Database* db) : Recordset(db) {}
    void DoFieldExchange(FieldExchange& fx) override
    {
        // One recordset serves three tables, so each query has to name its key column [id], as in
        // "[UnitID] AS [id]".
        fx.Long("[id]", m_id);
        fx.Text("[Name]", m_name);
    }
    long m_id = 0;
    QString m_name;
};

// Gives -1 when the box is clear, 0 when it is ticked with nothing chosen, and otherwise the ID
// stored with the entry. OnImport depends on telling the first two apart.
long ChosenId(const QCheckBox* use, const QComboBox* combo)
{
    if (!use->isChecked())
        return -1;
    return combo->currentIndex() < 0 ? 0 : static_cast<long>(combo->currentData().toLongLong());
}

void Clear(QCheckBox* box)
{
    // Unticking a ticked box emits toggled, so its handler runs at once and resets its own level
    // too. The repeated resets do no harm.
    box->setChecked(false);
    box->setEnabled(false);
}

void Deselect(QComboBox* combo)
{
    // Going to -1 emits currentIndexChanged if something was chosen; OnRegionChosen and
    // OnUnitChosen return early on a negative index, so no query follows.
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
}

} // namespace

CGenericFireImportDialog::CGenericFireImportDialog(QWidget* parent, Database* pDatabase, long agencyId)
    : CGenericImportDialog(parent, pDatabase, QStringLiteral("Import Generic Fire Data"), 358, GenericFireFieldNames,
                           kGenericFireFieldCount,
                           QStringLiteral("Select the Fields you wish to input.\nColumn order will be same as order in "
                                          "the Selected Fields list from top to bottom.\nFields denoted with an "
                                          "asterisk (*) are mandatory.\nRegion is required unless an optional "
                                          "default value is used."),
                           QStringLiteral("Duplicate checking will be by Fire Number for each year for each Region. "
                                          "If Units are imported, duplicate checking will be by FireNumber for each "
                                          "year for each Unit."),
                           1496),
      m_nAgencyID(agencyId)
{
    setProperty("helpPage", QStringLiteral("fire-imports.html#generic")); // the page F1 opens
    QGroupBox* box = DefaultsBox();
    const auto pair = [box](int checkId, const char* label, int comboId, QCheckBox*& check, QComboBox*& combo) {
        check = new QCheckBox(QString::fromLatin1(label), box);
        check->setObjectName(QString::number(checkId));
        combo = new QComboBox(box);
        combo->setObjectName(QString::number(comboId));
        combo->setMinimumWidth(240);
        combo->setEnabled(false);
    };
    pair(1216, "Region:", 1219, m_wndUseRegion, m_wndRegion);
    pair(1217, "Unit:", 1209, m_wndUseUnit, m_wndUnit);
    pair(1218, "Subunit:", 1211, m_wndUseSubunit, m_wndSubunit);
    // Unit and subunit stay locked until the level above has a choice, because their lists are
    // queried by its ID.
    m_wndUseUnit->setEnabled(false);
    m_wndUseSubunit->setEnabled(false);
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_wndUseRegion, 0, 0);
    grid->addWidget(m_wndRegion, 0, 1);
    grid->addWidget(m_wndUseUnit, 1, 0);
    grid->addWidget(m_wndUnit, 1, 1);
    grid->addWidget(m_wndUseSubunit, 2, 0);
    grid->addWidget(m_wndSubunit, 2, 1);
    grid->setColumnStretch(2, 1);

    connect(m_wndUseRegion, &QCheckBox::toggled, this, &CGenericFireImportDialog::OnUseRegion);
    connect(m_wndUseUnit, &QCheckBox::toggled, this, &CGenericFireImportDialog::OnUseUnit);
    connect(m_wndUseSubunit, &QCheckBox::toggled, this, &CGenericFireImportDialog::OnUseSubunit);
    connect(m_wndRegion, &QComboBox::currentIndexChanged, this, &CGenericFireImportDialog::OnRegionChosen);
    connect(m_wndUnit, &QComboBox::currentIndexChanged, this, &CGenericFireImportDialog::OnUnitChosen);
    connect(ImportButton(), &QPushButton::clicked, this, &CGenericFireImportDialog::OnImport);

    SetImportCaption();
    // Not guarded, unlike the fills in the handlers: a database error here leaves the constructor.
    FillCombo(m_wndRegion, QStringLiteral("SELECT [RegionID] AS [id],[Name] FROM [FireRegions] WHERE [AgencyID] = %1")
                               .arg(m_nAgencyID));
    ShowLayout(LoadGenericFireLayout(*m_pDatabase, m_nAgencyID));
}

void CGenericFireImportDialog::SetImportCaption()
{
    // The file's own name, from its last separator on.
    const qsizetype cut = std::max(m_strFileName.lastIndexOf(QLatin1Char('\\')), m_strFileName.lastIndexOf(QLatin1Char('/')));
    ImportButton()->setText(QStringLiteral("Import Fires from: ...%1").arg(cut < 0 ? m_strFileName : m_strFileName.mid(cut)));
}

void CGenericFireImportDialog::FillCombo(QComboBox* combo, const QString& sql)
{
    // Adding the first item would make it current and set off the chosen handler for an entry
    // nobody picked. Since the final -1 is silent as well, callers must reset the lower levels
    // themselves.
    const QSignalBlocker quiet(combo);
    // Emptied before the query, so a failed one leaves an empty list and not the entries of
    // another region or unit.
    combo->clear();
    std::vector<std::pair<QString, long>> items;
    NamedIdSet rs(m_pDatabase);
    rs.Open(Recordset::snapshot, sql, Recordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        items.emplace_back(rs.m_name, rs.m_id);
    // Sorted without regard to case; names that compare equal keep the order of the query. The ID
    // travels with its name, so sorting cannot mix them up.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, id] : items)
        combo->addItem(name, QVariant::fromValue<qlonglong>(id));
    combo->setCurrentIndex(-1);
}

void CGenericFireImportDialog::OnUseRegion(bool checked)
{
    if (checked) {
        m_wndRegion->setEnabled(true);
        return;
    }
    // The lower levels depend on the region, so all of them go. They are reset explicitly because
    // a box that is already clear emits no toggled signal.
    Deselect(m_wndRegion);
    Clear(m_wndUseUnit);
    Deselect(m_wndUnit);
    Clear(m_wndUseSubunit);
    Deselect(m_wndSubunit);
}

void CGenericFireImportDialog::showEvent(QShowEvent* event)
{
    // Done again on showing, to pick up a file name set after the constructor ran.
    SetImportCaption();
    CGenericImportDialog::showEvent(event);
}

void CGenericFireImportDialog::OnRegionChosen()
{
    if (m_wndRegion->currentIndex() < 0)
        return;
    m_wndUseUnit->setEnabled(true);
    try {
        FillCombo(m_wndUnit, QStringLiteral("SELECT [UnitID] AS [id],[Name] FROM [FireUnits] WHERE [RegionID] = %1")
                                 .arg(m_wndRegion->currentData().toLongLong()));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // The unit box keeps its tick across a change of region, but the refilled list has no choice
    // yet.
    m_wndUnit->setEnabled(m_wndUseUnit->isChecked());
    // Any subunits listed belong to a unit of the previous region. The silent refill above does
    // not reach OnUnitChosen, so they are cleared here.
    Clear(m_wndUseSubunit);
    Deselect(m_wndSubunit);
}

void CGenericFireImportDialog::OnUseUnit(bool checked)
{
    if (checked) {
        m_wndUnit->setEnabled(true);
        return;
    }
    Deselect(m_wndUnit);
    Clear(m_wndUseSubunit);
    Deselect(m_wndSubunit);
}

void CGenericFireImportDialog::OnUnitChosen()
{
    if (m_wndUnit->currentIndex() < 0)
        return;
    m_wndUseSubunit->setEnabled(true);
    try {
        FillCombo(m_wndSubunit, QStringLiteral("SELECT [SubunitID] AS [id],[Name] FROM [FireSubunits] WHERE [UnitID] = %1")
                                    .arg(m_wndUnit->currentData().toLongLong()));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // A ticked subunit box stays ticked for the new unit; until an entry is picked, ChosenId gives
    // 0 for it.
    m_wndSubunit->setEnabled(m_wndUseSubunit->isChecked());
}

void CGenericFireImportDialog::OnUseSubunit(bool checked)
{
    if (checked)
        m_wndSubunit->setEnabled(true);
    else
        Deselect(m_wndSubunit);
}

void CGenericFireImportDialog::OnImport()
{
    GenericFireJob job;
    StartJob(job);
    job.agencyId = m_nAgencyID;
    const long region = ChosenId(m_wndUseRegion, m_wndRegion);
    // A ticked region with no choice counts as no default: 0 becomes -1. Unit and subunit pass
    // their 0 on unchanged.
    job.defaultRegion = region > 0 ? region : -1;
    job.defaultUnit = ChosenId(m_wndUseUnit, m_wndUnit);
    job.defaultSubunit = ChosenId(m_wndUseSubunit, m_wndSubunit);

    // Both callbacks hold job by reference, so they are valid only while OnImport is running.
    RunImport([&](ProgressSink& sink) {
        const long rejected = ImportGenericFireFile(job, sink);
        // A cancelled run reports 0 stored, whatever job.stored had reached.
        m_nStored = rejected == kGenericImportCancelled ? 0 : job.stored;
        m_strNote = job.regionNote;
        return rejected;
    }, [&] {
        // Starts from the job's layout and adds the defaults. Tick and ID are saved separately: a
        // region box ticked without a choice is kept as useRegion 1 with ID -1.
        GenericLayout layout = job.layout;
        layout.useRegion = m_wndUseRegion->isChecked() ? 1 : 0;
        layout.useUnit = m_wndUseUnit->isChecked() ? 1 : 0;
        layout.useSubunit = m_wndUseSubunit->isChecked() ? 1 : 0;
        layout.defaultRegionID = job.defaultRegion;
        layout.defaultUnitID = job.defaultUnit;
        layout.defaultSubunitID = job.defaultSubunit;
        SaveGenericFireLayout(*m_pDatabase, m_nAgencyID, layout);
    });
}
