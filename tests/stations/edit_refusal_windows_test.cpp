// A value the weather editor, the fires browser or the station weights
// refuse is said once in a real message box, whose event loop runs while
// the edit ends, whichever way it ends: the window lives, nothing is stored
// and the cell shows the value it kept.
#include "climatology/clim_fixture.h"

#include "database/CFiresSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CWxSet.h"
#include "platform/grid/edit_endings.h"
#include "stations/ui/CFiresView.h"
#include "stations/ui/CSIGSDialog.h"
#include "stations/ui/CWeatherView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>

using climtest::Project;

namespace {

// What a cell of the table shows, and the stored value of a column.
std::function<QString()> ShownBy(const EditWindow& w, const TypedCell& t)
{
    QAbstractItemModel* model = w.grid->model();
    // The model pointer and the cell are copied into the lambda, so it may outlive w but not the
    // grid's model. Each call reads the cell afresh, whatever the edit has done to it.
    return [model, t] { return model->index(t.row, t.col).data().toString(); };
}

std::function<QString()> StoredBy(Project& p, const char* sql)
{
    // Neither the project nor the SQL text is copied, so both must outlive the returned function;
    // the callers pass string literals. QueryValue gives one value, so the queries without a WHERE
    // clause rely on a table with a single row.
    return [&p, sql] { return p.db()->QueryValue(QString::fromLatin1(sql), {}).toString(); };
}

} // namespace

TEST(EditRefusalWindows, TheWeatherEditorRefusesWhatTheImportsRefuse)
{
    Project p;
    // Rows the project already holds would make the single-value queries below ambiguous.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
    p.Insert("WXObs", {{"StationID", QStringLiteral("123456")},
                       {"ObsDate", QStringLiteral("2001-07-01 13:00:00")},
                       {"DailyObs", 1}, {"Temp", 70}, {"RH", 30}, {"PPTAMT", 0.25}});
    CWxSet rs(p.db());
    rs.m_strSort = QStringLiteral("[ObsDate]");
    rs.Open();
    // Each case holds the row, the column, the text typed and the words expected in the refusal.
    // 150, 200 and 25 are refused for their size, while 70.5 lies close to the stored 70 and is
    // refused for its form, with a message that names the column instead of the value.
    const struct
    {
        TypedCell typed;
        const char* sql;
    } cases[] = {
        {{0, 5, "150", "Bad RelativeHumidity(%) 150"}, "SELECT [RH] FROM [WXObs]"},
        {{0, 4, "200", "Bad Temperature(F) 200"}, "SELECT [Temp] FROM [WXObs]"},
        {{0, 4, "70.5", "Temp(F)"}, "SELECT [Temp] FROM [WXObs]"},
        {{0, 6, "25", "Bad Precipitation(in) 25"}, "SELECT [PPTAMT] FROM [WXObs]"},
    };
    for (const auto& c : cases) {
        // The window is handed over as a function that builds it, so a new one can be made for
        // each way of ending. The recordset is declared outside and shared by those windows.
        EndEachWay(
            [&] {
                auto view = std::make_unique<CWeatherView>();
                view->resize(800, 300);
                view->SetRecordset(&rs);
                EditWindow w;
                // The grid is fetched before the move, which leaves view null, and ShownBy needs
                // it set because it asks w.grid for its model at once.
                w.grid = view->Grid();
                w.widget = std::move(view);
                w.shown = ShownBy(w, c.typed);
                w.stored = StoredBy(p, c.sql);
                return w;
            },
            c.typed);
    }
}

TEST(EditRefusalWindows, TheFiresBrowserRefusesWhatIsNoNumber)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
    p.Insert("Fires", {{"FireNumber", QStringLiteral("A")}, {"AgencyID", 1}, {"StatisticalCause", 5},
                       {"Discovery", QStringLiteral("2000-07-01 10:00:00")}, {"TotalAcres", 3.5}});
    CFiresSet rs(p.db());
    rs.Open();
    // The text begins with a valid number, the stored 3.5, so a parser that stopped at the second
    // point would accept it.
    const TypedCell typed = {0, 1, "3.5.1", "Acres"};
    EndEachWay(
        [&] {
            auto view = std::make_unique<CFiresView>();
            view->resize(800, 300);
            view->SetRecordset(&rs, nullptr);
            EditWindow w;
            w.grid = view->Grid();
            w.widget = std::move(view);
            w.shown = ShownBy(w, typed);
            w.stored = StoredBy(p, "SELECT [TotalAcres] FROM [Fires]");
            return w;
        },
        typed);
}

TEST(EditRefusalWindows, TheStationWeightsRefuseWhatIsNoNumber)
{
    Project p;
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("Hills")}, {"DESCRIPTION", QStringLiteral("Hills")},
                         {"WEIGHTED", 0}});
    p.Member(QStringLiteral("Hills"), QStringLiteral("100001"), 2.0);
    CStationInSIGSet members(p.db());
    members.m_strFilter = QStringLiteral("[SIG] = 'Hills'");
    members.Open();
    // A lone minus sign may begin a number but is none, so it must not be taken as 0 in place of
    // the stored weight.
    const TypedCell typed = {0, 1, "-", "Weight"};
    EndEachWay(
        [&] {
            // The dialog works on the recordset through a pointer, so members is declared outside
            // the lambda and outlives each dialog.
            auto dlg = std::make_unique<CWeightsDialog>(nullptr, &members);
            EditWindow w;
            w.grid = dlg->Grid();
            w.widget = std::move(dlg);
            w.shown = ShownBy(w, typed);
            w.stored = StoredBy(p, "SELECT [WeightFactor] FROM [vtlSIGCatalog]");
            return w;
        },
        typed);
}
