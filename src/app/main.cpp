#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    WinApp framework;

    // Everything after the program name is the program folder.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!theApp.InitInstance(args.join(QLatin1Char(' ')))) {
        theApp.ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    const int exitCode = theApp.ExitInstance();
    return code != 0 ? code : exitCode;
}
