/*
 * Fits a two-parameter Weibull curve to the days on which a term's event fell. SetPoints sorts the
 * days and gives each its rank as an observed probability. Fit then runs a damped least-squares
 * search from one start, and from nine more when the first result is poor, keeping the parameters
 * with the highest R-squared. SetPoints must run before Fit, and Fit before GetBestRSquared.
 */
#include "season/CTermWeibullFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

double WeibullCdf(double x, double alpha, double beta)
{
    // beta is a rate per day, not a length: with beta 0.01 the curve reaches 0.632 at day 100,
    // whatever alpha is.
    return 1.0 - std::exp(-std::pow(beta * x, alpha));
}

// One-sided Jacobi: rotates the two columns until they are orthogonal. For a symmetric matrix
// without negative eigenvalues, such as the fit passes, their lengths are then the eigenvalues and
// their directions the eigenvectors. a is overwritten with the eigenvectors as columns; e is in
// descending order. {1, 0.5; 0.5, 1} gives 1.5 and 0.5.
void JacobiEigen2x2(double a[2][2], double e[2])
{
    for (int sweep = 0; sweep < 10; ++sweep) {
        const double sa = a[0][0] * a[0][0] + a[1][0] * a[1][0];
        const double sb = a[0][1] * a[0][1] + a[1][1] * a[1][1];
        const double gamma = a[0][0] * a[0][1] + a[1][0] * a[1][1];
        const double ab = sa * sb;
        const double off = ab > 0.0 ? std::fabs(gamma) / std::sqrt(ab) : 0.0;
        if (off <= 1e-8 && sa >= sb)
            break;
        const double zeta = sa - sb;
        const double tau = 2.0 * gamma;
        // cos 2t and sin 2t, scaled by the larger of the two to stay finite.
        const double big = std::max(std::fabs(zeta), std::fabs(tau));
        const double z = std::fabs(zeta) / big;
        const double t = std::fabs(tau) / big;
        const double r = std::sqrt(z * z + t * t);
        const double cos2 = z / r;
        const double sin2 = t / r;
        double c = std::sqrt((1.0 + cos2) / 2.0);
        double s = sin2 / (2.0 * c);
        // The longer column belongs first; for columns already orthogonal but in the wrong order
        // this makes the rotation an exchange, up to sign.
        if (zeta < 0.0)
            std::swap(c, s);
        if (tau < 0.0)
            s = -s;
        for (int i = 0; i < 2; ++i) {
            const double c0 = a[i][0];
            const double c1 = a[i][1];
            a[i][0] = c * c0 + s * c1;
            a[i][1] = c * c1 - s * c0;
        }
    }
    for (int j = 0; j < 2; ++j) {
        e[j] = std::sqrt(a[0][j] * a[0][j] + a[1][j] * a[1][j]);
        if (e[j] != 0.0) {
            a[0][j] /= e[j];
            a[1][j] /= e[j];
        }
    }
    if (e[1] > e[0]) {
        std::swap(e[0], e[1]);
        std::swap(a[0][0], a[0][1]);
        std::swap(a[1][0], a[1][1]);
    }
}

int TermStartDayOfYear(const DateTime& start, int year)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int month = start.GetMonth();
    if (month < 1 || month > 12)
        return start.GetDayOfYear();
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // A start of 1 March gives 59 + 1 = 60 in 2021 and 61 in 2020, matching that date's own day of
    // the year in both.
    return before[month - 1] + start.GetDay() + (leap && month > 2 ? 1 : 0);
}

int TermFitDay(const DateTime& date, const DateTime& start)
{
    const int diff = date.GetDayOfYear() - TermStartDayOfYear(start, date.GetYear());
    // The start day itself counts as 1, one more than TermWaitingDays gives. The day before it has
    // diff -1 and becomes 365.
    return diff + 1 > 0 ? diff + 1 : diff + 366;
}

