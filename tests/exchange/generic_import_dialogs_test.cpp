/*
 * Runs the generic weather and fire import dialogs as a user would, by clicking their radio
 * buttons, check boxes and field picker, and checks what reaches the database. Several tests build
 * a dialog directly, set its file name and log themselves and call OnImport; a second dialog then
 * shows which settings were saved. The last two tests start from CImportDialog, which chooses the
 * files, opens the layout dialogs and reports the totals. Wherever a call opens a modal dialog,
 * the handler that answers it has to be armed first.
 */
#include "shell/CVantrelApp.h"
#include "import_dialog_fixture.h"

#include "database/CVantrelDoc.h"
#include "database/common/TempReportFile.h"
#include "exchange/ui/CGenericFireImportDialog.h"
#include "exchange/ui/CGenericWxImportDialog.h"
#include "exchange/ui/CImportDialog.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace {

using importtest::OnNextModal;

// Lists the field indexes kept in Qt::UserRole, in row order and joined by commas. Tests compare
// these because a row number changes as fields move, while the index stays with its field.
std::string Items(const QListWidget* list)
{
    std::string out;
    for (int i = 0; i < list->count(); ++i)
    {
        if (i)
            out += ',';
        out += std::to_string(list->item(i)->data(Qt::UserRole).toInt());
    }
    return out;
}

// Gives one digit per radio button in four groups: tab, comma, semicolon; MM/DD/YYYY, MMDDYYYY,
// YYYYMMDD; HH:MM, HHMM; and duplicate handling, with Overwrite first. "0101001010" is therefore
// comma, MM/DD/YYYY, HH:MM, Overwrite. The order of the ids matters, as the expected strings
// depend on it.
std::string Checked(const CGenericImportDialog& d)
{
    std::string out;
    for (int id : {1376, 1377, 1226, 1378, 1363, 1364, 1367, 1368, 1512, 1511})
        out += d.Radio(id)->isChecked() ? '1' : '0';
    return out;
}

class GenericDialogs : public importtest::ImportDialogDb
{
protected:
    Database* Db() { return m_doc.m_pDatabase.get(); }
    // Returns a single value as text, which is why callers join several columns with || in the
    // SQL.
    std::string DocQuery(const QString& sql)
    {
        return Db()->QueryValue(sql, {}).toString().toStdString();
    }
};

TEST_F(GenericDialogs, PickerMovesKeepIndexesAndOrder)
{
    CGenericWxImportDialog dlg(nullptr, Db());
    FieldPicker* p = dlg.Picker();
    EXPECT_EQ(p->m_available->count(), kGenericWxFieldCount);
    EXPECT_EQ(p->m_available->item(30)->text().toStdString(), "Rain Gauge");
    std::string order;
    for (int i = 0; i < kGenericWxFieldCount; ++i)
    {
        if (i)
            order += ',';
        order += std::to_string(i);
    }
    // Moving everything across and back must leave the original order, or the row numbers used
    // below would pick other fields.
    p->AddAll();
    EXPECT_EQ(Items(p->m_selected), order);
    p->RemoveAll();
    EXPECT_EQ(Items(p->m_available), order);

    // Rows close up as fields leave. Taking row 5 removes field 5, row 0 then removes field 0, and
    // Available now starts 1, 2, 3, so row 1 is field 2.
    for (int row : {5, 0, 1}) { // Temp, then Station ID, then Obs Date
        p->m_available->setCurrentRow(row);
        p->Add();
    }
    EXPECT_EQ(Items(p->m_selected), "5,0,2");
    p->m_selected->setCurrentRow(2);
    // The current row follows the field it moved. The calls after this one rely on that, as they
    // go on moving field 2 without selecting it again.
    p->MoveSelected(FieldPicker::Top);
    EXPECT_EQ(Items(p->m_selected), "2,5,0");
    EXPECT_EQ(p->m_selected->currentRow(), 0);
    p->MoveSelected(FieldPicker::Top); // already first
    p->MoveSelected(FieldPicker::Up);
    EXPECT_EQ(Items(p->m_selected), "2,5,0");
    p->MoveSelected(FieldPicker::Bottom);
    p->MoveSelected(FieldPicker::Down); // already last
    EXPECT_EQ(Items(p->m_selected), "5,0,2");
    // Back to the end of Available, not to the former place.
    p->m_selected->setCurrentRow(1);
    p->Remove();
    EXPECT_EQ(p->m_available->item(p->m_available->count() - 1)->data(Qt::UserRole).toInt(), 0);
    p->RemoveAll();
    EXPECT_EQ(p->m_selected->count(), 0);
    const std::string back = Items(p->m_available);
    // Field 0 was removed by itself and went to the end after 31; RemoveAll then appended 5 and 2
    // in their selected order. The last eight characters hold exactly these four entries.
    EXPECT_EQ(back.substr(back.size() - 8), "31,0,5,2");
}

