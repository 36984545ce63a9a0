#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantrel");
    QMainWindow frame;
    frame.setWindowTitle("Vantrel");
    frame.resize(1024, 720);
    frame.show();
    return app.exec();
}
