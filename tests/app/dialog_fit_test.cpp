// Every dialog of the program, reached by the walk of every window and
// command and by the buttons of each dialog, fits a 1024 x 768 screen with
// its window frame in each face, its push buttons on the screen.
#include "command_walk.h"
#include "inner_dialogs.h"

#include "support/drawing_face.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QLayout>
#include <QPushButton>
#include <QRect>
#include <QSize>

#include <set>
#include <string>

namespace {

// What a window manager adds around a dialog: borders and a title bar.
constexpr QSize kFrame(2 * 8, 8 + 32);
constexpr QSize kScreen(1024, 768);

// A widget inside a scroll area is brought into view by scrolling.
bool Scrolled(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Why the dialog does not fit the screen at its least size; empty when it
// does. The dialog is left at the size the screen gives it.
std::string FitFaults(QDialog* d)
{
    if (QLayout* layout = d->layout())
        layout->activate();
    const QSize room = kScreen - kFrame;
    const QSize least = d->minimumSizeHint().expandedTo(d->minimumSize());
    std::string faults;
    if (least.width() > room.width() || least.height() > room.height())
        faults +=
            " least " + std::to_string(least.width()) + " x " + std::to_string(least.height());
    d->resize(d->size().boundedTo(room));
    if (QLayout* layout = d->layout())
        layout->activate();
    if (d->width() > room.width() || d->height() > room.height())
        faults += " held at " + std::to_string(d->width()) + " x " + std::to_string(d->height());
    const QRect screen(QPoint(0, 0), room);
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(d) || Scrolled(b, d))
            continue;
        const QRect at(b->mapTo(d, QPoint(0, 0)), b->size());
        if (!screen.contains(at) || !d->rect().contains(at))
            faults += " \"" + b->text().toStdString() + "\" off the screen";
    }
    return faults;
}

class DialogFitTest : public CommandWalkTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        QFont face(QString::fromLatin1(GetParam()));
        face.setPointSizeF(m_font.pointSizeF());
        QApplication::setFont(face);
        CommandWalkTest::SetUp();
    }

    void TearDown() override
    {
        CommandWalkTest::TearDown();
        QApplication::setFont(m_font);
    }

    // Each dialog as it shows: its fit, once per class and title.
    class FitWatch : public QObject
    {
    public:
        FitWatch() { qApp->installEventFilter(this); }
        ~FitWatch() override { qApp->removeEventFilter(this); }

        std::set<std::string> m_seen;
        std::string m_faults;

    protected:
        bool eventFilter(QObject* object, QEvent* event) override
        {
            auto* d = qobject_cast<QDialog*>(object);
            if (event->type() != QEvent::Show || !d || !d->isWindow())
                return false;
            const std::string name = std::string(d->metaObject()->className()) + " \"" +
                                     d->windowTitle().toStdString() + "\"";
            if (m_seen.insert(name).second)
                if (const std::string f = FitFaults(d); !f.empty())
                    m_faults += name + ":" + f + "\n";
            return false;
        }
    };

    QFont m_font;
    FitWatch m_fit;
    InnerDialogs m_inner{[this] { Flush(); }};
};

} // namespace

TEST_P(DialogFitTest, EveryDialogFitsASmallScreenWithItsButtons)
{
    const QString family = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFontInfo(QApplication::font()).family().startsWith(family, Qt::CaseInsensitive))
        << GetParam() << " is missing: run tools/install-deps";
    ASSERT_NO_FATAL_FAILURE(OpenWithCustomAgency());
    m_watch.OnEvery([this](QDialog* d) { m_inner.Open(d); });

    WalkEveryWindow();

    EXPECT_EQ(m_fit.m_faults, "");
    // The walk reaches the dialogs inside dialogs.
    for (const char* inner :
         {"CEditStationDialog \"Station Information\"", "CNewUnitRowDialog \"Edit Subunit\""})
        EXPECT_TRUE(m_fit.m_seen.count(inner)) << inner << " was not reached";
}

INSTANTIATE_TEST_SUITE_P(Faces, DialogFitTest, testing::ValuesIn(kLayoutFaces),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });
