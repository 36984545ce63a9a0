/*
 * Collects the wind settings for the fire risk export and hands them on as one FriskExportOptions
 * value. The constructor builds the controls with their ranges; exec then calls OnInitDialog,
 * which sets the starting choices and, if SetWorkingSet was called beforehand, takes the years and
 * the month/day window from that set. OnOK checks the input, copies every control into a fresh
 * options value and only then stores it in m_options and accepts. After a cancel or a refused OK,
 * m_options is as it was.
 */
#include "exchange/ui/CFriskExportDialog.h"

#include "database/CVantrelSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QSpinBox* Spin(QWidget* parent, int id, int lower, int upper, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::number(id));
    // The range goes in before the value, because a spin box clamps to its current range. With the
    // default 0 to 99, a start year such as 2020 would end up as 99.
    s->setRange(lower, upper);
    s->setValue(value);
    return s;
}

// The parent matters: radio buttons exclude each other among siblings, so the wind type and speed
// bin choices stay independent by sitting in separate group boxes.
QRadioButton* Radio(QWidget* parent, const char* text, int id)
{
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    r->setObjectName(QString::number(id));
    return r;
}

QDateTimeEdit* Picker(QWidget* parent, int id, const QDateTime& value, const char* format)
{
    auto* p = new QDateTimeEdit(value, parent);
    p->setObjectName(QString::number(id));
    p->setDisplayFormat(QString::fromLatin1(format));
    return p;
}

} // namespace

CFriskExportDialog::CFriskExportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Fire Risk Export Winds Parameters"));
    setProperty("helpPage", QStringLiteral("fire-risk-export.html#winds")); // the page F1 opens
    setObjectName(QStringLiteral("362"));
    const int thisYear = QDate::currentDate().year();

    m_wndCalm = Spin(this, 1498, 0, 15, 0);
    auto* windType = new QGroupBox(QStringLiteral("Wind Records"), this);
    m_wndTenMinute = Radio(windType, "Ten Minute Average", 1062);
    m_wndGusts = Radio(windType, "Gusts", 1063);
    m_wndBoth = Radio(windType, "Both Ten Minute Average and Gusts", 1185);
    auto* windLayout = new QVBoxLayout(windType);
    for (QRadioButton* r : {m_wndTenMinute, m_wndGusts, m_wndBoth})
        windLayout->addWidget(r);

    auto* bins = new QGroupBox(QStringLiteral("Speed Bins"), this);
    m_wndStatic = Radio(bins, "Static Max (mph)", 1637);
    m_wndObserved = Radio(bins, "Use Max Observed/Generated", 1638);
    // The fixed maximum can be 15 to 100 mph and starts at 30.
    m_wndStaticMax = Spin(bins, 1502, 15, 100, 30);
    m_wndBinSize = Spin(bins, 1500, 1, 15, 5);
    auto* binLayout = new QGridLayout(bins);
    binLayout->addWidget(m_wndStatic, 0, 0);
    binLayout->addWidget(m_wndStaticMax, 0, 1);
    binLayout->addWidget(m_wndObserved, 1, 0, 1, 2);
    binLayout->addWidget(new QLabel(QStringLiteral("Bin Size (mph):"), bins), 2, 0);
    binLayout->addWidget(m_wndBinSize, 2, 1);

    auto* period = new QGroupBox(QStringLiteral("Period"), this);
    // Neither year can go past the current one, so a later value set from code is cut back to this
    // year.
    m_wndStartYear = Spin(period, 1007, 1900, thisYear, thisYear);
    m_wndEndYear = Spin(period, 1008, 1900, thisYear, thisYear);
    // Only month and day are shown and read. The year 2000 is just a carrier, and being a leap
    // year it lets 02/29 be entered.
    m_wndStartDay = Picker(period, 1429, QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "MM/dd");
    m_wndEndDay = Picker(period, 1430, QDateTime(QDate(2000, 12, 31), QTime(0, 0)), "MM/dd");
    // Only the time part is shown and read; the date is a filler. Both ends start at 00:00.
    m_wndStartTime = Picker(period, 1426, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "HH:mm");
    m_wndEndTime = Picker(period, 1427, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "HH:mm");
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(new QLabel(QStringLiteral("Start"), period), 0, 1);
    periodLayout->addWidget(new QLabel(QStringLiteral("End"), period), 0, 2);
    periodLayout->addWidget(new QLabel(QStringLiteral("Years:"), period), 1, 0);
    periodLayout->addWidget(m_wndStartYear, 1, 1);
    periodLayout->addWidget(m_wndEndYear, 1, 2);
    periodLayout->addWidget(new QLabel(QStringLiteral("Time of Year:"), period), 2, 0);
    periodLayout->addWidget(m_wndStartDay, 2, 1);
    periodLayout->addWidget(m_wndEndDay, 2, 2);
    periodLayout->addWidget(new QLabel(QStringLiteral("Time of Day:"), period), 3, 0);
    periodLayout->addWidget(m_wndStartTime, 3, 1);
    periodLayout->addWidget(m_wndEndTime, 3, 2);

    m_wndMonthly = new QCheckBox(QStringLiteral("Include Monthly Winds Summaries"), this);
    m_wndMonthly->setObjectName(QStringLiteral("1021"));
    m_wndWindRose = new QCheckBox(QStringLiteral("Generate Windrose"), this);
    m_wndWindRose->setObjectName(QStringLiteral("1022"));
    m_wndWeibull = new QCheckBox(QStringLiteral("Use Weibull Generated Wind:"), this);
    m_wndWeibull->setObjectName(QStringLiteral("1636"));

    auto* calm = new QHBoxLayout;
    calm->addWidget(new QLabel(QStringLiteral("Calm Wind Upper Limit (mph):"), this));
    calm->addWidget(m_wndCalm);
    calm->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(calm);
    left->addWidget(windType);
    left->addWidget(bins);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(period);
    right->addWidget(m_wndMonthly);
    right->addWidget(m_wndWindRose);
    right->addWidget(m_wndWeibull);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(box);

    // Bound to clicked, which setChecked from code does not emit. Code that checks one of these
    // buttons must set the enabled state of the maximum itself, as OnInitDialog does.
    connect(m_wndStatic, &QRadioButton::clicked, this, [this] { m_wndStaticMax->setEnabled(true); });
    connect(m_wndObserved, &QRadioButton::clicked, this, [this] { m_wndStaticMax->setEnabled(false); });
    connect(box, &QDialogButtonBox::accepted, this, &CFriskExportDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    KeepTypedNumbers(this);
}

