/*
 * Drives a window with random keys, typed characters and clicks, and checks what each Enter or
 * Escape that ends a grid cell's edit leaves in the cell. Run repeats NoteEdit, Step and event
 * processing: NoteEdit records the open editor and the cell's old value, Step sends one action,
 * and CheckEnded compares the cell right after the key. Log appends each action to a global replay
 * text, which failures quote and the signal handlers write to stderr. That text is shared by the
 * whole process, so two Monkey objects alive together would overwrite each other's replay.
 */
#include "monkey.h"

#include "platform/grid/GridCtrl.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Weak, so its address is null when no sanitizer runtime is linked in; InstallCrashReport tests it
// before the call.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace monkey {

namespace {

#ifdef VANTREL_MONKEY_LONG
constexpr int kSeeds = 12, kSteps = 1500;
#else
constexpr int kSeeds = 4, kSteps = 300;
#endif

// What a crash prints: the seed and the actions of the run under way.
std::string g_replay;
// g_previous[i] holds the handler found for kSignals[i], so both arrays and the loops over them
// must keep the same length and order.
struct sigaction g_previous[4];
constexpr int kSignals[4] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// Clears the text after writing it, so a crash that reaches both the signal handler and the
// sanitizer's callback prints the replay once.
void WriteReplay()
{
    if (g_replay.empty())
        return;
    const ssize_t ignored = ::write(2, g_replay.data(), g_replay.size());
    (void)ignored;
    g_replay.clear();
}

// Puts the earlier handler back before returning, so the second delivery of the signal goes there
// and not here again. The signal is blocked while this handler runs, so the raised abort is
// delivered only after the return.
void OnDeadlySignal(int sig)
{
    WriteReplay();
    for (int i = 0; i < 4; ++i)
        if (kSignals[i] == sig)
            sigaction(sig, &g_previous[i], nullptr);
    // A fault repeats on return and reaches the previous handler; an abort
    // is raised again.
    if (sig == SIGABRT)
        raise(sig);
}

void InstallCrashReport()
{
    // A second installation would save OnDeadlySignal itself as the previous handler, and a fault
    // would then come back here without end.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = &OnDeadlySignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 4; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(&WriteReplay);
}

// Unset, unreadable, zero and negative values all give the fallback: with fallback 300, "50" gives
// 50, while "0" and "abc" give 300.
int EnvNumber(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

const Key kKeys[] = {
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},      {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},          {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Return, Qt::NoModifier, "Enter"},   {Qt::Key_Escape, Qt::NoModifier, "Escape"},
    {Qt::Key_F2, Qt::NoModifier, "F2"},          {Qt::Key_F4, Qt::NoModifier, "F4"},
    {Qt::Key_Down, Qt::AltModifier, "Alt+Down"}, {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
};
const char kChars[] = "abcnvyAHSV0123456789-.,";

// isAncestorOf holds only within one window, so a widget in a dialog owned by root does not count
// as inside.
bool Inside(QWidget* w, QWidget* root)
{
    return w && (w == root || root->isAncestorOf(w));
}

// The numbers are compared only when both cells have one, so a leftover number in a cell without
// one makes no difference.
bool SameValue(const GridCell& a, const GridCell& b)
{
    return a.text == b.text && a.hasNumber == b.hasNumber && (!a.hasNumber || a.number == b.number) &&
           a.date == b.date && a.backColor == b.backColor;
}

QString Describe(const GridCell& cell)
{
    QString d = QStringLiteral("\"%1\"").arg(cell.text);
    if (cell.hasNumber)
        d += QStringLiteral(" number %1").arg(cell.number);
    if (cell.date.GetStatus() == DateTime::valid)
        d += QStringLiteral(" date %1").arg(QString::fromStdString(cell.date.Format("%Y-%m-%d")));
    return d;
}

// Whether the cell holds what the editor showed when its edit was taken;
// shown gets that value as text. Editors of other kinds hold anything.
bool HoldsEditorValue(const GridCell& cell, QWidget* editor, QString& shown)
{
    if (auto* picker = qobject_cast<QDateEdit*>(editor)) {
        // The owner may keep the year of its row: month and day are the pick.
        const QDate d = picker->date();
        shown = d.toString(QStringLiteral("MM/dd"));
        return cell.date.GetStatus() == DateTime::valid && cell.date.GetMonth() == d.month() &&
               cell.date.GetDay() == d.day();
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        shown = combo->currentText();
        return cell.text == shown;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        shown = line->text();
        double typed = 0.0;
        // The text may differ from what was typed when the cell keeps a number, so the text is
        // tried first and then the value, within 1e-9.
        if (cell.text == shown || cell.DisplayText() == shown)
            return true;
        return cell.hasNumber && ReadTypedNumber(shown, typed) && std::fabs(typed - cell.number) < 1e-9;
    }
    return true;
}

} // namespace

// Seeds count from 1, because EnvNumber cannot tell a seed of 0 from an unset variable.
// VANTREL_MONKEY_SEEDS=3 gives 1, 2, 3; a positive VANTREL_MONKEY_SEED overrides the list.
std::vector<unsigned> Seeds()
{
    const int one = EnvNumber("VANTREL_MONKEY_SEED", 0);
    if (one > 0)
        return {unsigned(one)};
    std::vector<unsigned> seeds;
    const int n = EnvNumber("VANTREL_MONKEY_SEEDS", kSeeds);
    for (int i = 1; i <= n; ++i)
        seeds.push_back(unsigned(i));
    return seeds;
}

int Steps()
{
    return EnvNumber("VANTREL_MONKEY_STEPS", kSteps);
}

Monkey::Monkey(const QString& name, unsigned seed) : m_name(name), m_seed(seed), m_random(seed)
{
    InstallCrashReport();
    // An empty action starts the replay afresh with its heading, replacing the text of an earlier
    // monkey.
    Log(QString());
}

Monkey::~Monkey()
{
    // A crash after this monkey is gone must not be blamed on its actions.
    g_replay.clear();
}

// The text is kept as finished bytes at each action, so that the crash handler has nothing to
// format. Logging comes before the action is sent, so the last line names the one that crashed.
void Monkey::Log(const QString& action)
{
    if (action.isEmpty()) {
        g_replay = QStringLiteral("monkey: %1, seed %2 (VANTREL_MONKEY_SEED=%2), actions:\n")
                       .arg(m_name)
                       .arg(m_seed)
                       .toStdString();
        return;
    }
    m_actions << action;
    g_replay += QStringLiteral("  %1 %2\n").arg(m_actions.size()).arg(action).toStdString();
}

QString Monkey::Replay() const
{
    return QString::fromStdString(g_replay);
}

void Monkey::Run(QWidget* root, int steps)
{
    // Modal windows and menus run their own loop: close them from inside it.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [this, root] {
        // At level 0 no nested loop is running, so a popup that did not block stays open for the
        // next steps to use. A positive level means a step is stuck inside a window's own loop.
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Log(QStringLiteral("(a popup closed)"));
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != root) {
            if (qobject_cast<QMessageBox*>(modal))
                ++m_nMessages;
            Log(QStringLiteral("(%1 closed)").arg(QString::fromLatin1(modal->metaObject()->className())));
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    closer.start();
    // Messages are counted: a refused edit says why.
    const MessageBoxHook previousBox = SetMessageBoxHook({});
    // A hook is put back only if there was one; it counts the message and leaves the answer to the
    // earlier hook. Without one, message boxes open as real windows and the timer above counts and
    // closes them.
    if (previousBox)
        SetMessageBoxHook([this, previousBox](const QString& text, MsgButtons buttons, MsgIcon icon) {
            ++m_nMessages;
            return previousBox(text, buttons, icon);
        });
    // Half the colour choices are cancelled. The draws come from the same generator as the steps,
    // so a replayed seed makes the same choices.
    const ColorDialogHook previous = SetColorDialogHook([this](QColor& c) {
        if (Pick(2) == 0)
            return false;
        c = QColor::fromRgb(m_random() & 0xffffff);
        return true;
    });

    // A window that deletes itself on close may go during any step.
    const QPointer<QWidget> alive(root);
    root->show();
    root->activateWindow();
    QApplication::processEvents();
    m_edit = Edit();
    for (int i = 0; i < steps && alive && root->isVisible(); ++i) {
        // Must come before Step: once the key has been sent, the cell's old value may be lost.
        NoteEdit(root);
        Step(root);
        QApplication::processEvents();
        // processEvents leaves deferred deletions waiting when no event loop runs, so they are
        // sent here; otherwise a window that deletes itself on close would still seem alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!alive)
        Log(QStringLiteral("(the window closed and went)"));
    else if (!root->isVisible())
        Log(QStringLiteral("(the window closed)"));
    m_edit = Edit();
    // Both hooks capture this monkey, so they must not outlast the run.
    SetColorDialogHook(previous);
    SetMessageBoxHook(previousBox);
}

// Takes the first visible grid with a widget on its current cell. While the same editor stays open
// the noted old value is kept; with no editor open the note is cleared.
void Monkey::NoteEdit(QWidget* root)
{
    QList<GridCtrl*> grids = root->findChildren<GridCtrl*>();
    // findChildren leaves out root itself, so a root that is a grid is added by hand.
    if (auto* self = qobject_cast<GridCtrl*>(root))
        grids.prepend(self);
    for (GridCtrl* grid : grids) {
        const QModelIndex current = grid->currentIndex();
        QWidget* editor = grid->indexWidget(current);
        if (!editor || !grid->isVisible())
            continue;
        if (editor != m_edit.editor) {
            // A new edit: the cell still holds its old value.
            m_edit = Edit();
            m_edit.grid = grid;
            m_edit.editor = editor;
            m_edit.col = current.column();
            m_edit.row = current.row();
            grid->GetCell(m_edit.col, m_edit.row, m_edit.before);
        }
        return;
    }
    m_edit = Edit();
}

bool Monkey::ToEditor(QWidget* target) const
{
    // An editor's popup list or calendar is a window of its own, but still
    // the editor's child.
    for (QWidget* w = target; w && m_edit.editor; w = w->parentWidget())
        if (w == m_edit.editor)
            return true;
    return false;
}

// Runs straight after the key, before deferred deletions are sent, so a closed editor can still be
// read. If the editor is already gone or its row was removed, there is nothing to compare and the
// check is skipped.
void Monkey::CheckEnded(int key, int messagesBefore)
{
    GridCtrl* grid = m_edit.grid;
    QWidget* editor = m_edit.editor;
    if (!grid || !editor || m_edit.row >= grid->GetNumberRows())
        return;
    // The editor stays open: nothing was taken or dropped yet.
    if (grid->indexWidget(grid->model()->index(int(m_edit.row), m_edit.col)) == editor)
        return;
    GridCell now;
    grid->GetCell(m_edit.col, m_edit.row, now);
    const bool unchanged = SameValue(now, m_edit.before);
    const QString where = QStringLiteral("cell (col %1, row %2) of %3")
                              .arg(m_edit.col)
                              .arg(m_edit.row)
                              .arg(QString::fromLatin1(grid->metaObject()->className()));
    QString shown;
    if (key == Qt::Key_Escape) {
        // A message excuses nothing here: Escape must leave the old value. After Enter, an
        // unchanged cell passes if a message was shown during the key.
        if (!unchanged)
            ADD_FAILURE() << "Esc ended the edit of " << where.toStdString() << " but it changed from "
                          << Describe(m_edit.before).toStdString() << " to " << Describe(now).toStdString()
                          << "\n" << Replay().toStdString();
    } else if (!HoldsEditorValue(now, editor, shown) && !(unchanged && m_nMessages > messagesBefore)) {
        ADD_FAILURE() << "Enter ended the edit of " << where.toStdString() << " showing \""
                      << shown.toStdString() << "\" but the cell holds " << Describe(now).toStdString()
                      << " (it held " << Describe(m_edit.before).toStdString() << ", no message said why)\n"
                      << Replay().toStdString();
    }
    m_edit = Edit();
}

// The count is of logged actions, including the bracketed notes and those of earlier runs: with
// steps 300 and 120 logged, the next round gets 180. The limit of 50 rounds ends the loop when a
// window keeps closing at once.
void Monkey::RunUntilSpent(QWidget* root, int steps)
{
    const QPointer<QWidget> alive(root);
    for (int round = 0; round < 50 && alive && m_actions.size() < steps; ++round)
        Run(root, steps - int(m_actions.size()));
}

void Monkey::Step(QWidget* root)
{
    // Of 20 equal draws, 0 to 12 send a key or character, 13 to 17 click a cell and 18 to 19
    // double-click one.
    const unsigned kind = Pick(20);
    if (kind < 13) {
        // Keys go where a keyboard's would: into an open popup's list.
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget())
            target = target->focusWidget();
        if (!target) {
            target = QApplication::focusWidget();
            if (!Inside(target, root))
                target = root->focusWidget() ? root->focusWidget() : root;
        }
        const QString where = QString::fromLatin1(target->metaObject()->className());
        if (Pick(2) == 0) {
            const Key& k = kKeys[Pick(sizeof(kKeys) / sizeof(kKeys[0]))];
            Log(QStringLiteral("key %1 to %2").arg(QLatin1String(k.name), where));
            // Worked out before the key is sent, since the key may destroy the target or close the
            // editor.
            const bool ending = (k.key == Qt::Key_Return || k.key == Qt::Key_Escape) && ToEditor(target);
            const int messages = m_nMessages;
            QTest::keyClick(target, k.key, k.modifiers);
            if (ending)
                CheckEnded(k.key, messages);
        } else {
            // The size less one keeps the string's closing null out of the draw.
            const char c = kChars[Pick(sizeof(kChars) - 1)];
            Log(QStringLiteral("type '%1' to %2").arg(QLatin1Char(c)).arg(where));
            QTest::keyClick(target, c);
        }
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        Log(QStringLiteral("click beside the popup"));
        popup->close();
        return;
    }
    // The grids, and the tables and lists beside them.
    QList<QAbstractItemView*> grids;
    if (auto* self = qobject_cast<QAbstractItemView*>(root))
        grids << self;
    for (QAbstractItemView* g : root->findChildren<QAbstractItemView*>())
        if (g->isVisible())
            grids << g;
    // This return and the one for an empty model also keep Pick from dividing by zero.
    if (grids.isEmpty())
        return;
    const int g = int(Pick(unsigned(grids.size())));
    QAbstractItemView* grid = grids[g];
    if (!grid->model())
        return;
    const int rows = grid->model()->rowCount(), cols = grid->model()->columnCount();
    if (rows == 0 || cols == 0)
        return;
    const int row = int(Pick(unsigned(rows))), col = int(Pick(unsigned(cols)));
    const QModelIndex index = grid->model()->index(row, col);
    // Scrolled into view first, so the click lands within the viewport; a cell that still has no
    // area, such as one in a hidden column, is skipped without being logged.
    grid->scrollTo(index);
    const QRect rect = grid->visualRect(index);
    if (rect.isEmpty())
        return;
    const bool twice = kind >= 18;
    Log(QStringLiteral("%1 grid %2 cell (col %3, row %4)")
            .arg(twice ? QStringLiteral("double-click") : QStringLiteral("click"))
            .arg(g)
            .arg(col)
            .arg(row));
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace monkey
