#include "DeadFuelMoisture.h"

#include "BatchMath.h"
#include "ScalarMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>

// Four-lane vectors are only passed inside the functions built for wide vectors.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

const double kRadiationScale = 94.743;
const double kLnSaturated = 4.60517;  // -ln(1 - 0.99)
const double kMaxFreeWater = 0.0714285;
const double kFreeWaterLimit = 0.285714;

// Sorption isotherm coefficients at a temperature (C). Forced inline: with
// wide vectors a call would cross the vector ABI of the AVX2 functions.
template <class T>
[[gnu::always_inline]] inline T IsothermA(const T& t)
{
    return 0.4657 + 0.003578 * t;
}

template <class T>
[[gnu::always_inline]] inline T IsothermB(const T& t)
{
    return 0.1617 - 0.001419 * t;
}

// One explicit sweep over the interior nodes: each new value is its west,
// east and own old values weighted by the blocks w[0..n), w[n..2n), w[2n..3n).
// N is the node count when known at compile time (else 0), L the vector width.
template <int N, int L>
[[gnu::always_inline]] inline void SweepNodes(const double* __restrict weights,
                                              double* __restrict values,
                                              double* __restrict scratch, int count)
{
    const int n = N > 0 ? N : count;
    const double* const west = weights;
    const double* const east = weights + n;
    const double* const own = weights + 2 * n;
    if constexpr (N == 11) {
        // Nodes 1 .. 8 a vector at a time, then node 9; all read the old values.
        using batchmath::Load;
        batchmath::Vec<L> next[8 / L];
        for (int k = 0; k < 8 / L; ++k) {
            const int i = 1 + L * k;
            next[k] = Load<L>(west + i) * Load<L>(values + i - 1) +
                      Load<L>(east + i) * Load<L>(values + i + 1) +
                      Load<L>(own + i) * Load<L>(values + i);
        }
        const double last = west[9] * values[8] + east[9] * values[10] + own[9] * values[9];
        for (int k = 0; k < 8 / L; ++k)
            batchmath::Store<L>(values + 1 + L * k, next[k]);
        values[9] = last;
    } else {
        for (int i = 1; i < n - 1; ++i)
            scratch[i] = west[i] * values[i - 1] + east[i] * values[i + 1] + own[i] * values[i];
        for (int i = 1; i < n - 1; ++i)
            values[i] = scratch[i];
    }
}

// A double or a vector with every lane x.
template <class T>
[[gnu::always_inline]] inline T Splat(double x)
{
    return T{} + x;
}

// Limits applied to doubles and vectors alike, as std::min(high, x) and
// std::clamp(x, 0, high) do. Forced inline, as the vector helpers are.
struct AtMost
{
    double high;
    template <class T>
    [[gnu::always_inline]] T operator()(const T& x) const
    {
        return x < high ? x : Splat<T>(high);
    }
};

struct ZeroTo
{
    double high;
    template <class T>
    [[gnu::always_inline]] T operator()(const T& x) const
    {
        return x < 0.0 ? Splat<T>(0.0) : (high < x ? Splat<T>(high) : x);
    }
};

// values[i] = f(values[i]) over the interior nodes; f takes doubles and vectors.
template <int N, int L, class F>
[[gnu::always_inline]] inline void MapInterior(double* values, int count, F f)
{
    if constexpr (N == 11) {
        for (int i = 1; i < 9; i += L)
            batchmath::Store<L>(values + i, f(batchmath::Load<L>(values + i)));
        values[9] = f(values[9]);
    } else {
        for (int i = 1; i < count - 1; ++i)
            values[i] = f(values[i]);
    }
}

// The largest of count values (not NaN).
template <int N, int L>
[[gnu::always_inline]] inline double Largest(const double* values, int count)
{
    if constexpr (N == 11) {
        // Vectors where the sweeps stored them (nodes 1 .. 8), so that the loads
        // are served from those stores; the surface node on its own.
        batchmath::Vec<L> top = batchmath::Load<L>(values + 1);
        for (int i = 1 + L; i < 9; i += L) {
            const batchmath::Vec<L> v = batchmath::Load<L>(values + i);
            top = top < v ? v : top;
        }
        double largest = std::max(values[0], std::max(values[9], values[10]));
        for (int l = 0; l < L; ++l)
            largest = std::max(largest, top[l]);
        return largest;
    } else {
        double largest = values[0];
        for (int i = 1; i < count; ++i)
            largest = std::max(largest, values[i]);
        return largest;
    }
}

// Whether the interior values are all +0.0, tested on their bits.
template <int N, int L>
[[gnu::always_inline]] inline bool InteriorZero(const double* values, int count)
{
    if constexpr (N == 11) {
        batchmath::Bits<L> bits = (batchmath::Bits<L>)batchmath::Load<L>(values + 1);
        for (int i = 1 + L; i < 9; i += L)
            bits |= (batchmath::Bits<L>)batchmath::Load<L>(values + i);
        uint64_t any;
        std::memcpy(&any, values + 9, sizeof any);
        for (int l = 0; l < L; ++l)
            any |= bits[l];
        return any == 0;
    } else {
        uint64_t any = 0;
        for (int i = 1; i < count - 1; ++i) {
            uint64_t b;
            std::memcpy(&b, values + i, sizeof b);
            any |= b;
        }
        return any == 0;
    }
}

// The surface's pressure term at tfk kelvin; at and above 338.76 K the power
// of a negative base has no value, and the term stays at its floor there.
double PressureTerm(double tfk)
{
    return 1.77e-6 * std::exp(2.1237 * std::log(std::max(0.0, 338.76 - tfk))) + 0.00439;
}

