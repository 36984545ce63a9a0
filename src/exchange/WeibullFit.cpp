/*
 * Fits a Weibull distribution to wind speeds by moments. Sample mean and variance go into
 * ShapeEquation, SolveWeibullShape finds its root, and the scale follows from mean and shape. A
 * shape of 0 or below means no fit.
 */
#include "exchange/WeibullFit.h"

#include <cmath>
#include <iostream>
#include <utility>

namespace {

// Zero where shape k has the data's ratio of variance to squared mean. For k = 1 that ratio is 2 /
// 1 - 1 = 1.
double ShapeEquation(double k, double mean, double variance)
{
    const double g1 = std::tgamma(1.0 + 1.0 / k);
    return std::tgamma(1.0 + 2.0 / k) / (g1 * g1) - 1.0 - variance / (mean * mean);
}

} // namespace

double MeanOfSpeeds(std::vector<int> speeds)
{
    if (speeds.empty())
        return 0.0;
    double sum = 0.0;
    for (int s : speeds)
        sum += s;
    return sum / static_cast<double>(speeds.size());
}

// Divides by n - 1: speeds 4, 6, 8 with mean 6 give 8 / 2 = 4.
double SampleVarianceOfSpeeds(std::vector<int> speeds, double mean)
{
    if (speeds.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (int s : speeds)
        sum += (s - mean) * (s - mean);
    return sum / static_cast<double>(speeds.size() - 1);
}

double SolveWeibullShape(double lower, double upper, double tolerance, double mean, double variance)
{
    double a = lower, b = upper;
    double fa = ShapeEquation(a, mean, variance), fb = ShapeEquation(b, mean, variance);
    // The negated test also catches NaN, as from a zero mean. Equal speeds end here too: with
    // variance 0 both ends are positive.
    if (!(fa * fb < 0)) {
        std::cerr << "Signs of f(lower_bound) and f(upper_bound) must be opposites" << std::endl;
        return -11.0;
    }
    if (std::fabs(fa) < std::fabs(fb)) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    double c = a, fc = fa, d = 0.0, s = 0.0;
    bool bisect = true;
    for (int i = 0; i < 999; ++i) {
        if (std::fabs(b - a) < tolerance)
            return s;
        if (fa != fc && fb != fc)
            s = a * fb * fc / ((fa - fb) * (fa - fc)) + b * fa * fc / ((fb - fa) * (fb - fc)) +
                c * fa * fb / ((fc - fa) * (fc - fb));
        else
            s = b - fb * (b - a) / (fb - fa);
        const double q = (3 * a + b) / 4;
        const bool outside = !((s > q && s < b) || (s < q && s > b));
        // Brent's method: bisect when the interpolated point leaves the bracket's near part or
        // steps shrink too slowly.
        if (outside || (bisect && std::fabs(s - b) >= std::fabs(b - c) / 2) ||
            (!bisect && std::fabs(s - b) >= std::fabs(c - d) / 2) || (bisect && std::fabs(b - c) < tolerance) ||
            (!bisect && std::fabs(c - d) < tolerance)) {
            s = (a + b) / 2;
            bisect = true;
        } else {
            bisect = false;
        }
        const double fs = ShapeEquation(s, mean, variance);
        d = c;
        c = b;
        fc = fb;
        if (fa * fs < 0) {
            b = s;
            fb = fs;
        } else {
            a = s;
            fa = fs;
        }
        // Keeps b as the end with the smaller residual.
        if (std::fabs(fa) < std::fabs(fb)) {
            std::swap(a, b);
            std::swap(fa, fb);
        }
    }
    return 0.0;
}

void FitWeibullWinds(std::vector<int> speeds, double& shape, double& scale)
{
    shape = 0.0;
    scale = 0.0;
    if (speeds.empty())
        return;
    const double m = MeanOfSpeeds(speeds);
    const double v = SampleVarianceOfSpeeds(speeds, m);
    shape = SolveWeibullShape(0.1, 100.0, 1e-5, m, v);
    if (shape > 0.0)
        scale = m / std::tgamma(1.0 + 1.0 / shape);
}
