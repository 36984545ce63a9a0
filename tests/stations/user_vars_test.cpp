/*
 * Tests the rules for user variables, then saving, deleting, importing and editing them, against a
 * project database that is read back with SQL. A variable has two numbers: UserVarID names its
 * column in vtlUserVals, and VarID keys its rows in vtlClimateOptions and vtlSeasonBins. A save
 * may renumber VarID but keeps UserVarID, so stored values stay with their variable. UserProject
 * supplies the tables and three saved variables on request. ImportProject adds its own variables
 * and a known station, and its Run takes text through a file into an import and hands back the
 * counts and the log.
 */
#include "../climatology/clim_fixture.h"

#include "database/schema/UserVariableTables.h"
#include "database/UserVarTables.h"
#include "stations/UserVars.h"

#include <QFileInfo>
#include <QTextStream>

#include <QLocale>

#include <cstdio>
#include <string>

using climtest::Project;

namespace {

// Every field of a row is text, even the numbers, so the checks can be given input such as "2.5"
// or "3x" that an int could not hold.
UserVarRow Row(const QString& name, const QString& abbrev, const QString& dec, const QString& bin,
               int varId = 46, int userVarId = 1)
{
    return {name, abbrev, dec, bin, QString::number(varId), QString::number(userVarId)};
}

struct UserProject : Project
{
    UserProject()
    {
        // The project may already have the tables, and they are created only when missing.
        if (!Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'vtlUserVars'"))) {
            EXPECT_TRUE(CreateUserVarsTable(*db()));
        }
        if (!Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'vtlUserVals'"))) {
            EXPECT_TRUE(CreateUserValsTable(*db()));
        }
    }
    QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        return db()->QueryValue(sql, params);
    }
    // A null value becomes 0 here, so use Value where null and zero must be told apart.
    int Count(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toInt(); }
    // A value column's name is the bare UserVarID, so variable 2 has a column called "2".
    bool HasColumn(int n)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('vtlUserVals') WHERE name = ?"),
                     {QString::number(n)}) == 1;
    }
    // Three saved variables A, B, C with VarIDs 46..48 and columns 1..3.
    std::vector<UserVarRow> SaveThree()
    {
        std::vector<UserVarRow> rows;
        // Each row is added before the next is made, because NewUserVarRow picks its ids from the
        // rows it is given. Filling the names in afterwards does not affect the ids.
        for (const char* n : {"A", "B", "C"})
            rows.push_back(NewUserVarRow(rows)), rows.back().fullName = QLatin1String(n),
                rows.back().abbrev = QLatin1String(n);
        QString err;
        EXPECT_TRUE(SaveUserVars(*db(), rows, &err)) << err.toStdString();
        // These are the rows as built, not as loaded back, so their texts may differ from what
        // LoadUserVars gives.
        return rows;
    }
};

} // namespace

