/*
 * Adds the weather side to the generic import dialog: default station, observation type and time
 * for files that lack those columns. The constructor builds these controls before it shows the
 * saved layout, because showing it calls OnTimeFormatChanged, which needs the time field. OnImport
 * collects the layout and defaults in a GenericWxJob, asks for a station if none is known, and
 * passes the job to RunImport. The station list and OnImport share one line format, whose first
 * six characters are the station id.
 */
#include "exchange/ui/CGenericWxImportDialog.h"

#include "database/CSIGStationSet.h"
#include "database/StationsWithWeather.h"
#include "exchange/GenericWxImport.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/ui/FieldPicker.h"
#include "shell/CVantrelApp.h"
#include "stations/ui/CSelStationDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>

namespace {

// The id is padded on the left or cut to six characters: "1234" gives "  1234 - Name". OnImport
// relies on this width when it takes the id back out.
QString StationLine(const QString& id, const QString& name)
{
    return CFormat("%6.6s - %s", id.toUtf8().constData(), name.toUtf8().constData());
}

} // namespace

CGenericWxImportDialog::CGenericWxImportDialog(QWidget* parent, Database* pDatabase)
    : CGenericImportDialog(parent, pDatabase, QStringLiteral("Import Generic Weather Data"), 357, GenericWxFieldNames,
                           kGenericWxFieldCount,
                           QStringLiteral("Select the Fields you wish to input.\nColumn order will be same as order in "
                                          "the Selected Fields list from top to bottom.\nFields denoted with an * are "
                                          "mandatory."),
                           QStringLiteral("Duplicate checking will be by Station ID + Obs Type + Date + Time."), 1495)
{
    setProperty("helpPage", QStringLiteral("import.html#generic-weather")); // the page F1 opens
    ImportButton()->setText(QStringLiteral("Import Wx Data"));
    QGroupBox* box = DefaultsBox();
    m_wndUseStation = new QCheckBox(QStringLiteral("StationID:"), box);
    m_wndUseStation->setObjectName(QStringLiteral("1513"));
    m_wndStation = new QComboBox(box);
    m_wndStation->setObjectName(QStringLiteral("1324"));
    m_wndStation->setMinimumWidth(260);
    m_wndStation->setEnabled(false);
    m_wndAllStations = new QCheckBox(QStringLiteral("Include All Stations in List"), box);
    m_wndAllStations->setObjectName(QStringLiteral("1021"));
    m_wndUseType = new QCheckBox(QStringLiteral("Obs Type:"), box);
    m_wndUseType->setObjectName(QStringLiteral("1514"));
    m_wndType = new QComboBox(box);
    m_wndType->setObjectName(QStringLiteral("1515"));
    m_wndType->addItems({QStringLiteral("O - Daily Observation"), QStringLiteral("R - Hourly (Time stamped)")});
    m_wndType->setEnabled(false);
    m_wndUseTime = new QCheckBox(QStringLiteral("Obs Time:"), box);
    m_wndUseTime->setObjectName(QStringLiteral("1516"));
    // Starts at 13:00; the value is used once the box beside it is checked.
    m_wndTime = new QTimeEdit(QTime(13, 0), box);
    m_wndTime->setObjectName(QStringLiteral("1517"));
    m_wndTime->setEnabled(false);

    auto* grid = new QGridLayout(box);
    grid->addWidget(m_wndUseStation, 0, 0);
    grid->addWidget(m_wndStation, 0, 1);
    grid->addWidget(m_wndAllStations, 0, 2);
    grid->addWidget(m_wndUseType, 1, 0);
    grid->addWidget(m_wndType, 1, 1);
    grid->addWidget(m_wndUseTime, 2, 0);
    grid->addWidget(m_wndTime, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);

    // toggled also fires when the box is changed from code, so the field follows its box in either
    // case.
    connect(m_wndUseStation, &QCheckBox::toggled, m_wndStation, &QWidget::setEnabled);
    connect(m_wndUseType, &QCheckBox::toggled, m_wndType, &QWidget::setEnabled);
    connect(m_wndUseTime, &QCheckBox::toggled, m_wndTime, &QWidget::setEnabled);
    connect(m_wndAllStations, &QCheckBox::clicked, this, &CGenericWxImportDialog::FillStationCombo);
    connect(ImportButton(), &QPushButton::clicked, this, &CGenericWxImportDialog::OnImport);

    // The list is filled here by hand because clicked does not fire for the initial state of the
    // box.
    FillStationCombo();
    // The base constructor cannot reach this class's override, so the first display format is set
    // here.
    OnTimeFormatChanged();
    // Last, since it may move fields and change the time format. A database error while loading
    // leaves the constructor.
    ShowLayout(LoadGenericWxLayout(*m_pDatabase));
}

