/*
 * Turns a station's vtlLFI row into the parameter sets of the 2016 model's accumulators. The
 * constructor finds the row by station id, adds one copied from the defaults row if there is none,
 * then reads the twelve columns of the requested kind through a table of member pointers. The herb
 * and woody limits are read after that whatever the kind, and a few values are adjusted last.
 * ApplyLFIParams expects three finished objects, built with kinds 0, 1 and 2 in that order.
 */
#include "stations/CLFIengine.h"

#include "database/CLFISet.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/SqlText.h"

namespace {

// A null column leaves the member at its in-class default. The field must be passed by reference
// to the row's own member, because IsFieldNull identifies the column by that address; a copy would
// not be recognised.
template <class T, class M>
void Take(const CLFISet& row, T& member, const M& field)
{
    if (!row.IsFieldNull(&field))
        member = static_cast<T>(field);
}

// The twelve columns of one kind, as member pointers of the row.
struct KindColumns
{
    long CLFISet::*daysAvg;
    double CLFISet::*tMinMin, CLFISet::*tMinMax, CLFISet::*vpdMin, CLFISet::*vpdMax,
        CLFISet::*daylenMin, CLFISet::*daylenMax;
    int CLFISet::*useVPDAvg;
    long CLFISet::*pcpDays;
    double CLFISet::*pcpMin, CLFISet::*pcpMax;
    int CLFISet::*useRTPrecip;
};

// Indexed by kind. The initialisers must follow the declaration order of KindColumns: neighbouring
// entries share a type, so a swapped minimum and maximum would still compile.
const KindColumns kKinds[3] = {
    {&CLFISet::m_LFIdaysAvg, &CLFISet::m_TMinMin, &CLFISet::m_TMinMax, &CLFISet::m_VPDMin,
     &CLFISet::m_VPDMax, &CLFISet::m_DaylenMin, &CLFISet::m_DaylenMax, &CLFISet::m_UseVPDAvg,
     &CLFISet::m_PcpDays, &CLFISet::m_PcpMin, &CLFISet::m_PcpMax, &CLFISet::m_UseRTPrecip},
    {&CLFISet::m_HerbDaysAvg, &CLFISet::m_HerbTMinMin, &CLFISet::m_HerbTMinMax,
     &CLFISet::m_HerbVPDMin, &CLFISet::m_HerbVPDMax, &CLFISet::m_HerbDaylenMin,
     &CLFISet::m_HerbDaylenMax, &CLFISet::m_HerbUseVPDAvg, &CLFISet::m_HerbPcpDays,
     &CLFISet::m_HerbPcpMin, &CLFISet::m_HerbPcpMax, &CLFISet::m_UseHerbRTPrecip},
    {&CLFISet::m_WoodyDaysAvg, &CLFISet::m_WoodyTMinMin, &CLFISet::m_WoodyTMinMax,
     &CLFISet::m_WoodyVPDMin, &CLFISet::m_WoodyVPDMax, &CLFISet::m_WoodyDaylenMin,
     &CLFISet::m_WoodyDaylenMax, &CLFISet::m_WoodyUseVPDAvg, &CLFISet::m_WoodyPcpDays,
     &CLFISet::m_WoodyPcpMin, &CLFISet::m_WoodyPcpMax, &CLFISet::m_UseWoodyRTPrecip},
};

// Null is carried over as null rather than as a number, so a station row copied from the defaults
// still falls back on the built-in values in Take.
#define CLFI_COPY_(kind, member, column, def)                                                      \
    if (defaults.IsFieldNull(&defaults.member))                                                    \
        row.SetFieldNull(&row.member);                                                             \
    else                                                                                           \
        row.member = defaults.member;

void CopyValueColumns(CLFISet& row, const CLFISet& defaults)
{
    CLFISET_COLUMNS(CLFI_COPY_)
}

} // namespace

