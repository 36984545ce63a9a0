/*
 * Lets the user edit one working set and the values of its stations, and writes both back on OK.
 * Opening copies the holder's row into m_values and from there into the controls, fills the
 * station grid and limits the year boxes to the data found. OK runs the other way: controls to
 * m_values, a check of the values, then the grid and the row to the database. Nothing goes to the
 * database before the check has passed. Two switches live in theApp rather than in the row, so
 * they are shared with the rest of the program.
 */
#include "shell/ui/CWorkingSetDialog.h"

#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/MessageBox.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"
#include "shell/WorkingSetForm.h"
#include "shell/ui/BuddySpin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// FindPrefix takes the first match, so a short number must stand before longer ones that begin
// alike: "1" finds "1" and not "10" or "15", and "28" finds "28 (Monthly)".
const char* const kPeriods[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15",
                                "28 (Monthly)"};

// The first item that begins with text; -1 for none.
int FindPrefix(const QComboBox* combo, const QString& text)
{
    // Any text begins with the empty string, so without this an empty value would select the first
    // item.
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(text))
            return i;
    return -1;
}

// A year or day box with its spin.
QWidget* SpinBox(QLineEdit* edit, BuddySpin* spin, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    spin->setFixedSize(16, edit->sizeHint().height());
    l->addWidget(edit);
    l->addWidget(spin);
    return w;
}

} // namespace

// The holder is used, not owned, and must outlive the dialog. InitDialog comes last because it
// fills the controls and the grid, which all have to be in place by then.
CWorkingSetDialog::CWorkingSetDialog(QWidget* parent, WorkingSetHolder* holder)
    : QDialog(parent), m_pHolder(holder)
{
    setProperty("helpPage", QStringLiteral("batch.html#working-set")); // the page F1 opens
    setObjectName(QStringLiteral("CWorkingSetDialog"));
    setWindowTitle(QStringLiteral("Define Working Set"));
    setSizeGripEnabled(true);

    m_pDataYears = new QGroupBox(QStringLiteral("Data Years"), this);
    m_pStartYear = new QLineEdit(this);
    m_pEndYear = new QLineEdit(this);
    m_pStartYearSpin = new BuddySpin(m_pStartYear, this);
    m_pEndYearSpin = new BuddySpin(m_pEndYear, this);
    auto* years = new QHBoxLayout(m_pDataYears);
    years->addWidget(SpinBox(m_pStartYear, m_pStartYearSpin, this));
    years->addWidget(new QLabel(QStringLiteral("thru"), this));
    years->addWidget(SpinBox(m_pEndYear, m_pEndYearSpin, this));

    auto* periodBox = new QGroupBox(QStringLiteral("Analysis Period Length (Days)"), this);
    m_pPeriod = new QComboBox(this);
    for (const char* p : kPeriods)
        m_pPeriod->addItem(QString::fromLatin1(p));
    auto* periodLayout = new QHBoxLayout(periodBox);
    periodLayout->addWidget(m_pPeriod);
    periodLayout->addStretch();

    auto* filter = new QGroupBox(QStringLiteral("Annual Filter (Time of Year)"), this);
    m_pStartMonth = new QComboBox(this);
    m_pEndMonth = new QComboBox(this);
    for (const char* m : kMonths) {
        m_pStartMonth->addItem(QString::fromLatin1(m));
        m_pEndMonth->addItem(QString::fromLatin1(m));
    }
    m_pStartDay = new QLineEdit(this);
    m_pEndDay = new QLineEdit(this);
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {m_pStartYear, "Start Year"}, {m_pEndYear, "End Year"}, {m_pStartDay, "Start Day"}, {m_pEndDay, "End Day"}};
    for (const auto& [box, name] : boxes) {
        TypeWholeNumber(box);
        // TakeControls puts this name in front of a refusal, as in "End Day: ...", so the user
        // knows which box is meant.
        box->setAccessibleName(QLatin1String(name));
    }
    m_pStartDaySpin = new BuddySpin(m_pStartDay, this);
    m_pEndDaySpin = new BuddySpin(m_pEndDay, this);
    auto* filterLayout = new QGridLayout(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("Month"), this), 0, 0, Qt::AlignHCenter);
    filterLayout->addWidget(new QLabel(QStringLiteral("Day"), this), 0, 1, Qt::AlignHCenter);
    filterLayout->addWidget(m_pStartMonth, 1, 0);
    filterLayout->addWidget(SpinBox(m_pStartDay, m_pStartDaySpin, this), 1, 1);
    filterLayout->addWidget(new QLabel(QStringLiteral("thru"), this), 2, 0, 1, 2, Qt::AlignHCenter);
    filterLayout->addWidget(m_pEndMonth, 3, 0);
    filterLayout->addWidget(SpinBox(m_pEndDay, m_pEndDaySpin, this), 3, 1);

    m_pForceRecompute = new QCheckBox(QStringLiteral("Force NFDRS4 Recompute"), this);
    m_pUseDailyExtremes = new QCheckBox(QStringLiteral("Use Daily Extremes"), this);
    auto* switches = new QVBoxLayout;
    switches->addStretch();
    switches->addWidget(m_pForceRecompute);
    switches->addWidget(m_pUseDailyExtremes);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkingSetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkingSetDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(m_pDataYears);
    left->addWidget(periodBox);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(filter);
    top->addLayout(switches);
    top->addStretch();
    top->addWidget(buttons, 0, Qt::AlignTop);

    auto* placeholder = new QLabel(QStringLiteral("Grid"), this);
    placeholder->resize(720, 140);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(new QLabel(QStringLiteral("SIG/Station Metadata:"), this));
    main->addWidget(placeholder, 1);

    // The grid takes the placeholder's place; the layout sizes it from then on.
    m_stationGrid.AttachGrid(placeholder);
    // The layout item that held the placeholder comes back to us.
    delete main->replaceWidget(placeholder, &m_stationGrid);
    m_stationGrid.setMinimumSize(400, 120);
    // The dialog is the grid's StationGridOwner, the interface behind ShowDataYears and
    // EnableModelSwitches. It is set before InitDialog loads the rows.
    m_stationGrid.SetOwner(this);

    // activated comes only when the user picks an item, not when PushControls sets one. Filling
    // the dialog therefore does not run MonthChanged, and a stored day is not altered on opening.
    connect(m_pStartMonth, &QComboBox::activated, this, [this] { OnSelchangeStartMonth(); });
    connect(m_pEndMonth, &QComboBox::activated, this, [this] { OnSelchangeEndMonth(); });

    InitDialog();
}