// A count rounded up to whole vectors.
int PaddedCount(int n)
{
    return (n + batchmath::kMaxLanes - 1) / batchmath::kMaxLanes * batchmath::kMaxLanes;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

DeadFuelMoisture::DeadFuelMoisture(double radius, const std::string& name)
{
    SetStickParameters(radius, name);
}

DeadFuelMoisture::~DeadFuelMoisture() = default;

void DeadFuelMoisture::SetStickParameters(double radius, const std::string& name)
{
    Reset();
    m_name = name;
    m_radius = radius;
    m_length = 41.0;
    m_density = 0.4;
    m_diffusivitySteps = static_cast<int>(2.496 / std::pow(radius, 1.3) + 4.777);
    m_heatTransferRate = 0.0526 / std::pow(radius, 2.5) + 0.2195;
    m_nodeCount = static_cast<int>(0.1746 / radius + 10.727);
    if (m_nodeCount % 2 == 0)
        ++m_nodeCount;
    m_rainRunoffFactor = 0.1056 / std::pow(radius, 2.2) + 0.02822;
    m_adsorptionRate = 0.006126 / std::pow(radius, 2.6) + 0.06;
    m_desorptionRate = 0.06;
    m_moistureSteps = static_cast<int>(26.865 / std::pow(radius, 1.4) + 9.8202);
    m_maxMoisture = 0.6;
    BuildStickNodes();
}

void DeadFuelMoisture::BuildStickNodes()
{
    const int n = m_nodeCount;
    const double r = m_radius;
    m_nodeSpacing = r / (n - 1);
    m_poreCapacity = 1.0 / m_density - 0.6535947712418301;

    m_nodeTemperature.assign(n, 20.0);
    m_nodeSaturation.assign(n, 0.0);
    m_nodeDiffusivity.assign(n, 0.0);
    m_nodeMoisture.assign(n, 0.5 * m_maxMoisture);
    m_nodeRadius.assign(n, 0.0);
    m_nodeVolume.assign(n, 0.0);

    const double half = 0.5 * m_nodeSpacing;
    const double r2 = r * r;
    for (int i = 0; i < n - 1; ++i)
        m_nodeRadius[i] = r - i * m_nodeSpacing;
    m_nodeRadius[n - 1] = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        const double outer = i == 0 ? r : m_nodeRadius[i] + half;
        const double inner = m_nodeRadius[i] - half;
        m_nodeVolume[i] = (outer * outer - inner * inner) / r2;
    }
    m_nodeVolume[n - 1] = half * half / r2;

    m_prevMoisture.assign(n, 0.0);
    m_prevSaturation.assign(n, 0.0);
    m_prevTemperature.assign(n, 0.0);
    m_radiusX8.assign(n, 0.0);
    m_diffusivityRadius.assign(n, 0.0);
    m_liquidConductance.assign(n, 0.0);
    m_storage.clear();  // the step weights follow the new nodes
    m_weightStep = -1;

    SetInitialState(0, 0, 0, 0, 0, 0, 20.0, 0.2, 0.0, 0.0, 20.0, 0.2, 0.5 * m_maxMoisture, 0.0218);

    m_massTransferRate = 0.622 * m_heatTransferRate * std::pow(1.206896551724138, 0.667);
    m_vaporTransferFactor = m_massTransferRate / (0.24 * m_density * r);
    m_evaporationFactor = 0.6968822573763348 / (16.0 * r * r * m_length * m_density);
    m_liquidFactor = 72.8 / (m_density * 0.0023 * kFreeWaterLimit);
}

void DeadFuelMoisture::SetInitialState(int, int, int, int, int, int, double airTemp,
                                       double airHumidity, double solarRadiation,
                                       double cumulativeRain, double stickTemp,
                                       double stickHumidity, double stickMoisture, double pressure)
{
    m_prevAirTemp = m_airTemp = airTemp;
    m_prevHumidity = m_humidity = airHumidity;
    m_prevRadiation = m_radiation = solarRadiation / kRadiationScale;
    m_prevPressure = m_pressure = pressure;
    m_cumulativeRain = cumulativeRain;
    m_periodRain = 0.0;
    m_surfaceHumidity = std::min(0.99, stickHumidity);
    m_saturationMoisture = stickMoisture + 0.1;
    std::fill(m_nodeTemperature.begin(), m_nodeTemperature.end(), stickTemp);
    std::fill(m_nodeMoisture.begin(), m_nodeMoisture.end(), stickMoisture);
    std::fill(m_nodeSaturation.begin(), m_nodeSaturation.end(), 0.0);
    CalcDiffusivity(pressure);
}

void DeadFuelMoisture::Reset()
{
    m_name.clear();
    m_radius = m_length = m_density = 0;
    m_diffusivitySteps = 0;
    m_heatTransferRate = 0;
    m_nodeCount = 0;
    m_rainRunoffFactor = m_adsorptionRate = m_desorptionRate = 0;
    m_moistureSteps = 0;
    m_maxMoisture = 0;
    m_nodeSpacing = m_poreCapacity = m_massTransferRate = 0;
    m_vaporTransferFactor = m_evaporationFactor = m_liquidFactor = 0;
    m_nodeRadius.clear();
    m_nodeVolume.clear();
    m_nodeTemperature.clear();
    m_nodeMoisture.clear();
    m_nodeSaturation.clear();
    m_nodeDiffusivity.clear();
    m_prevAirTemp = m_airTemp = 0;
    m_prevHumidity = m_humidity = 0;
    m_prevRadiation = m_radiation = 0;
    m_prevPressure = m_pressure = 0;
    m_cumulativeRain = m_periodRain = 0;
    m_surfaceHumidity = m_saturationMoisture = 0;
    m_updateCount = 0;
}

