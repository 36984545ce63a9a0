#pragma once

#include <vector>

// Method-of-moments Weibull fit of wind speeds.

// Arithmetic mean; 0 when empty.
double MeanOfSpeeds(std::vector<int> speeds);
// Sum of squared deviations over n - 1; 0 below two speeds.
double SampleVarianceOfSpeeds(std::vector<int> speeds, double mean);
// Root k of G(1 + 2/k) / G(1 + 1/k)^2 - 1 - variance / mean^2 in
// [lower, upper] by Brent's method; -11 when the bracket has no sign change,
// 0 when 999 iterations do not reach it.
double SolveWeibullShape(double lower, double upper, double tolerance, double mean, double variance);
// Shape and scale; both 0 when empty. A failed shape (-11 or 0) keeps its
// mark and the scale is 0.
void FitWeibullWinds(std::vector<int> speeds, double& shape, double& scale);
