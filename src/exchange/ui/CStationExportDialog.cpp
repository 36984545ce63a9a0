/*
 * Lets the user pick station fields and a text format, then writes the metadata file. The
 * constructor builds the picker, the format radios and the buttons; OnOK reads them back, opens a
 * station set of its own on the caller's connection and hands it to WriteExportFile, which asks
 * for the path and runs the writer. The dialog closes with accept after a successful write and
 * otherwise stays open for another try.
 */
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

// The SIG name is copied, so the caller's string may go away; a null sigName leaves m_sigName
// empty. callerSet is kept as a plain pointer and must outlive the dialog.
CStationExportDialog::CStationExportDialog(QWidget* parent, Recordset* callerSet, const QString* sigName)
    : QDialog(parent), m_pCallerSet(callerSet)
{
    setProperty("helpPage", QStringLiteral("stations.html#export")); // the page F1 opens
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

    const TextFormatGroups formats = AddTextFormatGroups(this, m_delimiters, m_dates, m_times);
    // AddTextFormatGroups has checked the first radio, Space; checking index 1 makes Comma the
    // start here, and the radios' exclusivity clears Space.
    m_delimiters[1]->setChecked(true);
    for (size_t i = 0; i < m_dates.size(); ++i)
        connect(m_dates[i], &QRadioButton::clicked, this, [this, i] { m_nDateFormat = int(i); });
    for (size_t i = 0; i < m_times.size(); ++i)
        connect(m_times[i], &QRadioButton::clicked, this, [this, i] { m_nTimeFormat = int(i); });

    auto* exportButton = new QPushButton(QStringLiteral("Export text file"), this);
    exportButton->setObjectName(QStringLiteral("1494"));
    exportButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    // Push buttons in a dialog are auto-default, so without this Cancel would take over Enter once
    // it had the focus.
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(m_pPicker, 1);
    layout->addLayout(formats.row);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, &CStationExportDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks run from cheap to costly: field choice, station query, then the save dialog, so no file
// is asked for when there is nothing to write.
void CStationExportDialog::OnOK()
{
    const std::vector<int> fields = m_pPicker->Selected();
    if (fields.empty()) {
        GetPrompt().Message(QStringLiteral("ERROR: At least one field must be selected\nfor custom exports."));
        return;
    }
    // Points into m_sigName, which must stay unchanged until the write is done; null means no SIG
    // was given.
    const QString* sig = m_sigName ? &*m_sigName : nullptr;
    // A separate set leaves the caller's current row alone. callerSet is dereferenced here, so it
    // must not be null.
    CSIGStationSet stations(m_pCallerSet->m_pDatabase);
    try {
        if (!OpenStationsForExport(stations, sig)) {
            GetPrompt().Message(QStringLiteral("ERROR: No Wx observations have been imported for any station.\n\n"));
            return;
        }
    } catch (const DbException& e) {
        GetPrompt().Message(e.m_strError, MsgIcon::Stop);
        return;
    }
    const QString delimiter = DelimiterOf(m_delimiters);
    long written = 0;
    // False covers a cancel as well as a failure already shown, so nothing is added here.
    if (!WriteExportFile(this, QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
                         &m_strOutputPath, [&](const QString& path, QString* error) {
                             return WriteStationMetadata(stations, path, fields, delimiter, CheckedIndex(m_dates), sig,
                                                         &written, error);
                         }))
        return;
    // The path is put in last, so a "%1" within it is not taken for a place to fill.
    GetPrompt().Message(QStringLiteral("Textfile data export Complete!\n%1 records written to\n%2... ")
                            .arg(written)
                            .arg(m_strOutputPath));
    accept();
}