template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::CalcDiffusivityLanes(double pressure)
{
    using Vec = batchmath::Vec<L>;
    using batchmath::Broadcast;
    using batchmath::Load;
    using batchmath::Store;
    const double rho = m_density;
    const double hs = m_surfaceHumidity;
    const double invRho = 1.0 / rho;
    // The vapour term (p1 e1 dd, see below) is one exponential per node:
    // p1 = (tk / 273.2)^1.75 (0.0242 / p) 792, e1 = 2.39e-5 exp(20.58 - 5205 / tk),
    // dd = (1 - h) L^(1 - a) / (a b) with L = -ln(1 - h).
    const double vapour = 0.288 * (0.0242 / pressure) * 792.0 * 2.39e-5 / (1.987 * rho);
    const bool dryUsable = hs < 1.0;
    const Vec dryScale = Broadcast<L>(dryUsable ? vapour * (1.0 - hs) : 0.0);
    // The last step's surface equilibrium has usually just taken this logarithm.
    const double logL = !dryUsable            ? 0.0
                        : hs == m_logHumidity ? m_logLnDryness
                                              : scalarmath::LogMinusLog(1.0 - hs, hs);
    const Vec dryLogL = Broadcast<L>(logL);
    const Vec wetScale = Broadcast<L>(vapour * (1.0 - 0.99));
    static const double kWetLogL = std::log(kLnSaturated);
    const Vec wetLogL = Broadcast<L>(kWetLogL);
    const Vec saturation = Broadcast<L>(m_saturationMoisture);
    const Vec zero = Broadcast<L>(0.0);

    // The nodes a vector at a time; the last vector ends at the centre and may
    // overlap the one before it, whose nodes it works out again alike.
    const int n = m_nodeCount;
    const double* const nodeT = m_nodeTemperature.data();
    const double* const nodeW = m_nodeMoisture.data();
    double* const out = m_nodeDiffusivity.data();
    // Forced inline, as the vector helpers are.
    auto nodes = [&](const Vec& t, Vec w) __attribute__((always_inline)) {
        w = saturation < w ? saturation : w;  // above saturation: saturation
        const Vec wetting = batchmath::Exp<L>(-14.0 * w);
        const Vec tk = t + 273.2;
        const Vec invTk = 1.0 / tk;
        const Vec a = IsothermA(t);
        const Vec b = IsothermB(t);
        const auto dry = w < saturation;
        const Vec bound = batchmath::Exp<L>(
            -(5040.0 * wetting + 13550.0 - 10.22 * tk -
              (2.67e-7 * tk * tk + 0.002374 * tk + 7.22) * tk) *
            (invTk * (1.0 / (1.2 * 1.987))));
        const Vec vapourExp =
            batchmath::Exp<L>(20.58 - 5205.0 * invTk + (1.0 - a) * (dry ? dryLogL : wetLogL));
        const auto degenerate = (a == 1.0) | (a == 0.0) | (b == 0.0);
        const Vec scale = degenerate ? zero : (dry ? dryScale : wetScale);
        // With v = w / (1.3 - 0.64 w): sv = (v + 0.685) / (1 / rho + v) and
        // v / (v + 0.685), each written over the one denominator of v.
        const Vec below = 1.3 - 0.64 * w;
        const Vec above = w + 0.685 * below;
        const Vec sv = above / (invRho * below + w);
        const Vec bulk = (1.0 - batchmath::Sqrt<L>(1.0 - sv)) * sv * (2.0 * above - w);
        // (tk / 273.2)^1.75 = r sqrt(r sqrt(r)).
        const Vec r = tk * (1.0 / 273.2);
        const Vec e = r * batchmath::Sqrt<L>(r * batchmath::Sqrt<L>(r)) * vapourExp;
        // d = bound 354.6 above / bulk, plus the vapour's scale (1 - sv) e / (a b tk).
        const Vec liquid = bound * 354.6 * above;
        const Vec ab = a * b;
        const Vec vapour = scale * (1.0 - sv) * e * invTk;
        const auto withVapour = scale != 0.0;
        return (withVapour ? liquid * ab + vapour * bulk : liquid) /
               (withVapour ? bulk * ab : bulk);
    };
    if (n < L) {
        Vec t{}, w{};
        for (int l = 0; l < L; ++l) {
            const int node = std::min(l, n - 1);
            t[l] = nodeT[node];
            w[l] = nodeW[node];
        }
        const Vec diffusivity = nodes(t, w);
        for (int l = 0; l < n; ++l)
            out[l] = diffusivity[l];
        return;
    }
    for (int i = 0;; i += L) {
        const int at = std::min(i, n - L);
        Store<L>(out + at, nodes(Load<L>(nodeT + at), Load<L>(nodeW + at)));
        if (at == n - L)
            break;
    }
}

int64_t DeadFuelMoisture::CalendarSeconds(int16_t year, int16_t month, int16_t day, int16_t hour,
                                          int16_t minute, int16_t second, int& dayOfYear)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Whole years since 1970: 365 days each and the leap days among them.
    int64_t total = 0;
    if (year > 1970) {
        auto leapDays = [](int64_t y) { return y / 4 - y / 100 + y / 400; };
        total = 86400LL * (365LL * (year - 1970) + leapDays(year - 1) - leapDays(1969));
    }
    int days = 0;
    for (int m = 1; m < month && m <= 12; ++m) {
        days += kDays[m - 1];
        if (m == 2 && IsLeapYear(year))
            ++days;
    }
    total += 86400LL * days;
    dayOfYear = days + day - 1;
    return total + (day - 1) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

