// F1 in every dialog of the program, reached by the walk of every window and
// command and by the buttons of each dialog, on a 1024 x 768 screen in each
// face: where the screen has a place of the help's least size clear of the
// dialog's inputs and buttons, the help covers none of them; and it never
// covers the input the keys go to.
#include "command_walk.h"
#include "inner_dialogs.h"

#include "support/drawing_face.h"

#include "platform/grid/GridCtrl.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/HelpPlacement.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace help_every {

// What a window manager adds round a window: borders and a title bar.
constexpr QMargins kFrame(8, 32, 8, 8);
constexpr QRect kScreen(0, 0, 1024, 768);
// The step of the search for a clear place.
constexpr int kStep = 16;

std::string At(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

struct Thing
{
    std::string name;
    QRect place;
};

// What the dialog shows that the help keeps off, in screen places: the boxes
// that take a typed or chosen value, the buttons and tabs, and the box the
// keys go to.
struct Shown
{
    std::vector<Thing> inputs;
    std::vector<Thing> buttons;
    Thing focused;
};

std::string NameOf(const QWidget* w)
{
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        name += " " + w->objectName().toStdString();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        name += " \"" + b->text().toStdString() + "\"";
    return name;
}

// The box a widget is part of (a spin or combo box round its line edit),
// or null for a widget that takes no value.
const QWidget* InputOf(const QWidget* w)
{
    if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) ||
        qobject_cast<const QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return text->isReadOnly() ? nullptr : w;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->isReadOnly() ? nullptr : w;
    if (const auto* grid = qobject_cast<const GridCtrl*>(w))
        return grid->TakesTyping() ? w : nullptr;
    // A list or grid whose first row has a cell to type into.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        const QAbstractItemModel* model = view->model();
        if (qobject_cast<const QHeaderView*>(w) || !model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
            return nullptr;
        for (int col = 0; col < model->columnCount(view->rootIndex()); ++col)
            if (model->flags(model->index(0, col, view->rootIndex())) & Qt::ItemIsEditable)
                return w;
        return nullptr;
    }
    const bool takes = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                       qobject_cast<const QComboBox*>(w);
    return takes ? w : nullptr;
}

QRect ScreenPlace(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

Shown ShownIn(const QDialog* d)
{
    Shown shown;
    std::set<const QWidget*> inputs;
    for (const QWidget* w : d->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != d || w->visibleRegion().isEmpty())
            continue;
        if (const QWidget* input = InputOf(w); input && inputs.insert(input).second)
            shown.inputs.push_back({NameOf(input), ScreenPlace(input)});
        const bool button = qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) ||
                            qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
        if (button)
            shown.buttons.push_back({NameOf(w), ScreenPlace(w)});
        if (const auto* bar = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    shown.buttons.push_back({"tab \"" + bar->tabText(i).toStdString() + "\"",
                                             bar->tabRect(i).translated(bar->mapToGlobal(QPoint(0, 0)))});
    }
    if (const QWidget* focus = d->focusWidget())
        if (const QWidget* input = InputOf(focus))
            shown.focused = {NameOf(input), ScreenPlace(input)};
    return shown;
}

void Shift(std::vector<Thing>& things, const QPoint& by)
{
    for (Thing& t : things)
        t.place.translate(by);
}

// Whether the screen has a place of the size that misses every one of the
// things, on a coarse grid of places.
bool ClearPlaceFor(const QSize& size, const std::vector<Thing>& things)
{
    const auto steps = [](int room) {
        std::vector<int> at;
        for (int v = 0; v < room; v += kStep)
            at.push_back(v);
        at.push_back(room);
        return at;
    };
    for (const int y : steps(kScreen.height() - size.height()))
        for (const int x : steps(kScreen.width() - size.width())) {
            const QRect place(QPoint(x, y), size);
            if (std::none_of(things.begin(), things.end(), [&](const Thing& t) { return t.place.intersects(place); }))
                return true;
        }
    return false;
}

std::string Over(const std::vector<Thing>& things, const QRect& place)
{
    std::string names;
    for (const Thing& t : things)
        if (t.place.intersects(place))
            names += "[" + t.name + " at " + At(t.place) + "] ";
    return names;
}