TEST(UserVarChecks, FirstFailureGivesItsMessage)
{
    // The first failure alone is reported: the row with every field bad only gets the blank name
    // message. Name and abbreviation messages count records from 0, while decimals and bin size
    // messages count from 1. A trailing blank in a name passes, as in "Rain ", but a leading or
    // inner one does not.
    struct Case
    {
        std::vector<UserVarRow> rows;
        // An empty message means the rows pass.
        const char* message;
    } cases[] = {
        {{Row("MaxTemp2", "MT", "0", "0.001"), Row("Rain ", "R", "2", "1")}, ""},
        {{Row("  ", "A", "0", "1")}, "Error: Record 0 Encountered a blank Full Name."},
        {{Row("Ok", "A", "0", "1"), Row("Max Temp", "A", "0", "1")},
         "Error: Record 1 Variable Full Name 'Max Temp' contains an invalid character.\nOnly letters "
         "and numbers allowed"},
        {{Row(" Lead", "A", "0", "1")},
         "Error: Record 0 Variable Full Name ' Lead' contains an invalid character.\nOnly letters and "
         "numbers allowed"},
        {{Row("Ok", "", "0", "1")}, "Error: Record 0 Encountered a blank Abbreviation."},
        {{Row("Ok", "a-b", "0", "1")},
         "Error: Record 0 Variable Abbreviation 'a-b' contains an invalid character.\nOnly letters and "
         "numbers allowed"},
        {{Row("Ok", "A", "-1", "1")},
         "Error. Record 1 Decimals field must be greater than or equal to zero."},
        {{Row("A", "A", "0", "1"), Row("B", "B", "0", "1"), Row("C", "C", "0", "0")},
         "Error. Record 3 Analysis Bin Size field must be greater than zero."},
        {{Row("", "", "-1", "0")}, "Error: Record 0 Encountered a blank Full Name."},
        // A number is read whole or refused, never by its leading digits.
        {{Row("Ok", "A", "2.5", "1")}, "Error. Record 1 Decimals field \"2.5\" is not a whole number."},
        {{Row("Ok", "A", "3x", "1")}, "Error. Record 1 Decimals field \"3x\" is not a whole number."},
        {{Row("A", "A", "0", "1"), Row("B", "B", "0", "1,5")},
         "Error. Record 2 Analysis Bin Size field \"1,5\" is not a number."},
        {{Row("Ok", "A", "0", "2x")}, "Error. Record 1 Analysis Bin Size field \"2x\" is not a number."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateUserVars(c.rows).toStdString(), c.message);
}

TEST(UserVarChecks, NewTakesLowestFreeIds)
{
    std::vector<UserVarRow> rows;
    // With no rows the numbering starts at UserVarID 1 and VarID 46, which is why the two normally
    // differ by 45.
    EXPECT_EQ(NextUserVarID(rows), 1);
    EXPECT_EQ(NextVarID(rows), 46);
    rows = {Row("A", "A", "0", "1", 46, 1), Row("B", "B", "0", "1", 47, 2),
            Row("D", "D", "0", "1", 48, 4)};
    // UserVarIDs 1, 2 and 4 are taken, so the gap at 3 is filled before 5 is considered.
    EXPECT_EQ(NextUserVarID(rows), 3);
    // UserVarID + 45 is 48, held by another row after a renumbering.
    EXPECT_EQ(NewUserVarRow(rows).varId, QStringLiteral("49"));
    rows.pop_back();
    // Without D, 1 and 2 leave no gap, and 3 is simply the next number.
    EXPECT_EQ(NextUserVarID(rows), 3);
    EXPECT_TRUE(UserVarLimitMessage().endsWith(QStringLiteral("for a Vantrel database.")));
}

TEST(UserVarSave, WritesThreeTablesAndValueColumnsAndSurvivesASecondSave)
{
    UserProject p;
    EXPECT_TRUE(UserVarTablesExist(p.db()));
    auto rows = p.SaveThree();
    rows[1].binSize = QStringLiteral("2.5");
    rows[1].decimals = QStringLiteral("2");
    QString err;
    ASSERT_TRUE(SaveUserVars(*p.db(), rows, &err)) << err.toStdString();
    // The second save gets the rows as loaded, so it must accept the texts the first save produced
    // and replace its rows instead of adding to them.
    ASSERT_TRUE(SaveUserVars(*p.db(), LoadUserVars(*p.db()), &err));

    const auto loaded = LoadUserVars(*p.db());
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[1].fullName, QStringLiteral("B"));
    // The bin size was given as 2.5 and is loaded as 2.50, so a loaded text need not match the
    // typed one.
    EXPECT_EQ(loaded[1].binSize, QStringLiteral("2.50"));
    EXPECT_EQ(loaded[1].decimals, QStringLiteral("2"));
    EXPECT_EQ(loaded[2].varId, QStringLiteral("48"));
    for (int v = 46; v <= 48; ++v) {
        // Two saves have run, and a count of 2 would mean the second one added its rows beside the
        // first.
        EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlClimateOptions WHERE VarID = ?"), {v}), 1);
        EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlSeasonBins WHERE VarID = ?"), {v}), 1);
    }
    EXPECT_EQ(p.Count(QStringLiteral("SELECT OptionType FROM vtlClimateOptions WHERE VarID = 47")), 4);
    for (int u = 1; u <= 3; ++u)
        EXPECT_TRUE(p.HasColumn(u));
}