bool DeadFuelMoisture::update(int year, int month, int day, int hour, int minute, int second,
                              double airTemp, double airHumidity, double solarRadiation,
                              double rain, double pressure, bool rainIsPeriodAmount)
{
    DeadFuelMoisture* self = this;
    bool accepted = false;
    UpdateTogether(&self, &accepted, 1, year, month, day, hour, minute, second, airTemp,
                   airHumidity, solarRadiation, rain, pressure, rainIsPeriodAmount);
    return accepted;
}

void DeadFuelMoisture::UpdateTogether(DeadFuelMoisture* const* sticks, bool* accepted, int count,
                                      int year, int month, int day, int hour, int minute,
                                      int second, double airTemp, double airHumidity,
                                      double solarRadiation, double rain, double pressure,
                                      bool rainIsPeriodAmount)
{
    StepRun runs[kMaxTogether];
    for (int from = 0; from < count; from += kMaxTogether) {
        const int n = std::min(kMaxTogether, count - from);
        for (int k = 0; k < n; ++k) {
            runs[k] = StepRun{};
            accepted[from + k] = sticks[from + k]->BeginUpdate(
                year, month, day, hour, minute, second, airTemp, airHumidity, solarRadiation,
                rain, pressure, rainIsPeriodAmount, runs[k]);
        }
        RunTogether(sticks + from, runs, n);
    }
}

bool DeadFuelMoisture::BeginUpdate(int year, int month, int day, int hour, int minute,
                                   int second, double airTemp, double airHumidity,
                                   double solarRadiation, double rain, double pressure,
                                   bool rainIsPeriodAmount, StepRun& run)
{
    int dayOfYear = 0;
    const int64_t seconds =
        CalendarSeconds(static_cast<int16_t>(year), static_cast<int16_t>(month),
                        static_cast<int16_t>(day), static_cast<int16_t>(hour),
                        static_cast<int16_t>(minute), static_cast<int16_t>(second), dayOfYear);
    const double et =
        m_updateCount == 0 ? 1.0 : static_cast<double>(seconds - m_lastSeconds) / 3600.0;
    m_lastSeconds = seconds;
    const int n = ++m_updateCount;

    const char* const prefix = "DeadFuelMoisture::update() ";
    if (et < 2.7e-6) {
        std::cerr << prefix << n << " has a regressive elapsed time of " << et << " hours.\n";
        return false;
    }
    if (!rainIsPeriodAmount && rain < m_cumulativeRain) {
        std::cerr << prefix << n << " has a regressive cumulative rainfall amount of " << rain
                  << " cm.\n";
        m_cumulativeRain = rain;
        return false;
    }
    if (airHumidity < 0.001 || airHumidity > 1.0) {
        std::cerr << prefix << n << " has a an out-of-range relative humidity of  " << airHumidity
                  << " g/g.\n";
        return false;
    }
    if (airTemp < -60.0 || airTemp > 60.0) {
        std::cerr << prefix << n << " has a an out-of-range air temperature of  " << airTemp
                  << " oC.\n";
        return false;
    }
    if (solarRadiation < 0.0)
        solarRadiation = 0.0;
    if (solarRadiation > 2000.0) {
        std::cerr << prefix << n << " has a an out-of-range solar insolation of  " << solarRadiation
                  << " W/m2.\n";
        return false;
    }

    m_prevAirTemp = m_airTemp;
    m_prevHumidity = m_humidity;
    m_prevRadiation = m_radiation;
    m_prevPressure = m_pressure;
    m_airTemp = airTemp;
    m_humidity = airHumidity;
    m_radiation = solarRadiation / kRadiationScale;
    m_pressure = pressure;
    m_periodRain = rainIsPeriodAmount ? rain : rain - m_cumulativeRain;
    m_cumulativeRain = rain;

    const double mt = et / m_moistureSteps;
    const double dt = et / m_diffusivitySteps;
    const double rr = m_periodRain / (et * 3.141592654);
    double gr = (1.0 - std::exp(-100.0 * rr)) * mt * m_rainRunoffFactor;
    if (m_humidity < m_prevHumidity)
        gr *= 0.15;

    SetStepWeights(mt);
    // The first step time is used twice: mt, mt, 2 mt, 3 mt, ... The weather of
    // every step depends on the time alone, so it is worked out ahead of the steps.
    // The count is the first i >= 2 with i mt > et, found from the quotient.
    int steps = std::max(2, static_cast<int>(et / mt));
    while (steps > 2 && (steps - 1) * mt > et)
        --steps;
    while (steps * mt <= et)
        ++steps;
    if (mt > et)
        steps = 0;
    ReserveStepWeather(steps);
    run.steps = steps;
    run.mt = mt;
    run.et = et;
    run.gr = gr;
    run.dt = dt;
    return true;
}

template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::StartRun(StepRun& run)
{
    run.weather = Weather();
    run.td = run.dt;
    SetStepWeatherLanes<L>(0, L, run.mt, run.et);
    const int n = m_nodeCount;
    run.hottest = -INFINITY;
    for (const double x : m_nodeTemperature)
        run.hottest = x <= run.hottest ? run.hottest : x;  // NaN stays
    run.interiorDry = InteriorZero<0, L>(m_nodeSaturation.data(), n);
}