// Where the help goes beside the dialog as F1 puts it, with the dialog's
// frame at each corner of the screen and in its middle, and with the keys
// in each of its inputs in turn: what it covers that it should not; empty
// when nothing.
std::string HelpFaults(QDialog* d, const QSize& help, const QSize& least)
{
    if (QLayout* layout = d->layout())
        layout->activate();
    d->resize(d->size().boundedTo(kScreen.size().shrunkBy(kFrame)));
    if (QLayout* layout = d->layout())
        layout->activate();
    const QRect inner(d->mapToGlobal(QPoint(0, 0)), d->size());
    const HelpKeepOff keepOff = HelpKeepOffOf(d);
    const Shown shown = ShownIn(d);
    std::vector<Thing> all = shown.inputs;
    all.insert(all.end(), shown.buttons.begin(), shown.buttons.end());
    const bool clear = ClearPlaceFor(least, all);

    const QSize frame = inner.marginsAdded(kFrame).size();
    const int right = kScreen.width() - frame.width();
    const int bottom = kScreen.height() - frame.height();
    const struct
    {
        const char* name;
        QPoint at;
    } corners[] = {{"top left", {0, 0}},
                   {"middle", {right / 2, bottom / 2}},
                   {"bottom right", {right, bottom}}};
    std::string faults;
    for (const auto& corner : corners) {
        const QRect window(kScreen.topLeft() + corner.at, frame);
        const QPoint by = window.marginsRemoved(kFrame).topLeft() - inner.topLeft();
        HelpKeepOff moved = keepOff;
        moved.buttons.translate(by);
        for (QRect& r : moved.inputs)
            r.translate(by);
        moved.focused.translate(by);
        std::vector<Thing> inputs = shown.inputs;
        std::vector<Thing> buttons = shown.buttons;
        Shift(inputs, by);
        Shift(buttons, by);
        const QRect place = PlaceHelpBeside(window, moved, help, least, kScreen);
        if (clear) {
            if (const std::string over = Over(inputs, place) + Over(buttons, place); !over.empty())
                faults += std::string(" dialog ") + corner.name + " at " + At(window) + ": help at " + At(place) +
                          " over " + over + "where a clear place is\n";
        }
        // The keys in the box focused as the dialog opens, then in each.
        std::vector<Thing> focus;
        if (!shown.focused.place.isEmpty())
            focus.push_back({shown.focused.name, shown.focused.place.translated(by)});
        focus.insert(focus.end(), inputs.begin(), inputs.end());
        std::string overFocused;
        for (const Thing& f : focus) {
            if (!ClearPlaceFor(least, {f}))
                continue;
            HelpKeepOff keys = moved;
            keys.focused = f.place;
            const QRect at = PlaceHelpBeside(window, keys, help, least, kScreen);
            if (at.intersects(f.place))
                overFocused += " " + At(at) + " over [" + f.name + " at " + At(f.place) + "]";
        }
        if (!overFocused.empty())
            faults += std::string(" dialog ") + corner.name + " at " + At(window) + ": help over the focused box:" +
                      overFocused + "\n";
    }
    return faults;
}

// The same for each page of the dialog's tabs, the page it shows first
// shown again after; the faults under the dialog's name.
std::string PageFaults(QDialog* d, const std::string& name, const QSize& help, const QSize& least)
{
    std::string faults;
    const auto check = [&](const std::string& page) {
        if (const std::string f = HelpFaults(d, help, least); !f.empty())
            faults += name + page + ":\n" + f;
    };
    check("");
    for (QTabWidget* tabs : d->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i)
            if (i != first && tabs->isTabEnabled(i) && tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                check(", page \"" + tabs->tabText(i).toStdString() + "\"");
            }
        tabs->setCurrentIndex(first);
    }
    return faults;
}

