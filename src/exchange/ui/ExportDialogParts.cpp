/*
 * Holds the steps the export dialogs have in common: asking for a path, running a writer with its
 * errors shown, and building radio groups and the button row. WriteExportFile is the centre of it:
 * it asks for a path, calls the writer, and on success remembers the folder, where the next
 * AskExportPath starts. The radio vectors filled by RadioGroup are read back by position through
 * CheckedIndex and DelimiterOf, so the order of the texts carries meaning.
 */
#include "exchange/ui/ExportDialogParts.h"

#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString AskExportPath(QWidget* parent, const QString& defExt, const QString& filter)
{
    return AskSavePath(parent, theApp.m_strLastDir, defExt, filter);
}

QString AskSavePath(QWidget* parent, const QString& folder, const QString& defExt,
                    const QString& filter)
{
    FileDialogRequest request;
    request.strFolder = folder;
    request.bSave = true;
    request.bOverwritePrompt = true;
    request.strDefExt = defExt;
    request.strFilter = filter;
    request.pParent = parent;
    return GetFileName(request);
}

void FinishExport(const QString& path)
{
    theApp.SetLastFolder(path);
}

// The writer returns success and may fill the error text either way: false with text is a failure,
// false without text a silent stop, true with text a warning after a finished file. A cancelled
// save dialog leaves *pPath untouched, while a failed write leaves the new path in it.
bool WriteExportFile(QWidget* parent, const QString& defExt, const QString& filter, QString* pPath,
                     const std::function<bool(const QString& path, QString* error)>& write)
{
    const QString path = AskExportPath(parent, defExt, filter);
    if (path.isEmpty())
        return false;
    *pPath = path;
    QString error;
    bool ok = false;
    try {
        // Lives inside the try block, so the normal cursor is back before a message is shown.
        WaitCursor wait;
        ok = write(path, &error);
    } catch (const DbException& e) {
        error = e.m_strError;
    }
    if (!ok) {
        // Nothing more to say where the write said it already (a cancel).
        if (!error.isEmpty())
            GetPrompt().Message(error, MsgIcon::Stop);
        return false;
    }
    // Written, but its folder could not be synced.
    if (!error.isEmpty())
        GetPrompt().Message(error, MsgIcon::Exclamation);
    // Done after success alone, so a failed write does not move the last-used folder.
    FinishExport(path);
    return true;
}

// The box owns the buttons; radios is emptied first and then holds plain pointers, valid while the
// box lives.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& texts,
                      const std::vector<int>& ids, std::vector<QRadioButton*>& radios)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    radios.clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* r = new QRadioButton(texts[i], box);
        // ids may be shorter than texts; the radios beyond its end get no object name.
        if (i < int(ids.size()))
            r->setObjectName(QString::number(ids[size_t(i)]));
        layout->addWidget(r);
        radios.push_back(r);
    }
    layout->addStretch();
    if (!radios.empty())
        radios.front()->setChecked(true);
    return box;
}

int CheckedIndex(const std::vector<QRadioButton*>& radios)
{
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return int(i);
    return 0;
}

// The cases follow the order Space 0, Comma 1, None 2 set in AddTextFormatGroups and must change
// with it. Space is also the answer when nothing is checked, as CheckedIndex then gives 0.
QString DelimiterOf(const std::vector<QRadioButton*>& radios)
{
    switch (CheckedIndex(radios)) {
    case 1: return QStringLiteral(",");
    case 2: return QString();
    default: return QStringLiteral(" ");
    }
}

// The three vectors are refilled. The boxes belong to parent, but row has no owner until the
// caller adds it to a layout. New date or time formats belong at the end, since dialogs pass the
// index on as the format number.
TextFormatGroups AddTextFormatGroups(QWidget* parent, std::vector<QRadioButton*>& delimiters,
                                     std::vector<QRadioButton*>& dates, std::vector<QRadioButton*>& times)
{
    TextFormatGroups groups;
    groups.delimiters = RadioGroup(parent, QStringLiteral("Field Delimiter"),
                                   {QStringLiteral("Space"), QStringLiteral("Comma"), QStringLiteral("None")},
                                   {1376, 1377, 1226}, delimiters);
    groups.dates = RadioGroup(parent, QStringLiteral("Date Format"),
                              {QStringLiteral("MM/DD/YYYY"), QStringLiteral("MMDDYYYY"), QStringLiteral("YYYYMMDD"),
                               QStringLiteral("MM/DD"), QStringLiteral("MMDD")},
                              {1378, 1363, 1364, 1365, 1366}, dates);
    groups.times = RadioGroup(parent, QStringLiteral("Time Format"), {QStringLiteral("HH:MM"), QStringLiteral("HHMM")},
                              {1367, 1368}, times);
    groups.row = new QHBoxLayout;
    groups.row->addWidget(groups.delimiters);
    groups.row->addWidget(groups.dates);
    groups.row->addWidget(groups.times);
    groups.row->addStretch();
    return groups;
}

// The dialog must not have a layout yet, as Qt refuses a second one. Accepted is left unconnected,
// so OK does nothing until the caller connects it.
QDialogButtonBox* LayOutWithOkCancel(QDialog* dialog, QLayout* content)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(content);
    layout->addSpacing(8);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}
