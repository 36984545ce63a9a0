/*
 * Works out the day's herbaceous and woody moisture from dead fuel values already held in the
 * state block. CalcLiveMoisture builds one step object per call and runs either the stage model,
 * which keeps its own growth stage, or the season model, which takes season and greenness from the
 * caller. Both compare today's m_dMC1000 with yesterday's m_dPrevMC1000 and m_dPrevX1000, so the
 * dead fuels must be computed first and the previous values rolled forward afterwards.
 */
#include "RatingState.h"

#include <algorithm>

namespace {

// One climate class row of the live fuel equations; X is the day's X1000,
// M the 1000-hr moisture.
struct ClimateRow
{
    // Each pair is a line, slope times X plus offset, except that the woody pair takes M. In the
    // first row X = 20 gives a green target of 12.8 * 20 - 70 = 186.
    double greenSlope, greenOffset;
    double perennialSlope, perennialOffset;
    double annualSlope, annualOffset;
    double woodySlope, woodyOffset;
    double woodyFloor;
};

constexpr ClimateRow kClimateRows[4] = {
    {12.8, -70.0, 7.4, 11.2, 18.4, -150.5, 7.5, 12.5, 50.0},
    {14.0, -100.0, 8.3, -10.3, 19.6, -187.7, 8.2, -5.0, 60.0},
    {15.5, -137.5, 9.8, -42.7, 22.0, -245.2, 8.9, -22.5, 70.0},
    {17.4, -185.0, 12.2, -93.5, 24.3, -305.2, 9.8, -45.0, 80.0},
};

// The day's live fuel rules over one state block. A climate class outside
// 1..4 has no row: green targets and woody values are then 0, and curing
// values fall back to the herbaceous moisture held at that point.
class LiveStep
{
public:
    // Yesterday's herb moisture is copied because the run overwrites m_dMCHerb, so an object
    // serves one day.
    LiveStep(RatingState& s, const RatingState::DayInputs& in)
        : m_s(s), m_in(in), m_yesterdayHerb(s.m_dMCHerb),
          m_row(s.m_nClimateClass >= 1 && s.m_nClimateClass <= 4
                    ? &kClimateRows[s.m_nClimateClass - 1]
                    : nullptr)
    {
    }

    void RunStageModel();
    void RunSeasonModel();

private:
    void UpdateX1000();
    double GreenTarget() const
    {
        return m_row ? m_row->greenSlope * m_s.m_dX1000 + m_row->greenOffset : 0.0;
    }
    double PerennialCuring() const
    {
        return m_row ? m_row->perennialSlope * m_s.m_dX1000 + m_row->perennialOffset
                     : m_s.m_dMCHerb;
    }
    double AnnualCuring() const
    {
        return m_row ? m_row->annualSlope * m_s.m_dX1000 + m_row->annualOffset : m_s.m_dMCHerb;
    }
    // In stages 3 to 5 the green target also falls back to the held value.
    double GreenValue() const { return m_row ? GreenTarget() : m_s.m_dMCHerb; }
    double WoodyTarget() const
    {
        return m_row ? m_row->woodySlope * m_s.m_dMC1000 + m_row->woodyOffset : 0.0;
    }
    double WoodyFloor() const { return m_row ? m_row->woodyFloor : 0.0; }
    bool Annual() const { return m_s.m_nHerbAnnual != 0; }
    void FrostCheck();
    void CureSeason3(double g);

