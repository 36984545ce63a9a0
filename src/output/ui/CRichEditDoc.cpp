#include "output/ui/CRichEditDoc.h"

#include "database/common/TempReportFile.h"
#include "output/ui/CRichView.h"
#include "platform/file/FileIdentity.h"
#include "platform/file/ShownFile.h"
#include "platform/text/CFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/draw/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

bool IsSameFile(const QString& a, const QString& b)
{
    // Each name through its links to the file it leads to now.
    const auto identity = [](const QString& path) {
        return path.isEmpty() ? FileIdentity{}
                              : IdentityAtPath(QFile::encodeName(QFileInfo(path).canonicalFilePath()).constData());
    };
    return IsSameFile(identity(a), identity(b));
}

CRichEditDoc::CRichEditDoc()
{
    // File > Close.
    OnCommand(57602, [this] { OnCloseDocument(); });
}

bool CRichEditDoc::OnOpenDocument(const QString& path)
{
    m_bDeleteTempFile = false;
    m_strTempFile = path;
    QString error;
    {
        WaitCursor wait;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            error = file.errorString();
        } else {
            m_strLoadedText = QString::fromUtf8(file.readAll());
            if (file.error() != QFileDevice::NoError) {
                m_strLoadedText.clear();
                error = file.errorString();
            }
        }
    }
    if (error.isEmpty())
        return true;
    AppMessageBox(CFormat("Error: The report file could not be read:\n%s\n\n%s",
                                    QDir::toNativeSeparators(path).toUtf8().constData(),
                                    error.toUtf8().constData()),
                  MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

bool CRichEditDoc::OnSaveDocument(const QString& path)
{
    return WriteText(path);
}

CRichView* CRichEditDoc::GetRichView() const
{
    for (View* view : GetViews())
        if (auto* rich = qobject_cast<CRichView*>(view))
            return rich;
    return nullptr;
}

QString CRichEditDoc::TakeLoadedText()
{
    return std::exchange(m_strLoadedText, QString());
}

bool CRichEditDoc::WriteText(const QString& path)
{
    CRichView* view = GetRichView();
    const QString text = view ? view->GetText() : m_strLoadedText;
    QString error;
    bool written = false;
    {
        // Whole or not at all: the target stays as it was when this fails.
        WaitCursor wait;
        // The document's own file under another spelling (a link to it
        // included) is written as itself, not replaced by a new file.
        const QString target = IsSameFile(path, m_strTempFile) ? m_strTempFile : path;
        written = WriteShownFile(target, text.toUtf8(), &error);
    }
    if (written)
        return true;
    AppMessageBox(CFormat("Error: The report could not be saved as\n%s\n\n%s",
                                    QDir::toNativeSeparators(path).toUtf8().constData(),
                                    error.toUtf8().constData()),
                  MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

void CRichEditDoc::DeleteTempFile(const QString& path)
{
    // The report this program wrote goes, and its claim on the name.
    ReleaseTempReportFileName(path);
    if (!path.isEmpty())
        QFile::remove(path);
}
