/*
 * Exports a fire set either as a shapefile or as delimited text, using the fields and formats
 * picked in the dialog. Both buttons end in WriteExportFile, which gets the file type, the filter
 * and a callback that does the writing; Choices gathers the settings inside that callback. The
 * shapefile route runs through OnOK and closes the dialog on success, while the text route leaves
 * it open for another export. The working set is optional and matters only to the text file.
 */
#include "exchange/ui/CFireShapeFileExportDialog.h"

#include "database/CFiresSet.h"
#include "exchange/FireExport.h"
#include "exchange/ui/ExportDialogParts.h"
#include "output/ReportHeader.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FieldPicker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CFireShapeFileExportDialog::CFireShapeFileExportDialog(QWidget* parent, CFiresSet* fires,
                                                       CVantrelSet* workingSet)
    : QDialog(parent), m_pFires(fires), m_pWorkingSet(workingSet)
{
    setProperty("helpPage", QStringLiteral("records.html#export")); // the page F1 opens
    setWindowTitle(QStringLiteral("Export Fire Data"));
    setObjectName(QStringLiteral("355"));
    m_pPicker = new FieldPicker(this);
    m_pPicker->SetFields(FireExportFieldLabels(), kFireFieldsChosenAtStart);
    m_pPicker->setMinimumHeight(260);

    // Fills the three button vectors. Choices and DelimiterOf work from them, so they have to be
    // filled before anything is checked or read.
    const TextFormatGroups formats = AddTextFormatGroups(this, m_delimiters, m_dates, m_times);
    // Preselects the second delimiter button; the index relies on the vector having at least two
    // entries.
    m_delimiters[1]->setChecked(true);

    auto* shape = new QPushButton(QStringLiteral("Export ESRI shapefile (shp/shx/dbf)"), this);
    shape->setObjectName(QStringLiteral("1"));
    shape->setDefault(true);
    auto* text = new QPushButton(QStringLiteral("Export text file"), this);
    text->setObjectName(QStringLiteral("3"));
    text->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(shape);
    buttons->addWidget(text);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPicker, 1);
    layout->addLayout(formats.row);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(shape, &QPushButton::clicked, this, &CFireShapeFileExportDialog::OnOK);
    connect(text, &QPushButton::clicked, this, &CFireShapeFileExportDialog::ExportTextFile);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the controls afresh on each call. The date and time formats are passed on as the position
// of the checked button in its vector, so the order of the buttons is part of the meaning.
FireExportChoices CFireShapeFileExportDialog::Choices() const
{
    FireExportChoices choices;
    choices.fields = m_pPicker->Selected();
    choices.dateFormat = CheckedIndex(m_dates);
    choices.timeFormat = CheckedIndex(m_times);
    return choices;
}

void CFireShapeFileExportDialog::OnOK()
{
    // Without a field there is nothing to write, so the user is told before a file is asked for
    // and the dialog stays open.
    if (m_pPicker->Selected().empty()) {
        GetPrompt().Message(QStringLiteral("ERROR: At least one field must be selected\nfor custom exports."));
        return;
    }
    // Closes only after a completed export; after a failure or a cancel the choices are still
    // there for another try.
    if (ExportShapefile())
        accept();
}

bool CFireShapeFileExportDialog::ExportShapefile()
{
    // Declared outside the callback because it is needed twice: inside, to tell a cancel from an
    // error, and afterwards for the closing message.
    ShapefileResult result;
    if (!WriteExportFile(this, QStringLiteral("shp"), QStringLiteral("Shape Files (*.shp)|*.shp|All Files (*.*)|*.*||"),
                         &m_strPath, [&](const QString& path, QString* error) {
                             if (WriteFireShapefile(*m_pFires, path, Choices(), &result, error))
                                 return true;
                             // A cancel is no error: said as it is, the dialog left open.
                             if (result.cancelled) {
                                 GetPrompt().Message(*error, MsgIcon::Information);
                                 // Emptied once shown, so the false returned below carries no
                                 // error text with it.
                                 error->clear();
                             }
                             return false;
                         }))
        return false;
    GetPrompt().Message(ShapefileDoneMessage(result));
    return true;
}

// Does not call accept, so the dialog stays open whatever the outcome.
void CFireShapeFileExportDialog::ExportTextFile()
{
    const QString delimiter = DelimiterOf(m_delimiters);
    long written = 0;
    if (!WriteExportFile(this, QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
                         &m_strPath, [&](const QString& path, QString* error) {
                             // The header block is built only with a working set. Without one the
                             // writer gets a null pointer in its place, not an empty block.
                             QString block;
                             if (m_pWorkingSet)
                                 FormatWorkingSetHeader(&block, m_pWorkingSet);
                             return WriteFireText(*m_pFires, path, Choices(), delimiter,
                                                  FireAssociationKey(m_pWorkingSet), m_pWorkingSet ? &block : nullptr,
                                                  &written, error);
                         }))
        return;
    // The path is filled in last on purpose of order: arg replaces the lowest marker left, so a
    // "%1" inside a folder name is not mistaken for the count.
    GetPrompt().Message(QStringLiteral("Textfile data export Complete!\n%1 records written to\n%2... ")
                            .arg(written)
                            .arg(m_strPath));
}
