#pragma once

#include <QString>

#include <vector>

class CFiresSet;
class CWxSet;

// Lines of the printed weather and fire listings: each chosen field in its
// fixed format followed by one blank; a NULL value prints as blanks of the
// field's width so the columns stay in place.
constexpr int kWxListingFields = 33;
constexpr int kFireListingFields = 6;
QString WxListingLabel(int field);
QString FireListingLabel(int field);

// "Record " (with record numbers) and each chosen label followed by a blank.
QString ListingHeading(const std::vector<int>& fields, bool fires, bool recordNumbers);
// The line of the set's current row; counter < 0 prints no record number.
QString WxListingLine(const CWxSet& rs, const std::vector<int>& fields, long counter);
QString FireListingLine(const CFiresSet& rs, const std::vector<int>& fields, long counter);