void CTermWeibullFit::SetPoints(const std::vector<DateTime>& dates, const DateTime& start)
{
    std::vector<double> days;
    days.reserve(dates.size());
    for (const DateTime& date : dates)
        days.push_back(TermFitDay(date, start));
    SetPoints(std::move(days));
}

void CTermWeibullFit::SetPoints(std::vector<double> days)
{
    std::sort(days.begin(), days.end());
    m_nPoints = static_cast<int>(days.size());
    m_x = std::move(days);
    m_y.resize(m_x.size());
    for (int k = 0; k < m_nPoints; ++k)
        m_y[k] = double(k + 1) / m_nPoints;
}

double CTermWeibullFit::ChiSquare(double alpha, double beta) const
{
    double chi = 0.0;
    for (int k = 0; k < m_nPoints; ++k) {
        const double r = WeibullCdf(m_x[k], alpha, beta) - m_y[k];
        chi += r * r;
    }
    return chi;
}

void CTermWeibullFit::Fit()
{
    m_dStartAlpha = 5.0;
    m_dStartBeta = 0.01;
    LevenbergMarquardt();
    m_dBestAlpha = m_dFitAlpha;
    m_dBestBeta = m_dFitBeta;
    double best = RSquared(m_dBestAlpha, m_dBestBeta);
    if (best >= 0.95)
        return;
    for (const double alpha : {2.0, 6.0, 10.0}) {
        for (const double beta : {0.005, 0.010, 0.015}) {
            m_dStartAlpha = alpha;
            m_dStartBeta = beta;
            LevenbergMarquardt();
            const double r2 = RSquared(m_dFitAlpha, m_dFitBeta);
            // Only a strictly better fit replaces the best, so a tie keeps the earlier one.
            // m_dFitAlpha and m_dFitBeta hold the last search, not necessarily the best.
            if (r2 > best) {
                best = r2;
                m_dBestAlpha = m_dFitAlpha;
                m_dBestBeta = m_dFitBeta;
            }
        }
    }
}

double CTermWeibullFit::GetBestRSquared() const
{
    return m_dBestAlpha > 0.0 && m_dBestBeta > 0.0 ? RSquared(m_dBestAlpha, m_dBestBeta) : 0.0;
}

double CTermWeibullFit::RSquared(double alpha, double beta) const
{
    if (m_nPoints <= 0)
        return 0.0;
    const int n = m_nPoints;
    double mean = 0.0;
    for (int i = 1; i <= n; ++i)
        mean += double(i) / n;
    mean /= n;
    // The empirical distribution at each day; tied days keep the highest rank.
    double bin[466] = {};
    // Days 10, 10 and 20 give bin[10] = 2/3 and bin[20] = 1; the mean still counts all three
    // points.
    for (int i = 1; i <= n; ++i) {
        const int day = static_cast<int>(m_x[i - 1]);
        if (day >= 0 && day <= 465)
            bin[day] = double(i) / n;
    }
    double sse = 0.0;
    double sst = 0.0;
    for (int d = 1; d <= 465; ++d) {
        if (bin[d] > 0.0) {
            const double r = bin[d] - WeibullCdf(d, alpha, beta);
            sse += r * r;
            sst += (bin[d] - mean) * (bin[d] - mean);
        }
    }
    // No spread in the empirical distribution (a single date): no fit to speak of.
    if (sst <= 0.0)
        return 0.0;
    const double r2 = 1.0 - sse / sst;
    return r2 < 0.0 ? 0.0 : r2;
}

