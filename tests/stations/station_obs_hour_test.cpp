#include "climatology/clim_fixture.h"

#include "database/CSIGStationSet.h"
#include "stations/StationEdits.h"
#include "stations/ui/CEditStationDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

using climtest::Project;

namespace obshour {

// Every hour of two days for a station, none flagged.
void AllHours(Project& p, const QString& id)
{
    for (int day = 1; day <= 2; ++day)
        for (int h = 0; h < 24; ++h)
            p.Insert("WXObs", {{"StationID", id},
                               {"ObsDate", QString::asprintf("2020-07-%02d %02d:00:00", day, h)},
                               {"ObsType", QStringLiteral("R")},
                               {"Hour", h},
                               {"DailyObs", 0},
                               {"Temp", 70 + h}});
}

QString Flagged(Project& p, const QString& id)
{
    return p.db()
        ->QueryValue(QStringLiteral("SELECT group_concat(ObsDate, ',') FROM (SELECT ObsDate FROM WXObs "
                                    "WHERE StationID = ? AND DailyObs = 1 ORDER BY ObsDate)"),
                     {id})
        .toString();
}

QVariant StoredHour(Project& p, const QString& id)
{
    return p.db()->QueryValue(QStringLiteral("SELECT RegSchedObs FROM WxStation WHERE StationID = ?"), {id});
}

struct Stations : Project
{
    Stations()
    {
        db()->ExecuteSQL(QStringLiteral("DELETE FROM WxStation"));
        db()->ExecuteSQL(QStringLiteral("DELETE FROM WXObs"));
    }
    // An edit of the one station id.
    std::unique_ptr<CSIGStationSet> Open(const QString& id)
    {
        auto s = std::make_unique<CSIGStationSet>(db());
        s->m_strFilter = QStringLiteral("[StationID] = '%1'").arg(id);
        s->Open();
        return s;
    }
    // A station whose stored hour is set by the SQL value given, with every
    // hour of two days; an edit of it.
    std::unique_ptr<CSIGStationSet> WithAllHours(const QString& id, const QString& name, const char* hour)
    {
        Station(id, name);
        db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET RegSchedObs = %1").arg(QLatin1String(hour)));
        AllHours(*this, id);
        return Open(id);
    }
};

} // namespace obshour

// What the editor stores for the box: the chosen hour, else what an edited
// station had, else the default.
TEST(StationObsHour, HourStoredForTheBox)
{
    const struct
    {
        const char* chosen;
        bool isNew;
        bool oldNull;
        long oldHour;
        long stored;
    } cases[] = {
        {"14", true, true, 0, 14},   {"12", false, false, 13, 12}, {"", true, true, 0, 13},
        {"", false, true, 0, 13},    {"", false, false, 7, 7},     {"", false, false, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegularObsHourToStore(QLatin1String(c.chosen), c.isNew, c.oldNull, c.oldHour), c.stored)
            << "'" << c.chosen << "' new " << c.isNew << " null " << c.oldNull << " old " << c.oldHour;
}

// A new station saved without touching the hour, and one whose box was
// emptied, observe at 13:00, never at midnight.
TEST(StationObsHour, NewStationWithoutAnHourTakesTheDefault)
{
    for (bool emptied : {false, true}) {
        obshour::Stations p;
        auto stations = p.Open(QStringLiteral("######"));
        CEditStationDialog dlg(nullptr, stations.get(), true);
        EXPECT_EQ(dlg.m_regObs->currentText(), QStringLiteral("13"));
        if (emptied)
            dlg.m_regObs->setCurrentIndex(-1);
        dlg.m_id->setText(QStringLiteral("200001"));
        dlg.m_name->setText(QStringLiteral("Basin"));
        dlg.OnOK();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << emptied;
        EXPECT_EQ(obshour::StoredHour(p, QStringLiteral("200001")).toInt(), 13) << emptied;
        EXPECT_TRUE(p.prompt.m_shown.empty());
    }
}

// A station whose hour was never set: the editor shows the default, and OK
// stores it and flags each day's 13:00 row.
TEST(StationObsHour, EditOfAStationWithoutAnHourFlagsThirteen)
{
    obshour::Stations p;
    auto stations = p.WithAllHours(QStringLiteral("200002"), QStringLiteral("Ridge"), "NULL");
    CEditStationDialog dlg(nullptr, stations.get(), false);
    EXPECT_EQ(dlg.m_regObs->currentText(), QStringLiteral("13"));
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(obshour::StoredHour(p, QStringLiteral("200002")).toInt(), 13);
    EXPECT_EQ(obshour::Flagged(p, QStringLiteral("200002")),
              QStringLiteral("2020-07-01 13:00:00,2020-07-02 13:00:00"));
}

// An hour the list lacks stays as stored, its flags untouched.
TEST(StationObsHour, AnHourTheListLacksIsKept)
{
    obshour::Stations p;
    auto stations = p.WithAllHours(QStringLiteral("200003"), QStringLiteral("Mesa"), "7");
    CEditStationDialog dlg(nullptr, stations.get(), false);
    EXPECT_EQ(dlg.m_regObs->currentIndex(), -1);
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(obshour::StoredHour(p, QStringLiteral("200003")).toInt(), 7);
    EXPECT_EQ(obshour::Flagged(p, QStringLiteral("200003")), QString());
}