void CGenericWxImportDialog::OnTimeFormatChanged()
{
    // The format also shapes the text OnImport reads: one o'clock is "13:00" or "1300", in step
    // with the chosen time format.
    m_wndTime->setDisplayFormat(m_nTimeFormat == kTimeHHMM ? QStringLiteral("HHmm") : QStringLiteral("HH:mm"));
}

void CGenericWxImportDialog::FillStationCombo()
{
    m_wndStation->clear();
    QStringList lines;
    try {
        if (m_wndAllStations->isChecked()) {
            CSIGStationSet rs(m_pDatabase);
            rs.m_strSort = QStringLiteral("[StationID]");
            rs.Open(Recordset::snapshot, QString(), Recordset::readOnly);
            for (; !rs.IsEOF(); rs.MoveNext())
                lines << StationLine(rs.m_StationID, rs.m_Name);
        } else {
            // A station without a catalogue row is listed by its id alone.
            for (const StationWithWeather& s : StationsWithWeather(m_pDatabase))
                lines << StationLine(s.id, s.name);
        }
    } catch (const DbException& e) {
        // Lines read before the error stay in the list; after a failure at once the list is simply
        // empty.
        ReportDBException(e);
    }
    // Sorts whole lines. As short ids are padded with spaces, "  1234 - B" comes before "123456 -
    // A".
    lines.sort(Qt::CaseInsensitive);
    m_wndStation->addItems(lines);
    // Nothing is selected, so currentText is empty until the user picks a station and OnImport
    // cannot take the first one by accident.
    m_wndStation->setCurrentIndex(-1);
}

void CGenericWxImportDialog::OnImport()
{
    GenericWxJob job;
    // Takes the layout from the controls once; the import and the later save both use this copy.
    StartJob(job);
    job.bEnableFuture = theApp.m_nEnableFuture != 0;
    const std::vector<int>& fields = job.layout.fields;
    // A default station matters only when the file has no station column among the selected
    // fields.
    if (std::find(fields.begin(), fields.end(), kWxStationID) == fields.end()) {
        QString station;
        // Undoes StationLine: "  1234 - Name" gives "  1234", trimmed to "1234".
        if (m_wndUseStation->isChecked())
            station = m_wndStation->currentText().left(6).trimmed();
        // True when the box is unchecked and also when it is checked with no station chosen; both
        // lead to the station chooser.
        if (station.isEmpty()) {
            try {
                // The chooser works on this recordset, so it is declared first and outlives the
                // dialog.
                CSIGStationSet stations(m_pDatabase);
                stations.m_strSort = QStringLiteral("[StationID]");
                stations.Open();
                CSelStationDialog dlg(this, &stations);
                if (dlg.exec() != QDialog::Accepted)
                    return;
                station = dlg.m_strSelection.trimmed();
            } catch (const DbException& e) {
                ReportDBException(e);
                return;
            }
            // An accepted chooser without a selection counts like a cancel: the import dialog
            // stays open and nothing has been imported.
            if (station.isEmpty())
                return;
        }
        job.defaultStation = station;
    }
    // The text is cut at 15 characters, so the daily entry is passed on as "O - Daily Obser", its
    // type letter first.
    if (m_wndUseType->isChecked())
        job.defaultType = m_wndType->currentText().left(15);
    if (m_wndUseTime->isChecked())
        job.defaultTime = m_wndTime->text().left(15);

    // Both functions capture job by reference, which holds because RunImport finishes with them
    // before this method returns. After a cancel no records are reported as stored; otherwise 40
    // appended and 2 updated give 42.
    RunImport([&](ProgressSink& sink) {
        const long rejected = ImportGenericWxFile(job, sink);
        m_nStored = rejected == kGenericImportCancelled ? 0 : job.appended + job.updated;
        return rejected;
    },
              [&] { SaveGenericWxLayout(*m_pDatabase, job.layout); });
}
