// A fire analysis shows no discards listing but its own: an older
// "discards.dat" in the project folder, or another program's written there
// while the run works, is never handed to the report window as this run's;
// a listing that cannot be written is said.
#include "june_fires_fixture.h"

#include "database/CFireOptionsSet.h"
#include "database/ProjectFolder.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"
#include "platform/file/WholeFileCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

using climtest::Project;

const QByteArray kOlderListing = "Discards for Station: OLD\n(Fire records with no corresponding weather record)\n"
                                 "Variable: ERC\nData Years: 1999 - 1999\nTime Frame: 6/1 - 6/30\n"
                                 " 6/ 9/1999\t4 human caused fires\n";

// The rename onto "discards.dat" refused as a full or read-only folder
// would; every other rename goes through.
int RefuseDiscardsRename(const char* from, const char* to)
{
    if (QByteArray(to).endsWith("/discards.dat")) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Station ST1, June 2001 with weather on every day but 10 to 20 (too long a
// gap to fill); fires of agency 1 on June 5 (one) and June 15 (two, no
// weather: discarded).
class DiscardsRefused : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedMaxMiss = theApp.m_nMaxMissWx;
        theApp.m_nMaxMissWx = 5;
        // Report files go to the project's own folder.
        SetProjectFolder(p.db(), p.Folder());
        p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
        for (int day = 1; day <= 30; ++day)
            if (day < 10 || day > 20)
                p.Daily(QStringLiteral("ST1"), 2001, 6, day, 50 + day, 30);
        firetest::InsertJuneFires(p, {{5, 1, 1}, {15, 1, 1}, {15, 1, 1}});
        firetest::StoreJuneWorkingSet(p);
        m_options = OpenFireOptions(p.db(), QStringLiteral("ST1"));
        m_options->Edit();
        m_options->m_Lightning = 0;
        m_options->m_Human = 0;
        m_options->m_All = 1;
        m_options->m_LFAcres = 10;
        m_options->m_MFDFires = 2;
        m_options->m_VarID = 1;
        m_options->m_Conditional = 0;
        m_options->Update();
    }
    void TearDown() override
    {
        if (!m_result.reportPath.isEmpty())
            QFile::remove(m_result.reportPath);
        m_result.discards.Remove();
        theApp.m_nMaxMissWx = m_savedMaxMiss;
        SetProjectFolder(p.db(), QString());
    }

    bool Run() { return firetest::RunJuneAnalysis(p, *m_options, m_result); }
    // The same run on a series of the caller's.
    bool Run(FireAnalysisSeries& series)
    {
        FireAnalysisRequest request;
        request.workingSet = p.ws.get();
        request.options = m_options.get();
        request.conditional = false;
        request.cumulative = false;
        return RunFireAnalysis(request, series, m_result);
    }

    QString Listing() const { return QDir(p.Folder()).filePath(QStringLiteral("discards.dat")); }

    Project p;
    std::unique_ptr<CFireOptionsSet> m_options;
    FireAnalysisResult m_result;
    int m_savedMaxMiss = 5;
};

TEST_F(DiscardsRefused, AWrittenListingGoesToTheReport)
{
    {
        QFile older(Listing());
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(kOlderListing);
    }
    ASSERT_TRUE(Run());
    EXPECT_TRUE(p.prompt.m_shown.empty());
    ASSERT_NE(m_result.probability, nullptr);
    EXPECT_EQ(m_result.probability->m_nDiscardedFires, 2);
    ASSERT_TRUE(m_result.discards.StillHeld());
    EXPECT_EQ(QFileInfo(m_result.discards.Path()).absolutePath(), QFileInfo(p.Folder()).absoluteFilePath());
    const QByteArray listing = Bytes(m_result.discards.Path());
    EXPECT_TRUE(listing.startsWith("Discards for Station: ST1\n")) << listing.toStdString();
    EXPECT_TRUE(listing.endsWith(" 6/15/2001\t2 lightning caused fires\n")) << listing.toStdString();
    // The shared name gets the same listing, for readers outside the program.
    EXPECT_EQ(Bytes(Listing()), listing);
}

