/*
 * Turns finished fire statistics into things the user can keep: a text listing of large-fire days
 * with its power law, a header information text, and a candidate row in the database. The two text
 * builders return strings, and their Write partners put them into a temporary report file and
 * return its path, empty on failure. AddFireAnalysisCandidate instead copies the figures of the
 * three fitted models into one new record, leaving blank what could not be computed.
 */
#include "fireanalysis/FireStatsOutputs.h"

#include "climatology/ClimReportFrame.h"
#include "database/CCandidateSet.h"
#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CLogit.h"
#include "output/ReportHeader.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <QFile>

namespace {

// Writes text into a new temporary report file; its path, or empty after
// a message.
QString WriteTempFile(const Database* db, const QString& text)
{
    ReportFile file;
    if (!file.Open(db))
        return QString();
    file << text;
    // The path is given out only when closing succeeded, so a caller never gets the name of a
    // half-written file.
    return file.Close() ? file.m_strPath : QString();
}

} // namespace

QString LargeFireDistText(const CFireStats& stats, const std::vector<int>& counts)
{
    std::vector<double> xs, ys;
    // Entry k stands for k + 1 large fires in a day: counts of 12 and 3 give the points (1, 12)
    // and (2, 3), the first fire number being 1 and not 0.
    for (size_t k = 0; k < counts.size(); ++k) {
        xs.push_back(double(k + 1));
        ys.push_back(double(counts[k]));
    }
    double slope = 0.0, intercept = 0.0;
    const bool fitted = FitPowerLaw(xs, ys, slope, intercept);
    if (!fitted)
        slope = intercept = 0.0;

    // Index 1 is the large-fire-day model, the same place it has in the candidate's model table.
    QString out = CFormat("coef1   %f\n", stats.m_dCoef[1][0]);
    out += CFormat("coef2   %f\n", stats.m_dCoef[1][1]);
    out += CFormat("1.0 LargeFireProbabilityFactor %lf %lf\n", slope, intercept);
    out += QStringLiteral("NumFires  NumTimes  1.0 <reserved>\n");
    for (size_t k = 0; k < counts.size(); ++k)
        out += CFormat("%d \t%d\n", int(k + 1), counts[k]);
    out += QStringLiteral("\n\nNumFires  NumTimes  PowerLaw Table\n");
    // Without a fit slope and intercept are both 0, and a table worked out from them would look
    // like a result, so a note takes its place.
    if (!fitted && !counts.empty()) {
        out += QStringLiteral("No power law fitted: fewer than two large-fire day counts.\n");
        return out;
    }
    for (int k = 1; k < 100; ++k) {
        const double value = PowerLawValue(k, slope, intercept);
        // Written as a negated comparison so that a NaN ends the table as well as a value of 0.04
        // or less. A curve that stays above that stops at 99 fires.
        if (!(value > 0.04))
            break;
        out += CFormat("%d \t%lf\n", k, value);
    }
    return out;
}

QString WriteLargeFireDistFile(const CFireStats& stats, const std::vector<int>& counts)
{
    QString text = LargeFireDistText(stats, counts);
    // The text is built with bare line feeds and converted once here, so LargeFireDistText must
    // not write carriage returns itself, or they would be doubled.
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return WriteTempFile(stats.m_pDatabase, text);
}

QString HeaderInfoText(CVantrelSet* workingSet)
{
    QString text = QStringLiteral("Vantrel - Fire Analysis Header Info...\n");
    // A null working set still gives a title and a printed-on line, with an empty database name
    // and no report header.
    Database* db = workingSet ? workingSet->m_pDatabase : nullptr;
    text += ReportPrintedOnLine(ReportPrintedOnTime());
    text += CFormat("   using database: %s\n", U8(db ? db->GetDatabaseName() : QString()).constData());
    text += QStringLiteral("\n");
    if (db) {
        CReportOptionsSet options(db);
        options.Open();
        // An empty options table leaves the header out; the lines above it stand on their own.
        if (!options.IsEOF())
            AppendReportHeader(options, &text, workingSet);
        options.Close();
    }
    return text;
}

QString WriteHeaderInfoFile(CVantrelSet* workingSet)
{
    const QString text = HeaderInfoText(workingSet);
    ReportFile file;
    if (!file.Open(workingSet ? workingSet->m_pDatabase : nullptr))
        return QString();
    file << text;
    return file.Close() ? file.m_strPath : QString();
}