// The first half of a step: the weather a vector of steps ahead, so that its
// work overlaps the steps' chain of dependent values, and the surface.
template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::SurfaceStep(StepRun& run)
{
    const int i = run.next;
    if (i % L == 0 && i + L < run.steps)
        SetStepWeatherLanes<L>(i + L, i + 2 * L, run.mt, run.et);
    Surface(run.weather, i, run.mt, run.gr, run.ps, run.unchanged);
}

// The second half: the nodes inside, and the diffusivity when its time has come.
template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::FinishStep(StepRun& run)
{
    const int i = run.next;
    if (m_nodeCount == 11)
        StepNodes<11, L>(run, i);
    else
        StepNodes<0, L>(run, i);
    const double tt = (i == 0 ? 1 : i) * run.mt;
    if (0.5 * run.mt > run.td - tt) {
        CalcDiffusivityLanes<L>(run.weather.pb[i]);
        SetMoistureWeightsLanes<L>();
        run.td += run.dt;
    }
    run.next = i + 1;
}

// The steps of the sticks' updates. Each stick's chain of dependent values is
// long and its own: the stick with the most steps runs with the others beside
// it, one at a time, the halves of their steps interleaved so that the
// processor works on both chains at once. Every stick's arithmetic is as it
// is alone.
template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::RunTogetherLanes(
    DeadFuelMoisture* const* sticks, StepRun* runs, int count)
{
    int primary = -1;
    for (int k = 0; k < count; ++k) {
        if (runs[k].steps <= 0)
            continue;
        sticks[k]->StartRun<L>(runs[k]);
        if (primary < 0 || runs[k].steps > runs[primary].steps)
            primary = k;
    }
    if (primary < 0)
        return;
    DeadFuelMoisture* const a = sticks[primary];
    StepRun& ra = runs[primary];
    int other = 0;
    for (;;) {
        while (other < count && (other == primary || runs[other].next >= runs[other].steps))
            ++other;
        const bool first = ra.next < ra.steps;
        if (other < count && first) {
            DeadFuelMoisture* const b = sticks[other];
            StepRun& rb = runs[other];
            a->SurfaceStep<L>(ra);
            b->SurfaceStep<L>(rb);
            a->FinishStep<L>(ra);
            b->FinishStep<L>(rb);
        } else if (first || other < count) {
            DeadFuelMoisture* const s = first ? a : sticks[other];
            StepRun& rs = first ? ra : runs[other];
            s->SurfaceStep<L>(rs);
            s->FinishStep<L>(rs);
        } else {
            break;
        }
    }
}

void DeadFuelMoisture::SetStepWeights(double mt)
{
    const int n = m_nodeCount;
    if (static_cast<int>(m_storage.size()) != n) {
        m_storage.assign(n, 0.0);
        m_heatWeights.assign(3 * n, 0.0);
        m_moistureWeights.assign(3 * n, 0.0);
        m_diffusivityRadius.assign(n, 0.0);
        m_radiusX8.assign(n, 0.0);
        m_weightStep = -1;
    }
    if (mt != m_weightStep) {
        // Every weight is scaled by the spacing h: conductance / h and h r / mt.
        const double h = m_nodeSpacing;
        const double storage = h * h / mt;
        for (int i = 0; i < n; ++i) {
            m_storage[i] = storage * m_nodeRadius[i];
            m_radiusX8[i] = 8.0 * m_nodeRadius[i];
        }
        for (int i = 1; i < n - 1; ++i) {
            const double cw = m_radiusX8[i - 1];
            const double ce = m_radiusX8[i + 1];
            const double ct = m_storage[i];
            const double inv = 1.0 / (cw + ce + ct);
            m_heatWeights[i] = cw * inv;
            m_heatWeights[n + i] = ce * inv;
            m_heatWeights[2 * n + i] = ct * inv;
        }
        m_weightStep = mt;
    }
    m_invHeatDark = 1.0 / (0.112467 + m_heatTransferRate);
    m_invHeatSun = 1.0 / (0.116171 + m_heatTransferRate);
    m_evaporativeCooling = m_massTransferRate * 0.000772 / 0.24 / 18.0;
    SetMoistureWeights();
}

void DeadFuelMoisture::SetMoistureWeights()
{
    SetMoistureWeightsLanes<2>();
}

template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::SetMoistureWeightsLanes()
{
    using batchmath::Load;
    using batchmath::Store;
    const int n = m_nodeCount;
    // With k = spacing x rate / d0, the surface value (weq k + w1) / (k + 1).
    const double d0 = m_nodeDiffusivity[0];
    const double desorption = m_nodeSpacing * m_desorptionRate;
    const double adsorption = m_nodeSpacing * m_adsorptionRate;
    const double desorptionInv = 1.0 / (desorption + d0);
    const double adsorptionInv = 1.0 / (adsorption + d0);
    m_desorbedShare = desorption * desorptionInv;
    m_desorbedKeep = d0 * desorptionInv;
    m_adsorbedShare = adsorption * adsorptionInv;
    m_adsorbedKeep = d0 * adsorptionInv;
    const double* __restrict const d = m_nodeDiffusivity.data();
    const double* __restrict const r = m_nodeRadius.data();
    const double* __restrict const storage = m_storage.data();
    double* __restrict const dr = m_diffusivityRadius.data();
    double* __restrict const weights = m_moistureWeights.data();
    // Whole vectors first, the rest one node at a time.
    int i = 0;
    for (; i + L <= n; i += L)
        Store<L>(dr + i, Load<L>(d + i) * Load<L>(r + i));
    for (; i < n; ++i)
        dr[i] = d[i] * r[i];
    for (i = 1; i + L <= n - 1; i += L) {
        const batchmath::Vec<L> cw = Load<L>(dr + i - 1);
        const batchmath::Vec<L> ce = Load<L>(dr + i + 1);
        const batchmath::Vec<L> ct = Load<L>(storage + i);
        const batchmath::Vec<L> inv = 1.0 / (cw + ce + ct);
        Store<L>(weights + i, cw * inv);
        Store<L>(weights + n + i, ce * inv);
        Store<L>(weights + 2 * n + i, ct * inv);
    }
    for (; i < n - 1; ++i) {
        const double cw = dr[i - 1];
        const double ce = dr[i + 1];
        const double ct = storage[i];
        const double inv = 1.0 / (cw + ce + ct);
        weights[i] = cw * inv;
        weights[n + i] = ce * inv;
        weights[2 * n + i] = ct * inv;
    }
}