TEST_F(DiscardsRefused, ARefusedListingIsSaidAndNoOlderOneIsShown)
{
    const struct
    {
        const char* name;
        std::function<void(const QString& listing)> refuse; // makes the write fail
        std::function<void()> undo;
        int error; // the system's reason
    } cases[] = {
        {"rename refused, an older listing there",
         [](const QString& listing) {
             QFile file(listing);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(kOlderListing);
             WholeFileCalls calls;
             calls.rename = RefuseDiscardsRename;
             SetWholeFileCalls(calls);
         },
         [] { SetWholeFileCalls(WholeFileCalls()); }, EACCES},
        {"a folder at the name",
         [](const QString& listing) {
             ASSERT_TRUE(QDir().mkpath(listing));
             QFile file(QDir(listing).filePath(QStringLiteral("discards.dat")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(kOlderListing);
         },
         [] {}, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Listing()).removeRecursively();
        QFile::remove(Listing());
        p.prompt.m_shown.clear();
        c.refuse(Listing());
        const bool ran = Run();
        c.undo();

        // The counts stand and the analysis runs.
        EXPECT_TRUE(ran);
        ASSERT_NE(m_result.probability, nullptr);
        EXPECT_EQ(m_result.probability->m_nDiscardedFires, 2);
        // No listing goes to the report, and whatever stood there is left.
        EXPECT_TRUE(m_result.discards.IsEmpty()) << m_result.discards.Path().toStdString();
        const QString older = QFileInfo(Listing()).isDir() ? QDir(Listing()).filePath(QStringLiteral("discards.dat"))
                                                           : Listing();
        EXPECT_EQ(Bytes(older), kOlderListing);
        // Said once, with the file and the system's reason.
        ASSERT_EQ(p.prompt.m_shown.size(), 1u);
        EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Error: The file %1 could not be written.\n\n%2")
                                                .arg(QDir::toNativeSeparators(Listing()),
                                                     QString::fromLocal8Bit(std::strerror(c.error))));
        QFile::remove(m_result.reportPath);
        m_result.discards.Remove();
        m_result = FireAnalysisResult();
    }
    // Nothing of the failed writes is left beside the older listing.
    EXPECT_EQ(QDir(p.Folder()).entryList({QStringLiteral("vtl-*.tmp")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// The climatology series, with another program's listing written at
// "discards.dat" once the count has written ours.
class ForeignListingAfterCount : public FireAnalysisSeries
{
public:
    ForeignListingAfterCount(Database* db, QString listing)
        : m_series(MakeClimatologySeries(db)), m_listing(std::move(listing))
    {
    }
    bool Compile(CVantrelSet* workingSet, int varId, const FireCauseChoice& causes) override
    {
        return m_series->Compile(workingSet, varId, causes);
    }
    bool Count(CFiresSet& fires, const CFireOptionsSet& options,
               CClimAnalysis::FireDayCounts& counts) override
    {
        const bool counted = m_series->Count(fires, options, counts);
        QFile other(m_listing);
        if (other.open(QIODevice::WriteOnly | QIODevice::Truncate))
            other.write(kForeignListing);
        return counted;
    }
    bool Values(const CFireOptionsSet& options, CClimAnalysis::FireDayValues& values) override
    {
        return m_series->Values(options, values);
    }

    static constexpr char kForeignListing[] =
        "Discards for Station: OTHER PROGRAM'S STATION\n(Fire records with no corresponding weather record)\n"
        "Variable: BI\nData Years: 1990 - 1990\nTime Frame: 7/1 - 7/31\n 7/ 4/1990\t9 human caused fires\n";

private:
    std::unique_ptr<FireAnalysisSeries> m_series;
    QString m_listing;
};

TEST_F(DiscardsRefused, AnotherProgramsListingWrittenAfterOurCountIsNeverShownAsOurs)
{
    ForeignListingAfterCount series(p.db(), Listing());
    ASSERT_TRUE(Run(series));
    ASSERT_NE(m_result.probability, nullptr);
    EXPECT_EQ(m_result.probability->m_nDiscardedFires, 2);
    // The report's listing is the one this run counted.
    ASSERT_TRUE(m_result.discards.StillHeld());
    const QByteArray listing = Bytes(m_result.discards.Path());
    EXPECT_TRUE(listing.startsWith("Discards for Station: ST1\n")) << listing.toStdString();
    EXPECT_TRUE(listing.endsWith(" 6/15/2001\t2 lightning caused fires\n")) << listing.toStdString();
    // The other program's file is left as it wrote it, also once ours goes.
    m_result.discards.Remove();
    EXPECT_EQ(Bytes(Listing()), QByteArray(ForeignListingAfterCount::kForeignListing));
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

} // namespace