CWorkingSetDialog::~CWorkingSetDialog()
{
    // The grid is a member; it must leave its parent before the parent's
    // children are deleted.
    m_stationGrid.setParent(nullptr);
}

// The order counts: the grid gets its database before its rows, and the year boxes must hold the
// stored years before ShowDataYearsFound, which reads them and moves those outside the data.
void CWorkingSetDialog::InitDialog()
{
    m_values = WorkingSetValues::FromRow(*m_pHolder->WorkingSet());
    m_pStartDaySpin->SetRange(1, LastDayOfMonth(MonthNumber(m_values.startMonth)));
    m_pEndDaySpin->SetRange(1, LastDayOfMonth(MonthNumber(m_values.endMonth)));
    m_stationGrid.m_pDatabase = m_pHolder->GetDatabase();
    m_bStationsChanged = false;
    PushControls();
    m_pForceRecompute->setChecked(theApp.m_bForceNFDRS4Recompute != 0);
    LoadStationGrid();
    ShowDataYearsFound(ShownFuelModels());
    EnableModelSwitches();
    m_stationGrid.ShowModelColumns();
}

void CWorkingSetDialog::PushControls()
{
    m_pStartYear->setText(QString::number(m_values.startYear));
    m_pEndYear->setText(QString::number(m_values.endYear));
    m_pStartDay->setText(QString::number(m_values.startDay));
    m_pEndDay->setText(QString::number(m_values.endDay));
    // A stored month or period that matches no item gives -1, which leaves the box without a
    // choice.
    m_pStartMonth->setCurrentIndex(FindPrefix(m_pStartMonth, m_values.startMonth));
    m_pEndMonth->setCurrentIndex(FindPrefix(m_pEndMonth, m_values.endMonth));
    m_pPeriod->setCurrentIndex(FindPrefix(m_pPeriod, m_values.periodLength));
}

