#pragma once

#include <QString>

#include <cstdint>
#include <set>

class CFireOptionsSet;
class CFiresSet;
class Database;

// What a fire's StatisticalCause means, for every reader of it. The causes
// are agency 1's statistical cause codes: 1 lightning, 2 to 32 human. The
// agencies 2 to 5 store some human causes under numbers of their own; every
// other agency, and a fire without one, stores the causes as they are.

// The cause of a stored code.
int FireCause(bool agencyNull, long agencyId, int stored);
// The code stored for a cause; the inverse of FireCause.
int StoredFireCause(bool agencyNull, long agencyId, int cause);
// The cause of the set's current fire; 0 when it has none.
int FireCause(const CFiresSet& fire);

// "Lightning", "Equipment Use", ... for causes 1 to 9; empty for the rest.
QString FireCauseName(int cause);

// The cause codes the project knows: every StatisticalCause its
// refFStatisticalCause lists, read now, so codes added a moment ago count.
std::set<long> KnownCauseCodes(Database& db);

// The human causes the cause dialogs offer run from 2 to the last one.
inline constexpr int kFirstHumanCause = 2;
inline constexpr int kLastChoosableCause = 10;

// Human cause flags: bit c - 1 chooses cause c.
constexpr std::uint32_t HumanCauseFlag(int cause)
{
    return 1u << (cause - 1);
}
// Every cause the dialogs offer (1022).
inline constexpr std::uint32_t kAllHumanCauseFlags =
    (HumanCauseFlag(kLastChoosableCause + 1) - 1u) & ~HumanCauseFlag(1);

// A cause choice as the options store it.
enum class FireCauseType
{
    All = 0,
    Lightning = 1,
    Human = 2,
};

// The column of a day's fire tally that a fire goes to.
enum class FireTally
{
    None,
    Lightning,
    Human,
};

// The fires of one day that a choice counts: how many, and the size of the
// largest (acres).
struct ChosenFires
{
    int fires = 0;
    double largest = 0.0;

    bool IsFireDay() const { return fires >= 1; }
    bool IsLargeFireDay(double largeAcres) const { return IsFireDay() && largest >= largeAcres; }
    bool IsMultipleFireDay(long multipleFires) const { return IsFireDay() && fires >= multipleFires; }
};

// Which fires a choice of causes counts, for every reader:
// - All: every fire;
// - Lightning: cause 1;
// - Human with every offered cause ticked (or flags of 1 or less): every
//   fire that is not lightning, with a cause or without;
// - Human with fewer: exactly the flagged causes.
// So All = Lightning + Human with every cause, and no fire drops out.
class FireCauseChoice
{
public:
    FireCauseChoice() = default; // All

    static FireCauseChoice All() { return {}; }
    static FireCauseChoice Lightning() { return FireCauseChoice(FireCauseType::Lightning, kAllHumanCauseFlags); }
    static FireCauseChoice Human(std::uint32_t flags = kAllHumanCauseFlags)
    {
        return FireCauseChoice(FireCauseType::Human, flags);
    }
    // A stored type: 1 lightning, 2 human with the flags (a negative mask
    // flags none), any other all.
    static FireCauseChoice FromStored(int causeType, long flags);
    // The choice of an options row: Lightning when set, else Human with its
    // CauseFlag when set, else All.
    static FireCauseChoice Of(const CFireOptionsSet& options);

    FireCauseType Type() const { return m_type; }
    // 0 all, 1 lightning, 2 human.
    int StoredType() const { return int(m_type); }
    // The flags of a Human choice; every offered cause for the others.
    std::uint32_t HumanFlags() const { return m_type == FireCauseType::Human ? m_flags : kAllHumanCauseFlags; }
    // Whether the choice counts every fire that is not lightning.
    bool EveryHumanCause() const;

    // Whether the choice counts a fire of the cause (FireCause, 0 for none).
    bool Counts(int cause) const;
    // Where a day's tally puts a fire of the cause: lightning always in its
    // own column; any other in the human column when Human with this
    // choice's human flags counts it.
    FireTally Tally(int cause) const;
    // Whether the choice takes a day tally's lightning column, its human
    // column (tallied by Tally with this choice's human flags).
    bool TakesLightning() const { return m_type != FireCauseType::Human; }
    bool TakesHuman() const { return m_type != FireCauseType::Lightning; }
    // The fires of a day's tally that the choice counts. All takes both
    // columns: the day's fires added, its largest fire the larger of the two
    // largest, as each is one of the day's fires.
    ChosenFires DayFires(int lightningFires, double largestLightning, int humanFires, double largestHuman) const;
    // The same rule as SQL on [StatisticalCause] and [AgencyID], appended to
    // a fire filter: empty for All, else " and ...".
    QString Clause() const;

    bool operator==(const FireCauseChoice& other) const = default;

private:
    FireCauseChoice(FireCauseType type, std::uint32_t flags) : m_type(type), m_flags(flags) {}

    FireCauseType m_type = FireCauseType::All;
    std::uint32_t m_flags = kAllHumanCauseFlags;
};