TEST_F(GenericDialogs, WeatherLayoutIsRestoredAfterAnImport)
{
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name) VALUES ('123456', 'Ridge')"));
    {
        CGenericWxImportDialog dlg(nullptr, Db());
        EXPECT_EQ(Checked(dlg), "0101001010"); // Comma, MM/DD/YYYY, HH:MM, Overwrite
        EXPECT_EQ(dlg.Picker()->m_selected->count(), 0);
        EXPECT_EQ(dlg.m_wndTime->displayFormat().toStdString(), "HH:mm");
        dlg.Radio(1226)->click();
        dlg.Radio(1364)->click();
        dlg.Radio(1368)->click();
        dlg.Radio(1511)->click();
        EXPECT_EQ(dlg.m_nTimeFormat, kTimeHHMM);
        EXPECT_EQ(dlg.m_wndTime->displayFormat().toStdString(), "HHmm");
        // Once fields 0 and 1 are gone, Available starts 2, 3, 4, 5, so row 3 is field 5.
        for (int row : {0, 0, 3}) { // Station ID, Obs Date, Temp
            dlg.Picker()->m_available->setCurrentRow(row);
            dlg.Picker()->Add();
        }
        // The line follows the choices just clicked, with semicolons and a YYYYMMDD date; under
        // the defaults it would not split into three fields.
        dlg.m_strFileName = WriteFile("wx.txt", "123456;20050715;5\n");
        dlg.m_pLog = m_log;
        dlg.OnImport();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_nRejected, 0);
    }
    // No time field was selected, and the observation is stored at 13:00.
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT ObsDate || '|' || Temp FROM WXObs")), "2005-07-15 13:00:00|5");
    CGenericWxImportDialog again(nullptr, Db());
    EXPECT_EQ(Checked(again), "0010010101");
    EXPECT_EQ(again.m_nDateFormat, kDateYYYYMMDD);
    EXPECT_EQ(again.m_wndTime->displayFormat().toStdString(), "HHmm");
    EXPECT_EQ(Items(again.Picker()->m_selected), "0,1,5");
    // Fields 0 and 1 are restored to Selected and so must be missing from Available, which now
    // begins with 2.
    EXPECT_EQ(again.Picker()->m_available->item(0)->data(Qt::UserRole).toInt(), 2);
}

TEST_F(GenericDialogs, CancelledStationChooserKeepsTheDialogOpen)
{
    CGenericWxImportDialog dlg(nullptr, Db());
    // Row 1 twice takes fields 1 and 2, because 2 moves up when 1 leaves. Station ID stays behind,
    // so neither the file nor a default names a station and the import has to ask for one.
    for (int i = 0; i < 2; ++i) { // Obs Date, Obs Time
        dlg.Picker()->m_available->setCurrentRow(1);
        dlg.Picker()->Add();
    }
    dlg.m_strFileName = WriteFile("wx.txt", "7/15/2005,13:00\n");
    dlg.m_pLog = m_log;
    dlg.m_nRejected = 0;
    bool asked = false;
    OnNextModal([&](QWidget* w) {
        asked = true;
        static_cast<QDialog*>(w)->reject();
    });
    dlg.OnImport();
    EXPECT_TRUE(asked);
    EXPECT_EQ(dlg.result(), 0); // still open
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
    // Cancelling comes before any record is handled: nothing is stored and nothing is logged.
    EXPECT_TRUE(Log().isEmpty());

    // A default station from the list needs no chooser.
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name) VALUES ('654321', 'Butte')"));
    // This fills the station list, but the list stays disabled until the default station box is
    // checked.
    dlg.m_wndAllStations->click();
    ASSERT_EQ(dlg.m_wndStation->count(), 1);
    EXPECT_EQ(dlg.m_wndStation->itemText(0).toStdString(), "654321 - Butte");
    EXPECT_FALSE(dlg.m_wndStation->isEnabled());
    dlg.m_wndUseStation->click();
    EXPECT_TRUE(dlg.m_wndStation->isEnabled());
    dlg.m_wndStation->setCurrentIndex(0);
    // The same dialog imports the same file again, which shows that the cancelled attempt left its
    // fields and file name usable.
    dlg.OnImport();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT StationID FROM WXObs")), "654321");
}