template <int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::SetStepWeatherLanes(int from, int to,
                                                                         double mt, double et)
{
    using Vec = batchmath::Vec<L>;
    using batchmath::Broadcast;
    using batchmath::Load;
    using batchmath::Store;
    const StepWeather out = Weather();

    const double ta0 = m_prevAirTemp, taSpan = m_airTemp - m_prevAirTemp;
    const double ha0 = m_prevHumidity, haSpan = m_humidity - m_prevHumidity;
    const double pb0 = m_prevPressure, pbSpan = m_pressure - m_prevPressure;
    const double sr0 = m_prevRadiation, srSpan = m_radiation - m_prevRadiation;
    const Vec invHeatDark = Broadcast<L>(m_invHeatDark), invHeatSun = Broadcast<L>(m_invHeatSun);
    const double cooling = m_evaporativeCooling, heatRate = m_heatTransferRate;
    const double poreCapacity = m_poreCapacity;
    static const double kLogLnSaturated = std::log(kLnSaturated);
    const Vec one = Broadcast<L>(1.0), minSpan = Broadcast<L>(1e-6);
    // Step numbers of the lanes; the first step time is used twice.
    double numbers[L];
    for (int l = 0; l < L; ++l)
        numbers[l] = l;
    const Vec lanes = Load<L>(numbers);
    numbers[0] = 1.0;
    const Vec first = Load<L>(numbers);
    // Whole vectors of steps; the times past the last step repeat its weather.
    for (int i = from; i < to; i += L) {
        const Vec tt = (i == 0 ? first : lanes + i) * mt;
        Vec f = tt / et;
        f = f > 1.0 ? one : f;
        const Vec ta = ta0 + f * taSpan;
        const Vec ha = ha0 + f * haSpan;
        const Vec pb = pb0 + f * pbSpan;
        const Vec sr = sr0 + f * srSpan;
        const Vec tka = ta + 273.2;

        const auto dark = sr / 14.82052 < 1e-6;
        const Vec tsk = dark ? Broadcast<L>(276.2) : Broadcast<L>(279.2);
        const Vec hr = dark ? Broadcast<L>(0.112467) : Broadcast<L>(0.116171);
        const Vec q = dark ? Broadcast<L>(0.0) : sr;
        const Vec invHeat = dark ? invHeatDark : invHeatSun;

        // Surface temperature, corrected for evaporative cooling.
        const Vec tf = ta + (q - hr * (ta - tsk + 273.2)) * invHeat;
        const Vec qv = 13550.0 - 10.22 * (tf + 273.2);
        const Vec hw = cooling * qv;
        const Vec tf2 = tf - (tf - ta) * hw / (hw + hr + heatRate);
        const Vec tfk = tf2 + 273.2;
        const Vec a = IsothermA(tf2);
        const Vec b = IsothermB(tf2);
        const Vec saturation = b * batchmath::Exp<L>(a * kLogLnSaturated);
        const Vec room = poreCapacity - saturation;
        const Vec span = minSpan < room ? room : minSpan;
        const Vec esv = 2.39e-5 * batchmath::Exp<L>(20.58 - 5205.0 / tfk);
        // The air's vapour density; it is also the saturation density at the dew point.
        const Vec rwa = 2.39e-5 * batchmath::Exp<L>(20.58 - 5205.0 / tka) * ha;

        Store<L>(out.pb + i, pb);
        Store<L>(out.rwa + i, rwa);
        Store<L>(out.tf + i, tf);
        Store<L>(out.tf2 + i, tf2);
        Store<L>(out.tfk + i, tfk);
        Store<L>(out.qv + i, qv);
        Store<L>(out.a + i, a);
        Store<L>(out.b + i, b);
        Store<L>(out.saturation + i, saturation);
        Store<L>(out.span + i, span);
        Store<L>(out.invSpan + i, 1.0 / span);
        Store<L>(out.esv + i, esv);
        Store<L>(out.invEsv + i, 1.0 / esv);
        Store<L>(out.vapourGradient + i, pb * 0.000772 * (tka - tfk));
    }
}

void DeadFuelMoisture::ReserveStepWeather(int steps)
{
    // Whole vectors of the widest kind, and one more for the block ahead.
    if (m_weatherCapacity < PaddedCount(steps) + batchmath::kMaxLanes) {
        m_weatherCapacity = PaddedCount(steps + 2) + batchmath::kMaxLanes;
        m_stepWeather.assign(static_cast<size_t>(kWeatherFields) * m_weatherCapacity, 0.0);
    }
}

