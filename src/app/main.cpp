#include "app/ProgramWiring.h"
#include "shell/ui/CVantrelWinApp.h"

#include <QApplication>
#include <QStringList>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication took the locale from the environment; files, SQL and
    // reports keep the C decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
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
