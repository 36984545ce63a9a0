#include "exchange/ui/CStationExportDialog.h"

#include "database/CSIGStationSet.h"
#include "exchange/StationExport.h"
#include "exchange/ui/ExportDialogParts.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FieldPicker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CStationExportDialog::CStationExportDialog(QWidget* parent, Recordset* callerSet, const QString* sigName)
    : QDialog(parent), m_pCallerSet(callerSet)
{
    if (sigName)
        m_sigName = *sigName;
    setWindowTitle(QStringLiteral("Export Station Metadata"));
    setObjectName(QStringLiteral("356"));
    auto* instructions = new QLabel(QStringLiteral("Select the Fields you wish to output.\nColumn order will be "
                                                   "same as order in the Selected Fields list from top to bottom"),
                                    this);
    instructions->setObjectName(QStringLiteral("1371"));
    instructions->setWordWrap(true);
    m_pPicker = new FieldPicker(this);
    const QStringList fields = StationFieldListTexts();
    m_pPicker->SetFields(fields, int(fields.size()));
    m_pPicker->setMinimumHeight(300);

    QGroupBox* delimiters = RadioGroup(this, QStringLiteral("Field Delimiter"),
                                       {QStringLiteral("Space"), QStringLiteral("Comma"), QStringLiteral("None")},
                                       {1376, 1377, 1226}, m_delimiters);
    m_delimiters[1]->setChecked(true);
    QGroupBox* dates = RadioGroup(this, QStringLiteral("Date Format"),
                                  {QStringLiteral("MM/DD/YYYY"), QStringLiteral("MMDDYYYY"),
                                   QStringLiteral("YYYYMMDD"), QStringLiteral("MM/DD"), QStringLiteral("MMDD")},
                                  {1378, 1363, 1364, 1365, 1366}, m_dates);
    QGroupBox* times = RadioGroup(this, QStringLiteral("Time Format"),
                                  {QStringLiteral("HH:MM"), QStringLiteral("HHMM")}, {1367, 1368}, m_times);
    for (size_t i = 0; i < m_dates.size(); ++i)
        connect(m_dates[i], &QRadioButton::clicked, this, [this, i] { m_nDateFormat = int(i); });
    for (size_t i = 0; i < m_times.size(); ++i)
        connect(m_times[i], &QRadioButton::clicked, this, [this, i] { m_nTimeFormat = int(i); });

    auto* exportButton = new QPushButton(QStringLiteral("Export text file"), this);
    exportButton->setObjectName(QStringLiteral("1494"));
    exportButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);

    auto* options = new QHBoxLayout;
    options->addWidget(delimiters);
    options->addWidget(dates);
    options->addWidget(times);
    options->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(m_pPicker, 1);
    layout->addLayout(options);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, &CStationExportDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CStationExportDialog::OnOK()
{
    const std::vector<int> fields = m_pPicker->Selected();
    if (fields.empty()) {
        GetPrompt().Message(QStringLiteral("ERROR: At least one field must be selected\nfor custom exports."));
        return;
    }
    QString error;
    long written = 0;
    bool ok = false;
    try {
        const QString* sig = m_sigName ? &*m_sigName : nullptr;
        CSIGStationSet stations(m_pCallerSet->m_pDatabase);
        if (!OpenStationsForExport(stations, sig)) {
            GetPrompt().Message(QStringLiteral("ERROR: No Wx observations have been imported for any station.\n\n"));
            return;
        }
        const QString delimiter = DelimiterOf(m_delimiters);
        const QString path = AskExportPath(this, QStringLiteral("txt"),
                                           QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
        if (path.isEmpty())
            return;
        m_strOutputPath = path;
        WaitCursor wait;
        ok = WriteStationMetadata(stations, path, fields, delimiter, CheckedIndex(m_dates), sig, &written,
                                  &error);
    } catch (const DbException& e) {
        error = e.m_strError;
    }
    if (!ok) {
        GetPrompt().Message(error, MsgIcon::Stop);
        return;
    }
    FinishExport(m_strOutputPath);
    GetPrompt().Message(QStringLiteral("Textfile data export Complete!\n%1 records written to\n%2... ")
                            .arg(written)
                            .arg(m_strOutputPath));
    accept();
}
