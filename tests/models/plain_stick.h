/*
 * Steps temperature, moisture and saturation along the radius of a stick, from node 0 at the
 * surface to node n - 1 at the centre. The constructor derives constants and grid from the radius,
 * and Start sets a uniform state. Update takes one weather observation, splits the elapsed hours
 * into moisture steps and calls Step for each, which interpolates the weather and solves the
 * surface, then the inner nodes. Diffusivity runs less often, from the surfaceHumidity and
 * saturationMoisture that Step leaves behind. Observations must come in time order, since each is
 * measured against the one before.
 */
#pragma once

// A plain, unoptimised dead fuel stick written straight from the model's
// formulas: every step recomputes everything. The tests run it beside
// DeadFuelMoisture to check that the fast stick gives the same moistures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace plain {

class Stick
{
public:
    explicit Stick(double radius)
    {
        r = radius;
        diffusivitySteps = static_cast<int>(2.496 / std::pow(r, 1.3) + 4.777);
        heatRate = 0.0526 / std::pow(r, 2.5) + 0.2195;
        n = static_cast<int>(0.1746 / r + 10.727);
        // An odd count gives Median a true middle element. Radius 0.64 yields 10.9998, cut to 10
        // and raised to 11, so spacing is 0.064. For a positive radius n is at least 11, so Step
        // has inner nodes to work on.
        if (n % 2 == 0)
            ++n;
        runoff = 0.1056 / std::pow(r, 2.2) + 0.02822;
        adsorption = 0.006126 / std::pow(r, 2.6) + 0.06;
        moistureSteps = static_cast<int>(26.865 / std::pow(r, 1.4) + 9.8202);
        spacing = r / (n - 1);
        pores = 1.0 / density - 0.6535947712418301;
        radii.assign(n, 0.0);
        for (int i = 0; i < n - 1; ++i)
            radii[i] = r - i * spacing;
        temperature.assign(n, 20.0);
        saturation.assign(n, 0.0);
        diffusivity.assign(n, 0.0);
        moisture.assign(n, 0.5 * maxMoisture);
        massRate = 0.622 * heatRate * std::pow(1.206896551724138, 0.667);
        vaporFactor = massRate / (0.24 * density * r);
        evaporationFactor = 0.6968822573763348 / (16.0 * r * r * 41.0 * density);
        liquidFactor = 72.8 / (density * 0.0023 * 0.285714);
        Start(20.0, 0.2, 0.0, 0.0, 20.0, 0.2, 0.5 * maxMoisture, 0.0218);
    }

    // Puts the same temperature and moisture in every node. Setting saturationMoisture 0.1 above
    // the stick's moisture makes the closing Diffusivity call treat all nodes as unsaturated; that
    // call comes last because it reads everything set before it. The count and lastSeconds of
    // Update are left alone.
    void Start(double airTemp, double airHumidity, double solar, double cumulative,
               double stickTemp, double stickHumidity, double stickMoisture, double pressure)
    {
        prevTa = ta = airTemp;
        prevHa = ha = airHumidity;
        prevSr = sr = solar / 94.743;
        prevPb = pb = pressure;
        cumulativeRain = cumulative;
        periodRain = 0.0;
        surfaceHumidity = std::min(0.99, stickHumidity);
        saturationMoisture = stickMoisture + 0.1;
        std::fill(temperature.begin(), temperature.end(), stickTemp);
        std::fill(moisture.begin(), moisture.end(), stickMoisture);
        std::fill(saturation.begin(), saturation.end(), 0.0);
        Diffusivity(pressure);
    }

    // Adds up whole years and months from 1970, so earlier years add no days and are not
    // supported. Fields are not checked. For 2000-03-01 the sum is 10957 + 31 + 29 = 11017 days,
    // or 951868800 seconds.
    static int64_t Seconds(int year, int month, int day, int hour, int minute = 0)
    {
        static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
        int64_t days = 0;
        for (int y = 1970; y < year; ++y)
            days += leap(y) ? 366 : 365;
        for (int m = 1; m < month; ++m)
            days += kDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
        return (days + day - 1) * 86400 + hour * 3600LL + minute * 60LL;
    }