TEST(UserVarSave, DeleteInTheMiddleThenSaveRenumbersAndKeepsTheColumn)
{
    UserProject p;
    auto rows = p.SaveThree();
    // A value in C's column shows later whether the data stayed with its variable.
    p.db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVals (StationID, ObsDate, [3]) VALUES "
                                      "('000001', '2020-01-01 00:00:00', 7.5)"));
    QString err;
    // Takes both numbers: VarID 47 for the rows in the option and bin tables, and UserVarID 2 for
    // the value column. Both belong to B.
    ASSERT_TRUE(DeleteVariableRows(*p.db(), 47, 2, &err)) << err.toStdString();
    EXPECT_FALSE(p.HasColumn(2));
    // Cancelled afterwards: the deletion stands, the others are untouched.
    auto after = LoadUserVars(*p.db());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlClimateOptions WHERE VarID = 47")), 0);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlSeasonBins WHERE VarID = 47")), 0);

    ASSERT_TRUE(SaveUserVars(*p.db(), after, &err));
    // The save closes the gap in VarID, so C moves from 48 to 47. Its UserVarID stays 3, and so
    // does the column that holds its values.
    EXPECT_EQ(p.Count(QStringLiteral("SELECT VarID FROM vtlUserVars WHERE UserVarID = 3")), 47);
    EXPECT_EQ(p.Value(QStringLiteral("SELECT ShortName FROM vtlClimateOptions WHERE VarID = 47")).toString(),
              QStringLiteral("C"));
    // Only the row under 47 may remain. A second one would be C's old row under 48, left behind by
    // the renumbering.
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlSeasonBins WHERE VarID IN (47, 48)")), 1);
    EXPECT_EQ(p.Value(QStringLiteral("SELECT [3] FROM vtlUserVals")).toDouble(), 7.5);

    // A new variable now gets UserVarID 2 and VarID 48, not the 47 of C.
    after = LoadUserVars(*p.db());
    // UserVarID 2 is free again since B went, but 2 + 45 is 47, which C now holds. The next free
    // VarID is 48.
    const UserVarRow fresh = NewUserVarRow(after);
    EXPECT_EQ(fresh.userVarId, QStringLiteral("2"));
    EXPECT_EQ(fresh.varId, QStringLiteral("48"));
    after.push_back(fresh);
    ASSERT_TRUE(SaveUserVars(*p.db(), after, &err));
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(DISTINCT VarID) FROM vtlUserVars")), 3);
    // Deleting the new one leaves C whole.
    ASSERT_TRUE(DeleteVariableRows(*p.db(), 48, 2, &err));
    // The new variable was deleted by VarID 48 and UserVarID 2. Had it been given 47, this delete
    // would have taken C's rows as well.
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlClimateOptions WHERE VarID = 47")), 1);
    EXPECT_TRUE(p.HasColumn(3));
}

TEST(UserVarSave, UnsavedRowDeletesWithoutErrorAndDroppedColumnComesBack)
{
    UserProject p;
    auto rows = p.SaveThree();
    QString err;
    // VarID 49 and UserVarID 9 were never saved, so there is no row and no column to remove. That
    // still counts as success, because the dialog can delete a row it has not saved yet.
    EXPECT_TRUE(DeleteVariableRows(*p.db(), 49, 9, &err)) << err.toStdString();
    EXPECT_EQ(LoadUserVars(*p.db()).size(), 3u);
    p.db()->ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] DROP COLUMN [2]"));
    // The save must check for each variable's column even when the variable itself is already
    // stored. Adding columns for new variables alone would leave B without one.
    ASSERT_TRUE(SaveUserVars(*p.db(), rows, &err));
    EXPECT_TRUE(p.HasColumn(2));
}

