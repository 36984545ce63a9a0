#pragma once

// Defaults of the listing dialog for the current run of the program.
struct ListingOptions
{
    int nFireCause = 0; // 0 all, 1 lightning, 2 human
    int nLargeFireAcres = 5;
    unsigned char bLargeFireCount = 0;
    unsigned char bFireCount = 0;
    unsigned char bTotalAcres = 0;
    unsigned char bSizeClassCount = 0;
    unsigned char bReportHeader = 1;
    unsigned char bColumnHeader = 1;
    unsigned char bDateTimeStamp = 1;
    int nDateFormat = 0; // MM/DD/YYYY, MMDDYYYY, YYYYMMDD, MM/DD, MMDD
    int nTimeFormat = 2; // HH:MM, HHMM, none
    unsigned char bStationIdEachRecord = 0;
};
