#pragma once

// What the help tests share: the built-in pages read as a reader sees them,
// and a started program with F1 pressed as the user presses it.
#include "ShellFixture.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/FileDialog.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CVantrelView.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>

namespace help_test {

inline QString HtmlOf(const QString& page)
{
    QFile file(QStringLiteral(":/help/") + page.section(QLatin1Char('#'), 0, 0));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The page ("page.html#place") is there, with its place.
inline bool PlaceIsThere(const QString& page)
{
    const QString html = HtmlOf(page);
    const QString place = page.section(QLatin1Char('#'), 1);
    return !html.isEmpty() && (place.isEmpty() || html.contains(QStringLiteral("name=\"%1\"").arg(place)));
}

// The words of a page as a reader sees them.
inline QString TextOf(const QString& page)
{
    QTextDocument doc;
    doc.setHtml(HtmlOf(page));
    return doc.toPlainText().simplified();
}

class HelpTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }

    // The project window's view of the project at path.
    CVantrelView* OpenProject(const QString& path)
    {
        if (!m_app->OpenDocumentFile(path))
            return nullptr;
        Flush();
        ChildFrame* frame = Main()->MDIGetActive();
        return dynamic_cast<CVantrelView*>(frame ? frame->GetActiveView() : nullptr);
    }

    // The same for a new project with one station.
    CVantrelView* OpenStationProject() { return OpenProject(MakeStationProject(QStringLiteral("help.vtdb"))); }

    // F1 as the user presses it in the window of a widget; the help it
    // leaves open.
    CHelpWindow* PressF1(QWidget* in)
    {
        QTest::keyClick(in->window()->windowHandle(), Qt::Key_F1);
        Flush();
        return m_app->GetHelpWindow();
    }

    // The page ("page.html#place") the help shows.
    static QString PageShown(const CHelpWindow* help)
    {
        return help ? help->GetBrowser()->source().toString().mid(CHelpWindow::PagesRoot().size()) : QString();
    }

    // The page F1 opens in the dialog that run shows, real file dialogs
    // meanwhile; the dialog is then cancelled. Empty when none was shown.
    QString PageOfF1InTheDialogOf(const std::function<void()>& run)
    {
        const FileDialogHook files = SetFileDialogHook({});
        QString page;
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            page = PageShown(PressF1(shown));
            shown->reject();
        });
        press.start(0);
        run();
        SetFileDialogHook(files);
        return page;
    }

    // Shows a dialog modal, as the program runs it.
    static void RunModal(QDialog* dialog)
    {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        Flush();
    }
};

} // namespace help_test
