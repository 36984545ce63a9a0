// Station Information: Start FM 1000 follows the climate class the user
// chooses as soon as it is chosen, while the focus is still in the list.
#include "climatology/clim_fixture.h"

#include "database/CSIGStationSet.h"
#include "platform/controls/CNumSpinCtrl.h"
#include "stations/ui/CEditStationDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using climtest::Project;

TEST(StationClimateClass, StartFm1000FollowsTheChosenClassAtOnce)
{
    Project p;
    p.Insert("WxStation", {{"StationID", QStringLiteral("452701")},
                           {"Name", QStringLiteral("Saddle Mountain")},
                           {"ClimateCls", 1},
                           {"Start1000", 10.0}});
    CSIGStationSet stations(p.db());
    stations.m_strFilter = QStringLiteral("[StationID] = '452701'");
    stations.Open();
    ASSERT_FALSE(stations.IsEOF());
    CEditStationDialog dialog(nullptr, &stations, false);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.m_climateCls->setFocus();
    ASSERT_EQ(dialog.m_climateCls->currentIndex(), 0);
    // Opening the dialog keeps the stored value.
    EXPECT_DOUBLE_EQ(dialog.m_start1000->GetPos(), 10.0);

    const struct
    {
        Qt::Key key;
        double start1000; // 5 x class + 5
    } steps[] = {{Qt::Key_Down, 15.0}, {Qt::Key_Down, 20.0}, {Qt::Key_Down, 25.0}, {Qt::Key_Up, 20.0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.start1000);
        // The user's key in the list, the focus staying there.
        QKeyEvent press(QEvent::KeyPress, s.key, Qt::NoModifier);
        QApplication::sendEvent(dialog.m_climateCls, &press);
        EXPECT_TRUE(dialog.m_climateCls->hasFocus());
        EXPECT_DOUBLE_EQ(dialog.m_start1000->GetPos(), s.start1000);
        EXPECT_EQ(dialog.m_start1000->GetBuddy()->text().toDouble(), s.start1000);
    }
}
