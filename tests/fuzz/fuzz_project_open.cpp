// Project files: whatever the file holds, an open that fails or is declined
// leaves it byte for byte as it was; one that succeeds closes again.

#include "database/CVantrelDoc.h"
#include "fuzz/harness_support.h"
#include "platform/db/DbException.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/Prompt.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <filesystem>

namespace {

// The master database the open reads reference rows from.
QString ProgramDir()
{
    const char* env = std::getenv("VANTREL_BIN_DIR");
    if (env && *env)
        return QString::fromLocal8Bit(env);
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget())
        .dir()
        .filePath(QStringLiteral("../bin"));
}

void ClearFolder(const std::string& folder)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(e.path(), ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool init = [] {
        theApp.m_strProgramDir = ProgramDir();
        SetDbErrorReporter([](const QString&) {}); // the prompt below hears the rest
        return true;
    }();
    (void)init;

    const std::string folder = fuzz::Folder() + "/project";
    const std::string path = folder + "/project.vtdb";
    const std::string original(reinterpret_cast<const char*>(data), size);
    // Declined first, then accepted.
    for (const int answer : {int(IDNO), int(IDYES)}) {
        std::filesystem::create_directories(folder);
        ClearFolder(folder);
        fuzz::WriteBytes(path, data, size);
        bool bOpened = false;
        {
            ScriptedPrompt prompt;
            prompt.Answer(answer);
            ScopedPrompt scoped(&prompt);
            CVantrelDoc doc(theApp.GetProjectHost());
            bOpened = doc.OnOpenDocument(QString::fromStdString(path));
            if (bOpened)
                doc.OnCloseDocument();
        }
        if (!bOpened && fuzz::ReadBytes(path) != original)
            fuzz::Fail("a failed or declined open changed the file");
    }
    QDir::setCurrent(QString::fromStdString(fuzz::Folder()));
    ClearFolder(folder);
    return 0;
}