    bool Update(int64_t seconds, double airTemp, double airHumidity, double solar, double rain,
                double pressure, bool periodAmount)
    {
        // The first observation has no predecessor and counts as one hour. The clock moves on
        // before the checks below, so a rejected observation still shortens the interval seen by
        // the next one.
        const double et = count == 0 ? 1.0 : static_cast<double>(seconds - lastSeconds) / 3600.0;
        lastSeconds = seconds;
        ++count;
        if (et < 2.7e-6)
            return false;
        // A running total below the stored one means the count began again: the new total is kept
        // as the base and the stick is not stepped.
        if (!periodAmount && rain < cumulativeRain) {
            cumulativeRain = rain;
            return false;
        }
        if (airHumidity < 0.001 || airHumidity > 1.0 || airTemp < -60.0 || airTemp > 60.0)
            return false;
        solar = std::max(0.0, solar);
        if (solar > 2000.0)
            return false;
        // Reached only once the observation is accepted, so the previous and current values
        // bracket the interval that Step interpolates over.
        prevTa = ta;
        prevHa = ha;
        prevSr = sr;
        prevPb = pb;
        ta = airTemp;
        ha = airHumidity;
        sr = solar / 94.743;
        pb = pressure;
        periodRain = periodAmount ? rain : rain - cumulativeRain;
        cumulativeRain = rain;

        const double mt = et / moistureSteps;
        const double dt = et / diffusivitySteps;
        const double rr = periodRain / (et * 3.141592654);
        // Moisture gained per step in rain. The exponential levels off, so heavier rain approaches
        // mt * runoff, and zero rain gives zero.
        double gr = (1.0 - std::exp(-100.0 * rr)) * mt * runoff;
        if (ha < prevHa)
            gr *= 0.15;
        double td = dt;
        for (int k = 0;; ++k) {
            // k = 0 and k = 1 both give tt = mt, so the first time is stepped twice; dropping
            // either changes the moistures that follow.
            const double tt = (k == 0 ? 1 : k) * mt;
            if (tt > et)
                break;
            const double p = Step(tt, et, mt, gr);
            // Refreshes the diffusivities at the moisture step nearest to each due time td. With
            // radius 0.64 and one hour there are 60 moisture and 9 diffusivity steps: the first is
            // due at 0.111 h, and step 7 at 0.117 h triggers it, not step 6 at 0.1 h.
            if (0.5 * mt > td - tt) {
                Diffusivity(p);
                td += dt;
            }
        }
        return true;
    }

    double Median() const
    {
        // Sorts a copy, because the position in moisture is the node's place along the radius.
        std::vector<double> s(moisture);
        std::sort(s.begin(), s.end());
        return s[n / 2];
    }

    double r = 0, heatRate = 0, runoff = 0, adsorption = 0, spacing = 0, pores = 0;
    double massRate = 0, vaporFactor = 0, evaporationFactor = 0, liquidFactor = 0;
    double density = 0.4, desorption = 0.06, maxMoisture = 0.6;
    int n = 0, diffusivitySteps = 0, moistureSteps = 0;
    std::vector<double> radii, temperature, moisture, saturation, diffusivity;

private:
    void Diffusivity(double p)
    {
        const double hs = surfaceHumidity;
        for (int i = 0; i < n; ++i) {
            const double t = temperature[i];
            const double tk = t + 273.2;
            const double a = 0.4657 + 0.003578 * t;
            const double b = 0.1617 - 0.001419 * t;
            // Guards the divisions by a * b below; a node then simply loses its second diffusivity
            // term.
            const bool degenerate = a == 1.0 || a == 0.0 || b == 0.0;
            const double p1 = std::pow(tk / 273.2, 1.75) * (0.0242 / p) * 792.0;
            const double e1 = 2.39e-5 * std::exp(20.58 - 5205.0 / tk);
            double w = moisture[i];
            double dd;
            if (w < saturationMoisture) {
                // This is the slope of humidity against moisture, the inverse derivative of the
                // weq curve in Step, w = b * (-ln(1 - h))^a.
                dd = degenerate || hs >= 1.0
                         ? 0.0
                         : (1.0 - hs) * std::pow(-std::log(1.0 - hs), 1.0 - a) / (a * b);
            } else {
                // Above saturation the node is treated as if at saturation, with humidity 0.99;
                // 4.60517 is -ln(1 - 0.99).
                w = saturationMoisture;
                dd = degenerate ? 0.0 : (1.0 - 0.99) * std::pow(4.60517, 1.0 - a) / (a * b);
            }
            const double v = w / (1.3 - 0.64 * w);
            const double sv = (v + 0.685) / (1.0 / density + v);
            const double ed = std::exp(-(5040.0 * std::exp(-14.0 * w) + 13550.0 - 10.22 * tk -
                                         (2.67e-7 * tk * tk + 0.002374 * tk + 7.22) * tk) /
                                       1.2 / (1.987 * tk));
            diffusivity[i] =
                ed * 354.6 / ((1.0 - std::sqrt(1.0 - sv)) * sv * (2.0 - v / (v + 0.685))) +
                0.288 * (1.0 - sv) * p1 * e1 * dd / (1.987 * density * tk);
        }
    }

