/*
 * Holds the dialogs that start an interactive batch and set its options. The pick dialog turns
 * ticked stations into a document, compiles it under a progress display and gives it a frame,
 * removing the document again if a step fails. The two option dialogs load a record into their
 * controls and write it back on OK between Edit and Update. In all three, accept closes the dialog
 * only once its work has succeeded, so a refused input or database error leaves it open.
 */
#include "batch/ui/CQuickBatchDialogs.h"

#include "batch/QuickBatchOutput.h"
#include "batch/ui/CBatchOutputFrame.h"
#include "database/CFireOptionsSet.h"
#include "database/CGraphSet.h"
#include "output/ui/CFDProjPage.h"
#include "output/ui/GraphPropPages.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

CQuickBatchDialog::CQuickBatchDialog(QWidget* parent, Database* db, CVantrelSet* workingSet)
    : QDialog(parent), m_pDatabase(db), m_pWorkingSet(workingSet)
{
    setWindowTitle(QStringLiteral("Select SIGS / Stations"));
    setProperty("helpPage", QStringLiteral("batch.html#select")); // the page F1 opens
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("SIGs/Stations")));
    m_pGrid = new QTableWidget(0, 3);
    m_pGrid->setHorizontalHeaderLabels({QStringLiteral("Run"), QStringLiteral("Station"), QStringLiteral("Name")});
    m_pGrid->verticalHeader()->hide();
    m_pGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    m_pGrid->setWordWrap(false);
    m_pGrid->setColumnWidth(0, 50);
    m_pGrid->setColumnWidth(1, 190);
    layout->addWidget(m_pGrid, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* run = buttons->addButton(QStringLiteral("Run"), QDialogButtonBox::AcceptRole);
    run->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(600, 420);
    LoadStationRows();
}

// Clears the grid before reading, so without a database the list is empty and Run finds nothing
// ticked. Each row gets an item in all three columns, which CheckedIds relies on when it reads
// them without a null test.
void CQuickBatchDialog::LoadStationRows()
{
    m_pGrid->setRowCount(0);
    if (!m_pDatabase)
        return;
    const std::vector<QuickBatchPick> rows = QuickBatchPickRows(*m_pDatabase);
    m_pGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* tick = new QTableWidgetItem;
        // The flags replace the item's defaults: the box can be ticked, but the cell can be
        // neither edited nor selected.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        m_pGrid->setItem(r, 0, tick);
        m_pGrid->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].id));
        m_pGrid->setItem(r, 2, new QTableWidgetItem(rows[size_t(r)].name));
    }
}

// Returns the IDs in grid order, read back from the text of the second column.
QStringList CQuickBatchDialog::CheckedIds() const
{
    QStringList ids;
    for (int r = 0; r < m_pGrid->rowCount(); ++r)
        if (m_pGrid->item(r, 0)->checkState() == Qt::Checked)
            ids << m_pGrid->item(r, 1)->text();
    return ids;
}

// Runs the whole start of a batch before closing: create the document, compile, then open the
// frame. An early return leaves the dialog open with its ticks, so the user can try again.
void CQuickBatchDialog::accept()
{
    const QStringList ids = CheckedIds();
    if (ids.isEmpty()) {
        GetPrompt().Message(QStringLiteral("No stations selected!"));
        return;
    }
    WinApp* app = WinApp::Get();
    DocTemplate* docTemplate = app ? app->FindTemplate(QStringLiteral("BatchOutputView")) : nullptr;
    // The cast gives null if the template makes another kind of document, and a missing
    // application or template also ends here with doc null.
    auto* doc = docTemplate ? qobject_cast<CQuickBatch*>(docTemplate->CreateNewDocument()) : nullptr;
    if (!doc)
        return;
    // Keeps the ticks and buttons out of reach while the compile runs, since the document works
    // from the IDs already taken.
    setEnabled(false);
    // Must come before the compile, because Data() is null until Setup has created it.
    doc->Setup(m_pDatabase, m_pWorkingSet, ids);
    const int result = RunWithProgress(QStringLiteral("Please Wait.."), [doc](ProgressSink& sink) {
        sink.SetText(QStringLiteral("Initializing.."));
        sink.SetProgress(0);
        return doc->Data()->CompileData(&sink);
    });
    setEnabled(true);
    // Any result but done discards the document. It is taken off the template's list before it is
    // deleted, so the template is not left with a dangling pointer.
    if (result != kProgressDone) {
        // The holders' working-set rows go with the document.
        docTemplate->RemoveDocument(doc);
        delete doc;
        return;
    }
    const QString title = QuickBatchTitle(ids);
    doc->SetTitle(title);
    ChildFrame* frame = docTemplate->CreateNewFrame(doc);
    if (!frame) {
        docTemplate->RemoveDocument(doc);
        delete doc;
        return;
    }
    docTemplate->InitialUpdateFrame(frame, doc);
    frame->setWindowTitle(title);
    // Set only here, once the document has both its data and a frame.
    m_pOpened = doc;
    QDialog::accept();
}

