#pragma once

#include <QString>

class CReportOptionsSet;
class CVantrelSet;

// The header block of every text report, from the working set and the
// report options row. Each appends to *text; nothing happens when text or
// workingSet is null. Database errors pass to the caller.

// The blocks the open options set (on its row) asks for, then "\n".
void AppendReportHeader(const CReportOptionsSet& options, QString* text, CVantrelSet* workingSet);
// "Active Working Set:": the SIG or station, data years, period length.
void FormatWorkingSetHeader(QString* text, CVantrelSet* workingSet);
// "Station Details:" of the station, or of every member of the SIG, that
// sigOrStation (the working set's SIG/Station value) names.
void FormatStationDetailsHeader(QString* text, const QString& sigOrStation,
                                CVantrelSet* workingSet);