TEST(UserVarSave, FailureRollsEverythingBack)
{
    UserProject p;
    auto rows = p.SaveThree();
    // The value table gone: the ADD fails and the whole save is undone.
    p.db()->ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] RENAME TO oldvals"));
    // The fourth variable has VarID 49, a number nothing else uses, so a row left over from the
    // failed save can be looked for by it.
    rows.push_back(NewUserVarRow(rows));
    QString err;
    EXPECT_FALSE(SaveUserVars(*p.db(), rows, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(LoadUserVars(*p.db()).size(), 3u);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlClimateOptions WHERE VarID = 49")), 0);
}

// ----- import

namespace {

// Saves Temp, Rain and Wind as UserVarIDs 1, 2 and 3, the names the import options use for these
// fields. Station 012345 is known beforehand, so lines for it must not count as a new station.
struct ImportProject : UserProject
{
    ImportProject()
    {
        std::vector<UserVarRow> rows;
        for (const char* n : {"Temp", "Rain", "Wind"})
            rows.push_back(NewUserVarRow(rows)), rows.back().fullName = QLatin1String(n),
                rows.back().abbrev = QLatin1String(n).left(4);
        QString err;
        EXPECT_TRUE(SaveUserVars(*db(), rows, &err));
        Station(QStringLiteral("012345"), QStringLiteral("Known"));
    }
    QString File(const QByteArray& text)
    {
        // The counter gives each call its own file, so several imports in one test do not
        // overwrite each other's input.
        const QString path = Folder() + QStringLiteral("/in%1.txt").arg(++m_n);
        // The file is closed when f goes out of scope on return, so the text is fully written
        // before an import opens the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // The options are a copy, so filling in the path and defaults leaves the caller's unchanged.
    // Fields default to station, date and variable 1, and the delimiter to a comma, but only where
    // the caller left them empty.
    UserImportResult Run(const QByteArray& text, UserImportOptions opt, QString* log = nullptr)
    {
        opt.path = File(text);
        if (opt.fields.isEmpty())
            opt.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"),
                                     QStringLiteral("1")};
        if (opt.delimiters.isEmpty())
            opt.delimiters = QStringLiteral(",");
        FILE* f = std::tmpfile();
        NullProgressSink sink;
        UserImportResult res;
        // Rejected lines do not make an import fail. It returns true, and the lines are counted in
        // res.
        EXPECT_TRUE(ImportUserValues(*db(), opt, f, sink, res)) << res.error.toStdString();
        if (log) {
            // The import leaves the stream at its end. Without the rewind nothing would be read
            // back, and C also requires repositioning between writing and reading the same stream.
            std::rewind(f);
            QByteArray b;
            char buf[512];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                b.append(buf, qsizetype(n));
            *log = QString::fromUtf8(b);
        }
        std::fclose(f);
        return res;
    }
    QVariant Val(const char* st, const char* date, int col)
    {
        // A column name cannot be bound as a parameter, so the number goes into the SQL text.
        // Dates are stored as text with a midnight time, which is why it is added to the day here.
        return Value(QStringLiteral("SELECT [%1] FROM vtlUserVals WHERE StationID = ? AND ObsDate = ?").arg(col),
                     {QLatin1String(st), QStringLiteral("%1 00:00:00").arg(QLatin1String(date))});
    }
    int m_n = 0;
};

} // namespace

TEST(UserImport, DateForms)
{
    // The form decides the reading. 20200115 is a date as YYYYMMDD but is refused as MMDDYYYY,
    // where it would have month 20. The slashed form takes one-digit months and days, while the
    // packed forms need all eight digits, so 2020011 is refused.
    struct Case
    {
        const char* text;
        UserDateForm form;
        bool ok;
        // These are compared only for accepted dates, and the zeros of a refused one are fillers.
        int y, m, d;
    } cases[] = {
        {"01/15/2020", UserDateForm::Slashed, true, 2020, 1, 15},
        {"1/5/2020", UserDateForm::Slashed, true, 2020, 1, 5},
        {"2/30/2020", UserDateForm::Slashed, false, 0, 0, 0},
        {"Date", UserDateForm::Slashed, false, 0, 0, 0},
        {"01152020", UserDateForm::MMDDYYYY, true, 2020, 1, 15},
        {"20200115", UserDateForm::YYYYMMDD, true, 2020, 1, 15},
        {"20200115", UserDateForm::MMDDYYYY, false, 0, 0, 0},
        {"2020011", UserDateForm::YYYYMMDD, false, 0, 0, 0},
        // The last year a stored date may have is 3000, as for term dates.
        {"12/31/3000", UserDateForm::Slashed, true, 3000, 12, 31},
        {"01/01/3001", UserDateForm::Slashed, false, 0, 0, 0},
        {"30010101", UserDateForm::YYYYMMDD, false, 0, 0, 0},
        {"01019999", UserDateForm::MMDDYYYY, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(ParseUserImportDate(QLatin1String(c.text), c.form, y, m, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(QDate(y, m, d), QDate(c.y, c.m, c.d)) << c.text;
        }
    }
    // Station ids have six characters. Shorter ones get zeros in front and longer ones lose their
    // end.
    EXPECT_EQ(UserImportStationID(QStringLiteral("12345")), QStringLiteral("012345"));
    EXPECT_EQ(UserImportStationID(QStringLiteral("1234567")), QStringLiteral("123456"));
}

TEST(UserImport, ChecksBeforeAnything)
{
    // The checks run in a fixed order and give the first failure. Each step below supplies what
    // the last message asked for, which brings up the next one.
    UserImportOptions o;
    EXPECT_EQ(CheckUserImport(o), QStringLiteral("File Name can not be blank."));
    // Only a blank name is refused at this stage. Whether the file can be opened comes out in the
    // import itself.
    o.path = QStringLiteral("x");
    o.bSingleStation = true;
    EXPECT_EQ(CheckUserImport(o), QStringLiteral("Select a StationID."));
    o.station = QStringLiteral("012345");
    EXPECT_EQ(CheckUserImport(o), QStringLiteral("Select field delimeter."));
    o.delimiters = QStringLiteral(",");
    o.fields = QStringList{QStringLiteral("ObsDate")};
    EXPECT_EQ(CheckUserImport(o), QStringLiteral("No import variables selected."));
    // Station and date say where a value belongs and are not values themselves, so a list of just
    // these two has nothing to import.
    o.bSingleStation = false;
    o.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate")};
    EXPECT_EQ(CheckUserImport(o), QStringLiteral("No import variables selected."));
}

TEST(UserImport, AppendsThenUpdatesAndLogsTotals)
{
    ImportProject p;
    QString log;
    // The empty options make Run use its defaults, so 3.5 goes to variable 1.
    auto r = p.Run("123456,01/15/2020,3.5\n", {}, &log);
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(r.appended, 1);
    EXPECT_EQ(r.stations, 1);
    // 123456 is not in the project yet, so the import adds it to WxStation before its values have
    // a station to belong to.
    EXPECT_EQ(r.newStations, 1);
    EXPECT_EQ(p.Val("123456", "2020-01-15", 1).toDouble(), 3.5);
    EXPECT_TRUE(log.contains(QStringLiteral("Added Station: 123456\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Processed 1 user records for 1 stations:\n\tUpdated 0 "
                                            "records.\n\tAppended 1 records.\n\tRejected 0 records.\n\t"
                                            "Added 1 new stations.")));
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE StationID = '123456'")), 1);

    // Another variable for the same day updates the row and keeps the first.
    UserImportOptions second;
    second.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"),
                                QStringLiteral("2")};
    r = p.Run("123456,01/15/2020,9\n", second);
    // Station and day already have a row, so this one is updated and only the column named in the
    // fields is written. Variable 1 keeps its 3.5.
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.appended, 0);
    EXPECT_EQ(r.newStations, 0);
    EXPECT_EQ(p.Val("123456", "2020-01-15", 1).toDouble(), 3.5);
    EXPECT_EQ(p.Val("123456", "2020-01-15", 2).toDouble(), 9.0);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlUserVals")), 1);
}

TEST(UserImport, BadLinesAreRejectedWithTheirNumbers)
{
    ImportProject p;
    UserImportOptions o;
    o.delimiters = QStringLiteral(", ");
    o.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"), QStringLiteral("1"),
                           QStringLiteral("2")};
    QString log;
    const QByteArray text = "StationID,Date,Temp,Rain\r\n"   // 1 header: bad date
                            "12345, 01/15/2020,  1.5,2\r\n"  // 2 good, delimiter run, short id
                            "\r\n"                           // 3 blank
                            "12345,01/16/2020,4\r\n"         // 4 too few
                            "12345,01/17/2020,x,3\r\n"       // 5 not a number
                            "12345,13/01/2020,1,2\r\n"       // 6 bad date
                            "12345,01/15/2020,2.5,7\r\n"     // 7 same day again: updates
                            "12345,01/18/2020,0x1p3,1\r\n"   // 8 not a plain number
                            "12345,01/19/2020,2.5abc,1\r\n"; // 9 a number and more
    auto r = p.Run(text, o, &log);
    // Header and blank line count as records too. Each record ends in one of three ways: 7
    // rejected, 1 appended and 1 updated make 9.
    EXPECT_EQ(r.records, 9);
    EXPECT_EQ(r.rejected, 7);
    EXPECT_EQ(r.errors, 8); // the blank line has two
    EXPECT_EQ(r.appended, 1);
    EXPECT_EQ(r.updated, 1);
    // 12345 is padded to 012345, the station the project already knows.
    EXPECT_EQ(r.newStations, 0);
    EXPECT_EQ(p.Val("012345", "2020-01-15", 1).toDouble(), 2.5);
    EXPECT_EQ(p.Val("012345", "2020-01-15", 2).toDouble(), 7.0);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlUserVals")), 1);
    for (const char* line : {"\nError: Invalid Date line 1", "\nError line 3: Too few number of variables.",
                             "\nError: Invalid Date line 3", "\nError line 4: Too few number of variables.",
                             "\nError line 5: Invalid number.", "\nError: Invalid Date line 6",
                             "\nError line 8: Invalid number.", "\nError line 9: Invalid number."})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
}

