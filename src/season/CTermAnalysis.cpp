/*
 * Gathers one term's database rows into a single object and turns them into a plain-text report.
 * Load copies the term row, then the dated rows, then the key probabilities, and the report is
 * built from those copies alone, so Load has to come first. Waiting days are counted from the
 * term's start day. Each key probability becomes a calendar date by stepping along the fitted
 * Weibull curve.
 */
#include "season/CTermAnalysis.h"

#include "climatology/ClimReportFrame.h"
#include "database/CSIGStationSet.h"
#include "database/CTermDatesSet.h"
#include "database/CTermPercentilesSet.h"
#include "database/CTermsSet.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "season/CTermWeibullFit.h"
#include "shell/AppHelpers.h"

#include <algorithm>

int TermWaitingDays(const DateTime& date, const DateTime& start)
{
    // The start day is taken in the date's own year. Start 1 October, date 5 January 2021: 5 - 274
    // = -269, plus 365 gives 96.
    const int diff = date.GetDayOfYear() - TermStartDayOfYear(start, date.GetYear());
    return diff < 0 ? diff + 365 : diff;
}

bool CTermAnalysis::Load(CTermsSet& terms, CTermDatesSet& dates)
{
    m_strTitle = terms.m_SIG_Station.trimmed();
    // Only a title of up to six characters is looked up as a station id; an unknown one ends as
    // "AB12 -" after trimming.
    if (m_strTitle.size() <= 6) {
        CSIGStationSet stations(terms.m_pDatabase);
        stations.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(m_strTitle.left(6));
        stations.Open();
        const QString name = stations.IsEOF() ? QString() : stations.m_Name;
        stations.Close();
        m_strTitle = (m_strTitle + QStringLiteral(" - ") + name).trimmed();
    }
    m_nTermID = terms.m_TermID;
    m_dAlpha = terms.m_Coeff1;
    m_dBeta = terms.m_Coeff2;
    m_dRSquared = terms.m_Coeff3;
    m_StartDate = terms.m_StartDate;
    m_strName = terms.m_Name;
    m_strComment = terms.m_Comment;

    m_pYears.clear();
    m_pDates.clear();
    m_pDays.clear();
    m_pComments.clear();
    for (dates.MoveFirst(); !dates.IsEOF(); dates.MoveNext()) {
        // An undated row is left out of all four lists at once, which keeps index i the same row
        // in years, dates and comments.
        if (dates.IsFieldNull(&dates.m_Date) || dates.m_Date.GetStatus() == DateTime::null)
            continue;
        m_pYears.push_back(static_cast<int>(dates.m_Year));
        m_pDates.push_back(dates.m_Date);
        m_pComments.push_back(dates.m_Comment);
        m_pDays.push_back(TermWaitingDays(dates.m_Date, m_StartDate));
    }
    m_nDates = static_cast<int>(m_pYears.size());
    // The percentiles and the stamp are not reached on this path and keep their previous values.
    if (m_nDates == 0)
        return false;
    // Sorting ends the match between m_pDays and the other lists: entry i is now the i-th shortest
    // wait, so the report works out each row's wait anew.
    std::sort(m_pDays.begin(), m_pDays.end());

    CTermPercentilesSet percentiles(terms.m_pDatabase);
    percentiles.m_strFilter = QStringLiteral("[TermID] = %1").arg(m_nTermID);
    // Ascending order matters to BuildTermReport, whose day counter never goes back.
    percentiles.m_strSort = QStringLiteral("[Percentile]");
    percentiles.Open();
    m_pPercentiles.clear();
    for (; !percentiles.IsEOF(); percentiles.MoveNext())
        m_pPercentiles.push_back(percentiles.m_Percentile);
    percentiles.Close();
    m_nPercentiles = static_cast<int>(m_pPercentiles.size());

    m_strStamp = BuildVersionStamp();
    return true;
}

namespace {

// The comment with carriage returns dropped and a line break after the first
// blank or tab at or beyond every 80th character.
QString WrapComment(const QString& comment)
{
    QString out;
    int limit = 80;
    for (int i = 0; i < comment.size(); ++i) {
        const QChar c = comment.at(i);
        if (c == QLatin1Char('\r'))
            continue;
        out += c;
        // Positions are counted in the source text, dropped carriage returns included. If the
        // first blank from 80 on is at 170, the break falls there and limit becomes 160.
        if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && i >= limit) {
            out += QLatin1Char('\n');
            limit += 80;
        }
    }
    return out;
}

QString DateText(const DateTime& date, const char* format)
{
    return QString::fromStdString(date.Format(format));
}

} // namespace

QString CTermAnalysis::BuildTermReport() const
{
    QString text = QStringLiteral("Vantrel Term Report\n\n");
    text += QStringLiteral("Station: %1\n").arg(m_strTitle);
    text += QStringLiteral("Term Name: %1\n").arg(m_strName);
    text += CFormat("Season Start Day: %d/%d\n", m_StartDate.GetMonth(), m_StartDate.GetDay());
    if (m_nDates > 0)
        text += CFormat("Data Years: %d - %d\n", m_pYears.front(), m_pYears.back());
    text += CFormat("Alpha: %lf\n", m_dAlpha);
    text += CFormat("Beta: %lf\n", m_dBeta);
    text += CFormat("R-Squared: %lf\n\n", m_dRSquared);
    text += QStringLiteral("Comment:\n") + WrapComment(m_strComment);
    text += QStringLiteral("\n\nTerm Dates\n");
    text += QStringLiteral("Year    Day    #Days    Comment\n");
    for (int i = 0; i < m_nDates; ++i) {
        text += CFormat("%d   %2d/%2d     %3d    ", m_pYears[i], m_pDates[i].GetMonth(),
                                  m_pDates[i].GetDay(), TermWaitingDays(m_pDates[i], m_StartDate));
        text += m_pComments[i] + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    if (m_nPercentiles > 0) {
        text += QStringLiteral("Key Probabilities\n");
        text += QStringLiteral("Probability     Date\n");
        // The day counter runs on from one probability to the next.
        int day = 0;
        for (const double p : m_pPercentiles) {
            // With alpha 1 and beta 0.01, probability 0.5 stops at day 70 and 0.9 goes on from
            // there to 231. Once day is 365, every later probability is reported as not achieved.
            while (day < 365 && WeibullCdf(day, m_dAlpha, m_dBeta) < p)
                ++day;
            const QString when = day < 365 ? DateText(m_StartDate + DateTimeSpan(day, 0, 0, 0), "%B %d")
                                           : QStringLiteral("Not achieved in 365 days");
            text += CFormat(" %0.2f          ", p) + when + QLatin1Char('\n');
        }
    }
    text += QStringLiteral("\n%1\n").arg(m_strStamp);
    return text;
}

QString CTermAnalysis::WriteTermReport(const Database* db) const
{
    ReportFile file;
    if (!file.Open(db))
        return QString();
    file << BuildTermReport();
    return file.Close() ? file.m_strPath : QString();
}

void DeleteTermObject(CTermAnalysis* term)
{
    delete term;
}
