#include "stations/ui/CFireQuerySheet.h"

#include "database/CFireAgencySet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "stations/ui/CYearsPage.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/TypedNumberValidator.h"
#include "shell/ui/CTextDialog.h"
#include "stations/ui/RecordWindows.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kParentRole = Qt::UserRole + 1;

long IdOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toLongLong();
}

QListWidgetItem* FindId(QListWidget* list, long id)
{
    for (int i = 0; i < list->count(); ++i)
        if (IdOf(list->item(i)) == id)
            return list->item(i);
    return nullptr;
}

void AddEntry(QListWidget* list, const QString& text, long id, long parentId)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, static_cast<qlonglong>(id));
    item->setData(kParentRole, static_cast<qlonglong>(parentId));
    list->addItem(item);
}

QListWidget* MakeList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setSortingEnabled(true);
    return list;
}

} // namespace

CFireQueryPage::CFireQueryPage(Database* db, long agencyId, const QString& name,
                               const QString& key, QWidget* parent)
    : QWidget(parent), m_nAgencyID(agencyId), m_strName(name), m_regions(MakeList(this)),
      m_units(MakeList(this)), m_subunits(MakeList(this)), m_pDatabase(db), m_strKey(key)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Region(s)"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Unit(s)"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Sub Unit(s)"), this), 0, 2);
    grid->addWidget(m_regions, 1, 0);
    grid->addWidget(m_units, 1, 1);
    grid->addWidget(m_subunits, 1, 2);
    connect(m_regions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        WaitCursor wait;
        if (item->isSelected())
            AddUnits(IdOf(item));
        else
            RemoveUnits(IdOf(item));
    });
    connect(m_units, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        WaitCursor wait;
        if (item->isSelected())
            AddSubunits(IdOf(item));
        else
            RemoveSubunits(IdOf(item));
    });
}

void CFireQueryPage::showEvent(QShowEvent* event)
{
    if (!m_bShown) {
        m_bShown = true;
        OnInitPage();
    }
    QWidget::showEvent(event);
}

QString CFireQueryPage::DoiCode(long unitId) const
{
    return m_pDatabase
        ->QueryValue(QStringLiteral("SELECT [WFMIcode] FROM [refDOIUnits] WHERE [UnitID] = ?"),
                     {static_cast<qlonglong>(unitId)})
        .toString();
}

void CFireQueryPage::AddUnits(long regionId)
{
    CFireUnitSet units(m_pDatabase);
    units.m_strFilter = QStringLiteral("[RegionID] = %1").arg(regionId);
    units.Open();
    for (; !units.IsEOF(); units.MoveNext()) {
        if (FindId(m_units, units.m_UnitID))
            continue;
        const QString code = DoiCode(units.m_UnitID);
        AddEntry(m_units,
                 code.isEmpty() ? units.m_Name : QStringLiteral("%1 (%2)").arg(units.m_Name, code),
                 units.m_UnitID, regionId);
    }
}

void CFireQueryPage::RemoveUnits(long regionId)
{
    for (int i = m_units->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = m_units->item(i);
        if (item->data(kParentRole).toLongLong() == regionId) {
            RemoveSubunits(IdOf(item));
            delete m_units->takeItem(i);
        }
    }
}

void CFireQueryPage::AddSubunits(long unitId)
{
    CFireSubunitSet subs(m_pDatabase);
    subs.m_strFilter = QStringLiteral("[UnitID] = %1").arg(unitId);
    subs.Open();
    const QString code = DoiCode(unitId);
    for (; !subs.IsEOF(); subs.MoveNext()) {
        if (FindId(m_subunits, subs.m_SubunitID))
            continue;
        AddEntry(m_subunits,
                 code.isEmpty() ? subs.m_Name : QStringLiteral("%1 (%2)").arg(subs.m_Name, code),
                 subs.m_SubunitID, unitId);
    }
}

void CFireQueryPage::RemoveSubunits(long unitId)
{
    for (int i = m_subunits->count() - 1; i >= 0; --i)
        if (m_subunits->item(i)->data(kParentRole).toLongLong() == unitId)
            delete m_subunits->takeItem(i);
}

void CFireQueryPage::OnInitPage()
{
    WaitCursor wait;
    CFireRegionSet regions(m_pDatabase);
    regions.m_strFilter = QStringLiteral("[AgencyID] = %1").arg(m_nAgencyID);
    regions.Open();
    for (; !regions.IsEOF(); regions.MoveNext())
        AddEntry(m_regions, regions.m_Name, regions.m_RegionID, m_nAgencyID);

    const FireAgencySelection stored = LoadFireAssociations(m_pDatabase, m_strKey, m_nAgencyID);
    for (long region : stored.regions) {
        if (QListWidgetItem* item = FindId(m_regions, region)) {
            item->setSelected(true);
            AddUnits(region);
        }
    }
    for (const auto& unit : stored.units) {
        if (QListWidgetItem* item = FindId(m_units, unit.unitId); item && !item->isSelected()) {
            item->setSelected(true);
            AddSubunits(unit.unitId);
        }
    }
    for (const auto& sub : stored.subunits)
        if (QListWidgetItem* item = FindId(m_subunits, sub.subunitId))
            item->setSelected(true);
}

