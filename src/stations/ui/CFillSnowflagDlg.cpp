#include "stations/ui/CFillSnowflagDlg.h"

#include "platform/db/DbException.h"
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

CFillSnowflagDlg::CFillSnowflagDlg(QWidget* parent, Database* db) : QDialog(parent), m_pDb(db)
{
    setProperty("helpPage", QStringLiteral("menu-options.html#snow-hourly")); // the page F1 opens
    setWindowTitle(QStringLiteral("Fill Hourly Snow Flag"));
    setObjectName(QStringLiteral("414"));
    m_station = NewWeatherStationCombo(this);
    auto* text = new QLabel(
        QStringLiteral("Select a station to ensure RAWS SnowFlag is set the same as daily "
                       "regular scheduled observation.\n\nThis routine will ensure each day's "
                       "RAWS records contain the same SnowFlag value as the daily observation "
                       "record."),
        this);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("1038"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("2"));
    close->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Staion:"), this));
    top->addWidget(m_station, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(text);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, &CFillSnowflagDlg::OnApply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CFillSnowflagDlg::OnInitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    LoadWeatherStationCombo(m_station, m_pDb);
}

int CFillSnowflagDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CFillSnowflagDlg::OnApply()
{
    const QString station = ChosenStation(m_station);
    if (station.isEmpty())
        return;
    const QString entry = m_station->currentText();
    const QByteArray entryText = entry.toUtf8();
    if (GetPrompt().Question(CFormat("Fill RAWS record SnowFlag values to match daily "
                                               "observation SnowFlag values for station %s? "
                                               "Warning, this process may take a long time.",
                                               entryText.constData()),
                             MsgButtons::YesNo) != IDYES)
        return;
    long updated = 0;
    if (!RunSnowFlagUpdate(QStringLiteral("Fill Hourly Snow Flag"),
                           [&](ProgressSink& sink) { updated = FillHourlySnowFlags(m_pDb, station, sink); }))
        return;
    if (updated == 0)
        GetPrompt().Message(CFormat("No records updated or changed for station %s.",
                                              entryText.constData()));
    else
        GetPrompt().Message(CFormat(
            "Updated %ld SnowFlag values for RAWS records for station %s.  All stored calculated "
            "Dead Fuel Moistures and Fuel Temperatures for station %s have been cleared and set "
            "to NULL.",
            updated, entryText.constData(), entryText.constData()));
}