void AddFireAnalysisCandidate(const CFireStats& s, CVantrelSet* ws)
{
    Database* db = ws->m_pDatabase;
    // Green-up and freeze dates of the station, or of the SIG's first member.
    const QString key = ws->m_SIGStation;
    CSIGStationSet station(db);
    // A key of at most six characters once trimmed is a station ID. In a longer one the SIG's name
    // starts after the first six characters, so ABCDEFNORTH looks up the members of NORTH.
    if (key.trimmed().size() <= 6) {
        station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(key.trimmed());
    } else {
        CStationInSIGSet members(db);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(key.mid(6).trimmed());
        members.Open();
        if (!members.IsEOF())
            station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(members.m_StationID);
        members.Close();
    }
    station.Open();

    Transaction transaction(*db);
    CCandidateSet c(db);
    // Matches no record: the set is opened only to add to, without reading the candidates already
    // there.
    c.m_strFilter = QStringLiteral("1 = 0");
    c.Open();
    c.AddNew();
    c.m_SIG_Station = key;
    c.m_StartYear = ws->m_StartYear;
    c.m_EndYear = ws->m_EndYear;
    c.m_StartMonth = ws->m_StartMonth;
    c.m_EndMonth = ws->m_EndMonth;
    c.m_StartDay = ws->m_StartDay;
    c.m_EndDay = ws->m_EndDay;
    c.m_MODEL = s.m_strModel;
    c.m_VarName = s.m_strVarName;
    c.m_Comment = QString();
    // The catalogue may carry the clock time of its edit: the date alone.
    const auto dateOnly = [&c](DateTime& to, const DateTime& from, bool null) {
        if (null || from.GetStatus() != DateTime::valid)
            c.SetFieldNull(&to);
        else
            to = DateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 0, 0, 0);
    };
    // Both dates go blank when no station record was found, so its members are not read as if they
    // held one.
    const bool found = !station.IsEOF();
    dateOnly(c.m_GreenJulian, station.m_GreenJulian, !found || station.IsFieldNull(&station.m_GreenJulian));
    dateOnly(c.m_FreezeJulian, station.m_FreezeJulian, !found || station.IsFieldNull(&station.m_FreezeJulian));
    station.Close();
    // Cause type 1 is Lightning and 2 Human; every other number is stored as All.
    c.m_FD_Type = s.m_nCauseType == 1 ? QStringLiteral("Lightning")
                                      : (s.m_nCauseType == 2 ? QStringLiteral("Human") : QStringLiteral("All"));
    const QString conditional = s.m_bConditional ? QStringLiteral(" (C)") : QString();
    // A limit of 10 acres is stored as "10", or as "10 (C)" for a conditional analysis, so the
    // column holds text and not a number.
    c.m_LFD_Acres = CFormat("%d", s.m_nLFAcres) + conditional;
    c.m_MFD_NumFires = CFormat("%d", s.m_nMFDFires) + conditional;
    // Pointers to the record's own members let one loop fill three sets of columns, and the same
    // pointers name the column to SetFieldNull.
    struct Model
    {
        double *r2, *chi2, *pVal, *pMin, *pMax, *beta0, *beta1;
    } models[3] = {
        {&c.m_FD_R2, &c.m_FD_Chi2, &c.m_FD_PVal, &c.m_FD_PMin, &c.m_FD_PMax, &c.m_FD_Beta0, &c.m_FD_Beta1},
        {&c.m_LFD_R2, &c.m_LFD_Chi2, &c.m_LFD_PVal, &c.m_LFD_PMin, &c.m_LFD_PMax, &c.m_LFD_Beta0, &c.m_LFD_Beta1},
        {&c.m_MFD_R2, &c.m_MFD_Chi2, &c.m_MFD_PVal, &c.m_MFD_PMin, &c.m_MFD_PMax, &c.m_MFD_Beta0, &c.m_MFD_Beta1},
    };
    // In the order of models and of the statistics' arrays: fire days, large-fire days,
    // multiple-fire days. All three must keep that order, or one model's figures land in another's
    // columns.
    const int events[3] = {s.m_nFireDays, s.m_nLargeFireDays, s.m_nMultiFireDays};
    for (int m = 0; m < 3; ++m) {
        const Model& f = models[m];
        *f.r2 = s.m_dRLSquared[m];
        *f.chi2 = s.m_dChiSquare[m];
        *f.pVal = s.m_dChiSquareP[m];
        *f.pMin = s.m_dProbMin[m];
        *f.pMax = s.m_dProbMax[m];
        *f.beta0 = s.m_dCoef[m][0];
        *f.beta1 = s.m_dCoef[m][1];
        // A figure of no goodness-of-fit classes is none, blank where the
        // report prints NA: none for a model without classes, no p-value
        // below three classes or where the gamma function did not
        // converge, no R(L)-squared where it cannot be formed; and no model
        // where the fit failed.
        if (s.m_nClasses[m] == 0 || events[m] <= 0) {
            // The p-value is missing from this list because zero classes also meets the test for
            // fewer than three below.
            for (double* figure : {f.r2, f.chi2, f.pMin, f.pMax})
                c.SetFieldNull(figure);
        }
        // A model with two classes and some event days loses its p-value here but keeps its
        // chi-square and probability range.
        if (s.m_nClasses[m] < 3 || IsGammaFailure(s.m_dChiSquareP[m]))
            c.SetFieldNull(f.pVal);
        if (!s.m_bRLSquared[m])
            c.SetFieldNull(f.r2);
        // Tested apart from the class count: the coefficients depend on the fit alone, and can
        // stand when the goodness-of-fit figures are blank.
        if (s.FitFailed(m)) {
            c.SetFieldNull(f.beta0);
            c.SetFieldNull(f.beta1);
        }
    }
    c.Update();
    c.Close();
    // Comes last, after the record is written and its set closed, so an exception on the way never
    // reaches the commit.
    transaction.Commit();
}
