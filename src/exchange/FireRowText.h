#pragma once

// Texts the RAW, FWS and InFORMS fire readers build for every row, written
// digit by digit instead of through printf-style formatting.

#include "platform/time/DateTime.h"

#include <QString>

#include <string_view>

// "YYYY-MM-DD HH:MM:SS" of a valid date's fields (what fireimport::DbDate
// gives for that date).
QString DbDateText(int year, int month, int day, int hour, int minute, int second);

// fireimport::DbDate(d), the same text for every date.
QString DbDateText(const DateTime& d);

// "<year><MM><DD>-<agency>-<region>-<unit>-<subunit>-" followed by the
// code's bytes (Latin-1): a fire number as the readers make it.
QString FireNumberText(int year, int month, int day, long agency, long region, long unit, long subunit,
                       std::string_view code);

// fireimport::ReadReal(text), the same value for every text; short plain
// decimals are read without the C library.
double QuickReal(std::string_view text);
