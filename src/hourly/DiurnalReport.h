#pragma once

#include "climatology/CStatBucket.h"
#include "hourly/CDiurnalAnalysis.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/time/DateTime.h"

#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPainter;

// What a diurnal window shows besides the analysis: the run's dates and
// texts, kept by its document.
struct DiurnalRunInfo
{
    // The working set's years and annual window (a day a year lacks, such
    // as 29 February, stays as given).
    int startYear = 0, startMonth = 1, startDay = 1;
    int endYear = 0, endMonth = 12, endDay = 31;
    DateTime created;    // when the document was made
    long observations = 0;
    QString station; // "<id> - <name>"
    QString model;   // fuel model descriptor
    QString stamp;   // version stamp of the run
};

// Variables whose report and graph name the station's fuel model.
bool DiurnalShowsModel(int varIndex);

// The days of year (2000 calendar, 1..366) the report lists, in order: the
// start to the end day (one day when they are the same), or over the new
// year when the end comes before the start.
std::vector<int> DiurnalReportDays(int startMonth, int startDay, int endMonth, int endDay);

// The report text of one variable (lines end in CR LF). Header and rows
// are 149 characters wide.
QString DiurnalReportText(const CDiurnalAnalysis& analysis, int varIndex, const QString& varName,
                          const DiurnalRunInfo& info);

// The graph's hourly values and vertical axis.
struct DiurnalGraphData
{
    // The mean of the day means, or the mode of WDIR; none for an hour
    // without observations (which is not calm, nor 0).
    std::array<std::optional<double>, 24> value{};
    double max = 0.1;
    double step = 0.01;
};
DiurnalGraphData DiurnalGraphValues(const CDiurnalAnalysis& analysis, int varIndex);

// The least size at which the graph holds every text whole and apart, in
// a window showing `shown` of it.
QSize DiurnalGraphLeastSize(QSize shown, const DiurnalGraphData& data, int varIndex, const QString& varName,
                            const DiurnalRunInfo& info, const QString& buildId, const LeastSizeGuess& guess = {});

// Draws the graph into the rectangle; buildId for the stamp.
void DrawDiurnalGraph(QPainter& dc, int left, int top, int right, int bottom, const DiurnalGraphData& data,
                      int varIndex, const QString& varName, const DiurnalRunInfo& info, const QString& buildId);
