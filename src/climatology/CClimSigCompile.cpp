/*
 * Compiles the statistics of a SIG, a weighted group of stations. CompileSIG sets the SIG's own
 * table and periods aside, compiles each member over station-level periods and then adds the
 * weighted mean of the members' yearly means to the matching SIG period. Members are compiled by
 * worker threads where possible, each with its own database connection and engine, and otherwise
 * one after another; both ways go through CompileMember. Workers only collect their moisture
 * updates, and the calling thread writes them after all threads have been joined. Rows that a
 * worker would otherwise have to add are created before the threads start.
 */
#include "climatology/CClimAnalysis.h"

#include "database/CLFISet.h"
#include "database/CSIGStationSet.h"
#include "database/CSowOptionsSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "rating/CTarvex.h"
#include "shell/CVantrelApp.h"
#include "stations/CLFIengine.h"
#include "stations/WeatherRow.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// The cores this process may run on (its affinity mask, as taskset sets it),
// else the machine's count; at least 1.
int UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace

// One member of a SIG compile and what its compile gave.
struct CClimAnalysis::SigMember
{
    QString id, title, filter;
    double weight = 0.0;
    bool hasStation = false; // in the station catalogue
    bool needSow = false;    // its compile reads the station's SOW options
    bool compiled = false;   // it had weather rows and was compiled
    // CompileStation's return value; it means something only where compiled is true.
    int result = 0;
    // Empty until CompileMember has run for this member; afterwards it holds a table even if the
    // station had no rows.
    std::unique_ptr<CStatsTable> stats;
    // Kept by a worker for the compiling thread.
    int records = 0, userVarRecords = 0;
    BYTE customInitUsed = 0;
    CanadianState canadianEnd;
    std::vector<MoistureWrite> writes;
    // Noted while the weather set is still open, because the updates run after that set has been
    // closed.
    QString writeTable;
    QStringList writeColumns;
};


