#pragma once

// A seeded monkey: random keys and clicks a user's fingers make, sent to a
// window and the grids in it. The actions of the seed under way are kept so a
// crash or a failed check prints them for a replay
// (VANTREL_MONKEY_SEED=n runs that seed alone).
//
// It also checks what an edit of a grid cell leaves: Enter that ends the edit
// leaves what the editor showed in the cell (or the old value, when the grid
// refused it with a message); Esc that ends it leaves the old value. A wrong
// value fails the test under way, with the replay.

#include "platform/grid/GridCell.h"

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>
#include <vector>

class GridCtrl;
class QWidget;

namespace monkey {

// The seeds to run: a few in the everyday suite, more under the sanitizer
// build or with VANTREL_MONKEY_SEEDS=n; VANTREL_MONKEY_SEED=n runs one.
std::vector<unsigned> Seeds();
// Actions per seed: a few hundred, more under the sanitizer build or with
// VANTREL_MONKEY_STEPS=n.
int Steps();

class Monkey
{
public:
    // name: what is driven, printed with the seed.
    Monkey(const QString& name, unsigned seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Sends steps actions to root; stops early when root closes. Any modal
    // window that opens meanwhile is closed again.
    void Run(QWidget* root, int steps);
    // Runs until steps actions are spent, showing root again each time Enter
    // or Escape closes it; stops when root goes.
    void RunUntilSpent(QWidget* root, int steps);
    // The seed and the actions so far, one a line.
    QString Replay() const;
    const QStringList& Actions() const { return m_actions; }

private:
    // The edit open in one of root's grids, noted when its editor appears.
    struct Edit
    {
        QPointer<GridCtrl> grid;
        QPointer<QWidget> editor;
        int col = -1;
        long row = -1;
        GridCell before;
    };
    void Step(QWidget* root);
    void NoteEdit(QWidget* root);
    // Whether a key sent to target goes to the open edit's editor.
    bool ToEditor(QWidget* target) const;
    void CheckEnded(int key, int messagesBefore);

    unsigned Pick(unsigned n) { return static_cast<unsigned>(m_random() % n); }
    void Log(const QString& action);

    QString m_name;
    unsigned m_seed;
    std::mt19937 m_random;
    QStringList m_actions;
    Edit m_edit;
    int m_nMessages = 0; // message boxes shown so far
};

} // namespace monkey