TEST_F(GenericDialogs, FireLayoutsBelongToTheirAgency)
{
    {
        CGenericFireImportDialog dlg(nullptr, Db(), 8);
        EXPECT_EQ(dlg.Picker()->m_available->item(0)->text().toStdString(), "Region ID *");
        dlg.Radio(1376)->click();
        dlg.Radio(1363)->click();
        dlg.Picker()->m_available->setCurrentRow(4); // Fire Number
        dlg.Picker()->Add();
        // An empty file is enough here: OnImport still accepts the dialog and saves the layout,
        // which is all this test is after.
        dlg.m_strFileName = WriteFile("f.txt", "");
        dlg.m_pLog = m_log;
        dlg.OnImport();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    CGenericFireImportDialog same(nullptr, Db(), 8);
    // Tab and MMDDYYYY come from the clicks above; HH:MM and Overwrite were left at their
    // defaults.
    EXPECT_EQ(Checked(same), "1000101010");
    EXPECT_EQ(Items(same.Picker()->m_selected), "4");
    // Another agency sees none of agency 8's choices.
    CGenericFireImportDialog other(nullptr, Db(), 9);
    EXPECT_EQ(Checked(other), "0101001010");
    EXPECT_EQ(other.Picker()->m_selected->count(), 0);
}

TEST_F(GenericDialogs, DefaultCombosCascade)
{
    Exec(QStringLiteral("DELETE FROM FireRegions"));
    // Region 3 belongs to agency 9 and must not be offered. The names are inserted out of order so
    // that sorting can be seen.
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (1, 8, 'South'), (2, 8, 'North'), (3, 9, 'Elsewhere')"));
    Exec(QStringLiteral("DELETE FROM FireUnits"));
    Exec(QStringLiteral("DELETE FROM FireSubunits"));
    // The units lie in different regions, so the unit list shows whether it follows the chosen
    // region.
    Exec(QStringLiteral("INSERT INTO FireUnits VALUES (10, 2, 'N1 Pines'), (11, 1, 'S1 Sand')"));
    Exec(QStringLiteral("INSERT INTO FireSubunits VALUES (20, 10, 'P1 Lake')"));
    CGenericFireImportDialog dlg(nullptr, Db(), 8);
    // One character per control, E when enabled, in pairs of check box and list for region, unit
    // and subunit. "EEE---" means the region pair is open and the unit may be checked, but not yet
    // chosen.
    auto state = [&] {
        std::string s;
        for (QWidget* w : std::initializer_list<QWidget*>{dlg.m_wndUseRegion, dlg.m_wndRegion, dlg.m_wndUseUnit,
                                                          dlg.m_wndUnit, dlg.m_wndUseSubunit, dlg.m_wndSubunit})
            s += w->isEnabled() ? 'E' : '-';
        return s;
    };
    EXPECT_EQ(state(), "E-----");
    ASSERT_EQ(dlg.m_wndRegion->count(), 2);
    EXPECT_EQ(dlg.m_wndRegion->itemText(0).toStdString(), "North"); // sorted
    EXPECT_EQ(dlg.m_wndRegion->currentIndex(), -1);
    dlg.m_wndUseRegion->click();
    EXPECT_EQ(state(), "EE----");
    // Choosing North, not merely checking the region box, is what enables the unit box and loads
    // North's one unit.
    dlg.m_wndRegion->setCurrentIndex(0);
    EXPECT_EQ(state(), "EEE---");
    ASSERT_EQ(dlg.m_wndUnit->count(), 1);
    EXPECT_EQ(dlg.m_wndUnit->itemText(0).toStdString(), "N1 Pines");
    dlg.m_wndUseUnit->click();
    dlg.m_wndUnit->setCurrentIndex(0);
    dlg.m_wndUseSubunit->click();
    dlg.m_wndSubunit->setCurrentIndex(0);
    EXPECT_EQ(state(), "EEEEEE");
    dlg.m_wndUseUnit->click(); // cleared: the subunit goes too
    EXPECT_EQ(state(), "EEE---");
    EXPECT_FALSE(dlg.m_wndUseSubunit->isChecked());
    EXPECT_EQ(dlg.m_wndUnit->currentIndex(), -1);
    // The unit is chosen again so that clearing the region has something beneath it to clear.
    dlg.m_wndUseUnit->click();
    dlg.m_wndUnit->setCurrentIndex(0);
    dlg.m_wndUseRegion->click(); // cleared: everything below goes
    EXPECT_EQ(state(), "E-----");
    EXPECT_FALSE(dlg.m_wndUseUnit->isChecked());
    EXPECT_EQ(dlg.m_wndRegion->currentIndex(), -1);
}

TEST_F(GenericDialogs, FireDefaultsReachTheImportAndTheLayout)
{
    Exec(QStringLiteral("DELETE FROM FireRegions"));
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (2, 8, 'North')"));
    Exec(QStringLiteral("DELETE FROM Fires"));
    CGenericFireImportDialog dlg(nullptr, Db(), 8);
    // Region is left out of the fields on purpose, so the record can get its region from the
    // default alone.
    for (int field : {kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause}) {
        QListWidget* a = dlg.Picker()->m_available;
        // Finds the row by its field index, since every Add shifts the rows that follow.
        for (int r = 0; r < a->count(); ++r)
            if (a->item(r)->data(Qt::UserRole).toInt() == field)
                a->setCurrentRow(r);
        dlg.Picker()->Add();
    }
    dlg.m_wndUseRegion->click();
    dlg.m_wndRegion->setCurrentIndex(0);
    dlg.m_wndUseUnit->click(); // checked without a choice
    dlg.m_strFileName = WriteFile("f.csv", "F1,7/15/2005,2,1\n");
    dlg.m_pLog = m_log;
    dlg.OnImport();
    EXPECT_EQ(dlg.m_nRejected, 0);
    // Joining a null with || would make the whole result null, so the missing unit is turned into
    // text. A unit box checked without a choice stores no unit and does not refuse the record.
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT AgencyID || '|' || RegionID || '|' || IFNULL(UnitID, 'none') FROM Fires")),
              "8|2|none");
    // Each pair is the check box followed by the ID: region in use with ID 2, unit in use with 0
    // because nothing was chosen, and subunit not in use with -1.
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT UseRegion || DefaultRegionID || '|' || UseUnit || DefaultUnitID || '|' "
                                      "|| UseSubunit || DefaultSubunitID FROM vtlGenericFireImports")),
              "12|10|0-1");
}