// All pages but the projections page are given the same recordset, which is why it is opened
// before they are built and why the sheet owns it.
CQuickBatchGraphSheet::CQuickBatchGraphSheet(QWidget* parent, Database* db)
    : QDialog(parent), m_pSet(std::make_unique<CGraphSet>(db))
{
    setProperty("helpPage", QStringLiteral("batch.html#output")); // the page F1 opens
    setWindowTitle(QStringLiteral("Graph Options"));
    m_pSet->Open();
    auto* layout = new QVBoxLayout(this);
    m_pPages = new QTabWidget;
    auto* general = new CGeneralGraphProp(m_pSet.get());
    auto* bars = new CBargraphProp(m_pSet.get());
    auto* line = new CLineGraphProp(m_pSet.get());
    auto* fires = new CGraphFiresPage(m_pSet.get());
    m_pProjections = new CFDProjPage;
    m_pProjections->m_bNoGraphWindow = true;
    m_pProjections->m_pDatabase = db;
    auto* autoSave = new CGraphAutoSaveProp(m_pSet.get());
    // The casts give the list one element type, which the loop needs to deduce it from four
    // different page classes.
    for (CGraphPropPage* page : {static_cast<CGraphPropPage*>(general), static_cast<CGraphPropPage*>(bars),
                                 static_cast<CGraphPropPage*>(line), static_cast<CGraphPropPage*>(fires)})
        page->m_bUseDefaults = true;
    // The order of the tabs matters: accept finds the pages by index, 0 to 3 and 5, so a tab moved
    // or inserted here must be changed there too.
    m_pPages->addTab(general, QStringLiteral("General"));
    m_pPages->addTab(bars, QStringLiteral("Bar Graph"));
    m_pPages->addTab(line, QStringLiteral("Line At Average"));
    m_pPages->addTab(fires, QStringLiteral("Fires"));
    m_pPages->addTab(m_pProjections, QStringLiteral("Fire Danger Projections"));
    m_pPages->addTab(autoSave, QStringLiteral("Batch AutoSave"));
    layout->addWidget(m_pPages, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(600, 420);
    KeepTypedNumbers(this);
}

// Defined where CGraphSet is a complete type, which its unique_ptr needs in order to delete it.
CQuickBatchGraphSheet::~CQuickBatchGraphSheet() = default;

// Gathers every page into one record and writes it with a single Update. A page that was not
// created has no controls to read, so its fields keep their stored values.
void CQuickBatchGraphSheet::accept()
{
    if (!TakeTypedNumbers(this))
        return;
    try {
        // With no record there is nothing to edit, so the sheet closes without storing.
        if (m_pSet->IsEOF())
            return QDialog::accept();
        m_pSet->Edit();
        if (auto* p = qobject_cast<CGeneralGraphProp*>(m_pPages->widget(0)); p && p->IsCreated())
            p->Apply(nullptr);
        // The bar graph page is not applied as a whole; just its two tick mark settings are
        // copied.
        if (auto* p = qobject_cast<CBargraphProp*>(m_pPages->widget(1)); p && p->IsCreated()) {
            m_pSet->m_CPTics = p->m_pCPTics->isChecked() ? 1 : 0;
            m_pSet->m_RangeTics = p->m_pRangeTics->isChecked() ? 1 : 0;
        }
        if (auto* p = qobject_cast<CLineGraphProp*>(m_pPages->widget(2)); p && p->IsCreated())
            p->Apply(nullptr);
        if (auto* p = qobject_cast<CGraphFiresPage*>(m_pPages->widget(3)); p && p->IsCreated())
            p->Apply(nullptr);
        if (m_pProjections->IsCreated())
            m_pProjections->StoreOptions(nullptr);
        if (auto* p = qobject_cast<CGraphAutoSaveProp*>(m_pPages->widget(5)); p && p->IsCreated())
            p->Apply();
        m_pSet->Update();
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}

// The options recordset belongs to the caller and must stay alive while the dialog is open, as
// both the constructor and accept use it.
CQuickFireOptionsDlg::CQuickFireOptionsDlg(QWidget* parent, CFireOptionsSet* options)
    : QDialog(parent), m_pOptions(options)
{
    setProperty("helpPage", QStringLiteral("batch.html#output")); // the page F1 opens
    setWindowTitle(QStringLiteral("Fires Analysis Options"));
    auto* layout = new QVBoxLayout(this);
    auto* cause = new QGroupBox(QStringLiteral("Fire Cause"));
    auto* causeLayout = new QHBoxLayout(cause);
    m_pLightning = new QRadioButton(QStringLiteral("Lightning"));
    m_pHuman = new QRadioButton(QStringLiteral("Human"));
    m_pAll = new QRadioButton(QStringLiteral("All"));
    causeLayout->addWidget(m_pLightning);
    causeLayout->addWidget(m_pHuman);
    causeLayout->addWidget(m_pAll);
    layout->addWidget(cause);
    auto* defs = new QGroupBox(QStringLiteral("Fire Definitions"));
    auto* grid = new QGridLayout(defs);
    m_pLargeFire = new QSpinBox;
    m_pMultiFire = new QSpinBox;
    // Set before the values are loaded, because a spin box clamps to its range: a stored 0 shows
    // as 1 and 40000 as 30000.
    for (QSpinBox* spin : {m_pLargeFire, m_pMultiFire})
        spin->setRange(1, 30000);
    grid->addWidget(new QLabel(QStringLiteral("Large Fire (Acres):")), 0, 0);
    grid->addWidget(m_pLargeFire, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Multi Fire Day (Fires):")), 1, 0);
    grid->addWidget(m_pMultiFire, 1, 1);
    layout->addWidget(defs);
    m_pConditional = new QCheckBox(QStringLiteral("Conditional Probability Analysis- FireDays Only"));
    layout->addWidget(m_pConditional);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Shows the stored record. For the cause, Lightning wins if both flags are set, and All is
    // chosen when neither is, whatever m_All holds.
    m_pConditional->setChecked(m_pOptions->m_Conditional == 1);
    m_pLargeFire->setValue(int(m_pOptions->m_LFAcres));
    m_pMultiFire->setValue(int(m_pOptions->m_MFDFires));
    (m_pOptions->m_Lightning ? m_pLightning : m_pOptions->m_Human ? m_pHuman : m_pAll)->setChecked(true);
    KeepTypedNumbers(this);
}

// Writes the choices back to the record. Numbers are checked before Edit, so a refused one leaves
// the record untouched.
void CQuickFireOptionsDlg::accept()
{
    if (!TakeTypedNumbers(this))
        return;
    WaitCursor wait;
    try {
        m_pOptions->Edit();
        // This and the cumulative, probability and both fields have no control here; they are set
        // to fixed values on every OK, replacing what was stored.
        m_pOptions->m_VarID = 1;
        m_pOptions->m_LFAcres = m_pLargeFire->value();
        m_pOptions->m_MFDFires = m_pMultiFire->value();
        m_pOptions->m_Cumulative = 0;
        m_pOptions->m_Probability = 0;
        m_pOptions->m_Both = 1;
        m_pOptions->m_Lightning = m_pLightning->isChecked() ? 1 : 0;
        m_pOptions->m_Human = m_pHuman->isChecked() ? 1 : 0;
        // Derived from the other two radios, so exactly one of the three flags is 1: with Human
        // chosen they become 0, 1 and 0.
        m_pOptions->m_All = !m_pLightning->isChecked() && !m_pHuman->isChecked() ? 1 : 0;
        m_pOptions->m_Conditional = m_pConditional->isChecked() ? 1 : 0;
        m_pOptions->Update();
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}
