#include "calculator/CKetrion2App.h"

#include <QApplication>

#include <clocale>

// The one application object of the calculator.
static CKetrion2App theApp;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Numbers in the edits and the settings file use the C decimal point.
    std::setlocale(LC_NUMERIC, "C");
    theApp.InitInstance();
    return theApp.ExitInstance();
}
