/*
 * Fits a logistic regression by iteratively reweighted least squares and supplies the tail
 * probabilities that turn its results into significance levels. Each pass of Fit folds the
 * weighted observations into a triangular factor, solves it for the coefficients and compares the
 * deviance with that of the pass before. After convergence the last factor gives the standard
 * errors, NormalTail the coefficient p-values and ChiSquareTail the p-value of the deviance. The
 * incomplete gamma functions and the power-law pair stand apart from the fit and keep no state.
 */
#include "fireanalysis/CLogit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxIterations = 10;
constexpr double kTolerance = 0.01;
// One column more than the parameters, because the working response is carried as column p of the
// same triangle.
constexpr int kMaxDim = CLogit::kMaxParameters + 1;

// Square-root-free Givens factor of a weighted least-squares problem of p
// parameters: scalings d[0..p] and the unit upper triangle r[c][j], j > c,
// whose column p holds the transformed working response.
struct Factor
{
    int p = 0;
    double d[kMaxDim] = {};
    double r[kMaxDim][kMaxDim] = {};

    // Resets the part that p parameters use, so one Factor can serve every pass without leftovers
    // from the pass before.
    void Clear(int params)
    {
        p = params;
        for (int c = 0; c <= p; ++c) {
            d[c] = 0.0;
            for (int j = 0; j <= p; ++j)
                r[c][j] = 0.0;
        }
    }

    // Folds row x[0..p] (x[p] the working response) with weight w.
    void Fold(double w, double* x)
    {
        for (int c = 0; c < p; ++c) {
            // A weight of zero means the row has been absorbed completely. The first row to reach
            // an empty column does this: d[c] is 0, so cbar is 0, the row becomes that column's
            // triangle row and nothing is left over for the residual.
            if (!(w > 0.0))
                break;
            const double xc = x[c];
            if (std::fabs(xc) <= 1e-20)
                continue;
            const double dp = d[c] + w * xc * xc;
            if (std::fabs(dp) <= 1e-20)
                continue;
            const double cbar = d[c] / dp;
            const double sbar = w * xc / dp;
            w *= cbar;
            d[c] = dp;
            // x is overwritten as the row is rotated, so the caller has to refill it before using
            // it again. With p = 1 and unit weights, rows (1, 2) and (1, 4) leave r[0][1] = 3, the
            // mean, and d[1] = 2, the residual sum of squares.
            for (int j = c + 1; j <= p; ++j) {
                const double u = x[j];
                x[j] = u - xc * r[c][j];
                r[c][j] = cbar * r[c][j] + sbar * u;
            }
        }
        d[p] += w * x[p] * x[p];
    }

    double Theta(int c) const { return r[c][p]; }
};

// Probability of the linear predictor, clamped as the fit needs it.
double ProbabilityOf(double eta)
{
    // The bounds keep pi away from exactly 0 and 1, where the weight pi(1 - pi) would vanish and
    // the division by it in Fit would fail.
    if (eta > 70.0)
        return 0.999999;
    if (eta < -70.0)
        return 1e-10;
    return std::clamp(1.0 / (1.0 + std::exp(-eta)), 1e-10, 0.999999);
}

// Starting value before any coefficients exist. The added half keeps it inside 0 to 1: with m = 1,
// a response of 0 gives 0.25 and a response of 1 gives 0.75.
double StartProbability(double y, double m)
{
    return (y + 0.5) / (m + 1.0);
}

double SafeLog(double ratio)
{
    // The floor makes the logarithm finite for a ratio of 0. In the deviance such a term is
    // multiplied by a zero response or its zero complement, so it adds nothing.
    return ratio < 1e-30 ? -70.0 : std::log(ratio);
}

} // namespace

// The text for 7 spells out the iteration limit, so it has to change together with kMaxIterations.
const char* CLogit::StatusText(int status)
{
    switch (status) {
    case 0:
        return "";
    case 1:
        return "a response outside 0 to 1";
    case 2:
        return "not more observations than parameters";
    case 3:
        return "singular design (the variable does not vary)";
    case 4:
        return "total sum of squares is zero";
    case 5:
        return "residual mean square is zero";
    case 6:
        return "total sum of squares too large against the residuals";
    case 7:
        return "no convergence in 10 iterations";
    default:
        return "unknown failure";
    }
}