    RatingState& m_s;
    const RatingState::DayInputs& m_in;
    const double m_yesterdayHerb;
    const ClimateRow* m_row;
};

// Starts from m_dPrevX1000, not from the running m_dX1000, so a second call on the same day gives
// the same result instead of adding the change twice. The stage chain relies on this.
void LiveStep::UpdateX1000()
{
    RatingState& s = m_s;
    const double change = s.m_dMC1000 - s.m_dPrevMC1000;
    // Drying, or any change ending above 25, counts in full; wetting to 20 counts 0.033 * 20 +
    // 0.167 = 0.827 of the change.
    double f = (s.m_dMC1000 > 25.0 || change <= 0.0) ? 1.0 : 0.033 * s.m_dMC1000 + 0.167;
    if (m_in.maxTF > -999 && m_in.minTF > -999 && (m_in.maxTF + m_in.minTF) / 2.0 <= 50.0)
        f *= 0.6;
    s.m_dX1000 = std::max(s.m_dPrevX1000 + f * change, 2.0);
}

// Cold nights count only in the frost window: on or after the freeze date,
// or before the green-up date.
void LiveStep::FrostCheck()
{
    RatingState& s = m_s;
    const int day = m_in.julianDay;
    if (!(day >= s.m_nFreezeJulian || day < s.m_nGreenJulian) || m_in.minTF <= -999)
        return;
    // A night at 25 or below ends growth at once, while a lighter frost adds to a count that
    // milder nights do not reset.
    if (m_in.minTF <= 25) {
        s.m_nStage = 6;
    } else if (m_in.minTF <= 32) {
        ++s.m_nFrostDays;
        if (s.m_nFrostDays > 4)
            s.m_nStage = 6;
    }
}

void LiveStep::RunStageModel()
{
    RatingState& s = m_s;
    const int day = m_in.julianDay;

    int stage = s.m_nPrevStage;
    if (stage < 1 || stage > 6 || ((stage == 5 || stage == 6) && m_in.year > s.m_nLastYear))
        stage = 1;
    if (m_in.year != s.m_nLastYear)
        s.m_nGreenUpDone = 0;
    s.m_nStage = stage;

    if (m_in.freezeToday != 0) {
        s.m_nStage = 6;
    } else {
        // The stage tests are separate ifs in rising order, so one day can run on through several
        // stages, each overwriting the values of the one before.
        if (s.m_nStage == 1) {
            if (m_in.greenupToday == 0 && day < s.m_nGreenJulian) {
                s.m_dMCHerb = s.m_dMC1;
                s.m_dGreenUpPct = 0.0;
                s.m_dX1000 = s.m_dMC1000;
            } else {
                s.m_nStage = 2;
                s.m_nGreenUpDays = 0;
                s.m_nGreenStartJulian = m_in.greenupToday != 0 ? day : s.m_nGreenJulian;
                s.m_dPrevX1000 = s.m_dMC1000;
                s.m_nFrostDays = 0;
            }
        }

        if (s.m_nStage == 2) {
            s.m_nGreenUpDone = 1;
            ++s.m_nGreenUpDays;
            UpdateX1000();
            // Green-up takes 7 days per climate class. In class 2 with X1000 = 20 and a 1-hr
            // moisture of 10 the target is 180, so day 7 of 14 gives 50 percent and 10 + 170 * 0.5
            // = 95.
            s.m_dGreenUpPct = s.m_nGreenUpDays * 100.0 / (7.0 * s.m_nClimateClass);
            const double target = std::min(GreenTarget(), 250.0);
            s.m_dMCHerb = s.m_dMC1 + (target - s.m_dMC1) * s.m_dGreenUpPct / 100.0;
            if (s.m_dGreenUpPct >= 100.0)
                s.m_nStage = s.m_dMCHerb < 120.0 ? 4 : 3;
        }

        if (s.m_nStage == 3) {
            UpdateX1000();
            s.m_dGreenUpPct = 100.0;
            // An annual can hold or fall from yesterday's value but not rise, whereas a perennial
            // follows X1000 back up.
            double herb = GreenValue();
            if (Annual())
                herb = std::min(herb, m_yesterdayHerb);
            s.m_dMCHerb = std::min(herb, 250.0);
            // Below 120 the curing line takes over the same day: a class 2 perennial at X1000 = 15
            // gets 110 here, then 8.3 * 15 - 10.3 = 114.2 in stage 4.
            if (s.m_dMCHerb < 120.0)
                s.m_nStage = 4;
            FrostCheck();
        }

        if (s.m_nStage == 4) {
            UpdateX1000();
            s.m_dGreenUpPct = 100.0;
            const double herb = Annual() ? std::min(AnnualCuring(), m_yesterdayHerb)
                                         : PerennialCuring();
            s.m_dMCHerb = std::clamp(herb, 30.0, 150.0);
            // The exact comparison works because clamp returns the bound itself.
            if (s.m_dMCHerb == 30.0)
                s.m_nStage = 5;
            FrostCheck();
        }

        if (s.m_nStage == 5) {
            UpdateX1000();
            s.m_dGreenUpPct = 0.0;
            s.m_dMCHerb = Annual() ? s.m_dMC1 : std::clamp(PerennialCuring(), 30.0, 150.0);
            FrostCheck();
        }
    }

    // Placed after the chain so that a frost found above takes effect today.
    if (s.m_nStage == 6) {
        s.m_dX1000 = s.m_dMC1000;
        s.m_nFrostDays = 0;
        s.m_dGreenUpPct = 0.0;
        s.m_dMCHerb = s.m_dMC1;
        if (day <= s.m_nGreenJulian)
            s.m_nStage = 1;
    }

    s.m_dMCHerb = std::max(s.m_dMCHerb, s.m_dMC1);

    // Woody moisture, decided after the herbs of the day.
    const double floor = WoodyFloor();
    const double target = WoodyTarget();
    double woody;
    // A dormancy date above 0 also forces stage 6, from which the next day starts; today's herb
    // value stays as computed.
    if (s.m_nShrubDormantJulian > 0 && day >= s.m_nShrubDormantJulian) {
        s.m_nStage = 6;
        woody = floor;
    } else if (s.m_nStage == 1 || s.m_nStage == 6) {
        woody = floor;
    } else {
        woody = std::min(target, 200.0);
    }
    // Woody moisture climbs from floor to target with the herb percentage: class 2 at M = 20 and
    // 50 percent gives 60 + (159 - 60) * 0.5 = 109.5.
    if (s.m_nStage == 2 && day <= s.m_nGreenJulian + 7 * s.m_nClimateClass)
        woody = floor + (target - floor) * s.m_dGreenUpPct / 100.0;
    s.m_dMCWood = std::min(std::max(floor, woody), 200.0);
}

void LiveStep::CureSeason3(double g)
{
    RatingState& s = m_s;
    UpdateX1000();
    if (Annual())
        s.m_dMCHerb = std::max(s.m_dMC1, std::min(g * AnnualCuring(), m_yesterdayHerb));
    else
        s.m_dMCHerb = std::clamp(g * PerennialCuring(), 30.0, 150.0);
}

void LiveStep::RunSeasonModel()
{
    RatingState& s = m_s;
    const int season = s.m_nSeason;
    const double g = s.m_nHerbGreen / 20.0;

    if (season == 1) {
        s.m_dMCHerb = s.m_dMC1;
        s.m_dX1000 = s.m_dMC1000;
    } else if (season == 2 || (season == 3 && m_yesterdayHerb >= 120.0)) {
        // Entering growth from season 1 or 4, or stepping back from 3 to 2, restarts X1000 at
        // today's 1000-hr moisture.
        const int prev = s.m_nPrevSeason;
        if (prev == 1 || prev == 4 || (prev == 3 && season == 2))
            s.m_dX1000 = s.m_dPrevX1000 = s.m_dMC1000;
        UpdateX1000();
        const double target = std::min(GreenTarget(), 250.0);
        s.m_dMCHerb = s.m_dMC1 + (std::max(s.m_dMC1, target) - s.m_dMC1) * g;
        // Season 3 keeps the green line until its result drops below 120, then the value is redone
        // by the curing rule.
        if (season == 3 && s.m_dMCHerb < 120.0)
            CureSeason3(g);
    } else if (season == 3) {
        CureSeason3(g);
    } else if (season == 4) {
        UpdateX1000();
        if (Annual()) {
            s.m_dMCHerb = std::min(30.0, s.m_dMC1);
        } else {
            // A product below 30, as with greenness 0, gives way to the 1-hr moisture.
            const double v = g * PerennialCuring();
            s.m_dMCHerb = std::min(v < 30.0 ? s.m_dMC1 : v, 150.0);
        }
    }

    const double floor = WoodyFloor();
    if (season == 1) {
        s.m_dMCWood = floor;
    } else {
        const double woody = floor + (WoodyTarget() - floor) * s.m_nWoodyGreen / 20.0;
        s.m_dMCWood = std::min(std::max(woody, floor), 200.0);
    }
}

}  // namespace

void RatingState::CalcLiveMoisture(const DayInputs& in)
{
    LiveStep step(*this, in);
    // Other versions, and version 88 with a negative season, leave the live values as they were.
    if (m_nVersion == 78 || (m_nVersion == 88 && m_nSeason == 0))
        step.RunStageModel();
    else if (m_nVersion == 88 && m_nSeason > 0)
        step.RunSeasonModel();
}
