#pragma once

// Texts the RAW, FWS and InFORMS fire readers build for every row, written
// digit by digit instead of through printf-style formatting.

#include <QString>

#include <string_view>

// "<year><MM><DD>-<agency>-<region>-<unit>-<subunit>-" followed by the
// code's bytes (Latin-1): a fire number as the readers make it.
QString FireNumberText(int year, int month, int day, long agency, long region, long unit, long subunit,
                       std::string_view code);

// fireimport::ReadReal(text), the same value for every text; short plain
// decimals are read without the C library.
double QuickReal(std::string_view text);
