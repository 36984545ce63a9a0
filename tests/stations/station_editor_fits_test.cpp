// Station Information fits a 1280 x 800 screen with its window frame, and
// its lists stay readable: each shows a fair part of its text when closed
// and its whole items when open.
#include "climatology/clim_fixture.h"

#include "database/CSIGStationSet.h"
#include "stations/ui/CEditStationDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QSize>

#include <memory>

using climtest::Project;

namespace {

// What a window manager adds around a dialog: borders and a title bar.
constexpr QSize kFrame(2 * 8, 8 + 32);
constexpr QSize kScreen(1280, 800);

} // namespace

TEST(StationEditorFits, ASmallScreenHoldsItWithReadableLists)
{
    Project p;
    p.Insert("WxStation", {{"StationID", QStringLiteral("452701")},
                           {"Name", QStringLiteral("Saddle Mountain")},
                           {"State", QStringLiteral("WA")},
                           {"NFDRSFM", QStringLiteral("G")}});
    for (bool isNew : {false, true}) {
        SCOPED_TRACE(isNew ? "new station" : "edited station");
        CSIGStationSet stations(p.db());
        stations.m_strFilter = QStringLiteral("[StationID] = '452701'");
        stations.Open();
        CEditStationDialog dialog(nullptr, &stations, isNew);
        dialog.show();
        const QSize least = dialog.minimumSizeHint() + kFrame;
        EXPECT_LE(least.width(), kScreen.width());
        EXPECT_LE(least.height(), kScreen.height());
        // Shown at its own size, its buttons are on the screen too.
        const QSize shown = dialog.size() + kFrame;
        EXPECT_LE(shown.width(), kScreen.width());
        EXPECT_LE(shown.height(), kScreen.height());
        for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
            SCOPED_TRACE(box->currentText().toStdString());
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("A - Western Annual Grasses")));
            EXPECT_GE(box->view()->minimumWidth(), box->view()->sizeHintForColumn(0));
        }
    }
}