// Works once only, so a second exec keeps what the user entered before. A working set passed in
// after the first run is therefore not picked up.
void CFriskExportDialog::OnInitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_wndTenMinute->setChecked(true);
    m_wndStatic->setChecked(true);
    m_wndStaticMax->setEnabled(true);
    // Without a working set the constructor's period stands: this year, 01/01 to 12/31.
    if (!m_pWorkingSet)
        return;
    const CVantrelSet& ws = *m_pWorkingSet;
    m_wndStartYear->setValue(int(ws.m_StartYear));
    m_wndEndYear->setValue(int(ws.m_EndYear));
    // Turns a month name and day into a valid date in 2000. A month outside 1 to 12 becomes
    // January, and the day is clamped to the month's length: month 2 with day 31 gives 02/29, and
    // day 0 gives the 1st.
    const auto monthDay = [](const QString& month, long day) {
        const int m = MonthNameToNumber(month);
        const QDate d(2000, m >= 1 && m <= 12 ? m : 1, 1);
        return QDate(2000, d.month(), std::clamp(int(day), 1, d.daysInMonth()));
    };
    m_wndStartDay->setDate(monthDay(ws.m_StartMonth, ws.m_StartDay));
    m_wndEndDay->setDate(monthDay(ws.m_EndMonth, ws.m_EndDay));
}

int CFriskExportDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CFriskExportDialog::OnOK()
{
    // Stops before any value is read if the typed numbers are not accepted; the dialog stays open.
    if (!TakeTypedNumbers(this))
        return;
    const int startYear = m_wndStartYear->value();
    const int endYear = m_wndEndYear->value();
    // Only the years are compared. Month, day and time are passed on as picked, so a window from
    // 11/01 to 02/28 gets through.
    if (endYear < startYear) {
        GetPrompt().Message(QStringLiteral("Error: End year must be greater than or equal to start year."));
        return;
    }
    FriskExportOptions o;
    o.calmLimit = m_wndCalm->value();
    o.startYear = startYear;
    o.startMonth = m_wndStartDay->date().month();
    o.startDay = m_wndStartDay->date().day();
    o.startHour = m_wndStartTime->time().hour();
    o.startMinute = m_wndStartTime->time().minute();
    o.endYear = endYear;
    o.endMonth = m_wndEndDay->date().month();
    o.endDay = m_wndEndDay->date().day();
    o.endHour = m_wndEndTime->time().hour();
    o.endMinute = m_wndEndTime->time().minute();
    // 0 is the ten-minute average, 1 gusts and 2 both; 0 is also the fallback if neither of the
    // others is checked.
    o.windType = m_wndGusts->isChecked() ? 1 : m_wndBoth->isChecked() ? 2 : 0;
    o.monthlySummaries = m_wndMonthly->isChecked();
    o.windRose = m_wndWindRose->isChecked();
    o.binSize = m_wndBinSize->value();
    // -1 stands for "use the observed maximum". It cannot clash with a fixed value, since the spin
    // box starts at 15.
    o.maxSpeed = m_wndObserved->isChecked() ? -1 : m_wndStaticMax->value();
    o.useWeibull = m_wndWeibull->isChecked() ? 1 : 0;
    // Stored in one go after the checks, before accept lets the caller go on to GetOptions.
    m_options = o;
    accept();
}