// Stops at the first bad box, in the order start year, end year, start day, end day, and puts the
// focus there. Fields before it have already been written to m_values; the months, the period and
// the recompute switch come later and are untouched then.
bool CWorkingSetDialog::TakeControls()
{
    for (auto [edit, field] : {std::pair{m_pStartYear, &m_values.startYear}, std::pair{m_pEndYear, &m_values.endYear},
                               std::pair{m_pStartDay, &m_values.startDay}, std::pair{m_pEndDay, &m_values.endDay}}) {
        // What the reader refuses is said in its words; an empty box asks
        // for a number.
        const TypedWhole typed = ReadTypedWhole(edit->text());
        if (typed.Refused() || typed.empty) {
            AppMessageBox(typed.Refused() ? QStringLiteral("%1: %2").arg(edit->accessibleName(), typed.refusal)
                                          : QStringLiteral("Please enter an integer."),
                          MsgButtons::Ok, MsgIcon::None, this);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        *field = typed.value;
    }
    m_values.startMonth = m_pStartMonth->currentText();
    m_values.endMonth = m_pEndMonth->currentText();
    // The whole item text is kept, so the monthly choice is held as "28 (Monthly)".
    m_values.periodLength = m_pPeriod->currentText();
    // accept reads this switch to decide whether an unchanged set is written anyway.
    theApp.m_bForceNFDRS4Recompute = m_pForceRecompute->isChecked() ? 1 : 0;
    return true;
}

// spin tells which of the two day boxes is meant, and day is the matching field of m_values. If
// the new month ends on the 30th and the box holds 31, field and box both become 30; 15 stays as
// it is. A box that cannot be read only gets the new spin range.
void CWorkingSetDialog::MonthChanged(QComboBox* month, BuddySpin* spin, int& day)
{
    // A day box that is not a number keeps its text until OK.
    const TypedWhole typed = ReadTypedWhole((spin == m_pStartDaySpin ? m_pStartDay : m_pEndDay)->text());
    const bool ok = !typed.Refused() && !typed.empty;
    if (ok)
        day = typed.value;
    const int last = LastDayOfMonth(MonthNumber(month->currentText()));
    spin->SetRange(1, last);
    if (ok && day > last) {
        day = last;
        (spin == m_pStartDaySpin ? m_pStartDay : m_pEndDay)->setText(QString::number(day));
    }
}

void CWorkingSetDialog::OnSelchangeStartMonth()
{
    MonthChanged(m_pStartMonth, m_pStartDaySpin, m_values.startDay);
}

void CWorkingSetDialog::OnSelchangeEndMonth()
{
    MonthChanged(m_pEndMonth, m_pEndDaySpin, m_values.endDay);
}

// On a database error the report is shown and y keeps its default values, with which the caption,
// ranges and boxes are still set.
bool CWorkingSetDialog::ShowDataYearsFound(const ShownFuelModels& shown)
{
    WaitCursor wait;
    DataYears y;
    try {
        y = FindDataYears(m_pHolder->GetDatabase(), m_pHolder->SigStation(), shown, true);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    m_pDataYears->setTitle(y.Caption());
    m_pDataYears->setToolTip(y.Tip());
    m_pStartYearSpin->SetRange(y.first, y.last);
    m_pEndYearSpin->SetRange(y.first, y.last);
    // A year outside the data goes to its own end of the range. With data for 1990 to 2020, a
    // start year of 1985 becomes 1990 and an end year of 2025 becomes 2020. Only the boxes change;
    // m_values follows when TakeControls reads them.
    for (QLineEdit* box : {m_pStartYear, m_pEndYear}) {
        const int v = ReadTypedWhole(box->text()).value;
        if (v < y.first || v > y.last)
            box->setText(QString::number(box == m_pStartYear ? y.first : y.last));
    }
    return y.first > 0 && y.last > 0;
}

void CWorkingSetDialog::EnableModelSwitches()
{
    m_stationGrid.ApplyModelSwitches(m_pForceRecompute, m_pUseDailyExtremes);
    // Set after the grid has had both boxes, so the tick ends at the program-wide setting.
    m_pUseDailyExtremes->setChecked(theApp.m_bUseDailyExtremes != 0);
}

void CWorkingSetDialog::LoadStationGrid()
{
    m_stationGrid.SetRows(LoadStationRows(m_pHolder->GetDatabase(), m_pHolder->SigStation()));
}

// The flag is raised here and lowered only in InitDialog. If the row fails to store after the
// stations did, a second OK still knows that something changed and does not end as unchanged.
void CWorkingSetDialog::StoreStationGrid()
{
    WaitCursor wait;
    if (StoreStationRows(m_pHolder->GetDatabase(), m_stationGrid.GetRows()))
        m_bStationsChanged = true;
    const int daily = m_pUseDailyExtremes->isChecked() ? 1 : 0;
    if (daily != theApp.m_bUseDailyExtremes) {
        theApp.m_bUseDailyExtremes = daily;
        m_bStationsChanged = true;
    }
}

void CWorkingSetDialog::accept()
{
    if (!TakeControls())
        return;
    const QString problem =
        CheckWorkingSetValues(m_values, m_pHolder->FirstRawYear(), m_pHolder->RawYearCount());
    if (!problem.isEmpty()) {
        AppMessageBox(problem, MsgButtons::Ok, MsgIcon::None, this);
        return;
    }
    CVantrelSet& set = *m_pHolder->WorkingSet();
    try {
        StoreStationGrid();
        // With row, stations and daily switch unchanged and no recompute forced, OK ends as Cancel
        // does, so the caller sees a rejected dialog. The grid is stored first because
        // m_bStationsChanged is known only after that.
        if (m_values.SameAsRow(set) && !m_bStationsChanged && !theApp.m_bForceNFDRS4Recompute) {
            reject();
            return;
        }
        StoreWorkingSetValues(set, m_values);
    } catch (const DbException& e) {
        // The dialog stays open with what the user entered, so OK can be tried again.
        ReportDBException(e);
        return;
    }
    PushControls();
    QDialog::accept();
}
