/*
 * Lets the user choose which variables a daily or hourly listing prints, in which column order and
 * with which formats, and stores that choice. The constructor builds the controls from the
 * program's ListingOptions and files them under numeric ids; FillLists then splits the variables
 * between the two lists by their [Daily List] value. Moves and reordering change only the list
 * widgets until accept hands the names over for storing. In hourly mode accept goes on to run the
 * listing through a hook and closes only when that succeeds. The sort order lives in theApp and
 * changes at once, so reject has to undo it.
 */
#include "season/ui/CListingDialog.h"

#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/TypedNumberValidator.h"
#include "season/SeasonRuns.h"
#include "season/ui/SeasonDialogSupport.h"
#include "shell/CVantrelApp.h"
#include "shell/MainViewCommands.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/VariableOrderButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kUp = 1359, kDown = 1360, kTop = 1361, kBottom = 1362;
constexpr int kAdd = 1055, kRemove = 1042, kAddAll = 1118, kRemoveAll = 1117, kSort = 32991;

// The texts come out from top to bottom, so for the selected list the result is also the column
// order that accept stores.
QStringList Names(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

CListingDialog::CListingDialog(QWidget* parent, CVantrelSet* workingSet, int bDaily)
    : QDialog(parent), m_pWorkingSet(workingSet), m_bDaily(bDaily), m_nSortOrderAtStart(theApp.m_nVarSortOrder)
{
    setObjectName(QStringLiteral("dialog186"));
    setWindowTitle(bDaily ? QStringLiteral("Select Output Variables for Daily Listing")
                          : QStringLiteral("Select Output Variables for Hourly Listing"));
    // The page F1 opens.
    setProperty("helpPage", bDaily ? QStringLiteral("listings.html#daily-variables")
                                   : QStringLiteral("listings.html#hourly-variables"));
    const ListingOptions& o = theApp.m_listingDefaults;
    // Files a control under its id, both as object name and in m_controls. Button and Check search
    // only m_controls, so a control that bypasses this step cannot be found by them.
    auto remember = [this](int id, QWidget* w) {
        w->setObjectName(QString::number(id));
        m_controls.emplace_back(id, w);
        return w;
    };
    auto check = [&](int id, const char* text, bool on) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setChecked(on);
        remember(id, box);
        return box;
    };
    // Ids inside the group count from 0 in list order and are unrelated to the control ids, so
    // checkedId yields the option value itself: "MMDD" is the fifth date entry and reads as 4. The
    // argument checked must be one of these numbers, because group->button returns null for an
    // unknown id; callers bring stored values into range first.
    auto radios = [&](const char* title, std::initializer_list<std::pair<int, const char*>> items, int checked) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* lay = new QVBoxLayout(box);
        auto* group = new QButtonGroup(this);
        int n = 0;
        for (const auto& [id, text] : items) {
            auto* r = new QRadioButton(QString::fromLatin1(text), box);
            remember(id, r);
            group->addButton(r, n++);
            lay->addWidget(r);
        }
        group->button(checked)->setChecked(true);
        return std::pair{box, group};
    };
    auto button = [&](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        // Without this, Return on a focused move or order button would click that button instead
        // of the dialog's default one.
        b->setAutoDefault(false);
        remember(id, b);
        return b;
    };

    // Left: formats and fire columns; right: the two lists.
    auto* main = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // A stored value outside 1 to 4 falls back to 0, the first format: 2 stays YYYYMMDD, while 7
    // becomes MM/DD/YYYY.
    const int date = o.nDateFormat >= 1 && o.nDateFormat <= 4 ? o.nDateFormat : 0;
    auto [dateBox, dateGroup] = radios(
        "Date Format", {{1378, "MM/DD/YYYY"}, {1363, "MMDDYYYY"}, {1364, "YYYYMMDD"}, {1365, "MM/DD"}, {1366, "MMDD"}},
        date);
    m_pDateFormat = dateGroup;
    // The hourly listing starts with a time: "none" becomes HHMM.
    int time = o.nTimeFormat;
    if (!bDaily && time == 2)
        time = 1;
    auto [timeBox, timeGroup] =
        radios("Time Format", {{1367, "HH:MM"}, {1368, "HHMM"}, {1386, "None"}}, time == 0 || time == 1 ? time : 2);
    m_pTimeFormat = timeGroup;
    auto* formats = new QHBoxLayout;
    formats->addWidget(dateBox);
    formats->addWidget(timeBox);
    left->addLayout(formats);

    auto* fires = new QGroupBox(QStringLiteral("Fires"), this);
    auto* firesLayout = new QGridLayout(fires);
    firesLayout->addWidget(check(1409, "Number of Fires", o.bFireCount), 0, 0, 1, 2);
    firesLayout->addWidget(check(1410, "Number of Large Fires", o.bLargeFireCount), 1, 0, 1, 2);
    firesLayout->addWidget(new QLabel(QStringLiteral("Large Fire Day (Acres):"), fires), 2, 0);
    m_pAcres = new QSpinBox(fires);
    // The range has to precede the value: a new spin box ends at 99, so 300 acres set first would
    // be cut to 99.
    m_pAcres->setRange(1, 10000);
    m_pAcres->setValue(o.nLargeFireAcres);
    remember(1411, m_pAcres);
    // Typing is kept as typed and checked at OK.
    KeepTypedInteger(m_pAcres);
    firesLayout->addWidget(m_pAcres, 2, 1);
    firesLayout->addWidget(check(1422, "Number per Size Class", o.bSizeClassCount), 3, 0, 1, 2);
    firesLayout->addWidget(check(1423, "Total Acres", o.bTotalAcres), 4, 0, 1, 2);
    // Same fallback as for the date: 1 is Lightning, 2 is Human, and other values mean All.
    const int cause = o.nFireCause == 1 || o.nFireCause == 2 ? o.nFireCause : 0;
    auto [causeBox, causeGroup] = radios("Fire Cause Filter", {{1369, "All"}, {1370, "Lightning"}, {1387, "Human"}}, cause);
    m_pFireCause = causeGroup;
    auto* firesRow = new QHBoxLayout;
    firesRow->addWidget(fires);
    firesRow->addWidget(causeBox);
    left->addLayout(firesRow);
    // The fire columns and their filter are the daily listing's: the hourly
    // listing neither shows nor changes them.
    if (!bDaily) {
        fires->hide();
        causeBox->hide();
    }

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(check(1021, "Report Header", o.bReportHeader));
    generalLayout->addWidget(check(1022, "Column Header", o.bColumnHeader));
    generalLayout->addWidget(check(1023, "Date/Time Stamp", o.bDateTimeStamp));
    auto* generalRow = new QHBoxLayout;
    generalRow->addWidget(general);
    auto* misc = new QVBoxLayout;
    misc->addWidget(check(1122, "Station ID each Record", o.bStationIdEachRecord));
    misc->addWidget(check(1601, "Export to Table", false));
    misc->addStretch();
    generalRow->addLayout(misc);
    left->addLayout(generalRow);
    left->addStretch();
    main->addLayout(left);

    auto* lists = new QGridLayout;
    auto* sort = new VariableOrderButton(QStringLiteral("Available Variables"), this, kSort);
    sort->onStep = [this] { OnSortOrder(); };
    remember(kSort, sort);
    lists->addWidget(sort, 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Selected Variables"), this), 0, 2);
    m_pAvailable = new QListWidget(this);
    remember(1024, m_pAvailable);
    m_pSelected = new QListWidget(this);
    remember(1052, m_pSelected);
    m_pAvailable->setMinimumWidth(210);
    m_pSelected->setMinimumWidth(210);
    lists->addWidget(m_pAvailable, 1, 0);
    lists->addWidget(m_pSelected, 1, 2);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (const auto& [id, text] : {std::pair{kAdd, ">>>>"}, {kRemove, "<<<<"}, {kAddAll, "Select All"},
                                   {kRemoveAll, "Remove All"}})
        moves->addWidget(button(id, text));
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    auto* order = new QVBoxLayout;
    order->addStretch();
    for (const auto& [id, text] : {std::pair{kUp, "UP"}, {kDown, "DOWN"}, {kTop, "TOP"}, {kBottom, "BOTTOM"}})
        order->addWidget(button(id, text));
    order->addStretch();
    lists->addLayout(order, 1, 3);
    main->addLayout(lists, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(main, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CListingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CListingDialog::reject);

    // Button finds a control only after it has been filed, so these connections must follow the
    // creation of the buttons.
    connect(Button(kAdd), &QPushButton::clicked, this, [this] { MoveSelected(m_pAvailable, m_pSelected); });
    connect(Button(kRemove), &QPushButton::clicked, this, [this] { MoveSelected(m_pSelected, m_pAvailable); });
    connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(m_pAvailable, m_pSelected); });
    connect(m_pSelected, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(m_pSelected, m_pAvailable); });
    connect(Button(kAddAll), &QPushButton::clicked, this, [this] { MoveAll(m_pAvailable, m_pSelected); });
    connect(Button(kRemoveAll), &QPushButton::clicked, this, [this] { MoveAll(m_pSelected, m_pAvailable); });
    for (int id : {kUp, kDown, kTop, kBottom})
        connect(Button(id), &QPushButton::clicked, this, [this, id] { Reorder(id); });

    // Besides being hidden, the fire controls are disabled here. ReadControls still reads them, so
    // hourly mode hands back the fire options they were loaded with: a stored cause of 2 checks
    // Human and reads as 2 again.
    if (!bDaily)
        for (int id : {1422, 1423, 1409, 1410, 1411, 1369, 1387, 1370})
            for (const auto& [cid, w] : m_controls)
                if (cid == id)
                    w->setEnabled(false);

    // A database error is reported and the dialog still opens, with whatever the lists received
    // before it.
    try {
        FillLists();
        // The box was created unchecked because its state is kept in the database, not in
        // ListingOptions. Without a working set the test stops before the database is touched.
        Check(1601)->setChecked(m_pWorkingSet && DailyListingExport(m_pWorkingSet->m_pDatabase));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

CListingDialog::~CListingDialog() = default;

// Returns null for an unknown id and also for a control of another kind, since the cast fails for
// a check box, for example.
QPushButton* CListingDialog::Button(int id) const
{
    for (const auto& [cid, w] : m_controls)
        if (cid == id)
            return qobject_cast<QPushButton*>(w);
    return nullptr;
}

// Asking for a radio button such as 1378 gives null. ReadControls and accept use the result
// unchecked, so the ids they pass must belong to check boxes filed by the constructor.
QCheckBox* CListingDialog::Check(int id) const
{
    for (const auto& [cid, w] : m_controls)
        if (cid == id)
            return qobject_cast<QCheckBox*>(w);
    return nullptr;
}

// [Daily List] carries both membership and position: below 1 the variable is available, above 0 it
// is selected and the number orders the columns. Values 2, 0 and 1 for A, B and C leave B
// available and select C, then A. The available side follows the program's sort order instead.
void CListingDialog::FillLists()
{
    if (!m_pWorkingSet)
        return;
    Database* db = m_pWorkingSet->m_pDatabase;
    for (const SeasonVariable& v : ReadVariables(db, QStringLiteral("[OptionType] >= 0 AND [Daily List] < 1"),
                                                 theApp.m_nVarSortOrder))
        m_pAvailable->addItem(v.name);
    CClimateSet listed(db);
    listed.m_strFilter = QStringLiteral("[OptionType] >= 0 AND [Daily List] > 0");
    listed.m_strSort = QStringLiteral("[Daily List]");
    listed.Open();
    for (; !listed.IsEOF(); listed.MoveNext())
        m_pSelected->addItem(listed.m_VariableName);
}

// Works for both directions. takeItem releases the item from one list and addItem gives it to the
// other, always at the end, so a newly chosen variable becomes the last column.
void CListingDialog::MoveSelected(QListWidget* from, QListWidget* to)
{
    const int row = from->currentRow();
    // A list can have a current row that is not selected, and an empty list has none; in both
    // cases nothing moves.
    if (row < 0 || !from->currentItem() || !from->currentItem()->isSelected())
        return;
    to->addItem(from->takeItem(row));
}

// Taking row 0 until the list is empty keeps the items in their order, appended behind those
// already in the target.
void CListingDialog::MoveAll(QListWidget* from, QListWidget* to)
{
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
}

// Works out a target row and moves the item there. With five variables and row 3 selected, UP
// gives 2, TOP gives 0, and DOWN and BOTTOM both give 4; at either end the target equals the row
// and nothing happens.
void CListingDialog::Reorder(int id)
{
    const int row = m_pSelected->currentRow();
    if (row < 0 || !m_pSelected->currentItem()->isSelected())
        return;
    const int last = m_pSelected->count() - 1;
    int to = row;
    if (id == kUp || id == kTop)
        to = row == 0 ? 0 : (id == kUp ? row - 1 : 0);
    else
        to = row == last ? last : (id == kDown ? row + 1 : last);
    if (to == row)
        return;
    WaitCursor wait;
    // The target counts rows after the removal, so it needs no correction: in A, B, C, D, sending
    // B to the bottom leaves A, C, D, and inserting at 3 puts it last.
    QListWidgetItem* item = m_pSelected->takeItem(row);
    m_pSelected->insertItem(to, item);
    // The moved item stays current, so repeated clicks carry the same variable further.
    m_pSelected->setCurrentRow(to);
}

// Only the available list is rebuilt; the selected one keeps its order because that is the column
// order.
void CListingDialog::OnSortOrder()
{
    // The order is stored with OK; Cancel puts the old one back.
    theApp.m_nVarSortOrder = NextSortOrder(theApp.m_nVarSortOrder);
    const QStringList chosen = Names(m_pSelected);
    m_pAvailable->clear();
    for (const SeasonVariable& v :
         ReadVariables(m_pWorkingSet->m_pDatabase, kListedOptionTypes, theApp.m_nVarSortOrder)) {
        // Compares with the list on screen rather than with [Daily List], so moves not yet stored
        // survive a change of order and no variable shows up in both lists.
        const bool taken = std::any_of(chosen.begin(), chosen.end(), [&](const QString& n) {
            return n.compare(v.name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            m_pAvailable->addItem(v.name);
    }
    ShowSortOrderText(theApp.m_nVarSortOrder);
}

// Reverses the constructor's mapping: group ids go back unchanged as format and cause numbers, and
// check boxes become 0 or 1.
ListingOptions CListingDialog::ReadControls() const
{
    ListingOptions o;
    auto on = [this](int id) -> unsigned char { return Check(id)->isChecked() ? 1 : 0; };
    o.nFireCause = m_pFireCause->checkedId();
    o.nLargeFireAcres = m_pAcres->value();
    o.bLargeFireCount = on(1410);
    o.bFireCount = on(1409);
    o.bTotalAcres = on(1423);
    o.bSizeClassCount = on(1422);
    o.bReportHeader = on(1021);
    o.bColumnHeader = on(1022);
    o.bDateTimeStamp = on(1023);
    o.nDateFormat = m_pDateFormat->checkedId();
    o.nTimeFormat = m_pTimeFormat->checkedId();
    o.bStationIdEachRecord = on(1122);
    return o;
}

void CListingDialog::accept()
{
    // Hourly mode leaves the acreage as it was: the box is disabled.
    if (!TakeTypedInteger(m_pAcres))
        return;
    if (m_pSelected->count() == 0) {
        SeasonMessage(this, QStringLiteral("ERROR: Must select at least one variable!"));
        return;
    }
    // The options are collected before storing but replace the program's defaults only after the
    // store has succeeded.
    const ListingOptions options = ReadControls();
    try {
        const ListingStore stored = StoreListingChoices(m_pWorkingSet, Names(m_pSelected), options,
                                                        Check(1601)->isChecked(), theApp.m_nVarSortOrder);
        m_varIndexes = stored.varIndexes;
        m_bExport = stored.bExport;
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    // From here on the current order is the stored one. If the hourly run fails and the user then
    // cancels, reject returns to this order and not to the one at opening.
    m_nSortOrderAtStart = theApp.m_nVarSortOrder;
    theApp.m_listingDefaults = options;
    if (!m_bDaily) {
        const auto& run = GetMainViewHooks().runHourlyListing;
        if (!run)
            return;
        // Keeps the dialog from taking input, such as a second OK, while the listing runs.
        setEnabled(false);
        // Starts as failure, so an exception in the run leaves the dialog open just as a nonzero
        // result does. The choices are already stored by then.
        int result = 1;
        try {
            result = run(this, m_pWorkingSet, m_varIndexes, options, m_bExport);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
        setEnabled(true);
        if (result != 0)
            return;
    }
    QDialog::accept();
}

// Esc and the window's close button arrive here too, so they also restore the sort order.
void CListingDialog::reject()
{
    theApp.m_nVarSortOrder = m_nSortOrderAtStart;
    ShowSortOrderText(theApp.m_nVarSortOrder);
    QDialog::reject();
}
