/*
 * Collects a station, a flag value, a range of years and a time-of-year window, and applies the
 * flag to the matching records behind a progress dialog. The free functions at the top handle the
 * station combo and the guarded update, and do not depend on the dialog class. exec fills the
 * controls once, choosing a station or month then adjusts the year and day limits, and OnApply
 * reads everything back, checks it, asks for confirmation and runs the update. Apply leaves the
 * dialog open, so several updates can be made in one visit.
 */
#include "stations/ui/CSnowFlagDlg.h"

#include "platform/db/DbException.h"
#include "platform/text/TypedNumber.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "shell/WorkingSetForm.h"
#include "shell/ui/BuddySpin.h"
#include "stations/WeatherFlags.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// In calendar order, because the handlers below take the combo index plus 1 as the month number:
// index 0 is January, index 11 December.
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

QComboBox* MonthCombo(QWidget* parent, const char* id)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(id));
    for (const char* m : kMonths)
        c->addItem(QString::fromLatin1(m));
    return c;
}

} // namespace

void FillWeatherStationCombo(QComboBox* combo, Database* db)
{
    combo->clear();
    std::vector<StationEntry> entries = WeatherStationEntries(db);
    // Sorted by the text the user sees; the id travels with each entry as item data, so the order
    // has no effect on which station is chosen.
    std::sort(entries.begin(), entries.end(),
              [](const StationEntry& a, const StationEntry& b) { return a.text < b.text; });
    for (const StationEntry& e : entries)
        combo->addItem(e.text, e.id);
    // Qt makes the first item current when items are added to an empty combo. Clearing that leaves
    // no station chosen until the user picks one, and ChosenStation then returns an empty string.
    combo->setCurrentIndex(-1);
}

QString ChosenStation(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

QComboBox* NewWeatherStationCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("1415"));
    combo->setMinimumWidth(280);
    return combo;
}

