// The moisture of extinction override typed into the station editor is read
// by the one reader and checked as the number read: OK refuses in words what
// is no whole number from 0 to 999, and stores nothing then.
#include "climatology/clim_fixture.h"

#include "database/CSIGStationSet.h"
#include "platform/ui/MessageBox.h"
#include "stations/ui/CEditStationDialog.h"

#include <QLineEdit>
#include <QLocale>
#include <QStringList>

#include <string>

using climtest::Project;

// A station that already stores an override of 30 is opened in the edit dialog under a given
// default locale, text is typed and OK is pressed. The message box hook gathers the wording in a
// list instead of waiting for a click. The dialog's result, that list and the value read back by
// SQL are then compared together. The default locale and the hook are shared by the whole process,
// so both are put back at the end.
TEST(StationMxdTyped, TheOverrideTypedIsTheNumberStoredOrRefused)
{
    const struct
    {
        const char* locale;
        const char* typed;
        int stored; // -1: refused, the stored 30 stays
        const char* box;
    } cases[] = {
        {"en_US", "1,500", -1, "Moisture of Extinction Override (%): \"1,500\" may be 1500 or 1.500: type one of them."},
        {"C", "7.5", -1, "Moisture of Extinction Override (%): \"7.5\" is not a whole number."},
        {"de_DE", "1000", -1, "Moisture of Extinction Override (%): Please enter an integer between 0 and 999."},
        {"de_DE", "25,0", 25, ""},
    };
    QStringList boxes;
    const MessageBoxHook previous = SetMessageBoxHook([&boxes](const QString& text, MsgButtons, MsgIcon) {
        boxes << text;
        return 1;
    });
    // A default-constructed QLocale takes the current default, so this copy must be made before
    // the loop replaces it.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        Project p;
        p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET MXD_Override = 30 WHERE StationID = '100001'"));
        CSIGStationSet st(p.db());
        st.m_strFilter = QStringLiteral("[StationID] = '100001'");
        st.Open();
        CEditStationDialog dlg(nullptr, &st, false);
        dlg.m_mxd->setText(QLatin1String(c.typed));
        // Cleared right before OK, so only boxes raised by OnOK itself are compared.
        boxes.clear();
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), c.stored < 0 ? QDialog::Rejected : QDialog::Accepted);
        // An empty box text expects no box at all: "25,0" under de_DE has a decimal comma and
        // passes as 25.
        EXPECT_EQ(boxes, *c.box ? QStringList{QLatin1String(c.box)} : QStringList{});
        EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT MXD_Override FROM WxStation WHERE StationID = '100001'"), {})
                      .toInt(),
                  c.stored < 0 ? 30 : c.stored);
    }
    QLocale::setDefault(before);
    SetMessageBoxHook(previous);
}