TEST(UserImport, StationOrDateMissingNeverBorrowsAnEarlierLine)
{
    ImportProject p;
    UserImportOptions o;
    // Values first, then date and station.
    o.fields = QStringList{QStringLiteral("1"), QStringLiteral("ObsDate"), QStringLiteral("StationID")};
    auto r = p.Run("1,01/15/2020,012345\n2,01/16/2020\n3\n", o);
    EXPECT_EQ(r.appended, 1);
    EXPECT_EQ(r.rejected, 2);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlUserVals")), 1);
}

TEST(UserImport, SingleStationAndLongLinesAndFixedDateForms)
{
    ImportProject p;
    UserImportOptions o;
    // With a single station the id comes from the options, so the lines hold only a date and
    // values.
    o.bSingleStation = true;
    o.station = QStringLiteral("012345");
    o.dateForm = UserDateForm::YYYYMMDD;
    o.delimiters = QStringLiteral("\t");
    o.fields = QStringList{QStringLiteral("ObsDate"), QStringLiteral("3")};
    // The 1500 trailing tabs make the line longer than any ordinary one. It must still be read as
    // one record, and the empty remainder must not reject it: the counts below expect 2 records
    // and no rejects.
    QByteArray longLine = "20200102\t4" + QByteArray(1500, '\t') + "\n";
    QString log;
    auto r = p.Run("20200101\t1.25\n" + longLine, o, &log);
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.appended, 2);
    EXPECT_EQ(r.rejected, 0);
    EXPECT_EQ(r.stations, 1);
    EXPECT_EQ(p.Val("012345", "2020-01-01", 3).toDouble(), 1.25);
    // Variable 1 was not among the imported fields, so its column stays null instead of becoming
    // 0.
    EXPECT_TRUE(p.Val("012345", "2020-01-01", 1).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("\nSingle Station: 012345")));
}

