#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

// The program's own help: pages built into the program, shown in a window
// of their own beside the main window, with links between them.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Where the pages live, and the first of them.
    static QString PagesRoot() { return QStringLiteral("qrc:/help/"); }
    static QString WelcomePage() { return QStringLiteral("index.html"); }

    // Shows a page (a file name of the pages) and brings the window up.
    void ShowPage(const QString& page);
    QTextBrowser* GetBrowser() const { return m_pBrowser; }

private:
    QTextBrowser* m_pBrowser;
    QPushButton* m_pBack;
    QPushButton* m_pForward;
};
