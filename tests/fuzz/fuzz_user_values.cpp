// User variable value files: station, date and two variables a line.
#include "database/schema/UserVariableTables.h"
#include "fuzz/weather_file_harness.h"
#include "platform/feedback/ProgressSink.h"
#include "stations/UserVars.h"

// Defines two user variables once per process, then imports each input through RunReader as
// comma-separated values. The setup has to finish before the first import.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool defined = [] {
        // CountOf gives -1 when its query cannot be prepared, as for a missing table, and 0 for an
        // empty one, so the values table is created only when the count is negative.
        Database& db = fuzz::FireProject();
        // The master has the variable catalogue; an open adds the values table.
        if (fuzz::CountOf(db, "vtlUserVals") < 0 && !CreateUserValsTable(db))
            fuzz::Fail("no user values table");
        // NewUserVarRow is given the rows made so far, so each row is added before the next is
        // requested.
        std::vector<UserVarRow> rows;
        for (const char* n : {"Temp", "Rain"}) {
            rows.push_back(NewUserVarRow(rows));
            rows.back().fullName = QLatin1String(n);
            rows.back().abbrev = QLatin1String(n);
        }
        QString error;
        if (!SaveUserVars(db, rows, &error))
            fuzz::Fail("no user variables to import into");
        return true;
    }();
    (void)defined;
    fuzz::RunReader(data, size, "in.txt", [](Database& db, FILE* log, const QString& path) {
        UserImportOptions opt;
        opt.path = path;
        opt.delimiters = QStringLiteral(",");
        opt.fields = QStringList{QStringLiteral("StationID"), QStringLiteral("ObsDate"), QStringLiteral("1"),
                                 QStringLiteral("2")};
        NullProgressSink sink;
        UserImportResult result;
        // A cancel is read from the result's flag here, not from a return code.
        ImportUserValues(db, opt, log, sink, result);
        if (result.bCancelled)
            fuzz::Fail("a cancel nobody asked for");
    });
    return 0;
}