void LoadWeatherStationCombo(QComboBox* combo, Database* db)
{
    try {
        // The combo is cleared before the stations are read, so an error in that read leaves it
        // empty instead of showing the earlier entries.
        FillWeatherStationCombo(combo, db);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

bool RunSnowFlagUpdate(const QString& caption, const std::function<void(ProgressSink&)>& work)
{
    // Carries the error text out of the callback. The exception is caught inside the work, and the
    // message is shown after RunWithProgress has returned, from a new DbException built on the
    // same text.
    QString failure;
    RunWithProgress(caption, [&](ProgressSink& sink) {
        try {
            work(sink);
            return true;
        } catch (const DbException& e) {
            failure = e.m_strError;
            return false;
        }
    });
    if (failure.isEmpty())
        return true;
    ReportDBException(DbException(failure));
    return false;
}

CSnowFlagDlg::CSnowFlagDlg(QWidget* parent, Database* db) : QDialog(parent), m_pDb(db)
{
    setProperty("helpPage", QStringLiteral("menu-options.html#snow-flag")); // the page F1 opens
    setWindowTitle(QStringLiteral("Snow Flag Management"));
    setObjectName(QStringLiteral("411"));
    m_station = NewWeatherStationCombo(this);
    m_value = new QComboBox(this);
    m_value->setObjectName(QStringLiteral("1627"));
    m_value->addItems({QStringLiteral("0"), QStringLiteral("1")});
    m_value->setCurrentIndex(-1);
    m_value->setMinimumWidth(60);

    auto* years = new QGroupBox(QStringLiteral("Years"), this);
    auto* yearsLay = new QHBoxLayout(years);
    yearsLay->addWidget(IntSpinEdit(years, "1007", "1629", 60, &m_firstYear, &m_firstYearSpin));
    yearsLay->addWidget(new QLabel(QStringLiteral("to"), years));
    yearsLay->addWidget(IntSpinEdit(years, "1008", "1630", 60, &m_lastYear, &m_lastYearSpin));
    yearsLay->addStretch();

    auto* window = new QGroupBox(QStringLiteral("Annual Filter (Time of Year)"), this);
    auto* windowLay = new QGridLayout(window);
    m_startMonth = MonthCombo(window, "1011");
    m_endMonth = MonthCombo(window, "1012");
    windowLay->addWidget(new QLabel(QStringLiteral("Month"), window), 0, 0);
    windowLay->addWidget(new QLabel(QStringLiteral("Day"), window), 0, 1);
    windowLay->addWidget(m_startMonth, 1, 0);
    windowLay->addWidget(IntSpinEdit(window, "1013", "1631", 60, &m_startDay, &m_startDaySpin), 1, 1);
    windowLay->addWidget(new QLabel(QStringLiteral("to"), window), 2, 0);
    windowLay->addWidget(m_endMonth, 3, 0);
    windowLay->addWidget(IntSpinEdit(window, "1014", "1632", 60, &m_endDay, &m_endDaySpin), 3, 1);
    windowLay->setColumnStretch(2, 1);
    m_firstYear->setAccessibleName(QStringLiteral("First year"));
    m_lastYear->setAccessibleName(QStringLiteral("Last year"));
    m_startDay->setAccessibleName(QStringLiteral("Start day"));
    m_endDay->setAccessibleName(QStringLiteral("End day"));

    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("1552"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("1"));
    // Push buttons in a QDialog are auto-default. Turning that off here leaves Apply as the button
    // that Enter can press, even while Close has the focus.
    close->setAutoDefault(false);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Station:"), this), 0, 0);
    top->addWidget(m_station, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Snow Flag Value: "), this), 1, 0);
    top->addWidget(m_value, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(years);
    layout->addWidget(window);
    layout->addLayout(buttons);

    // activated is emitted for the user's choices, not for setCurrentIndex, so the defaults set in
    // OnInitDialog do not run these handlers.
    connect(m_station, &QComboBox::activated, this, &CSnowFlagDlg::OnSelchangeStation);
    connect(m_startMonth, &QComboBox::activated, this, [this] { OnSelchangeMonth(true); });
    connect(m_endMonth, &QComboBox::activated, this, [this] { OnSelchangeMonth(false); });
    connect(apply, &QPushButton::clicked, this, &CSnowFlagDlg::OnApply);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CSnowFlagDlg::OnInitDialog()
{
    // exec calls this on each run. The guard keeps the station, years and days the user entered
    // when the same dialog object is run a second time.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    LoadWeatherStationCombo(m_station, m_pDb);
    // The default window is the whole year, January 1 through December 31. Both months have 31
    // days, so the day ranges can be set directly without going through OnSelchangeMonth.
    m_startMonth->setCurrentIndex(0);
    m_endMonth->setCurrentIndex(11);
    m_startDay->setText(QStringLiteral("1"));
    m_endDay->setText(QStringLiteral("31"));
    m_startDaySpin->SetRange(1, 31);
    m_endDaySpin->SetRange(1, 31);
}

int CSnowFlagDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CSnowFlagDlg::OnSelchangeStation()
{
    try {
        // Without a year range for the station, the year boxes and their arrows keep what they
        // had. With one, both boxes are filled so that the whole range is selected.
        const auto years = StationDataYears(m_pDb, ChosenStation(m_station));
        if (!years)
            return;
        m_firstYearSpin->SetRange(years->first, years->second);
        m_lastYearSpin->SetRange(years->first, years->second);
        m_firstYear->setText(QString::number(years->first));
        m_lastYear->setText(QString::number(years->second));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CSnowFlagDlg::OnSelchangeMonth(bool bStart)
{
    QComboBox* month = bStart ? m_startMonth : m_endMonth;
    QLineEdit* day = bStart ? m_startDay : m_endDay;
    BuddySpin* spin = bStart ? m_startDaySpin : m_endDaySpin;
    // A day past the end of the new month is pulled back to its last day: with 31 typed and a
    // month of 30 days, the box becomes 30. A smaller day stays, and so does an empty box, which
    // reads as 0. The arrows get the new limit in either case.
    const int days = SnowWindowMonthDays(month->currentIndex() + 1);
    spin->SetRange(1, days);
    if (ReadTypedWhole(day->text()).value > days)
        day->setText(QString::number(days));
}

void CSnowFlagDlg::OnApply()
{
    const int value = AtoI(m_value->currentText());
    const QString station = ChosenStation(m_station);
    // Apply does nothing, and shows no message, until a station is chosen.
    if (station.isEmpty())
        return;
    SnowWindow w;
    // A year or day typed as no whole number is refused in words; an empty
    // box is 0. Reversed years are refused before anything is asked.
    const std::pair<QLineEdit*, int*> boxes[] = {{m_firstYear, &w.firstYear},
                                                 {m_lastYear, &w.lastYear},
                                                 {m_startDay, &w.startDay},
                                                 {m_endDay, &w.endDay}};
    // The boxes are checked in the order listed and the first refusal ends the attempt. The
    // accessible name set in the constructor names the box in the message, as in "First year:
    // ...", so changing that name changes this text too.
    for (const auto& [box, field] : boxes) {
        const TypedWhole typed = ReadTypedWhole(box->text());
        if (typed.Refused()) {
            GetPrompt().Message(QStringLiteral("%1: %2").arg(box->accessibleName(), typed.refusal));
            box->setFocus();
            box->selectAll();
            return;
        }
        *field = typed.value;
    }
    if (const QString order = YearOrderProblem(w.firstYear, w.lastYear); !order.isEmpty()) {
        GetPrompt().Message(order);
        m_lastYear->setFocus();
        m_lastYear->selectAll();
        return;
    }
    w.startMonth = m_startMonth->currentIndex() + 1;
    w.endMonth = m_endMonth->currentIndex() + 1;
    const QString entry = m_station->currentText();
    // CFormat gets plain char pointers, which are valid while their byte arrays live. This one is
    // named because the closing message uses it again; the month arrays are temporaries that last
    // until the question has been built.
    const QByteArray entryText = entry.toUtf8();
    const QString question = CFormat(
        "Set SnowFlag = %d for Station %s for Years %d through %d, from %s %d through %s %d?", value,
        entryText.constData(), w.firstYear, w.lastYear,
        m_startMonth->currentText().toUtf8().constData(), w.startDay,
        m_endMonth->currentText().toUtf8().constData(), w.endDay);
    if (GetPrompt().Question(question, MsgButtons::YesNo) != IDYES)
        return;

    // Keeps two outcomes apart. A false return from RunSnowFlagUpdate means an error the user has
    // already seen; a true return with count still empty means that no records matched the window,
    // which gets its own message.
    std::optional<long> count;
    if (!RunSnowFlagUpdate(QStringLiteral("Snow Flag Management"), [&](ProgressSink& sink) {
            count = SetSnowFlagsByFilter(m_pDb, station, value, w, sink);
        }))
        return;
    if (!count) {
        GetPrompt().Message(kNoSnowWindowRecords);
        return;
    }
    GetPrompt().Message(CFormat(
        "Updated SnowFlag to %d for %ld records. All stored calculated Dead Fuel Moistures and "
        "Fuel Temperatures for station %s have been cleared and set to NULL.",
        value, *count, entryText.constData()));
}
