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
    setWindowTitle(QStringLiteral("Export Fire Data"));
    setObjectName(QStringLiteral("355"));
    m_pPicker = new FieldPicker(this);
    m_pPicker->SetFields(FireExportFieldLabels(), kFireFieldsChosenAtStart);
    m_pPicker->setMinimumHeight(260);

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

    auto* shape = new QPushButton(QStringLiteral("Export ESRI shapefile (shp/shx/dbf)"), this);
    shape->setObjectName(QStringLiteral("1"));
    shape->setDefault(true);
    auto* text = new QPushButton(QStringLiteral("Export text file"), this);
    text->setObjectName(QStringLiteral("3"));
    text->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);

    auto* options = new QHBoxLayout;
    options->addWidget(delimiters);
    options->addWidget(dates);
    options->addWidget(times);
    options->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(shape);
    buttons->addWidget(text);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPicker, 1);
    layout->addLayout(options);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(shape, &QPushButton::clicked, this, &CFireShapeFileExportDialog::OnOK);
    connect(text, &QPushButton::clicked, this, &CFireShapeFileExportDialog::ExportTextFile);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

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
    if (m_pPicker->Selected().empty()) {
        GetPrompt().Message(QStringLiteral("ERROR: At least one field must be selected\nfor custom exports."));
        return;
    }
    if (ExportShapefile())
        accept();
}

bool CFireShapeFileExportDialog::ExportShapefile()
{
    const QString path = AskExportPath(this, QStringLiteral("shp"),
                                       QStringLiteral("Shape Files (*.shp)|*.shp|All Files (*.*)|*.*||"));
    if (path.isEmpty())
        return false;
    m_strPath = path;
    ShapefileResult result;
    QString error;
    bool ok = false;
    try {
        WaitCursor wait;
        ok = WriteFireShapefile(*m_pFires, path, Choices(), &result, &error);
    } catch (const DbException& e) {
        error = e.m_strError;
    }
    if (!ok) {
        GetPrompt().Message(error, MsgIcon::Stop);
        return false;
    }
    FinishExport(path);
    GetPrompt().Message(ShapefileDoneMessage(result));
    return true;
}

void CFireShapeFileExportDialog::ExportTextFile()
{
    const QString delimiter = DelimiterOf(m_delimiters);
    const QString path = AskExportPath(this, QStringLiteral("txt"),
                                       QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
    if (path.isEmpty())
        return;
    m_strPath = path;
    long written = 0;
    QString error;
    bool ok = false;
    try {
        WaitCursor wait;
        QString block;
        if (m_pWorkingSet)
            FormatWorkingSetHeader(&block, m_pWorkingSet);
        ok = WriteFireText(*m_pFires, path, Choices(), delimiter, FireAssociationKey(m_pWorkingSet),
                           m_pWorkingSet ? &block : nullptr, &written, &error);
    } catch (const DbException& e) {
        error = e.m_strError;
    }
    if (!ok) {
        GetPrompt().Message(error, MsgIcon::Stop);
        return;
    }
    FinishExport(path);
    GetPrompt().Message(QStringLiteral("Textfile data export Complete!\n%1 records written to\n%2... ")
                            .arg(written)
                            .arg(path));
}