TEST_F(GenericDialogs, FireCommandNeedsAnAgency)
{
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    dlg.OnGenericFire();
    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_EQ(m_prompt.m_shown[0].text.toStdString(), "An Agency must be selected in order to import fire data.");
    // The command stops before asking for files when no agency is selected.
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(GenericDialogs, WeatherCommandTotalsItsFiles)
{
    GenericLayout layout;
    // Saved beforehand so that each dialog opens with its fields already selected and the handler
    // need only click the import button.
    layout.fields = {kWxStationID, kWxObsDate, kWxObsTime};
    SaveGenericWxLayout(*Db(), layout);
    // Station IDs here need six digits. The five-digit one in this file and the empty and
    // seven-digit ones in the next are refused, giving three errors and one imported record per
    // file.
    const QString a = WriteFile("a.csv", "123456,7/15/2005,13\n12345,7/15/2005,13\n");
    const QString b = WriteFile("b.csv", "123456,7/16/2005,13\n,7/15/2005,13\n1234567,7/15/2005,13\n");
    // Several files are passed as one string with a line feed between the paths.
    m_files = a + QLatin1Char('\n') + b;
    CImportDialog dlg(nullptr, &m_doc);
    QString shown;
    int dialogs = 0;
    // Counts a layout dialog each time, clicks its import button and arms itself for whatever
    // comes next; the completion message is recognised by its label "1320" and ends the chain.
    std::function<void(QWidget*)> act = [&](QWidget* w) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("1320"))) {
            shown = label->text();
            static_cast<QDialog*>(w)->reject();
            return;
        }
        ++dialogs;
        w->findChild<QPushButton*>(QStringLiteral("1495"))->click();
        OnNextModal(act);
    };
    OnNextModal(act);
    dlg.OnGenericWeather();
    // Each file gets a dialog of its own, while the message comes once and adds the files up.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(m_requests.at(0).strDefExt.toStdString(), "GenericWx");
    EXPECT_EQ(shown.toStdString(),
              "Import Complete.\n3 errors were encountered.\nRecords imported: 2\n   a.csv: 1\n   b.csv: 1");
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "2");

    // Cancelling the last file's dialog ends without a message.
    m_files = a;
    shown.clear();
    OnNextModal([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    dlg.OnGenericWeather();
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