[[gnu::always_inline]] inline DeadFuelMoisture::StepWeather DeadFuelMoisture::Weather()
{
    static_assert(kWeatherFields == 14);
    double* const p = m_stepWeather.data();
    const int c = m_weatherCapacity;
    return {p,         p + c,     p + 2 * c,  p + 3 * c,  p + 4 * c,
            p + 5 * c, p + 6 * c, p + 7 * c,  p + 8 * c,  p + 9 * c,
            p + 10 * c, p + 11 * c, p + 12 * c, p + 13 * c};
}

// Wide vectors where the processor has them; both widths give the same doubles.
#if defined(__x86_64__) && defined(__GNUC__)
#define VANTREL_WIDE_VECTORS 1
__attribute__((target("avx2,fma"))) void DeadFuelMoisture::CalcDiffusivityWide(double pressure)
{
    CalcDiffusivityLanes<4>(pressure);
}

__attribute__((target("avx2,fma"))) void DeadFuelMoisture::RunTogetherWide(
    DeadFuelMoisture* const* sticks, StepRun* runs, int count)
{
    RunTogetherLanes<4>(sticks, runs, count);
}

static std::atomic<bool> g_wideAllowed{true};

static bool WideVectors()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide && g_wideAllowed.load(std::memory_order_relaxed);
}
#endif

void DeadFuelMoisture::AllowWideVectors(bool allow)
{
#ifdef VANTREL_WIDE_VECTORS
    g_wideAllowed.store(allow, std::memory_order_relaxed);
#else
    (void)allow;
#endif
}

void DeadFuelMoisture::CalcDiffusivity(double pressure)
{
#ifdef VANTREL_WIDE_VECTORS
    if (WideVectors()) {
        CalcDiffusivityWide(pressure);
        return;
    }
#endif
    CalcDiffusivityLanes<2>(pressure);
}

void DeadFuelMoisture::RunTogether(DeadFuelMoisture* const* sticks, StepRun* runs, int count)
{
#ifdef VANTREL_WIDE_VECTORS
    if (WideVectors()) {
        RunTogetherWide(sticks, runs, count);
        return;
    }
#endif
    RunTogetherLanes<2>(sticks, runs, count);
}

[[gnu::always_inline]] inline void DeadFuelMoisture::Surface(const StepWeather& e, int i,
                                                             double mt, double gr, double& psOut,
                                                             bool& unchangedOut)
{
    const double tf2 = e.tf2[i];
    m_nodeTemperature[0] = tf2;
    m_saturationMoisture = e.saturation[i];

    const double w0 = m_nodeMoisture[0];
    // Evaluated only where a case needs them.
    auto pressureTerm = [&] { return PressureTerm(e.tfk[i]); };
    auto surfaceDensity = [&] {
        const double qv = e.qv[i];
        return std::max(1e-6, qv / (qv + 5040.0 * std::exp(-14.0 * w0)) * e.vapourGradient[i] +
                                  e.rwa[i]);
    };
    // The dew point at or above the surface temperature: the air's vapour
    // density at least the surface's saturation density.
    auto dew = [&] { return e.rwa[i] >= e.esv[i]; };

    double wn;
    double sn;
    double ps = -1.0;
    bool unchanged = false;
    if (m_periodRain > 0.0) {
        wn = w0 + gr;
        m_nodeTemperature[0] = e.tf[i];
        m_surfaceHumidity = 0.99;
        sn = (wn - m_saturationMoisture) / e.span[i];
    } else if (w0 > m_saturationMoisture) {
        m_surfaceHumidity = 0.99;
        const double rwd = e.rwa[i], esv = e.esv[i];
        double ev = (esv - rwd) * m_vaporTransferFactor / e.pb[i];
        if (dew() && esv > rwd)
            ev = 0.0;
        wn = w0 - ev * 2.0 * mt;
        if (ev > 0.0) {
            ps = pressureTerm();
            wn -= m_evaporationFactor * mt / ps;
        }
        wn = std::min(m_maxMoisture, wn);
        sn = (wn - m_saturationMoisture) / e.span[i];
        unchanged = wn == w0;
    } else if (dew()) {
        const double rws = surfaceDensity();
        m_surfaceHumidity = std::min(0.99, rws / e.esv[i]);
        const double rwd = e.rwa[i];
        const double c = rws > rwd ? 0.0 : (rws - rwd) * m_vaporTransferFactor / e.pb[i];
        wn = w0 - c * 2.0 * mt;
        sn = (wn - m_saturationMoisture) / e.span[i];
    } else {
        // Surface in equilibrium with the humidity at its temperature. Only the
        // exponential of w0 and what follows it wait for the last step: the rest
        // is rearranged into terms of this step's weather.
        const double invEsv = e.invEsv[i];
        const double low = 1e-6 * invEsv;
        const double air = e.rwa[i] * invEsv;
        const double qs = e.qv[i] * (1.0 / 5040.0);
        const double gain = qs * e.vapourGradient[i] * invEsv;
        const double surface = gain / (qs + scalarmath::Exp(-14.0 * w0));
        const double hs = std::min(0.99, std::max(low, air + surface));
        m_surfaceHumidity = hs;
        static const double kLogLnHumid = std::log(-std::log(1.0 - 0.99));
        const double logL =
            hs == 0.99 ? kLogLnHumid
                       : scalarmath::LogMinusLog(std::min(1.0 - low, (1.0 - air) - surface), hs);
        m_logHumidity = hs;
        m_logLnDryness = logL;
        // weq = b L^a; the new surface value (weq k + w1) / (k + 1) for the
        // desorption and adsorption rates, chosen by w0 >= weq.
        const double b = e.b[i];
        const double power = scalarmath::Exp(e.a[i] * logL);
        const double w1 = m_nodeMoisture[1];
        const double desorbed = std::fma(power, b * m_desorbedShare, w1 * m_desorbedKeep);
        const double adsorbed = std::fma(power, b * m_adsorbedShare, w1 * m_adsorbedKeep);
        wn = w0 >= b * power ? desorbed : adsorbed;
        sn = 0.0;
    }
    m_nodeMoisture[0] = std::min(m_maxMoisture, wn);
    m_nodeSaturation[0] = std::max(0.0, sn);
    psOut = ps;
    unchangedOut = unchanged;
}

