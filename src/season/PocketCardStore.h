#pragma once

// What the pocket card dialog checks and writes on OK.

#include "platform/time/DateTime.h"

#include <QLocale>
#include <QString>

class CPocketCardSet;
class CVantrelSet;

struct PocketCardFire
{
    QString name; // trimmed; empty for no fire
    QString dateText;
};

struct PocketCardInput
{
    int varIndex = -1; // VarID - 1; -1 when none is chosen
    QString indexName;
    QString areaName, bitmapPath, pastExperience;
    QString lines[3];
    QString extraVar, respAgency;
    int cp = 90, year1 = 0, year2 = 0;
    int windSpeed = 15, rh = 25, temp = 90, extraValue = 100;
    bool bNwcgStd = false;
    PocketCardFire fires[3];
    // The graph background bands, percent of the chart height.
    int redYellow = 70, greenYellow = 20, yellow = 10;
};

// The first fault of the input as the message to show, or empty. The
// bitmap path is checked apart (the user may go on without it).
QString CheckPocketCardInput(const PocketCardInput& in);
// The three bands' fault, or empty.
QString CheckBackgroundPercents(int redYellow, int yellow, int greenYellow);
// A fire date as typed: the user's short and long date forms, then
// month/day/year and ISO; an invalid date when it cannot be read.
DateTime ParseFireDate(const QString& text, const QLocale& locale = QLocale());
// A date for the fire grid, in the user's short form.
QString FormatFireDate(const DateTime& date, const QLocale& locale = QLocale());

// Writes the card row (and, when run saving is on, a pocket card run with
// its vtlRunPocketCard row) in one transaction. The row must be open on the
// card. Database errors reach the caller with nothing written.
void StorePocketCard(CPocketCardSet& card, CVantrelSet* pSet, const PocketCardInput& in);

// The fire filter of the working set's SIG or station: its fire
// associations (subunit, else unit, else region; a row without any id is
// skipped) within the working set's years and annual window. Empty with
// *error set when the SIG or station has no associations.
QString PocketCardFireFilter(const CVantrelSet& ws, QString* error);
// The sort of the fire list: 0 discovery, 1 name, 2 acres (largest first).
QString PocketCardFireSort(int order);
