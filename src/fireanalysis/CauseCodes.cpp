/*
 * Adds and deletes rows of the two cause code tables. Both add functions read the existing codes
 * in ascending order through a second set, take a free number from LowestFreeCode, write the row
 * in a transaction and requery the caller's set.
 */
#include "fireanalysis/CauseCodes.h"

#include "database/CDOICauseSet.h"
#include "database/CStatCauseSet.h"
#include "platform/db/Database.h"

long LowestFreeCode(const std::vector<long>& ascendingCodes)
{
    long n = 1;
    // Codes 1, 2, 4 raise n to 3 and stop at 4, giving 3. Unsorted input could stop too early on a
    // number in use.
    for (long code : ascendingCodes) {
        if (code > n)
            break;
        ++n;
    }
    return n;
}

long AddDoiCauseCode(CDOICauseSet& set)
{
    std::vector<long> codes;
    {
        // A separate set leaves the caller's filter and sort untouched; only codes under general
        // cause 10 compete for the number.
        CDOICauseSet user(set.m_pDatabase);
        user.m_strFilter = QStringLiteral("([GeneralCause] = 10)");
        user.m_strSort = QStringLiteral("[SpecificCause]");
        user.Open();
        for (; !user.IsEOF(); user.MoveNext())
            codes.push_back(user.m_SpecificCause);
    }
    const long n = LowestFreeCode(codes);
    Transaction transaction(*set.m_pDatabase);
    set.AddNew();
    set.m_GeneralDescription.clear();
    set.m_SpecificDescription.clear();
    set.m_GeneralCause = 10;
    set.m_SpecificCause = n;
    set.m_Abbr = QStringLiteral("USER");
    set.Update();
    transaction.Commit();
    set.Requery();
    return n;
}

long AddStatCauseCode(CStatCauseSet& set)
{
    std::vector<long> codes;
    {
        CStatCauseSet all(set.m_pDatabase);
        all.m_strSort = QStringLiteral("[StatisticalCause]");
        all.Open();
        for (; !all.IsEOF(); all.MoveNext())
            codes.push_back(all.m_StatisticalCause);
    }
    const long n = LowestFreeCode(codes);
    Transaction transaction(*set.m_pDatabase);
    set.AddNew();
    set.m_Abbr.clear();
    set.m_Descr.clear();
    set.m_Description.clear();
    set.m_StatisticalCause = n;
    set.Update();
    transaction.Commit();
    set.Requery();
    return n;
}

void DeleteCauseCodeRow(Recordset& set, long row)
{
    Transaction transaction(*set.m_pDatabase);
    // Positions count from 1, so row 0 becomes 1.
    set.SetAbsolutePosition(row + 1);
    if (!set.IsEOF() && !set.IsBOF())
        set.Delete();
    transaction.Commit();
    set.Requery();
}
