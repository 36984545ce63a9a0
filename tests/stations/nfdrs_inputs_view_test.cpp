#include "climatology/clim_fixture.h"

#include "database/CWxSet.h"
#include "stations/ui/CWeatherView.h"

#include <QHeaderView>
#include <QTableView>

#include <memory>
#include <string>

using climtest::Project;

namespace nfdrsview {

// Two hours of one day: the hour is what tells the rows apart.
struct InputsWindow
{
    InputsWindow()
    {
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        for (int h : {13, 14})
            p.Insert("WXObs", {{"StationID", QStringLiteral("123456")},
                               {"ObsDate", QStringLiteral("2020-06-01 %1:00:00").arg(h)},
                               {"Temp", 70 + h},
                               {"RH", 20},
                               {"FM_1", 4.25},
                               {"FuelTemperature", 31.0}});
        rs = std::make_unique<CWxSet>(p.db());
        rs->m_strSort = QStringLiteral("[ObsDate]");
        rs->Open();
    }
    Project p;
    std::unique_ptr<CWxSet> rs;
};

// Neither a heading nor a cell of a column is cut: the column is at least
// as wide as Qt measures them.
void ExpectWhole(CNFDRS2016WxView& view, const std::string& where)
{
    QTableView* grid = view.Grid();
    const QAbstractItemView* asView = grid;
    for (int c = 0; c < view.Model()->columnCount(); ++c) {
        const QString heading = view.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
            << heading.toStdString() << ", " << where;
        EXPECT_GE(grid->columnWidth(c), asView->sizeHintForColumn(c)) << heading.toStdString() << ", " << where;
    }
}

} // namespace nfdrsview

TEST(Nfdrs2016InputsView, DatesKeepTheirHourAndHeadingsStayWhole)
{
    nfdrsview::InputsWindow w;
    CNFDRS2016WxView view;
    view.resize(640, 300);
    view.show();
    view.SetRecordset(w.rs.get());
    RecordsetTableModel* m = view.Model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("06/01/20 13:00"));
    EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("06/01/20 14:00"));
    nfdrsview::ExpectWhole(view, "640 wide");

    // Maximised: the width is shared out, still nothing cut.
    view.resize(1900, 1000);
    const int share = view.Grid()->viewport()->width() / 18;
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_GE(view.Grid()->columnWidth(c), share) << c;
    nfdrsview::ExpectWhole(view, "1900 wide");

    view.resize(500, 300);
    nfdrsview::ExpectWhole(view, "500 wide");
}