FireAgencySelection CFireQueryPage::Selection() const
{
    FireAgencySelection sel;
    for (int i = 0; i < m_regions->count(); ++i)
        if (m_regions->item(i)->isSelected())
            sel.regions.push_back(IdOf(m_regions->item(i)));
    for (int i = 0; i < m_units->count(); ++i)
        if (m_units->item(i)->isSelected())
            sel.units.push_back({IdOf(m_units->item(i)),
                                 static_cast<long>(m_units->item(i)->data(kParentRole).toLongLong())});
    for (int i = 0; i < m_subunits->count(); ++i)
        if (m_subunits->item(i)->isSelected())
            sel.subunits.push_back(
                {IdOf(m_subunits->item(i)),
                 static_cast<long>(m_subunits->item(i)->data(kParentRole).toLongLong())});
    return sel;
}

void CFireQueryPage::SaveAssociations()
{
    WaitCursor wait;
    SaveFireAssociations(m_pDatabase, m_strKey, m_nAgencyID, Selection());
}

CFireQuerySheet::CFireQuerySheet(const QString& caption, QWidget* parent, Database* db,
                                 const QString& sigStation, int* pStartYear, int* pEndYear,
                                 CVantrelSet* workingSet)
    : QDialog(parent), m_pTabs(new QTabWidget(this)), m_strKey(FireAssociationKey(sigStation)),
      m_pDatabase(db), m_pStartYear(pStartYear), m_pEndYear(pEndYear), m_pWorkingSet(workingSet)
{
    setWindowTitle(caption);
    // The page F1 opens: the sheet chooses fires for a summary or associations.
    setProperty("helpPage", caption.startsWith(QLatin1String("Select Fires"))
                                ? QStringLiteral("fire-selection.html#summary")
                                : QStringLiteral("fire-selection.html#associations"));
    CFireAgencySet agencies(db);
    agencies.Open();
    for (; !agencies.IsEOF(); agencies.MoveNext()) {
        auto* page = new CFireQueryPage(db, agencies.m_AgencyID, agencies.m_Name, m_strKey);
        m_pages.push_back(page);
        m_pTabs->addTab(page, agencies.m_Name);
    }
    // Opens on the first agency the key has chosen anything of.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const FireAgencySelection chosen = LoadFireAssociations(db, m_strKey, m_pages[i]->m_nAgencyID);
        if (!chosen.regions.empty() || !chosen.units.empty() || !chosen.subunits.empty()) {
            m_pTabs->setCurrentIndex(static_cast<int>(i));
            break;
        }
    }
    if (pStartYear && pEndYear) {
        m_pYearsPage = new CYearsPage(pStartYear, pEndYear);
        m_pTabs->addTab(m_pYearsPage, tr("Years"));
    }
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    QPushButton* viewFires = buttons->addButton(tr("View Fires"), QDialogButtonBox::ActionRole);
    QPushButton* viewSel = buttons->addButton(tr("View Selections"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFireQuerySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFireQuerySheet::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] {
                if (!TakeTypedNumbers(this))
                    return;
                try {
                    SaveShownPages();
                } catch (const DbException& e) {
                    ReportDBException(e);
                }
            });
    connect(viewFires, &QPushButton::clicked, this, &CFireQuerySheet::OnViewFires);
    connect(viewSel, &QPushButton::clicked, this, &CFireQuerySheet::OnViewSelections);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
    resize(640, 420);
}

void CFireQuerySheet::SaveShownPages()
{
    for (CFireQueryPage* page : m_pages)
        if (page->WasShown())
            page->SaveAssociations();
    if (m_pYearsPage && m_pYearsPage->WasShown())
        m_pYearsPage->OnOK();
}

void CFireQuerySheet::accept()
{
    if (!TakeTypedNumbers(this))
        return;
    try {
        SaveShownPages();
    } catch (const DbException& e) {
        ReportDBException(e);
        return; // the sheet stays open
    }
    QDialog::accept();
}

QString CFireQuerySheet::BuildFireFilter()
{
    const QString assoc = FireAssociationFilter(m_pDatabase, m_strKey);
    if (assoc.isEmpty()) {
        GetPrompt().Message(QStringLiteral("ERROR:No associations specified."));
        return {};
    }
    QString years;
    if (m_pWorkingSet)
        m_pWorkingSet->BuildAnnualFilter(years, QStringLiteral("Discovery"), false, false);
    else if (m_pStartYear && m_pEndYear)
        years = FireYearsFilter(*m_pStartYear, *m_pEndYear);
    return years.isEmpty() ? assoc : CombineFireFilter(assoc, years);
}

void CFireQuerySheet::OnViewFires()
{
    WaitCursor wait;
    try {
        SaveShownPages();
        const QString filter = BuildFireFilter();
        if (filter.isEmpty())
            return;
        auto fires = std::make_unique<CFiresSet>(m_pDatabase);
        fires->m_strFilter = filter;
        fires->m_strSort = QStringLiteral("[Discovery]");
        fires->Open();
        if (fires->IsEOF()) {
            GetPrompt().Message(QStringLiteral(
                "Error: No fires found for specified associations.\nCheck your working set data "
                "years and annual filter."));
            return;
        }
        OpenFiresWindow(std::move(fires), m_pWorkingSet);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    reject();
}

void CFireQuerySheet::OnViewSelections()
{
    WaitCursor wait;
    QString text;
    try {
        SaveShownPages();
        text = FireSelectionsText(m_pDatabase, m_strKey);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    if (text.isEmpty()) {
        GetPrompt().Message(QStringLiteral("ERROR:No associations specified."));
        return;
    }
    CTextDialog dlg(this);
    dlg.m_strText = text;
    dlg.exec();
}
