#pragma once

// Weather of a daily and an hourly station in a project, written by the
// weather export dialog and read back by the program's own imports into a
// new project; the rows of both, column by column, as text.

#include "export_fixture.h"

#include "database/CWxSet.h"
#include "exchange/Fw13Import.h"
#include "exchange/GenericImportFormat.h"
#include "exchange/GenericWxImport.h"
#include "exchange/ui/CWxExportDialog.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"
#include "platform/time/DateTimeSpan.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/FileDialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace roundtrip {

using exporttest::Values;

inline constexpr char kDaily[] = "100001";
inline constexpr char kHourly[] = "200002";

// A column compared as a file carries it: to `decimals` places (-1: the
// stored text), a null as 0 where the file has no blank for it.
struct Carried
{
    const char* column;
    int decimals = 0;
    bool bNullIsZero = false;
};

inline Values With(Values v, const Values& changes)
{
    for (const auto& [column, value] : changes)
        v[column] = value;
    return v;
}

class WxRoundTrip : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        m_previousHook = SetFileDialogHook([this](const FileDialogRequest&) { return m_file; });
        const QString back = m_dir.filePath(QStringLiteral("back.vtdb"));
        ASSERT_TRUE(QFile::copy(
            QDir(importtest::BuiltProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), back));
        m_back.Open(back);
        m_back.ExecuteSQL(QStringLiteral("DELETE FROM [WxStation]"));
        m_back.ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
    }
    void TearDown() override
    {
        SetFileDialogHook(m_previousHook);
        ExportDb::TearDown();
    }

    // Daily records at 13:00 with a day missing: dry, wet, a north wind
    // written both ways, a gust from the north, frost. With bNulls they have
    // no hourly amounts and a day has nothing but its humidity; without,
    // every column has a value.
    void AddDailyStation(bool bNulls)
    {
        const Values day = {{"ObsType", "O"},
                            {"SOW", 1},
                            {"Temp", 85},
                            {"RH", 20},
                            {"WDir", 5},
                            {"CORCT2", 208},
                            {"WS", 8},
                            {"OMC10", 7.0},
                            {"TmpMax", 90},
                            {"TmpMin", 60},
                            {"RHMax", 70},
                            {"RHMin", 15},
                            {"PPTDUR", 0},
                            {"PPTAMT", 0.0},
                            {"WetFlag", 0},
                            {"GreenHerb", 5},
                            {"GreenShrub", 10},
                            {"Season", 3},
                            {"SolarRadiation", 850},
                            {"GustDir", 225},
                            {"GustSpd", 15},
                            {"SnowFlag", 0}};
        const QVariant none;
        const Values rows[] = {
            With(day, {{"HourlyPrecip", bNulls ? none : QVariant(0.0)}}),
            With(day, {{"SOW", 6},
                       {"Temp", 61},
                       {"RH", 88},
                       {"PPTDUR", 6},
                       {"PPTAMT", 0.37},
                       {"WetFlag", 1},
                       {"WDir", 8},
                       {"CORCT2", 0},
                       {"GustDir", 0},
                       {"GustSpd", 22},
                       {"HourlyPrecip", bNulls ? none : QVariant(0.05)}}),
            With(day, {{"PPTDUR", 14},
                       {"PPTAMT", 1.25},
                       {"WDir", 8},
                       {"CORCT2", 360},
                       {"Temp", 31},
                       {"TmpMin", -12},
                       {"SnowFlag", 1},
                       {"HourlyPrecip", bNulls ? none : QVariant(0.2)}}),
            With(day, {{"PPTDUR", 1},
                       {"PPTAMT", 0.01},
                       {"RH", 1},
                       {"RHMin", 1},
                       {"HourlyPrecip", bNulls ? none : QVariant(0.01)}}),
        };
        const char* days[] = {"2023-07-01 13:00:00", "2023-07-02 13:00:00", "2023-07-03 13:00:00",
                              "2023-07-05 13:00:00"};
        for (size_t i = 0; i < std::size(rows); ++i)
            AddObs(days[i], rows[i], kDaily);
        if (bNulls)
            AddObs("2023-07-06 13:00:00", {{"ObsType", "O"}, {"RH", 40}}, kDaily);
        SetHours();
    }

    // Hourly records over a day and a bit, 13:00 among them, rain in four
    // hours; the 24-hour figures made from the hours as an import makes
    // them. With bNulls, as a station reports them: the day's extremes at
    // 13:00 only, no state of weather, flags, greenness or season, an hour
    // with nothing but its humidity and a rain hour without wind; without,
    // every column has a value.
    void AddHourlyStation(bool bNulls)
    {
        static const int azimuths[] = {0, 45, 90, 135, 180, 208, 270, 315, 360};
        static const std::pair<int, double> rain[] = {{1, 0.02}, {2, 0.05}, {3, 0.12}, {23, 0.03}};
        DateTime when(2023, 7, 1, 10, 0, 0);
        for (int i = 0; i < 26; ++i, when += DateTimeSpan(0, 1, 0, 0)) {
            const int hour = when.GetHour();
            const int azimuth = azimuths[i % 9];
            Values v = {{"ObsType", "R"},
                        {"Temp", 60 + i % 13},
                        {"RH", 80 - 2 * (i % 13)},
                        {"WDir", azimuth <= 22 || azimuth >= 338 ? 8 : (azimuth - 23) / 45 + 1},
                        {"CORCT2", azimuth},
                        {"WS", i % 7},
                        {"OMC10", 9.0},
                        {"SolarRadiation", hour >= 6 && hour <= 18 ? 60 * (hour - 5) : 0},
                        {"GustDir", azimuth % 360}, // north as the readers store it
                        {"GustSpd", i % 7 + 5},
                        {"HourlyPrecip", 0.0}};
            for (const auto& [at, amount] : rain)
                if (i == at)
                    v[QStringLiteral("HourlyPrecip")] = amount;
            if (hour == 13 || !bNulls)
                v = With(v, {{"TmpMax", 74}, {"TmpMin", 51}, {"RHMax", 90}, {"RHMin", 22}});
            if (!bNulls)
                v = With(v, {{"SOW", i % 4},
                             {"WetFlag", i == 3 ? 1 : 0},
                             {"GreenHerb", 12},
                             {"GreenShrub", 15},
                             {"Season", 2},
                             {"SnowFlag", 0}});
            if (bNulls && i == 5)
                v = {{"ObsType", "R"}, {"RH", 55}};
            if (bNulls && i == 23)
                for (const char* c : {"WDir", "CORCT2", "WS", "GustDir", "GustSpd"})
                    v.erase(QString::fromLatin1(c));
            AddObs(when.ToDbText().c_str(), v, kHourly);
        }
        SetHours();
        CWxSet rs(&m_db);
        rs.m_strFilter = QStringLiteral("[StationID] = '%1'").arg(QLatin1String(kHourly));
        rs.m_strSort = QStringLiteral("[ObsDate]");
        rs.Open();
        ASSERT_EQ(rs.Compute24HrPrecip(QString::fromLatin1(kHourly)), 0);
    }

    // The station's rows written by the dialog as `choose` sets it up (its
    // defaults when that is empty); the file, empty when none was written.
    QString Export(const char* station, const char* name,
                   const std::function<void(CWxExportDialog&)>& choose = {})
    {
        const auto rs = OpenWx(QStringLiteral("[StationID] = '%1'").arg(QLatin1String(station)));
        CWxExportDialog dlg(nullptr, rs.get());
        if (choose)
            choose(dlg);
        m_file = Path(name);
        dlg.OnOK();
        return dlg.result() == QDialog::Accepted ? m_file : QString();
    }

    // The custom format with these fields in order, comma delimited.
    static void ChooseCustom(CWxExportDialog& dlg, const std::vector<int>& fields)
    {
        dlg.m_wndCustom->click();
        QListWidget* available = dlg.m_pPicker->m_available;
        for (const int field : fields) {
            for (int row = 0; row < available->count(); ++row) {
                if (available->item(row)->data(Qt::UserRole).toInt() == field) {
                    available->setCurrentRow(row);
                    dlg.m_pPicker->Add();
                    break;
                }
            }
        }
        dlg.m_delimiters[1]->click();
    }

    void ImportFw13(const QString& path)
    {
        WxImportContext ctx = Context();
        ctx.pDb = &m_back;
        ImportFw13File(ctx, path);
    }

    void ImportGeneric(const QString& path, const std::vector<int>& fields)
    {
        GenericWxJob job;
        job.pDb = &m_back;
        job.pLog = m_log;
        job.path = path;
        job.layout.delimiter = kDelimComma;
        job.layout.dateFormat = kDateSlashed;
        job.layout.timeFormat = kTimeColon;
        job.layout.fields = fields;
        ImportGenericWxFile(job, m_sink);
    }

    // The station's rows oldest first, "column=value" joined by '|'.
    static std::vector<std::string> Rows(Database& db, const char* station,
                                         const std::vector<Carried>& columns)
    {
        QStringList names;
        for (const Carried& c : columns)
            names << QStringLiteral("[%1]").arg(QLatin1String(c.column));
        const QByteArray sql =
            QStringLiteral("SELECT %1 FROM [WXObs] WHERE [StationID] = '%2' ORDER BY [ObsDate]")
                .arg(names.join(QLatin1Char(',')), QLatin1String(station))
                .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
        std::vector<std::string> rows;
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
                const Carried& c = columns[static_cast<size_t>(i)];
                const bool null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
                QString value;
                if (null && !c.bNullIsZero)
                    value = QStringLiteral("NULL");
                else if (c.decimals < 0)
                    value = QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
                else
                    value =
                        CFormat("%.*f", c.decimals, null ? 0.0 : sqlite3_column_double(stmt, i));
                row += (i ? "|" : "") + std::string(c.column) + "=" + value.toStdString();
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // The first row that did not come back as it went out is named.
    void ExpectSameRows(const char* station, const std::vector<Carried>& columns,
                        const std::string& what)
    {
        const std::vector<std::string> source = Rows(m_db, station, columns);
        const std::vector<std::string> back = Rows(m_back, station, columns);
        EXPECT_FALSE(source.empty()) << what;
        size_t i = 0;
        while (i < source.size() && i < back.size() && source[i] == back[i])
            ++i;
        if (i < source.size() || i < back.size())
            ADD_FAILURE() << what << ", row " << i + 1
                          << "\n  went out:   " << (i < source.size() ? source[i] : "(none)")
                          << "\n  came back:  " << (i < back.size() ? back[i] : "(none)") << "\n"
                          << Log().toStdString();
    }

    // The hour of every row, as the imports set it.
    void SetHours()
    {
        m_db.ExecuteSQL(QStringLiteral(
            "UPDATE [WXObs] SET [Hour] = CAST(substr([ObsDate], 12, 2) AS INTEGER)"));
    }

    Database m_back;
    QString m_file;
    FileDialogHook m_previousHook;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
};

} // namespace roundtrip