// Returns -1 when cancelled, 3 when the SIG has no members, -3 when the station periods cannot be
// cut, and otherwise the result of the last compiled member, which is 0 if none had weather rows.
int CClimAnalysis::CompileSIG(const QString& filterPrefix, BYTE forceModelG78)
{
    m_nCompileWorkersUsed = 0;
    if (Cancelled())
        return -1;
    const QString sigText = m_pWorkingSet->m_SIGStation.trimmed();
    CStationInSIGSet members(m_pDatabase);
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigText.mid(6).trimmed());
    // The order matters beyond display: the first member with a model code supplies
    // m_strModelCode, and the last compiled one supplies the result.
    members.m_strSort = QStringLiteral("[WeightFactor]");
    members.Open();
    if (members.IsEOF()) {
        GetPrompt().Message(
            QStringLiteral("ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n"),
            MsgIcon::Stop);
        return 3;
    }

    // The SIG's own periods and statistics wait aside while the members
    // compile into station-level ones over the same data years.
    std::unique_ptr<CStatsTable> sigStats = std::move(m_pStats);
    std::vector<DateTime> sigStart = std::move(m_pPeriodStart);
    std::vector<DateTime> sigEnd = std::move(m_pPeriodEnd);
    const int sigPeriods = m_nPeriods;
    m_nPeriods = 0;
    // Moves the SIG's table and periods back, so it can work only once; each return path below
    // calls it a single time.
    const auto restore = [&] {
        m_pStats = std::move(sigStats);
        m_pPeriodStart = std::move(sigStart);
        m_pPeriodEnd = std::move(sigEnd);
        m_nPeriods = sigPeriods;
    };

    int first = 0, last = 0;
    FindDataYears(first, last);
    if (!CutPeriods(first, last)) {
        restore();
        return -3;
    }

    // The members in weight order, with what their compiles need from the
    // catalogue and the working set, read here on this connection.
    std::vector<SigMember> compiled;
    {
        CSIGStationSet st(m_pDatabase);
        for (; !members.IsEOF() && !Cancelled(); members.MoveNext()) {
            SigMember m;
            m.id = members.m_StationID.trimmed();
            // A null weight counts as 0: the member is still compiled but adds nothing to the
            // averages.
            m.weight = members.IsFieldNull(&members.m_WeightFactor) ? 0.0 : members.m_WeightFactor;
            st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(m.id);
            if (st.IsOpen())
                st.Requery();
            else
                st.Open();
            // A member absent from the catalogue keeps an empty title and filter; CompileMember
            // then gives it a table without reading weather.
            if (!st.IsEOF()) {
                if (m_strModelCode.isEmpty())
                    m_strModelCode = FormatModelCode(st);
                m.hasStation = true;
                m.title = m.id + QStringLiteral(" - ") + st.m_Name;
                m.filter = StationWeatherFilter(st, filterPrefix);
                // Mirrors the needSow test in CompileStation: the 78 rating runs, or variable 24
                // is requested. The two must stay in step, or a worker could meet a station whose
                // SOW row was not created beforehand.
                m.needSow = ((m_bNFDRS || m_bLiveFuel) && !IsNfdrs2016FuelModel(st.m_NFDRSFM)) ||
                            std::find(m_pVarIndexes.begin(), m_pVarIndexes.end(), 24) != m_pVarIndexes.end();
            }
            compiled.push_back(std::move(m));
        }
    }
    // False means nothing was compiled and the serial loop has to do it; true covers both a
    // finished and a cancelled parallel run.
    if (!Cancelled() && !CompileMembersInParallel(compiled, forceModelG78, sigText))
        for (SigMember& m : compiled) {
            if (Cancelled())
                break;
            CompileMember(m, forceModelG78, sigText);
        }
    int result = 0;
    for (const SigMember& m : compiled)
        if (m.compiled)
            result = m.result;
    if (Cancelled()) {
        restore();
        return -1;
    }

    // Taken out before restore, which overwrites m_pPeriodStart and m_nPeriods with the SIG's own.
    const std::vector<DateTime> stationStart = std::move(m_pPeriodStart);
    const int stationPeriods = m_nPeriods;
    restore();

    for (int p = 0; p < stationPeriods; ++p) {
        const int month = stationStart[static_cast<size_t>(p)].GetMonth();
        const int day = stationStart[static_cast<size_t>(p)].GetDay();
        // The SIG period of the same month and start day; none adds nothing.
        int j = -1;
        // A station period starting on the 11th goes to a SIG period running from the 1st to the
        // 15th. Several station periods may land in one SIG period, and each then adds a value of
        // its own.
        for (int k = 0; k < m_nPeriods && j < 0; ++k)
            if (m_pPeriodStart[static_cast<size_t>(k)].GetMonth() == month &&
                m_pPeriodStart[static_cast<size_t>(k)].GetDay() <= day &&
                day <= m_pPeriodEnd[static_cast<size_t>(k)].GetDay())
                j = k;
        if (j < 0)
            continue;
        for (int v = 0; v < CStatsTable::kVariables; ++v) {
            if (!m_pStats->Has(v))
                continue;
            for (int y = first; y <= last; ++y) {
                double sumW = 0.0, sumWM = 0.0;
                for (const SigMember& m : compiled) {
                    if (!m.stats)
                        continue;
                    const CPeriodStats& s = (*m.stats)[v][static_cast<size_t>(p)];
                    // Buckets are counted from the first year of their own statistics, so the
                    // calendar year is shifted and checked before use.
                    const int yi = y - s.m_nFirstYear;
                    if (yi < 0 || yi >= s.m_nYears)
                        continue;
                    const CStatBucket& b = s.m_pBuckets[static_cast<size_t>(yi)];
                    // A member without data for this year is left out of both sums, so the
                    // remaining weights still give a proper mean.
                    if (b.m_nCount < 1)
                        continue;
                    // With weights 2 and 1 and means 10 and 16, the sums are 3 and 36 and the SIG
                    // value is 12.
                    sumW += m.weight;
                    sumWM += m.weight * b.m_dMean;
                }
                // No value is added when no member had data or all their weights are 0, which also
                // avoids dividing by zero.
                if (sumW > 0.0) {
                    DateTime date;
                    date.SetDateTime(y, month, day, 13, 0, 0);
                    (*m_pStats)[v][static_cast<size_t>(j)].Add(sumWM / sumW, date);
                }
            }
        }
    }

    if (result == 0)
        for (int v = 0; v < CStatsTable::kVariables; ++v)
            if (m_pStats->Has(v))
                for (CPeriodStats& s : (*m_pStats)[v])
                    s.Compute();
    return result;
}

