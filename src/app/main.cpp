#include "app/ProgramWiring.h"
#include "platform/feedback/Prompt.h"
#include "rating/StateFileReport.h"
#include "shell/ui/CVantrelWinApp.h"

#include <QApplication>
#include <QStringList>

#include <clocale>
#include <csignal>

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG and is said
    // like any other refused write, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // QApplication took the locale from the environment; files, SQL and
    // reports keep the C decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    // The rating library has no window of its own: a state it cannot save
    // is said through the program's prompt.
    SetStateFileReporter([](const char* message) {
        GetPrompt().Message(QString::fromUtf8(message), MsgIcon::Exclamation);
    });
    CVantrelWinApp framework(ProgramWiring());
    InstallSubsystemWindows();

    // Everything after the program name is the program folder.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!framework.InitInstance(args.join(QLatin1Char(' ')))) {
        framework.ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    const int exitCode = framework.ExitInstance();
    return code != 0 ? code : exitCode;
}