TEST(UserImport, FolderIsNoFile)
{
    NullProgressSink sink;
    ImportProject p;
    UserImportOptions o;
    // The path is the folder of a file that does exist, so the import fails because the path is a
    // folder and not because nothing is there.
    o.path = QFileInfo(p.File(QByteArray("123456,01/15/2020,3.5\n"))).absolutePath();
    o.delimiters = QStringLiteral(",");
    o.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"), QStringLiteral("1")};
    UserImportResult r;
    EXPECT_FALSE(ImportUserValues(*p.db(), o, nullptr, sink, r));
    EXPECT_EQ(r.error, QStringLiteral("Error opening file:\n%1").arg(o.path));
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlUserVals")), 0);
}

TEST(UserImport, CancelWhileStagingMergesNothing)
{
    struct Cancelling : NullProgressSink
    {
        // Cancels from the first time the import asks.
        bool IsCancelled() const override { return true; }
    } sink;
    ImportProject p;
    UserImportOptions o;
    // The file is long so that the import asks the sink during staging even if it does not ask at
    // every line.
    o.path = p.File(QByteArray("123456,01/15/2020,3.5\n").repeated(2048));
    o.delimiters = QStringLiteral(",");
    o.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"), QStringLiteral("1")};
    UserImportResult r;
    EXPECT_FALSE(ImportUserValues(*p.db(), o, nullptr, sink, r));
    EXPECT_TRUE(r.bCancelled);
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlUserVals")), 0);
    // The lines are staged in vtlTempUser before they are merged. A cancel must empty it again, or
    // rows left there could end up in a later import.
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM vtlTempUser")), 0);
    // The new station is not added either, so a cancelled import leaves no station without values.
    EXPECT_EQ(p.Count(QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE StationID = '123456'")), 0);
}

TEST(UserBrowse, SortHeadingsCellTextAndWrites)
{
    // The clicked column sorts first, and whichever of station and date is left breaks ties. DESC
    // applies to the clicked column alone.
    EXPECT_EQ(UserBrowseSort(0, QStringLiteral("StationID"), false), QStringLiteral("[StationID],[ObsDate]"));
    EXPECT_EQ(UserBrowseSort(1, QStringLiteral("ObsDate"), true), QStringLiteral("[ObsDate] DESC,[StationID]"));
    // The quotes make SQLite read 7 as a column name, where a bare 7 would not name the column.
    // They also hold a name such as a]b, which square brackets would end too early.
    EXPECT_EQ(UserBrowseSort(2, QStringLiteral("7"), true), QStringLiteral("\"7\" DESC,[ObsDate],[StationID]"));
    EXPECT_EQ(UserBrowseSort(3, QStringLiteral("a]b"), false), QStringLiteral("\"a]b\",[ObsDate],[StationID]"));

    // The flag says whether the cell is a value. Values are shown with two decimals and null as an
    // empty text, while other texts stay as they are, except that a stored date and time is turned
    // into month/day/year form.
    EXPECT_EQ(UserBrowseCellText(QVariant(), true), QString());
    EXPECT_EQ(UserBrowseCellText(QVariant(3.14159), true), QStringLiteral("3.14"));
    EXPECT_EQ(UserBrowseCellText(QStringLiteral("2020-01-15 00:00:00"), false),
              QStringLiteral("01/15/20 00:00:00"));
    EXPECT_EQ(UserBrowseCellText(QStringLiteral("012345"), false), QStringLiteral("012345"));

    UserProject p;
    auto rows = p.SaveThree();
    // Column 9 belongs to no saved variable, so its heading falls back to the column name, while 2
    // is shown as B.
    p.db()->ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] ADD [9] REAL"));
    EXPECT_EQ(UserBrowseHeadings(*p.db(), {"StationID", "ObsDate", "2", "9"}),
              (QStringList{"StationID", "Date", "B", "9"}));

    p.db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVals (StationID, ObsDate, [1]) VALUES "
                                      "('000001', '2020-01-01 00:00:00', 7.5)"));
    const qint64 rowid = p.Value(QStringLiteral("SELECT rowid FROM vtlUserVals")).toLongLong();
    QString err;
    // A blank text clears the value to null. Storing 0 instead would make an emptied cell look
    // like a measurement.
    ASSERT_TRUE(WriteUserValue(*p.db(), rowid, QStringLiteral("1"), QStringLiteral(" "), &err));
    EXPECT_TRUE(p.Value(QStringLiteral("SELECT [1] FROM vtlUserVals")).isNull());
    ASSERT_TRUE(WriteUserValue(*p.db(), rowid, QStringLiteral("2"), QStringLiteral("2.25"), &err));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT [2] FROM vtlUserVals")).toDouble(), 2.25);
    // There is no column 77, so the write fails and gives a reason in err.
    EXPECT_FALSE(WriteUserValue(*p.db(), rowid, QStringLiteral("77"), QStringLiteral("1"), &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST(UserVarChecks, ATypedValueIsStoredAsTheOneReaderReadsIt)
{
    // A mark followed by exactly three digits is refused because both readings fit: 1,500 could be
    // 1500 or 1.5. In 0,5 the comma cannot be separating a group of three, so it is taken as a
    // decimal mark even in the C locale.
    const struct
    {
        const char* locale;
        const char* typed;
        double stored;
        const char* refusal; // empty: stored
    } cases[] = {
        {"de_DE", "2,25", 2.25, ""},
        {"C", "0,5", 0.5, ""},
        {"en_US", "1,500", 0, "\"1,500\" may be 1500 or 1.500: type one of them."},
        {"de_DE", "1.000", 0, "\"1.000\" may be 1000 or 1,000: type one of them."},
        {"C", "7.5x", 0, "\"7.5x\" is not a number."},
    };
    UserProject p;
    p.SaveThree();
    p.db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVals (StationID, ObsDate, [1]) VALUES "
                                      "('000001', '2020-01-01 00:00:00', 7.5)"));
    const qint64 rowid = p.Value(QStringLiteral("SELECT rowid FROM vtlUserVals")).toLongLong();
    // A default-constructed QLocale is the current default, so it has to be taken before the loop
    // changes it.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        QString err;
        // An empty refusal starts with the terminating zero, so the negation gives true, the
        // result expected of a successful write.
        EXPECT_EQ(WriteUserValue(*p.db(), rowid, QStringLiteral("1"), QLatin1String(c.typed), &err), !*c.refusal);
        EXPECT_EQ(err.toStdString(), c.refusal);
        // A refused text must leave the 7.5 that was there, neither clearing it nor storing part
        // of what was typed.
        EXPECT_EQ(p.Value(QStringLiteral("SELECT [1] FROM vtlUserVals")).toDouble(), *c.refusal ? 7.5 : c.stored);
        // Puts the known value back, so the next refusal is judged against 7.5 and not against
        // what this case stored.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlUserVals SET [1] = 7.5"));
    }
    // The checks in the loop are all EXPECT, which do not return early, so a failed case still
    // gets here and later tests keep their locale.
    QLocale::setDefault(before);
}