// Builds one member's table in m_pStats and hands it over to the member, leaving m_pStats empty.
// The serial path calls it on the SIG's own object and a worker calls it on its private engine, so
// it relies on the periods and variable list already set there.
void CClimAnalysis::CompileMember(SigMember& m, BYTE forceModelG78, const QString& sigText)
{
    m_pStats = NewStatsTable();
    if (m.hasStation) {
        m_pWxSet = std::make_unique<CWxSet>(m_pDatabase);
        m_pWxSet->m_strFilter = m.filter;
        // CompileStation needs the rows in date order: it compares each row with the one before to
        // find duplicates and new days.
        m_pWxSet->m_strSort = QStringLiteral("[ObsDate]");
        m_pWxSet->Open();
        if (!m_pWxSet->IsEOF()) {
            m.result = CompileStation(m.title, forceModelG78, sigText);
            m.compiled = true;
            if (m_pDeferredWrites && !m_pDeferredWrites->empty()) {
                m.writeTable = m_pWxSet->GetWriteTable();
                m.writeColumns = MoistureColumns(*m_pWxSet);
            }
        }
        m_pWxSet.reset();
    }
    m.stats = std::move(m_pStats);
}

namespace {

// A worker's sink: the shared stop flag, nothing shown.
class WorkerSink : public ProgressSink
{
public:
    // Only a reference is kept, so the flag must outlive the sink; the threads are joined before
    // the flag goes out of scope.
    explicit WorkerSink(const std::atomic<bool>& stop) : m_stop(stop) {}
    void SetProgress(int) override {}
    void SetText(const QString&) override {}
    bool IsCancelled() const override { return m_stop.load(); }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}

private:
    const std::atomic<bool>& m_stop;
};

} // namespace

