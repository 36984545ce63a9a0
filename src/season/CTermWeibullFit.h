#pragma once

#include "platform/time/DateTime.h"

#include <vector>

// The term curve: the probability that the term event has happened by day x,
// 1 - exp(-(beta x)^alpha).
double WeibullCdf(double x, double alpha, double beta);

// Eigenvalues (larger first) and unit eigenvectors of a symmetric 2 x 2
// matrix by one-sided Jacobi rotations on its columns. On return the columns
// of a (a[0][j], a[1][j]) are the eigenvectors of e[0] and e[1].
void JacobiEigen2x2(double a[2][2], double e[2]);

// Least-squares fit of the term curve to the empirical distribution of a
// term's waiting days (Levenberg-Marquardt, with restarts from a fixed grid
// when the first run fits poorly). Any number of points.
class CTermWeibullFit
{
public:
    // Waiting days of the dates against the start day, the start day being
    // day 1, sorted; the k-th of n gets probability k / n.
    void SetPoints(const std::vector<DateTime>& dates, const DateTime& start);
    void SetPoints(std::vector<double> days);

    void Fit();
    double GetBestRSquared() const;
    double RSquared(double alpha, double beta) const;
    void LevenbergMarquardt();
    bool BuildNormalEquations(double alpha, double beta, double g[2], double s[2], double m[2][2]) const;

    // Fit points: waiting day (1..366, ascending) and empirical probability.
    int m_nPoints = 0;
    std::vector<double> m_x;
    std::vector<double> m_y;

    double m_dStartAlpha = 5.0;
    double m_dStartBeta = 0.01;
    double m_dFitAlpha = 5.0;
    double m_dFitBeta = 0.01;
    double m_dBestAlpha = 5.0;
    double m_dBestBeta = 0.01;

private:
    double ChiSquare(double alpha, double beta) const;
};

// Day of the year of the start's month and day in the given year (a stored
// start's own year may differ from the event's in leap-ness).
int TermStartDayOfYear(const DateTime& start, int year);
// Waiting day of a date for the fit: day of year of date minus that of start
// in the date's year, plus 1, or plus 366 when that comes to 0 or less.
int TermFitDay(const DateTime& date, const DateTime& start);