    // Advances all nodes to tt hours into the interval and returns the pressure interpolated for
    // that time, which Update hands to Diffusivity.
    double Step(double tt, double et, double mt, double gr)
    {
        const double f = tt / et;
        const double t = prevTa + f * (ta - prevTa);
        const double h = prevHa + f * (ha - prevHa);
        const double p = prevPb + f * (pb - prevPb);
        const double s = prevSr + f * (sr - prevSr);
        const double tka = t + 273.2;
        // Dew point in kelvin, found by solving the vapour formula below for the temperature whose
        // saturated value equals h times that of the air. The logarithm needs h above zero.
        const double tdw = 5205.0 / (5205.0 / tka - std::log(h));
        const double tdc = tdw - 273.2;
        const bool dark = s / 14.82052 < 1e-6;
        const double tsk = dark ? 276.2 : 279.2;
        const double hr = dark ? 0.112467 : 0.116171;
        const double q = dark ? 0.0 : s;
        const double rwa = 2.39e-5 * std::exp(20.58 - 5205.0 / tka) * h;
        const double rwd = 2.39e-5 * std::exp(20.58 - 5205.0 / tdw);
        const double tf = t + (q - hr * (t - tsk + 273.2)) / (hr + heatRate);
        const double qv = 13550.0 - 10.22 * (tf + 273.2);
        const double hw = (massRate * 0.000772 / 0.24) * qv / 18.0;
        // Evaporative cooling pulls the surface back from tf towards the air temperature t, by the
        // share hw has in the sum of the three rates.
        const double tf2 = tf - (tf - t) * hw / (hw + hr + heatRate);
        temperature[0] = tf2;

        const double w0 = moisture[0];
        const double tfk = tf2 + 273.2;
        const double ps = 1.77e-6 * std::pow(std::max(0.0, 338.76 - tfk), 2.1237) + 0.00439;
        const double a = 0.4657 + 0.003578 * tf2;
        const double b = 0.1617 - 0.001419 * tf2;
        // The weq curve taken at humidity 0.99. At 20 degrees a is 0.53726 and b 0.13332, which
        // gives about 0.303.
        saturationMoisture = b * std::pow(4.60517, a);
        const double span = std::max(1e-6, pores - saturationMoisture);
        const double esv = 2.39e-5 * std::exp(20.58 - 5205.0 / tfk);
        const double rws = std::max(
            1e-6, qv / (qv + 5040.0 * std::exp(-14.0 * w0)) * p * 0.000772 * (tka - tfk) + rwa);
        surfaceHumidity = std::min(0.99, rws / esv);
        const double weq = b * std::pow(-std::log(1.0 - surfaceHumidity), a);

        double wn, sn;
        bool unchanged = false;
        // Exactly one case sets the surface: rain adds gr, a surface above saturation evaporates,
        // one at or below the dew point takes up condensation, and otherwise it exchanges vapour
        // with the air.
        if (periodRain > 0.0) {
            wn = w0 + gr;
            temperature[0] = tf;
            surfaceHumidity = 0.99;
            sn = (wn - saturationMoisture) / span;
        } else if (w0 > saturationMoisture) {
            surfaceHumidity = 0.99;
            double ev = (esv - rwd) * vaporFactor / p;
            if (tdc >= temperature[0] && esv > rwd)
                ev = 0.0;
            wn = w0 - ev * 2.0 * mt;
            if (ev > 0.0)
                wn -= evaporationFactor * mt / ps;
            wn = std::min(maxMoisture, wn);
            sn = (wn - saturationMoisture) / span;
            // Exact equality is meant: a surface that neither gained nor lost moisture leaves the
            // inner moisture and saturation as they are.
            unchanged = wn == w0;
        } else if (tdc >= temperature[0]) {
            const double c = rws > rwd ? 0.0 : (rws - rwd) * vaporFactor / p;
            wn = w0 - c * 2.0 * mt;
            sn = (wn - saturationMoisture) / span;
        } else {
            // The surface becomes a weighted mean of the equilibrium value and node 1. With k = 1
            // it lands midway; a larger k pulls it towards weq.
            const double k = spacing * (w0 >= weq ? desorption : adsorption) / diffusivity[0];
            wn = (weq * k + moisture[1]) / (k + 1.0);
            sn = 0.0;
        }
        moisture[0] = std::min(maxMoisture, wn);
        saturation[0] = std::max(0.0, sn);

        // Copied after the surface is set, so inner nodes see the new surface but the old values
        // of each other, and the sweep order does not matter.
        const std::vector<double> pw = moisture, psat = saturation, pt = temperature;
        const double dx = spacing;
        if (!unchanged) {
            std::vector<double> g(n, 0.0);
            for (int i = 0; i < n; ++i) {
                const double x = (moisture[i] - saturationMoisture) / span;
                // The factor is 0 at the lower limit, where x / 0.285714 is a quarter and 2 * 0.5
                // - 1 vanishes, and 1 at the upper.
                if (x >= 0.0714285 && x <= 0.285714)
                    g[i] = std::pow(0.285714 / x, 1.5) * (2.0 * std::sqrt(x / 0.285714) - 1.0) *
                           2e-13 / (span * ps) * radii[i] * liquidFactor;
            }
            bool bound = false;
            for (int i = 1; i < n - 1; ++i) {
                const double cw = g[i - 1] / dx, ce = g[i + 1] / dx, ct = dx * radii[i] / mt;
                const double v = std::clamp((cw * psat[i - 1] + ce * psat[i + 1] + ct * psat[i]) /
                                                (cw + ce + ct),
                                            0.0, 0.0714285);
                saturation[i] = v;
                bound = bound || v < 0.0714285;
            }
            saturation[n - 1] = saturation[n - 2];
            for (int i = 1; i < n - 1; ++i) {
                double w;
                // One inner node under the cap makes all of them diffuse; only when all sit at the
                // cap is moisture read back from saturation.
                if (bound) {
                    const double cw = diffusivity[i - 1] * radii[i - 1] / dx;
                    const double ce = diffusivity[i + 1] * radii[i + 1] / dx;
                    const double ct = dx * radii[i] / mt;
                    w = (cw * pw[i - 1] + ce * pw[i + 1] + ct * pw[i]) / (cw + ce + ct);
                } else {
                    w = span * saturation[i] + saturationMoisture;
                }
                moisture[i] = std::clamp(w, 0.0, maxMoisture);
            }
            moisture[n - 1] = moisture[n - 2];
        }
        for (int i = 1; i < n - 1; ++i) {
            const double cw = 8.0 * radii[i - 1] / dx, ce = 8.0 * radii[i + 1] / dx;
            const double ct = dx * radii[i] / mt;
            temperature[i] =
                std::min(71.0, (cw * pt[i - 1] + ce * pt[i + 1] + ct * pt[i]) / (cw + ce + ct));
        }
        // The centre has radius 0, which would make its own weight ct zero, so it copies its
        // neighbour.
        temperature[n - 1] = temperature[n - 2];
        return p;
    }

    double prevTa = 0, ta = 0, prevHa = 0, ha = 0, prevSr = 0, sr = 0, prevPb = 0, pb = 0;
    double cumulativeRain = 0, periodRain = 0, surfaceHumidity = 0, saturationMoisture = 0;
    int64_t lastSeconds = 0;
    int count = 0;
};

}  // namespace plain