// Assigns m_nStatus only on failure, so a caller that reuses an object resets it first. The output
// arrays need room for m_nColumns values, the intercept first.
void CLogit::Fit()
{
    const int k = m_nColumns - 1;
    if (k < 1)
        return;
    const int p = k + 1;
    // Status 2 also covers a model with more parameters than the fixed arrays can hold.
    if (p > kMaxParameters) {
        m_nStatus = 2;
        return;
    }

    Factor f;
    double beta[kMaxDim] = {};
    double row[kMaxDim] = {};
    double previous = 0.0;
    int folded = 0;
    constexpr double m = 1.0; // binomial total of every observation

    // The covariates hold k values per observation without the intercept, whose column of ones is
    // supplied here.
    auto readRow = [&](int i) {
        row[0] = 1.0;
        for (int j = 0; j < k; ++j)
            row[j + 1] = m_pCovariates[size_t(i) * size_t(k) + size_t(j)];
    };
    auto predictor = [&] {
        double eta = 0.0;
        for (int j = 0; j < p; ++j)
            eta += row[j] * beta[j];
        return eta;
    };

    for (int t = 1;; ++t) {
        f.Clear(p);
        folded = 0;
        for (int i = 0; i < m_nObs; ++i) {
            readRow(i);
            const double y = m_pResponse[i];
            double pi = 0.0, eta = 0.0;
            // The first pass has no coefficients yet, so it takes pi from the response itself and
            // checks the range of every response once.
            if (t == 1) {
                if (y > m || y < 0.0) {
                    m_nStatus = 1;
                    return;
                }
                pi = StartProbability(y, m);
                eta = SafeLog(pi / (1.0 - pi));
            } else {
                eta = predictor();
                pi = ProbabilityOf(eta);
            }
            const double mu = pi * m;
            const double w = (1.0 - pi) * mu;
            // The working response is the predictor plus the residual scaled by the weight. For y
            // = 1 in the first pass, pi = 0.75, w = 0.1875 and eta = 1.0986, giving 0.25 / 0.1875
            // + 1.0986 = 2.4319.
            row[p] = (y - mu) / w + eta;
            f.Fold(w, row);
            ++folded;
        }
        // At least one observation beyond the parameter count is required, which also keeps df at
        // 1 or more for the division below.
        if (folded <= p) {
            m_nStatus = 2;
            return;
        }
        // A covariate that is constant, or a combination of earlier columns, leaves almost no
        // scaling once those are rotated out. The intercept at index 0 is not tested.
        for (int c = 1; c < p; ++c) {
            if (std::fabs(f.d[c]) < 1e-8) {
                m_nStatus = 3;
                return;
            }
        }
        // Back substitution from the last parameter upwards, since each row needs the coefficients
        // to its right.
        for (int c = p - 1; c >= 0; --c) {
            double b = f.Theta(c);
            for (int j = c + 1; j < p; ++j)
                b -= f.r[c][j] * beta[j];
            beta[c] = b;
        }

        double deviance = 0.0;
        for (int i = 0; i < m_nObs; ++i) {
            readRow(i);
            const double y = m_pResponse[i];
            // The first deviance measures the starting probabilities, not the new coefficients.
            // For y = 1 it adds 2 ln(1 / 0.75) = 0.575.
            const double pi = t == 1 ? StartProbability(y, m) : ProbabilityOf(predictor());
            const double mu = pi * m;
            const double l1 = SafeLog(y / mu);
            const double l2 = SafeLog((m - y) / (m - mu));
            deviance += (m - y) * l2 + y * l1;
        }
        deviance *= 2.0;

        // Convergence is tested before the limit, so the tenth pass can still succeed.
        if (std::fabs(previous - deviance) < kTolerance) {
            previous = deviance;
            break;
        }
        previous = deviance;
        if (t >= kMaxIterations) {
            m_nStatus = 7;
            return;
        }
    }

    // Statistics from the factor of the last pass.
    const int df = folded - p;
    const double rss = f.d[p];
    const double meanSquare = rss / df;
    double regression = 0.0;
    for (int c = 0; c < p; ++c)
        regression += f.d[c] * f.Theta(c) * f.Theta(c);
    const double total = rss + regression;
    if (total < 1e-10) {
        m_nStatus = 4;
        return;
    }
    if (meanSquare < 1e-10) {
        m_nStatus = 5;
        return;
    }
    // Refuses a total more than e^20, about 4.9e8, times the residual mean square.
    if (std::log(total) - std::log(meanSquare) > 20.0) {
        m_nStatus = 6;
        return;
    }

    // Covariance R^-1 D^-1 R^-T of the unit upper triangle R.
    double inv[kMaxDim][kMaxDim] = {};
    // Inverts the triangle column by column, going up from the diagonal because each entry uses
    // those below it. With two parameters, inv[0][1] is -r[0][1].
    for (int j = 0; j < p; ++j) {
        inv[j][j] = 1.0;
        for (int i = j - 1; i >= 0; --i) {
            double s = 0.0;
            for (int l = i + 1; l <= j; ++l)
                s += f.r[i][l] * inv[l][j];
            inv[i][j] = -s;
        }
    }
    // The variance is not multiplied by the residual mean square, which serves only the checks
    // above. With two parameters the intercept's variance is 1/d[0] + r[0][1]^2/d[1].
    for (int c = 0; c < p; ++c) {
        double v = 0.0;
        for (int l = c; l < p; ++l) {
            if (f.d[l] != 0.0)
                v += inv[c][l] * inv[c][l] / f.d[l];
        }
        double se = 0.0, ratio = 0.0, pValue = 0.0;
        if (v != 0.0) {
            se = std::sqrt(v);
            ratio = beta[c] / se;
            pValue = 2.0 * NormalTail(std::fabs(ratio), true);
        }
        m_pCoef[c] = beta[c];
        m_pStdErr[c] = se;
        m_pRatio[c] = ratio;
        m_pPValue[c] = pValue;
    }
    m_nDF = df;
    m_dDeviance = previous;
    m_dDevianceP = ChiSquareTail(df, previous);
}

