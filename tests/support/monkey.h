#pragma once

// A seeded monkey: random keys and clicks a user's fingers make, sent to a
// window and the grids in it. The actions of the seed under way are kept so a
// crash or a failed check prints them for a replay
// (VANTREL_MONKEY_SEED=n runs that seed alone).

#include <QString>
#include <QStringList>

#include <functional>
#include <random>
#include <vector>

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
    void Step(QWidget* root);
    unsigned Pick(unsigned n) { return static_cast<unsigned>(m_random() % n); }
    void Log(const QString& action);

    QString m_name;
    unsigned m_seed;
    std::mt19937 m_random;
    QStringList m_actions;
};

} // namespace monkey