// Heat and water inside the stick: free water moves by liquid conductance,
// bound water by diffusion (both skipped when the surface is unchanged). N is
// the node count when known at compile time, else 0.
template <int N, int L>
[[gnu::always_inline]] inline void DeadFuelMoisture::StepNodes(StepRun& run, int step)
{
    const StepWeather& e = run.weather;
    double& ps = run.ps;
    const int n = N > 0 ? N : m_nodeCount;
    double* const t = m_nodeTemperature.data();
    SweepNodes<N, L>(m_heatWeights.data(), t, m_prevTemperature.data(), n);
    // New temperatures are weighted means of old ones: below the hottest node
    // so far, give or take rounding, which the bound's growth covers.
    run.hottest = (t[0] <= run.hottest ? run.hottest : t[0]) + 1e-12;
    if (!(run.hottest < 71.0 - 1e-9))
        MapInterior<N, L>(t, n, AtMost{71.0});
    t[n - 1] = t[n - 2];
    if (run.unchanged)
        return;
    double* const w = m_nodeMoisture.data();
    double* const s = m_nodeSaturation.data();
    const double saturation = m_saturationMoisture;
    const double span = e.span[step];
    const double invSpan = e.invSpan[step];
    // Only moistures past the free-water threshold conduct; x grows with w.
    const double top = Largest<N, L>(w, n);
    bool flowing = false;
    double* const g = m_liquidConductance.data();
    if ((top - saturation) * invSpan >= kMaxFreeWater) {
        // (0.285714 / x)^1.5 (2 sqrt(x / 0.285714) - 1) = (2 q - 1) / q^3, q = sqrt(x / 0.285714).
        double liquidScale = 0.0;
        for (int i = 0; i < n; ++i) {
            const double x = (w[i] - saturation) * invSpan;
            double c = 0.0;
            if (x >= kMaxFreeWater && x <= kFreeWaterLimit) {
                if (liquidScale == 0.0) {
                    if (ps < 0.0)
                        ps = PressureTerm(e.tfk[step]);
                    liquidScale = 2e-13 / (span * ps) * m_liquidFactor;
                }
                const double root = std::sqrt(x / kFreeWaterLimit);
                c = (2.0 * root - 1.0) / (root * root * root) * liquidScale * m_nodeRadius[i];
                flowing = flowing || c != 0.0;
            }
            g[i] = c;
        }
    }
    bool bound = false;
    if (flowing) {
        // The west neighbour's old value is carried along before it is overwritten.
        double west = s[0];
        for (int i = 1; i < n - 1; ++i) {
            const double own = s[i];
            const double cw = g[i - 1];
            const double ce = g[i + 1];
            const double ct = m_storage[i];
            const double v = std::clamp((cw * west + ce * s[i + 1] + ct * own) / (cw + ce + ct),
                                        0.0, kMaxFreeWater);
            s[i] = v;
            west = own;
            bound = bound || v < kMaxFreeWater;
        }
        run.interiorDry = false;
    } else if (run.interiorDry || InteriorZero<N, L>(s, n)) {
        bound = true;  // no free water inside: the clamp keeps the zeros
        run.interiorDry = true;
    } else {
        for (int i = 1; i < n - 1; ++i) {
            const double v = std::clamp(s[i], 0.0, kMaxFreeWater);
            s[i] = v;
            bound = bound || v < kMaxFreeWater;
        }
        run.interiorDry = false;
    }
    s[n - 1] = s[n - 2];
    const double maxMoisture = m_maxMoisture;
    if (bound) {
        SweepNodes<N, L>(m_moistureWeights.data(), w, m_prevMoisture.data(), n);
        // Each new value is a weighted mean of old ones, the weights summing to
        // one within a few units in the last place: with every old value in
        // [0, max) by more than that, the limits cannot bite.
        if (!(w[0] >= 0.0 && top < maxMoisture * (1.0 - 1e-14)))
            MapInterior<N, L>(w, n, ZeroTo{maxMoisture});
    } else {
        for (int i = 1; i < n - 1; ++i)
            w[i] = std::clamp(span * s[i] + saturation, 0.0, maxMoisture);
    }
    w[n - 1] = w[n - 2];
}

double DeadFuelMoisture::MeanMoisture() const
{
    double sum = 0.0;
    for (int i = 0; i < m_nodeCount; ++i)
        sum += m_nodeMoisture[i] * m_nodeVolume[i];
    return std::min(sum, m_maxMoisture);
}

double DeadFuelMoisture::MedianMoisture() const
{
    // The middle value of the sorted moistures, selected in a fixed buffer.
    const int n = static_cast<int>(m_nodeMoisture.size());
    double buffer[64];
    if (n <= 64) {
        std::copy(m_nodeMoisture.begin(), m_nodeMoisture.end(), buffer);
        std::nth_element(buffer, buffer + m_nodeCount / 2, buffer + n);
        return buffer[m_nodeCount / 2];
    }
    std::vector<double> sorted(m_nodeMoisture);
    std::nth_element(sorted.begin(), sorted.begin() + m_nodeCount / 2, sorted.end());
    return sorted[m_nodeCount / 2];
}