// Sums the gradient g and the matrix m of slope products over the points, each slope a central
// difference with 1% of the parameter to either side. s holds the roots of m's diagonal. False
// means a parameter moves the curve at no point, or there are no points; the caller must not
// divide by s then.
bool CTermWeibullFit::BuildNormalEquations(double alpha, double beta, double g[2], double s[2],
                                           double m[2][2]) const
{
    g[0] = g[1] = 0.0;
    m[0][0] = m[0][1] = m[1][0] = m[1][1] = 0.0;
    const double p[2] = {alpha, beta};
    double h[2];
    for (int j = 0; j < 2; ++j)
        h[j] = p[j] != 0.0 ? 0.01 * p[j] : 0.01;
    for (int k = 0; k < m_nPoints; ++k) {
        const double x = m_x[k];
        double d[2];
        d[0] = (WeibullCdf(x, alpha + h[0], beta) - WeibullCdf(x, alpha - h[0], beta)) * 0.5 / h[0];
        d[1] = (WeibullCdf(x, alpha, beta + h[1]) - WeibullCdf(x, alpha, beta - h[1])) * 0.5 / h[1];
        const double r = WeibullCdf(x, alpha, beta) - m_y[k];
        for (int i = 0; i < 2; ++i) {
            g[i] += d[i] * r;
            for (int j = 0; j < 2; ++j)
                m[i][j] += d[i] * d[j];
        }
    }
    s[0] = std::sqrt(m[0][0]);
    s[1] = std::sqrt(m[1][1]);
    return s[0] != 0.0 && s[1] != 0.0;
}

void CTermWeibullFit::LevenbergMarquardt()
{
    double p[2] = {m_dStartAlpha, m_dStartBeta};
    double lambda = 0.01;
    double chi = ChiSquare(p[0], p[1]);
    double prev[2] = {p[0], p[1]};
    double chiPrev = chi;
    int iterations = 0;
    for (;;) {
        double g[2], s[2], m[2][2];
        if (!BuildNormalEquations(p[0], p[1], g, s, m)) {
            ++iterations;
            break;
        }
        // Scaled to a unit diagonal, then decomposed.
        double v[2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                v[i][j] = m[i][j] / (s[i] * s[j]);
        double e[2];
        JacobiEigen2x2(v, e);
        ++iterations;

        bool accepted = false;
        while (!accepted && lambda <= 1e11) {
            // (M + lambda diag(M))^-1 through the eigenvectors of the scaled M.
            double x[2][2];
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    x[i][j] = 0.0;
                    for (int k = 0; k < 2; ++k)
                        x[i][j] += v[i][k] * v[j][k] / (s[i] * s[j] * (e[k] + lambda));
                }
            const double trial[2] = {p[0] - (x[0][0] * g[0] + x[0][1] * g[1]),
                                     p[1] - (x[1][0] * g[0] + x[1][1] * g[1])};
            // A step outside these ranges is refused just like one that does not lower the error,
            // so p stays inside them and positive.
            if (trial[0] > 0.001 && trial[0] < 1000.0 && trial[1] > 1e-5 && trial[1] < 10.0) {
                const double chiTrial = ChiSquare(trial[0], trial[1]);
                if (chiTrial < chi) {
                    accepted = true;
                    // With the factor 10 below, a success lowers lambda tenfold (0.01 to 0.001),
                    // while a refusal raises it tenfold, which shortens the next step.
                    lambda /= 100.0;
                    prev[0] = p[0];
                    prev[1] = p[1];
                    chiPrev = chi;
                    p[0] = trial[0];
                    p[1] = trial[1];
                    chi = chiTrial;
                }
            }
            lambda *= 10.0;
        }

        bool changed = false;
        for (int i = 0; i < 2; ++i)
            if (p[i] != 0.0 && std::fabs(1.0 - prev[i] / p[i]) > 1e-5)
                changed = true;
        // The error before this step was already practically zero, so a further relative change
        // means nothing and the search ends.
        if (std::fabs(chiPrev) < 1e-16)
            changed = false;
        else if (std::fabs(1.0 - chiPrev / chi) > 1e-5)
            changed = true;
        // When no trial was accepted, p still holds the best point of this search, since only a
        // lower error moves it.
        if (iterations == 100 || !accepted || !changed)
            break;
    }
    m_dFitAlpha = p[0];
    m_dFitBeta = p[1];
}
