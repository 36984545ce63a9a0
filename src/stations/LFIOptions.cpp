/*
 * Moves GSI options between the members of a CLFISet row and an LFIValues array, one column group
 * at a time. ColumnOf is the one map from group and field to a member, and both ReadLFIGroup and
 * SetLFIGroup loop over it. PrepareLFIRow has to leave the set on a row before a group is read or
 * written there. The saved defaults are a row of the same table under a reserved key, reached
 * through a CLFISet that each function opens for itself.
 */
#include "stations/LFIOptions.h"

#include "database/CLFISet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

#include <cmath>

namespace {

const QString kDefaultsKey = QStringLiteral("######");

// The member pointer leads into the CLFISet passed to ColumnOf and is valid no longer than that
// set. The kind says which type to cast it back to, and the same address identifies the field to
// IsFieldNull and SetFieldNull.
struct Column
{
    FieldKind kind;
    void* member;
};

// The column of a field in a group; a null member when the group has none.
Column ColumnOf(CLFISet& s, LFIGroup g, LFIField f)
{
    // Depends on the order of LFIGroup: 0 is general, 1 herbaceous, and whatever remains is taken
    // as woody.
    const int i = static_cast<int>(g);
    const auto d = [](double& m) { return Column{FieldKind::Double, &m}; };
    const auto l = [](long& m) { return Column{FieldKind::Long, &m}; };
    const auto b = [](int& m) { return Column{FieldKind::Bool, &m}; };
    switch (f) {
    case kLfiTMinMin:
        return d(i == 0 ? s.m_TMinMin : i == 1 ? s.m_HerbTMinMin : s.m_WoodyTMinMin);
    case kLfiTMinMax:
        return d(i == 0 ? s.m_TMinMax : i == 1 ? s.m_HerbTMinMax : s.m_WoodyTMinMax);
    case kLfiVPDMin:
        return d(i == 0 ? s.m_VPDMin : i == 1 ? s.m_HerbVPDMin : s.m_WoodyVPDMin);
    case kLfiVPDMax:
        return d(i == 0 ? s.m_VPDMax : i == 1 ? s.m_HerbVPDMax : s.m_WoodyVPDMax);
    case kLfiDaylenMin:
        return d(i == 0 ? s.m_DaylenMin : i == 1 ? s.m_HerbDaylenMin : s.m_WoodyDaylenMin);
    case kLfiDaylenMax:
        return d(i == 0 ? s.m_DaylenMax : i == 1 ? s.m_HerbDaylenMax : s.m_WoodyDaylenMax);
    case kLfiDaysAvg:
        return l(i == 0 ? s.m_LFIdaysAvg : i == 1 ? s.m_HerbDaysAvg : s.m_WoodyDaysAvg);
    case kLfiPcpDays:
        return l(i == 0 ? s.m_PcpDays : i == 1 ? s.m_HerbPcpDays : s.m_WoodyPcpDays);
    case kLfiPcpMin:
        return d(i == 0 ? s.m_PcpMin : i == 1 ? s.m_HerbPcpMin : s.m_WoodyPcpMin);
    case kLfiPcpMax:
        return d(i == 0 ? s.m_PcpMax : i == 1 ? s.m_HerbPcpMax : s.m_WoodyPcpMax);
    case kLfiUseVPDAvg:
        return b(i == 0 ? s.m_UseVPDAvg : i == 1 ? s.m_HerbUseVPDAvg : s.m_WoodyUseVPDAvg);
    case kLfiUseRTPrecip:
        return b(i == 0 ? s.m_UseRTPrecip : i == 1 ? s.m_UseHerbRTPrecip : s.m_UseWoodyRTPrecip);
    case kLfiMaxGSI:
        // The general group has no such column, and the null member tells the loops below to skip
        // the field.
        return i == 0 ? Column{} : d(i == 1 ? s.m_HerbMaxGSI : s.m_WoodyMaxGSI);
    case kLfiGreenup:
        return i == 0 ? Column{} : d(i == 1 ? s.m_HerbGreenup : s.m_WoodyGreenup);
    case kLfiFMMax:
        return i == 0 ? Column{} : d(i == 1 ? s.m_HerbMax : s.m_WoodyMax);
    case kLfiFMMin:
        return i == 0 ? Column{} : d(i == 1 ? s.m_HerbMin : s.m_WoodyMin);
    default:
        return {};
    }
}

double ValueOf(const Column& c)
{
    // Dereferences the member without a test, so the caller must have ruled out a null one.
    switch (c.kind) {
    case FieldKind::Long:
        return double(*static_cast<const long*>(c.member));
    case FieldKind::Bool:
        return *static_cast<const int*>(c.member) != 0 ? 1.0 : 0.0;
    default:
        return *static_cast<const double*>(c.member);
    }
}

void Store(const Column& c, double v)
{
    switch (c.kind) {
    // lround takes halves away from zero: 2.5 is stored as 3.
    case FieldKind::Long:
        *static_cast<long*>(c.member) = std::lround(v);
        break;
    case FieldKind::Bool:
        *static_cast<int*>(c.member) = v != 0.0 ? 1 : 0;
        break;
    default:
        *static_cast<double*>(c.member) = v;
        break;
    }
}

// Expanded for each entry of CLFISET_COLUMNS. A field's NULL state is kept apart from its value
// and found by the member's address, so it has to be asked of the defaults member and set on the
// row's own.
#define LFI_COPY_(kind, member, column, def)                                                       \
    if (defaults.IsFieldNull(&defaults.member))                                                    \
        row.SetFieldNull(&row.member);                                                             \
    else                                                                                           \
        row.member = defaults.member;

void CopyDefaults(CLFISet& row, const CLFISet& defaults)
{
    CLFISET_COLUMNS(LFI_COPY_)
}

// The built-in row: the precipitation limits and switches stay empty.
void SetBuiltIn(CLFISet& row)
{
    for (LFIGroup g : {LFIGroup::General, LFIGroup::Herb, LFIGroup::Woody}) {
        LFIValues v = LFIConstructionValues(g);
        // Cleared values are stored as NULL by SetLFIGroup. ReadLFIGroup later skips them, so a
        // page that started from the construction values keeps its 0.5 and 1.5.
        v[kLfiPcpMin].reset();
        v[kLfiPcpMax].reset();
        v[kLfiUseRTPrecip].reset();
        v[kLfiUseVPDAvg] = 1.0;
        SetLFIGroup(row, g, v);
    }
}

} // namespace