// Returns false before any member has been compiled, so the caller can still take the serial path.
// A database error in a worker stops the others and is thrown again on the calling thread, before
// any moisture has been written.
bool CClimAnalysis::CompileMembersInParallel(std::vector<SigMember>& members, BYTE forceModelG78,
                                             const QString& sigText)
{
    int withRows = 0;
    QStringList ids;
    for (const SigMember& m : members)
        if (m.hasStation) {
            ++withRows;
            // Upper case makes the duplicate test ignore case: AB1, ab1 and C2 leave two ids for
            // three stations, which sends the SIG to the serial path.
            ids << m.id.toUpper();
        }
    ids.removeDuplicates();
    // A positive m_nCompileThreads overrides the core count. More threads than stations would be
    // idle: 8 cores and 3 stations give 3.
    int threads = m_nCompileThreads > 0 ? m_nCompileThreads : UsableCores();
    threads = std::min(threads, withRows);
    const QString path = m_pDatabase->GetDatabaseName();
    // Workers open the file again: not for a memory database, nor over
    // uncommitted writes of this connection, which they would not see; a
    // station listed twice reads what its first compile wrote.
    const bool inTransaction = m_pDatabase->InTransaction();
    if (threads < 2 || path.isEmpty() || path == QLatin1String(":memory:") ||
        path.startsWith(QLatin1String("file:")) || ids.size() != withRows ||
        (inTransaction && m_pDatabase->TotalChanges() != m_nChangesAtBegin))
        return false;

    // This has to come before the threads start, since the workers read the SOW and live fuel rows
    // through connections of their own.
    if (!AddMissingRowsForWorkers(members, sigText, inTransaction))
        return false;

    // These three are atomic and used without the lock; done, errorIndex and error belong to the
    // mutex.
    std::atomic<bool> stop{false};
    std::atomic<long> records{0};
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    size_t errorIndex = members.size() + 1;
    std::optional<DbException> error;
    // Copied before any thread runs; each member later works on its own copy, so no two threads
    // step the same rating object.
    const CTarvex tarvexStart = theApp.m_tarvex;
    const NFDRS2016Model modelStart = theApp.m_nfdrs2016;

    const auto work = [&] {
        // Starts past the last member, so a failure to open the database ranks behind an error
        // raised by a real member.
        size_t current = members.size();
        try {
            // Declared before the engine, so it is destroyed after it and the engine's pointer to
            // it stays valid.
            Database db;
            db.Open(path);
            CClimAnalysis engine(&db);
            engine.m_pVarIndexes = m_pVarIndexes;
            engine.m_nVars = m_nVars;
            for (int v = 0; v < 100; ++v) {
                engine.m_strVarNames[v] = m_strVarNames[v];
                engine.m_bHighIsCritical[v] = m_bHighIsCritical[v];
            }
            engine.m_bNFDRS = m_bNFDRS;
            engine.m_bLiveFuel = m_bLiveFuel;
            engine.m_bCanadian = m_bCanadian;
            engine.m_bDailyExtremes = m_bDailyExtremes;
            engine.m_bExcludeYears = m_bExcludeYears;
            engine.m_pPeriodStart = m_pPeriodStart;
            engine.m_pPeriodEnd = m_pPeriodEnd;
            engine.m_nPeriods = m_nPeriods;
            engine.m_pWorkingSet = m_pWorkingSet;
            engine.m_strHourlyFilter = m_strHourlyFilter;
            WorkerSink sink(stop);
            engine.m_pProgress = &sink;
            engine.m_pSharedRecords = &records;
            while (!stop.load()) {
                // Each index is handed out once, so a member is changed by one thread only and
                // needs no lock. The vector must not be resized while the threads run.
                current = next.fetch_add(1);
                if (current >= members.size())
                    break;
                SigMember& m = members[current];
                // Each member starts from the rating objects as they stood.
                CTarvex tarvex = tarvexStart;
                NFDRS2016Model model = modelStart;
                engine.m_pTarvex = &tarvex;
                engine.m_pModel = &model;
                engine.m_pDeferredWrites = &m.writes;
                // The engine's counters run on across members, so a member's share is the
                // difference: 400 before and 1000 after make 600.
                const int recordsBefore = engine.m_nRecordsProcessed;
                const int userBefore = engine.m_nUserVarRecords;
                engine.CompileMember(m, forceModelG78, sigText);
                m.records = engine.m_nRecordsProcessed - recordsBefore;
                m.userVarRecords = engine.m_nUserVarRecords - userBefore;
                m.customInitUsed = engine.m_bCustomInitUsed;
                m.canadianEnd = engine.m_canadianEnd;
                // tarvex and model end with this pass of the loop, so the engine must not keep
                // pointers to them.
                engine.m_pTarvex = nullptr;
                engine.m_pModel = nullptr;
                engine.m_pDeferredWrites = nullptr;
            }
            engine.m_pWorkingSet = nullptr;
        } catch (const DbException& e) {
            // The first member's error in member order is the one shown.
            const std::lock_guard<std::mutex> lock(mutex);
            if (!error || current < errorIndex) {
                error = e;
                errorIndex = current;
            }
            stop = true;
        }
        // Reached after an error as well; without this count the calling thread would wait for
        // ever.
        const std::lock_guard<std::mutex> lock(mutex);
        ++done;
        finished.notify_all();
    };

    m_nCompileWorkersUsed = threads;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes every 100 ms so that this thread can pass a cancel on to the workers and update
        // the progress text, which the workers' own sink does not show.
        while (!finished.wait_for(lock, std::chrono::milliseconds(100),
                                  [&] { return done == threads; })) {
            if (Cancelled())
                stop = true;
            else if (m_pProgress)
                m_pProgress->SetText(CFormat(
                    "Records Processed: %ld", long(m_nRecordsProcessed) + records.load()));
        }
    }
    // After the joins, error and the members can be read without the lock.
    for (std::thread& t : pool)
        t.join();
    if (error)
        throw *error;
    if (Cancelled())
        return true; // nothing is written back

    // Each station's moistures in one transaction, in member order.
    for (SigMember& m : members) {
        m_nRecordsProcessed += m.records;
        m_nUserVarRecords += m.userVarRecords;
        // The last compiled member's values remain, as they do when the members are compiled one
        // after another.
        if (m.compiled) {
            m_bCustomInitUsed = m.customInitUsed;
            if (m_bCanadian)
                m_canadianEnd = m.canadianEnd;
        }
        WriteDeferredMoistures(m);
    }
    ReportRecords(true);
    return true;
}

