// The fires browser stores only a cause the project's cause codes list:
// another is refused in words once the edit is over, the stored cause kept.
#include "climatology/clim_fixture.h"

#include "database/CFiresSet.h"
#include "platform/grid/edit_endings.h"
#include "stations/ui/CFiresView.h"

#include <QCoreApplication>
#include <QTableView>
#include <QVariant>

#include <memory>
#include <string>

using climtest::Project;

namespace {

// Fire A of agency 1 with cause 5, fire B of agency 3 with stored cause 5
// (shown 7), and cause code 11 added to the project's codes.
class FiresBrowserCause : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refFStatisticalCause] WHERE [StatisticalCause] > 9"));
        p.Insert("refFStatisticalCause", {{"StatisticalCause", 11}, {"Abbr", QStringLiteral("FWK")},
                                          {"Descr", QStringLiteral("Fireworks")}});
        p.Insert("Fires", {{"FireNumber", QStringLiteral("A")}, {"AgencyID", 1}, {"StatisticalCause", 5},
                           {"Discovery", QStringLiteral("2000-07-01 10:00:00")}});
        p.Insert("Fires", {{"FireNumber", QStringLiteral("B")}, {"AgencyID", 3}, {"StatisticalCause", 5},
                           {"Discovery", QStringLiteral("2000-07-02 10:00:00")}});
        rs = std::make_unique<CFiresSet>(p.db());
        rs->m_strSort = QStringLiteral("[Discovery]");
        rs->Open();
    }

    QVariant StoredCause(const char* fire)
    {
        return p.db()->QueryValue(QStringLiteral("SELECT [StatisticalCause] FROM [Fires] WHERE [FireNumber] = ?"),
                                  {QString::fromLatin1(fire)});
    }

    Project p;
    std::unique_ptr<CFiresSet> rs;
};

} // namespace

TEST_F(FiresBrowserCause, OnlyACauseTheProjectListsIsStored)
{
    CFiresView view;
    view.SetRecordset(rs.get(), nullptr);
    RecordsetTableModel* m = view.Model();
    ASSERT_EQ(m->rowCount(), 2);
    const struct
    {
        int row;
        const char* fire;
        const char* typed;
        int stored;      // the cause stored afterwards
        const char* said; // the refusal, or empty
    } cases[] = {
        {0, "A", "99", 5, "ERROR: Cause: 99 is no statistical cause code of this project"},
        {1, "B", "99", 5, "ERROR: Cause: 99 is no statistical cause code of this project"},
        {0, "A", "10", 5, "ERROR: Cause: 10 is no statistical cause code of this project"},
        {0, "A", "-1", 5, "ERROR: Cause: -1 is no statistical cause code of this project"},
        {0, "A", "11", 11, ""},
        {1, "B", "7", 5, ""},
        {1, "B", "4", 2, ""},
        {0, "A", "0", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fire) + " " + c.typed);
        p.prompt.m_shown.clear();
        const bool refused = *c.said != '\0';
        EXPECT_EQ(m->setData(m->index(c.row, 2), QString::fromLatin1(c.typed), Qt::EditRole), !refused);
        QCoreApplication::processEvents();
        EXPECT_EQ(StoredCause(c.fire).toInt(), c.stored);
        if (refused) {
            ASSERT_EQ(p.prompt.m_shown.size(), 1u);
            EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QLatin1String(c.said)))
                << p.prompt.m_shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(p.prompt.m_shown.empty());
        }
    }
    EXPECT_EQ(m->index(0, 2).data().toString(), "0");
    EXPECT_EQ(m->index(1, 2).data().toString(), "4 Campfire");
}

// Ended each way a user ends an edit, with the refusal in a real message
// box: said once, the cell shows the cause it kept.
TEST_F(FiresBrowserCause, AnUnknownCauseIsRefusedAfterTheEditEachWay)
{
    const TypedCell typed = {1, 2, "99", "99 is no statistical cause code of this project"};
    EndEachWay(
        [&] {
            auto view = std::make_unique<CFiresView>();
            view->resize(800, 300);
            view->SetRecordset(rs.get(), nullptr);
            EditWindow w;
            w.grid = view->Grid();
            w.widget = std::move(view);
            QAbstractItemModel* model = w.grid->model();
            w.shown = [model] { return model->index(1, 2).data().toString(); };
            w.stored = [this] { return StoredCause("B").toString(); };
            return w;
        },
        typed);
}