double NormalTail(double z, bool upper)
{
    // The approximations hold for z of 0 or more, so a negative z is mirrored and the requested
    // side swapped.
    if (z < 0.0) {
        z = -z;
        upper = !upper;
    }
    double t = 0.0;
    if (z > 13.05 || (!upper && z > 5.0)) {
        t = 0.0;
    } else {
        const double y = 0.5 * z * z;
        if (z <= 1.28) {
            t = 0.5 - z * (0.398942280444 -
                           0.39990348504 * y /
                               (y + 5.75885480458 - 29.8213557808 / (y + 2.62433121679 + 48.6959930692 /
                                                                                             (y + 5.92885724438))));
        } else {
            t = 0.398942280385 * std::exp(-y) /
                (z - 3.8052e-8 +
                 1.00000615302 /
                     (z + 3.98064794e-4 +
                      1.98615381364 /
                          (z - 0.151679116635 +
                           5.29330324926 /
                               (z + 4.8385912808 - 15.1508972451 /
                                                       (z + 0.742380924027 + 30.789933034 / (z + 3.99019417011))))));
        }
    }
    return upper ? t : 1.0 - t;
}

double ChiSquareTail(int df, double x)
{
    if (x <= 0.0)
        return 1.0;
    // For many degrees of freedom the cube root of x / df is nearly normal, which replaces the
    // long sum below.
    if (df > 100) {
        if (x < 1e-6)
            return 1.0;
        const double c = std::exp(0.3333333333 * std::log(x / df));
        const double z = (c + 2.0 / (9.0 * df) - 1.0) * std::sqrt(4.5 * df);
        return NormalTail(-z, false);
    }
    const double a = 0.5 * x;
    const bool even = df - 2.0 * std::floor(df / 2.0) < 0.1;
    const bool large = x > 175.0;
    const double y = ((even || df > 2) && !large) ? std::exp(-a) : 0.0;
    // Closed form for 2 degrees of freedom, or for 1 when df is odd. The loops add one term for
    // every two further degrees. For df = 4 and x = 2, exp(-1) = 0.368 plus one equal term gives
    // 0.736.
    double s = even ? y : 2.0 * NormalTail(-std::sqrt(x), false);
    if (df <= 2)
        return s;
    const double h = 0.5 * (df - 1.0);
    double z = even ? 1.0 : 0.5;
    // For large x the terms are formed as logarithms, because exp(-a) and the powers of a would
    // leave the usable range separately. Negligible terms are skipped.
    if (large) {
        double e = even ? 0.0 : 0.5723649429;
        const double c = std::log(a);
        for (; z <= h + 0.1; z += 1.0) {
            e = std::log(z) + e;
            const double u = c * z - a - e;
            if (std::fabs(u) < 87.5)
                s += std::exp(u);
        }
        return s;
    }
    double e = even ? 1.0 : 0.5641895835 / std::sqrt(a);
    double c = 0.0;
    for (; z <= h + 0.1; z += 1.0) {
        e = e * a / z;
        c += e;
    }
    return c * y + s;
}