// Creates the SOW and live fuel rows that members lack. Returns false, before adding anything,
// when rows are missing inside a transaction that this compile did not begin.
bool CClimAnalysis::AddMissingRowsForWorkers(const std::vector<SigMember>& members, const QString& sigText,
                                             bool inTransaction)
{
    std::vector<QString> missingSow, missingLfi;
    for (const SigMember& m : members)
        if (m.hasStation && m.needSow) {
            CSowOptionsSet options(m_pDatabase);
            options.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m.id);
            options.Open();
            if (options.IsEOF())
                missingSow.push_back(m.id);
        }
    {
        CLFISet sigRow(m_pDatabase);
        sigRow.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(sigText);
        sigRow.Open();
        // The same rule as LiveFuelKey: where the SIG has a live fuel row of its own, its members
        // use that one and need none themselves.
        const bool sigKey = sigText.size() > 1 && !sigRow.IsEOF();
        for (const SigMember& m : members) {
            if (!m.hasStation || sigKey)
                continue;
            CLFISet row(m_pDatabase);
            row.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m.id);
            row.Open();
            if (row.IsEOF())
                missingLfi.push_back(m.id);
        }
    }
    if (!missingSow.empty() || !missingLfi.empty()) {
        // Inside a transaction the workers would not see the added rows. The
        // compile's own transaction, still without a write, ends first and
        // starts again after them; any other falls back to the serial compile.
        const bool reopen = inTransaction && m_bOwnsTransaction;
        if (inTransaction && !reopen)
            return false;
        if (reopen)
            m_pDatabase->CommitTrans();
        try {
            for (const QString& id : missingSow) {
                CWxSet wx(m_pDatabase);
                wx.m_StationID = id;
                wx.EnsureSowOptions();
            }
            // The object is built only for the effect of its constructor and is dropped at once.
            for (const QString& id : missingLfi)
                const CLFIengine add(m_pDatabase, 0, id, false);
        } catch (const DbException&) {
            // The compile's transaction is begun again before the error goes on, so the caller
            // finds one open as it did before.
            if (reopen)
                m_pDatabase->BeginTrans();
            throw;
        }
        if (reopen) {
            m_pDatabase->BeginTrans();
            // The added rows have moved the change count; the new mark keeps them from looking
            // like uncommitted writes of the compile.
            m_nChangesAtBegin = m_pDatabase->TotalChanges();
        }
    }

    return true;
}

// Writes one member's collected moistures in a single transaction on the calling thread's
// connection. A member with none returns before a transaction is begun.
void CClimAnalysis::WriteDeferredMoistures(SigMember& m)
{
    if (m.writes.empty())
        return;
    QStringList sets;
    for (const QString& column : m.writeColumns)
        sets << column + QStringLiteral(" = ?");
    Transaction transaction(*m_pDatabase);
    // The columns fill placeholders 1 to 7 in the order of writeColumns, and the row id is number
    // 8. The bindings below must follow that same order.
    PreparedStatement update(*m_pDatabase, QStringLiteral("UPDATE ") + m.writeTable + QStringLiteral(" SET ") +
                                               sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"));
    for (const MoistureWrite& w : m.writes) {
        update.BindDouble(1, w.moistures.fm1);
        update.BindDouble(2, w.moistures.fm10);
        update.BindDouble(3, w.moistures.fm100);
        update.BindDouble(4, w.moistures.fm1000);
        update.BindDouble(5, w.moistures.fuelTemp);
        update.BindDouble(6, w.moistures.herb);
        update.BindDouble(7, w.moistures.wood);
        update.BindInt(8, w.row);
        update.Run();
    }
    transaction.Commit();
    // Swapping with an empty vector releases the memory at once, where clear would keep the
    // capacity until the member goes.
    std::vector<MoistureWrite>().swap(m.writes);
}