bool LFIGroupHas(LFIGroup group, LFIField field)
{
    // Relies on the enum order, with the four extra fields from kLfiMaxGSI on, and has to agree
    // with the empty columns in ColumnOf.
    return field < kLfiMaxGSI || group != LFIGroup::General;
}

LFIValues LFIConstructionValues(LFIGroup group)
{
    LFIValues v;
    v[kLfiTMinMin] = -2;
    v[kLfiTMinMax] = 5;
    v[kLfiVPDMin] = 900;
    v[kLfiVPDMax] = 4100;
    v[kLfiDaylenMin] = 36000;
    v[kLfiDaylenMax] = 39600;
    v[kLfiDaysAvg] = 21;
    v[kLfiPcpDays] = 30;
    v[kLfiUseVPDAvg] = 1;
    v[kLfiPcpMin] = 0.5;
    v[kLfiPcpMax] = 1.5;
    v[kLfiUseRTPrecip] = 0;
    // For the general group these four stay empty optionals.
    if (group != LFIGroup::General) {
        v[kLfiMaxGSI] = 1.0;
        v[kLfiGreenup] = 0.5;
        v[kLfiFMMax] = group == LFIGroup::Herb ? 250 : 200;
        v[kLfiFMMin] = group == LFIGroup::Herb ? 30 : 50;
    }
    return v;
}

LFIValues LFIStandardValues(LFIGroup group)
{
    LFIValues v = LFIConstructionValues(group);
    if (group == LFIGroup::General)
        v[kLfiUseVPDAvg] = 0;
    return v;
}

void ReadLFIGroup(const CLFISet& set, LFIGroup group, LFIValues& values)
{
    // ColumnOf hands out writable pointers, hence the cast; this function only reads through them.
    auto& s = const_cast<CLFISet&>(set);
    for (int f = 0; f < kLfiFieldCount; ++f) {
        const Column c = ColumnOf(s, group, LFIField(f));
        if (c.member && !s.IsFieldNull(c.member))
            values[f] = ValueOf(c);
    }
}

void SetLFIGroup(CLFISet& set, LFIGroup group, const LFIValues& values)
{
    for (int f = 0; f < kLfiFieldCount; ++f) {
        const Column c = ColumnOf(set, group, LFIField(f));
        if (!c.member)
            continue;
        if (values[f])
            Store(c, *values[f]);
        // Called for both outcomes: a stored value clears an earlier NULL mark, and an empty one
        // sets it. In the empty case the member itself keeps its old number, so the mark alone
        // tells that there is no value.
        set.SetFieldNull(c.member, !values[f]);
    }
}

void WriteLFIGroup(CLFISet& set, LFIGroup group, const LFIValues& values)
{
    set.Edit();
    SetLFIGroup(set, group, values);
    set.Update();
}

void PrepareLFIRow(CLFISet& set, const QString& key)
{
    // The filter must be in place before Requery or Open, which run the query with it.
    set.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(key);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    if (!set.IsEOF())
        return;
    // A second set reads the defaults, so the caller's set stays free to add the new row.
    CLFISet defaults(set.m_pDatabase);
    defaults.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(kDefaultsKey);
    defaults.Open();
    set.AddNew();
    if (defaults.IsEOF())
        SetBuiltIn(set);
    else
        CopyDefaults(set, defaults);
    // Assigned after the values are filled in, so the requested key stands whatever the copy put
    // there.
    set.m_SIG_Station = key;
    set.Update();
    defaults.Close();
    // Runs the key's filter again to make the new row the current one, which is the row
    // ReadLFIGroup and WriteLFIGroup work on.
    set.Requery();
}

bool LoadLFIDefaults(Database* db, LFIGroup group, LFIValues& values)
{
    CLFISet defaults(db);
    defaults.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(kDefaultsKey);
    defaults.Open();
    const bool found = !defaults.IsEOF();
    if (found)
        ReadLFIGroup(defaults, group, values);
    defaults.Close();
    return found;
}

void SaveLFIDefaults(Database* db, LFIGroup group, const LFIValues& values)
{
    CLFISet defaults(db);
    defaults.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(kDefaultsKey);
    defaults.Open();
    // A new defaults row receives just the key and this one group here; an existing row is edited,
    // which leaves its other groups alone.
    if (defaults.IsEOF()) {
        defaults.AddNew();
        defaults.m_SIG_Station = kDefaultsKey;
    } else {
        defaults.Edit();
    }
    SetLFIGroup(defaults, group, values);
    defaults.Update();
    defaults.Close();
}