CLFIengine::CLFIengine(Database* pDatabase, int kind, const QString& id, bool herbAnnual)
{
    // The id is looked up and keyed as it is, so a row added here is found
    // by the next lookup whatever the id's length.
    CLFISet row(pDatabase);
    row.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(id);
    row.Open();
    if (row.IsEOF()) {
        CLFISet defaults(pDatabase);
        defaults.m_strFilter = QStringLiteral("[SIG_Station] = '######'");
        defaults.Open();
        if (!defaults.IsEOF()) {
            row.AddNew();
            CopyValueColumns(row, defaults);
            // Set after the copy, so the new row carries the station's own id whatever the copied
            // columns hold.
            row.m_SIG_Station = id;
            row.Update();
            // Runs the id filter again to make the added row current for the reads below. Without
            // a defaults row nothing is added, the set stays at its end and the built-in values
            // remain.
            row.Requery();
        }
        defaults.Close();
    }

    if (!row.IsEOF()) {
        // Guards the table index; another kind keeps the built-in values for these twelve.
        if (kind >= 0 && kind <= 2) {
            const KindColumns& k = kKinds[kind];
            Take(row, m_nDaysAvg, row.*k.daysAvg);
            Take(row, m_dTMinMin, row.*k.tMinMin);
            Take(row, m_dTMinMax, row.*k.tMinMax);
            Take(row, m_dVPDMin, row.*k.vpdMin);
            Take(row, m_dVPDMax, row.*k.vpdMax);
            Take(row, m_dDaylenMin, row.*k.daylenMin);
            Take(row, m_dDaylenMax, row.*k.daylenMax);
            Take(row, m_bUseVPDAvg, row.*k.useVPDAvg);
            Take(row, m_nPcpDays, row.*k.pcpDays);
            Take(row, m_dPcpMin, row.*k.pcpMin);
            Take(row, m_dPcpMax, row.*k.pcpMax);
            Take(row, m_bUseRTPrecip, row.*k.useRTPrecip);
        }
        Take(row, m_dHerbMaxGSI, row.m_HerbMaxGSI);
        Take(row, m_dHerbGreenup, row.m_HerbGreenup);
        Take(row, m_dHerbMax, row.m_HerbMax);
        Take(row, m_dHerbMin, row.m_HerbMin);
        Take(row, m_dWoodyMaxGSI, row.m_WoodyMaxGSI);
        Take(row, m_dWoodyGreenup, row.m_WoodyGreenup);
        Take(row, m_dWoodyMax, row.m_WoodyMax);
        Take(row, m_dWoodyMin, row.m_WoodyMin);
    }
    row.Close();

    // ApplyLFIParams casts this to unsigned, where -1 would become a huge day count; 0 and
    // negatives become 1.
    if (m_nDaysAvg < 1)
        m_nDaysAvg = 1;
    // Only an exact 1.0 is lowered, so 0.95 passes unchanged.
    if (m_dHerbGreenup == 1.0)
        m_dHerbGreenup = 0.9999;
    if (m_dWoodyGreenup == 1.0)
        m_dWoodyGreenup = 0.9999;
    m_bHerbAnnual = herbAnnual;
}

void ApplyLFIParams(NFDRS2016Model& model, const CLFIengine& g, const CLFIengine& h,
                    const CLFIengine& w)
{
    // The general set has no maximum and green-up columns of its own, so it uses the herbaceous
    // ones.
    model.SetGSIParams(g.m_dHerbMaxGSI, g.m_dHerbGreenup, g.m_dTMinMin, g.m_dTMinMax, g.m_dVPDMin,
                       g.m_dVPDMax, g.m_dDaylenMin, g.m_dDaylenMax,
                       static_cast<unsigned>(g.m_nDaysAvg), g.m_bUseVPDAvg != 0, g.m_nPcpDays,
                       g.m_dPcpMin, g.m_dPcpMax, g.m_bUseRTPrecip != 0);
    model.SetHerbGSIParams(h.m_dHerbMaxGSI, h.m_dHerbGreenup, h.m_dTMinMin, h.m_dTMinMax,
                           h.m_dVPDMin, h.m_dVPDMax, h.m_dDaylenMin, h.m_dDaylenMax,
                           static_cast<unsigned>(h.m_nDaysAvg), h.m_bUseVPDAvg != 0, h.m_nPcpDays,
                           h.m_dPcpMin, h.m_dPcpMax, h.m_bUseRTPrecip != 0, h.m_dHerbMin,
                           h.m_dHerbMax);
    model.SetWoodyGSIParams(w.m_dWoodyMaxGSI, w.m_dWoodyGreenup, w.m_dTMinMin, w.m_dTMinMax,
                            w.m_dVPDMin, w.m_dVPDMax, w.m_dDaylenMin, w.m_dDaylenMax,
                            static_cast<unsigned>(w.m_nDaysAvg), w.m_bUseVPDAvg != 0,
                            w.m_nPcpDays, w.m_dPcpMin, w.m_dPcpMax, w.m_bUseRTPrecip != 0,
                            w.m_dWoodyMin, w.m_dWoodyMax);
}
