#include "calculator/CKetrion2App.h"

#include <QApplication>

#include <clocale>
#include <csignal>

// The one application object of the calculator.
static CKetrion2App theApp;

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG and is said,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // Numbers in the edits and the settings file use the C decimal point.
    std::setlocale(LC_NUMERIC, "C");
    theApp.InitInstance();
    return theApp.ExitInstance();
}