// Lanczos approximation for positive a, written for the gamma function of v + 1, hence the shift
// by one.
double LogGamma(double a)
{
    const double v = a - 1.0;
    const double g = v + 5.5 - (v + 0.5) * std::log(v + 5.5);
    const double s = 1.0 + 76.18009173 / (v + 1.0) - 86.50532033 / (v + 2.0) + 24.01409822 / (v + 3.0) -
                     1.231739516 / (v + 4.0) + 0.00120858003 / (v + 5.0) - 5.36382e-6 / (v + 6.0);
    return std::log(2.50662827465 * s) - g;
}

namespace {

double IncompleteGammaQFraction(double a, double x)
{
    double gOld = 0.0, a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, f = 1.0;
    for (int n = 1; n <= 200; ++n) {
        const double an = n - a;
        // Scaling by f, the reciprocal of the last denominator, keeps the recurrence from
        // overflowing.
        a0 = (a1 + a0 * an) * f;
        b0 = (b1 + b0 * an) * f;
        const double anf = n * f;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0) {
            f = 1.0 / a1;
            const double g = b1 * f;
            if (std::fabs((g - gOld) / g) < 3e-7)
                return std::exp(a * std::log(x) - x - LogGamma(a)) * g;
            gOld = g;
        }
    }
    return kGammaFractionFailure;
}

} // namespace

double IncompleteGammaQ(double a, double x)
{
    // Below a + 1 the series for the lower function converges quickly and its complement is
    // returned; above it the continued fraction does. For a = 1 and x = 0.5 the series gives
    // 0.3935, so Q is 0.6065.
    if (x < a + 1.0) {
        if (x <= 0.0)
            return 1.0;
        double term = 1.0 / a, sum = term, b = a;
        for (int n = 0; n < 200; ++n) {
            b += 1.0;
            term *= x / b;
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 3e-7)
                return 1.0 - sum * std::exp(a * std::log(x) - x - LogGamma(a));
        }
        return kGammaSeriesFailure;
    }
    return IncompleteGammaQFraction(a, x);
}

bool IsGammaFailure(double q)
{
    // Exact comparison works because the constants are returned unaltered; test the result before
    // doing arithmetic on it.
    return q == kGammaSeriesFailure || q == kGammaFractionFailure;
}

bool FitPowerLaw(std::vector<double> xs, std::vector<double> ys, double& slope, double& intercept)
{
    if (xs.empty() || ys.empty() || xs.size() != ys.size())
        return false;
    const double n = double(xs.size());
    double su = 0.0, sv = 0.0, suv = 0.0, suu = 0.0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const double u = std::log(xs[i]);
        // Adding 1 lets a count of 0 take part, as ln 1 = 0. Every x must be positive.
        const double v = std::log(ys[i] + 1.0);
        su += u;
        sv += v;
        suv += u * v;
        suu += u * u;
    }
    const double denominator = suu - su * su / n;
    // One point, or all at one x: no line through them.
    if (!(std::fabs(denominator) > 1e-12))
        return false;
    slope = (suv - su * sv / n) / denominator;
    intercept = sv / n - (su / n) * slope;
    return true;
}

// With coefficients from FitPowerLaw the result estimates y + 1, not y. Points (1, 1) and (2, 3)
// give slope 1 and intercept ln 2, and k = 2 then returns 4. k must be at least 1.
double PowerLawValue(int k, double slope, double intercept)
{
    return std::exp(intercept + slope * std::log(double(k)));
}
