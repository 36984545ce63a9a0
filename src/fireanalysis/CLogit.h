#pragma once

#include <vector>

// One logistic regression (binomial, logit link) fitted by iteratively
// reweighted least squares. The caller fills the inputs and owns every array;
// Fit writes the outputs only when it succeeds, else sets m_nStatus.
class CLogit
{
public:
    // The working storage holds at most this many parameters.
    static constexpr int kMaxParameters = 31;

    int m_nObs = 0;
    int m_nColumns = 0;                 // intercept plus covariates
    const double* m_pResponse = nullptr;
    const double* m_pCovariates = nullptr; // observation after observation
    // 0 after a successful fit; 1 bad response, 2 too few observations,
    // 3 singular design, 4 to 6 degenerate sums of squares, 7 no convergence.
    int m_nStatus = 0;
    int m_nDF = 0;
    double* m_pCoef = nullptr;
    double* m_pStdErr = nullptr;
    double* m_pRatio = nullptr;
    double* m_pPValue = nullptr;
    double m_dDeviance = 0.0;
    double m_dDevianceP = 0.0;

    void Fit();

    // The text of a failure status, empty for 0.
    static const char* StatusText(int status);
};

// Tail of the standard normal distribution: beyond z when upper, else up to z.
double NormalTail(double z, bool upper);
// Probability that a chi-square variable with df degrees of freedom exceeds x.
double ChiSquareTail(int df, double x);
double LogGamma(double a);

// Regularised upper incomplete gamma function Q(a, x). When neither of its
// two expansions converges it returns one of the two failure values below,
// which IsGammaFailure recognises.
double IncompleteGammaQ(double a, double x);
inline constexpr double kGammaSeriesFailure = -21160.11;
inline constexpr double kGammaFractionFailure = 21161.11;
bool IsGammaFailure(double q);

// Least-squares line through (ln x, ln(y + 1)). False, leaving slope and
// intercept alone, for empty or unequal lists and for lists whose x values
// are all equal (a single point among them), where no line can be fitted.
bool FitPowerLaw(std::vector<double> xs, std::vector<double> ys, double& slope, double& intercept);
// e^(intercept + slope ln k).
double PowerLawValue(int k, double slope, double intercept);
