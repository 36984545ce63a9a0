/*
 * Fills a station list and an hour list from the database, then applies the chosen hour to the
 * chosen station's weather in one blocking job. exec() loads the lists before the modal loop
 * starts, and each later station choice looks up that station's hour again. Nothing is written
 * until Apply is pressed, and Apply takes the station and hour from the two lists at that moment.
 * Database errors are caught inside the handlers and shown to the user, and the dialog stays open
 * after them.
 */
#include "stations/ui/CDailyObsDialog.h"

#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "stations/WeatherFlags.h"
#include "stations/ui/CSnowFlagDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDailyObsDialog::CDailyObsDialog(QWidget* parent, Database* db) : QDialog(parent), m_pDb(db)
{
    setProperty("helpPage", QStringLiteral("menu-options.html#daily-obs")); // the page F1 opens
    setWindowTitle(QStringLiteral("Set Daily Observations Flag"));
    setObjectName(QStringLiteral("416"));
    m_station = new QComboBox(this);
    m_station->setObjectName(QStringLiteral("1415"));
    m_station->setMinimumWidth(280);
    m_hour = new QComboBox(this);
    m_hour->setObjectName(QStringLiteral("1633"));
    m_hour->addItems({QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")});
    m_hour->setCurrentIndex(-1);
    auto* text = new QLabel(QStringLiteral("This utility sets the DailyObs flag for each day of "
                                           "weather data. All NFDRS calculation is done on the "
                                           "DailyObs record for each day.\n"),
                            this);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("1552"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("2"));
    // Buttons in a QDialog are auto-default. Close opts out, so Enter goes to Apply.
    close->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Staion:"), this), 0, 0);
    grid->addWidget(m_station, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Regular Scheduled Obs Hour:"), this), 1, 0);
    grid->addWidget(m_hour, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // activated fires only when the user picks an item, not on setCurrentIndex. That is why
    // OnInitDialog calls ShowStationHour itself after selecting the first station.
    connect(m_station, &QComboBox::activated, this, &CDailyObsDialog::OnSelchangeStation);
    connect(apply, &QPushButton::clicked, this, &CDailyObsDialog::OnApply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CDailyObsDialog::OnInitDialog()
{
    if (m_bInitialised || !m_pDb)
        return;
    // Set before the queries, so a second exec() neither adds the stations twice nor repeats a
    // load that failed.
    m_bInitialised = true;
    try {
        FillWeatherStationCombo(m_station, m_pDb);
        if (m_station->count() > 0)
            m_station->setCurrentIndex(0);
        ShowStationHour();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

int CDailyObsDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDailyObsDialog::ShowStationHour()
{
    const QString station = ChosenStation(m_station);
    if (station.isEmpty())
        return;
    const auto hour = RegularObsHour(m_pDb, station);
    if (!hour)
        return;
    // The match is on the item's text: 13 finds index 1, while an hour outside the list, such as
    // 9, gives -1 and is not selected.
    const int index = m_hour->findText(QString::number(*hour));
    if (index >= 0)
        m_hour->setCurrentIndex(index);
}

void CDailyObsDialog::OnSelchangeStation()
{
    // ShowStationHour lets DbException through, so each caller has to catch it; an exception must
    // not travel out through Qt's signal delivery.
    try {
        ShowStationHour();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CDailyObsDialog::OnApply()
{
    const QString station = ChosenStation(m_station);
    if (!m_pDb || station.isEmpty() || m_hour->currentIndex() < 0)
        return;
    const int hour = m_hour->currentText().toInt();
    QString failure;
    {
        // The inner block ends the wait cursor before any message box opens. The error text is
        // carried out in failure for the same reason: it is reported only once the progress
        // window's job has returned.
        WaitCursor wait;
        RunWithProgress(QStringLiteral("Set Daily Observations Flag"), [&](ProgressSink& sink) {
            sink.EnableCancel(false);
            try {
                ApplyDailyObsHour(m_pDb, station, hour);
            } catch (const DbException& e) {
                failure = e.m_strError;
            }
            sink.EnableCancel(true);
            return failure.isEmpty();
        });
    }
    if (!failure.isEmpty()) {
        ReportDBException(DbException(failure));
        return;
    }
    // %s needs a plain char pointer. The temporary from toUtf8() lives until the full expression
    // ends, so the pointer stays valid while CFormat reads it.
    GetPrompt().Message(CFormat("Set DailyObs complete for station %s",
                                          m_station->currentText().toUtf8().constData()));
}
