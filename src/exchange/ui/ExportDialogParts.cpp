#include "exchange/ui/ExportDialogParts.h"

#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QString AskExportPath(QWidget* parent, const QString& defExt, const QString& filter)
{
    if (!theApp.m_strLastDir.isEmpty())
        QDir::setCurrent(theApp.m_strLastDir);
    FileDialogRequest request;
    request.bSave = true;
    request.bOverwritePrompt = true;
    request.strDefExt = defExt;
    request.strFilter = filter;
    request.pParent = parent;
    return GetFileName(request);
}

void FinishExport(const QString& path)
{
    if (!theApp.m_strDataDir.isEmpty())
        QDir::setCurrent(theApp.m_strDataDir);
    theApp.SetLastFolder(path);
}

QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& texts,
                      const std::vector<int>& ids, std::vector<QRadioButton*>& radios)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    radios.clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* r = new QRadioButton(texts[i], box);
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

QString DelimiterOf(const std::vector<QRadioButton*>& radios)
{
    switch (CheckedIndex(radios)) {
    case 1: return QStringLiteral(",");
    case 2: return QString();
    default: return QStringLiteral(" ");
    }
}
