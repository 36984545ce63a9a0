#pragma once

#include <QString>

#include <array>
#include <optional>

class CLFISet;
class Database;

// The GSI options of one vtlLFI row as the options sheet edits them: three
// column groups (general, herbaceous, woody), each read and written whole.

enum class LFIGroup { General, Herb, Woody };

// The values of one group; the last four belong to the herbaceous and woody
// groups only. An empty value is a NULL column.
enum LFIField {
    kLfiTMinMin,
    kLfiTMinMax,
    kLfiVPDMin,
    kLfiVPDMax,
    kLfiDaylenMin,
    kLfiDaylenMax,
    kLfiDaysAvg,
    kLfiPcpDays,
    kLfiPcpMin,
    kLfiPcpMax,
    kLfiUseVPDAvg,
    kLfiUseRTPrecip,
    kLfiMaxGSI,
    kLfiGreenup,
    kLfiFMMax,
    kLfiFMMin,
    kLfiFieldCount
};
using LFIValues = std::array<std::optional<double>, kLfiFieldCount>;

// Whether the group has the field.
bool LFIGroupHas(LFIGroup group, LFIField field);

// A page's values before the row is read.
LFIValues LFIConstructionValues(LFIGroup group);
// "Load Standard Defaults": the construction values, with "VPD Max" on the
// general group.
LFIValues LFIStandardValues(LFIGroup group);

// Takes the non-empty columns of the group from the set's current row into
// values; empty columns leave what values held.
void ReadLFIGroup(const CLFISet& set, LFIGroup group, LFIValues& values);
// Writes every column of the group on the set's current row (between the
// caller's Edit or AddNew and Update).
void SetLFIGroup(CLFISet& set, LFIGroup group, const LFIValues& values);
// Edit, write the group, update.
void WriteLFIGroup(CLFISet& set, LFIGroup group, const LFIValues& values);

// Opens set on the key's row, adding it first when missing: a copy of the
// defaults row ("######"), or the built-in values when that is missing too.
// The row stays whatever the sheet does afterwards.
void PrepareLFIRow(CLFISet& set, const QString& key);

// "Load Saved Defaults": the group's non-empty columns of the defaults row
// into values; false (values untouched) when there is no defaults row.
bool LoadLFIDefaults(Database* db, LFIGroup group, LFIValues& values);
// "Save As Defaults": writes the group to the defaults row, adding that row
// when missing; the other groups of the row stay.
void SaveLFIDefaults(Database* db, LFIGroup group, const LFIValues& values);
