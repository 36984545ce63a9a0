#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <optional>

class ChildFrame;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTextBrowser;

// The program's own help: pages built into the program, shown in a window
// of their own beside the main window, with links between them, a find box
// (Ctrl+F) and Escape to close it.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Where the pages live, the first of them and the index of terms.
    static QString PagesRoot() { return QStringLiteral("qrc:/help/"); }
    static QString WelcomePage() { return QStringLiteral("index.html"); }
    static QString TermsPage() { return QStringLiteral("terms.html"); }

    // The page (and place: "page.html#place") that explains a window of a
    // template, by its document name.
    static QString PageForWindow(const QString& docName);
    // The page of a document window: the one it declares (its "helpPage"
    // property, as a text report does), else that of its template; the
    // welcome page for none.
    static QString PageForWindow(const ChildFrame* frame);
    // The page of the window or dialog a widget is in: the first "helpPage"
    // property (a string, as above) on the way out through its parents and
    // owners, else the page of the document window it is part of, else that
    // of the main window's window in front.
    static QString PageForWidget(const QWidget* widget);

    // The window the help belongs to: a modal dialog blocks every window but
    // its own, so while one runs the help is the dialog's, and it goes back
    // to the next owner when the dialog goes away, placed again where it
    // covers the window it then explains. A dialog keeps the help above it
    // (its transient parent, a dialog's kind of window) until a click into
    // the dialog where the help lies over it, and then stays above the
    // window that dialog is kept above (the main window); the main window
    // does not: a click into it puts it above the help.
    void SetOwner(QWidget* owner);

    // The window the window manager keeps the help above: its owner, or
    // under a dialog clicked into, the window that dialog is kept above;
    // none for a plain window.
    QWindow* KeptAbove() const;

    // Shows a page (a file name of the pages, with or without a place) and
    // brings the window up beside the window it explains (the window stays
    // in sight; a window new to it, or one it covers, moves it).
    void ShowPage(const QString& page);

    // The window the help explains: its owner when that is a dialog, else
    // the main window's document window in front, else the main window.
    QWidget* Explained() const;

    // Where a window of the frame size goes beside a window's frame that
    // shows the buttons, inside the screen's free area (as PlaceHelpBeside,
    // with no inputs).
    static QRect PlaceBeside(const QRect& dialog, const QRegion& buttons, const QSize& frame,
                             const QSize& least, const QRect& screen);

    QTextBrowser* GetBrowser() const { return m_pBrowser; }

    // Ctrl+F: the find box, with the word under way selected.
    void OpenFind();
    // Selects the next place of text in the page after the selection,
    // from the top again past the end: a whole word when the page has one,
    // else part of a word; false, and said, when there is none.
    bool FindNext(const QString& text);

    // Who owns the help when its owner goes away: the dialog that now runs,
    // else the main window.
    static QWidget* NextOwner();
    // Who owns the help opened from a widget (F1): its dialog, else as above.
    static QWidget* OwnerFor(const QWidget* from);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Beside the window it explains, sized to the room there.
    void MoveBesideExplained();
    // Whether it lies over the window it explains or any of its buttons.
    bool CoversExplained() const;
    // Under the window the user clicked into: no longer kept above its owner.
    // above: a dialog clicked into, raised over the help, which is kept above
    // the window that dialog is kept above; none: the help goes to the
    // bottom.
    void GoUnder(QWidget* above = nullptr);
    // Another owner or kind of window, or another window it is kept above
    // (none: its owner): a new window where the old one was.
    void Remake(QWidget* owner, Qt::WindowFlags kind, QWindow* keptAbove = nullptr);
    // A move or resize of the help or of the window it explains while the
    // window manager may still be framing them: placed again from the frames.
    void PlaceAgainOnceFramed(const QObject* watched);

    // Kept above another window than its owner's: under a dialog clicked into.
    QPointer<QWindow> m_pKeptAbove;
    // The window it was last placed beside: F1 in another brings it there.
    QPointer<QWidget> m_pPlacedBeside;
    // Placed before the window manager framed the help or the window it
    // explains: placed again as the frames come, with the frame it was
    // placed with and the place of the window it explains then.
    bool m_bSettling = false;
    QMargins m_placedFrame;
    QRect m_placedAround;
    bool m_bPlacing = false;
    // Where a window made anew goes, frame and all, at its first move.
    std::optional<QPoint> m_keepFrameAt;

    QTextBrowser* m_pBrowser;
    QPushButton* m_pBack;
    QPushButton* m_pForward;
    QLineEdit* m_pFind;
    QLabel* m_pNotFound;
};