class HelpEveryDialogTest : public CommandWalkTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        QFont face(QString::fromLatin1(GetParam()));
        face.setPointSizeF(m_font.pointSizeF());
        QApplication::setFont(face);
        CommandWalkTest::SetUp();
        // The help as F1 first opens it, framed.
        CHelpWindow help;
        m_help = help.size().grownBy(kFrame);
        m_least = help.minimumSizeHint().expandedTo(help.minimumSize()).grownBy(kFrame);
    }

    void TearDown() override
    {
        CommandWalkTest::TearDown();
        QApplication::setFont(m_font);
    }

    // Each dialog once it has shown (before the walk's script for it runs):
    // where the help goes, once per class and title.
    class HelpWatch : public QObject
    {
    public:
        explicit HelpWatch(const HelpEveryDialogTest& test) : m_test(test) { qApp->installEventFilter(this); }
        ~HelpWatch() override { qApp->removeEventFilter(this); }

        std::set<std::string> m_seen;
        std::string m_faults;

    protected:
        bool eventFilter(QObject* object, QEvent* event) override
        {
            auto* d = qobject_cast<QDialog*>(object);
            if (event->type() != QEvent::Show || !d || !d->isWindow())
                return false;
            QPointer<QDialog> guard(d);
            QMetaObject::invokeMethod(
                d,
                [this, guard] {
                    if (!guard || !guard->isVisible())
                        return;
                    const std::string name = std::string(guard->metaObject()->className()) + " \"" +
                                             guard->windowTitle().toStdString() + "\"";
                    if (m_seen.insert(name).second)
                        m_faults += PageFaults(guard, name, m_test.m_help, m_test.m_least);
                },
                Qt::QueuedConnection);
            return false;
        }

    private:
        const HelpEveryDialogTest& m_test;
    };

    // Each window type opened as the user opens it, and each enabled
    // command of its menus and toolbars sent once for each handler: the
    // dialogs the command walk reaches.
    void WalkEveryDialog()
    {
        std::set<std::pair<int, QString>> sent;
        for (const auto& t : m_app->GetDocTemplates()) {
            const QString name = t->GetDocName();
            if (!t->HasMenu() && name != QLatin1String("NFDRS2016WxView"))
                continue;
            if (!OpenWindow(name)) {
                ADD_FAILURE() << "window " << name.toStdString() << " did not open";
                continue;
            }
            for (const Item& item : ShownItems()) {
                ChildFrame* current = WindowOf(name) ? WindowOf(name) : OpenWindow(name);
                if (!current)
                    break;
                Main()->MDIActivate(current);
                Flush();
                if (!Main()->QueryCommand(item.id).m_bEnabled || kNotSent.count(item.id) ||
                    !sent.insert({item.id, HandlerOf(item.id)}).second)
                    continue;
                Main()->SendCommand(item.id);
                Flush();
            }
        }
    }

    QFont m_font;
    QSize m_help;
    QSize m_least;
    HelpWatch m_watchHelp{*this};
    InnerDialogs m_inner{[] { Flush(); }};
};

} // namespace help_every

using help_every::HelpEveryDialogTest;

TEST_P(HelpEveryDialogTest, TheHelpCoversNoInputWhereTheScreenHasRoomAndNeverTheFocusedOne)
{
    const QString family = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFontInfo(QApplication::font()).family().startsWith(family, Qt::CaseInsensitive))
        << GetParam() << " is missing: run tools/install-deps";
    ASSERT_NO_FATAL_FAILURE(OpenWithCustomAgency());
    m_watch.OnEvery([this](QDialog* d) { m_inner.Open(d); });

    WalkEveryDialog();

    EXPECT_EQ(m_watchHelp.m_faults, "");
    // The walk reaches the dialogs the help once covered the boxes of, and
    // the dialogs inside dialogs.
    for (const char* dialog : {"CFireAnalysisDialog \"Fire Analysis Options\"", "CForecastDialog \"Fire Danger Projections\"",
                               "CEditStationDialog \"Station Information\"", "CNewUnitRowDialog \"Edit Subunit\""})
        EXPECT_TRUE(m_watchHelp.m_seen.count(dialog)) << dialog << " was not reached";
}

INSTANTIATE_TEST_SUITE_P(Faces, HelpEveryDialogTest, testing::ValuesIn(kLayoutFaces),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });
