/*
 * Drives the export dialogs and the field picker by clicking their widgets and calling OnOK
 * directly, with no real file dialog or message box. A hook answers for the file dialog and a
 * scripted prompt records the messages, so a test sets a path, presses OK, and checks the result,
 * the texts and the written bytes. Many tests take one dialog through refusals to a success, so
 * the order of their steps matters.
 */
#include "export_fixture.h"

#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "exchange/ui/CFireShapeFileExportDialog.h"
#include "exchange/ui/CFriskExportDialog.h"
#include "exchange/ui/CStationExportDialog.h"
#include "exchange/ui/CTarnwickDialog.h"
#include "exchange/ui/CWxExportDialog.h"
#include "exchange/ui/InstallExportWindows.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/ExportHooks.h"
#include "output/TextReport.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/FileDialog.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QApplication>

namespace {

// Fixture that answers for the user. The file dialog hook returns m_file, where an empty path
// stands for Cancel, and keeps each request in m_requests, so a test can also prove that no file
// was asked for.
class ExportDialogs : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        // The hook reads m_file when it is called, so a test may change the answer between two
        // presses of OK. It holds a pointer to this fixture, which is why TearDown has to put the
        // previous hook back.
        m_previousHook = SetFileDialogHook([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            return m_file;
        });
    }
    void TearDown() override
    {
        SetFileDialogHook(m_previousHook);
        ExportDb::TearDown();
    }
    // Gives the plain texts in the order shown, so one comparison checks wording, order and number
    // of messages.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& s : m_prompt.m_shown)
            texts.push_back(s.text.toStdString());
        return texts;
    }
    void AddThreeRows()
    {
        // The first row holds both a 24-hour amount, 0.1, and an hourly one, 0.05, so the written
        // file tells which of them was used.
        AddObs("2023-07-01 12:00:00", {{"Temp", 80}, {"PPTDUR", 2}, {"PPTAMT", 0.1}, {"HourlyPrecip", 0.05}});
        AddObs("2023-07-01 13:00:00", {{"Temp", 81}});
        AddObs("2023-07-01 14:00:00", {{"Temp", 82}});
    }

    QString m_file;
    std::vector<FileDialogRequest> m_requests;
    FileDialogHook m_previousHook;
    ScriptedPrompt m_prompt;
    // Takes the address of m_prompt, so it must stay declared after it: members are destroyed in
    // reverse order, and the prompt has to outlive its use here.
    ScopedPrompt m_usePrompt{&m_prompt};
};

// Finds a button by its object name, which is its control number as text. The result is null when
// the dialog has no such button.
QPushButton* Button(QWidget* dlg, const char* id)
{
    return dlg->findChild<QPushButton*>(QString::fromLatin1(id));
}

TEST(FieldPickerStart, ChosenFieldsAndArrowButtons)
{
    FieldPicker picker;
    // The 3 is how many leading fields start out chosen: a, b and c are selected and d stays
    // available.
    picker.SetFields({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, 3);
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(picker.m_available->count(), 1);
    // Picks c, number 2. The current row follows the moved field, so each later arrow click acts
    // on c again without a new selection.
    picker.m_selected->setCurrentRow(2);
    Button(&picker, "1361")->click(); // TOP
    EXPECT_EQ(picker.Selected(), std::vector<int>({2, 0, 1}));
    EXPECT_EQ(picker.m_selected->currentRow(), 0);
    Button(&picker, "1360")->click(); // DOWN
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 2, 1}));
    Button(&picker, "1362")->click(); // BOTTOM
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 1, 2}));
    Button(&picker, "1359")->click(); // UP
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 2, 1}));
    EXPECT_EQ(Button(&picker, "1359")->toolTip().toStdString(), "UP");
    EXPECT_FALSE(Button(&picker, "1359")->icon().isNull());
    // Removed fields go behind those already available: d, number 3, was there alone, then 0, 2
    // and 1 follow in their chosen order. Adding all back therefore gives 3, 0, 2, 1.
    Button(&picker, "1117")->click(); // Remove All keeps each field's number
    Button(&picker, "1118")->click();
    EXPECT_EQ(picker.Selected(), std::vector<int>({3, 0, 2, 1}));
}

TEST_F(ExportDialogs, WeatherDialogEnablingRule)
{
    AddThreeRows();
    const auto rs = OpenWx();
    CWxExportDialog dlg(nullptr, rs.get());
    // For each format: whether the field picker with the date and delimiter boxes is enabled,
    // whether the wind choices are, and whether the precipitation choices are.
    struct Case
    {
        QRadioButton* format;
        bool custom, winds, precip;
    } cases[] = {
        {dlg.m_wndFw13, false, false, true},   {dlg.m_wndFw9, false, false, false},
        {dlg.m_wndWxs, false, true, false},    {dlg.m_wndCustom, true, false, false},
    };
    // At the start FW13 is chosen.
    EXPECT_TRUE(dlg.m_wndFw13->isChecked());
    EXPECT_TRUE(dlg.m_wndHourly->isEnabled());
    EXPECT_FALSE(dlg.m_pPicker->isEnabled());
    for (const Case& c : cases) {
        c.format->click();
        EXPECT_EQ(dlg.m_pPicker->isEnabled(), c.custom) << c.format->text().toStdString();
        EXPECT_EQ(dlg.m_wndDateBox->isEnabled(), c.custom);
        EXPECT_EQ(dlg.m_wndDelimiterBox->isEnabled(), c.custom);
        EXPECT_EQ(dlg.m_wndAverage->isEnabled(), c.winds);
        EXPECT_EQ(dlg.m_wndGusts->isEnabled(), c.winds);
        EXPECT_EQ(dlg.m_wndHourly->isEnabled(), c.precip);
        EXPECT_EQ(dlg.m_wndDaily->isEnabled(), c.precip);
    }
    // FW21 changes nothing else; the sub-choices never clear the format.
    dlg.m_wndFw21->click();
    // Custom was the last format clicked in the loop, so its picker must still be enabled after
    // FW21.
    EXPECT_TRUE(dlg.m_pPicker->isEnabled());
    dlg.m_wndCustom->click();
    EXPECT_TRUE(dlg.m_wndCustom->isChecked());
    // The hourly choice has stayed checked through all the format clicks, as it belongs to a
    // different group of buttons from the formats.
    EXPECT_TRUE(dlg.m_wndHourly->isChecked());
    EXPECT_EQ(dlg.m_pPicker->m_available->count(), 33);
}

TEST_F(ExportDialogs, WeatherDialogWritesAndCloses)
{
    AddThreeRows();
    const auto rs = OpenWx();
    // Puts the caller's record set on its last row. The export goes through all three records and
    // must return to this position, which the end of the test checks.
    rs->SetAbsolutePosition(3);
    CWxExportDialog dlg(nullptr, rs.get());

    // Custom without fields: refused, open.
    dlg.m_wndCustom->click();
    dlg.OnOK();
    EXPECT_EQ(Shown(), std::vector<std::string>({"ERROR: At least one field must be selected\nfor custom exports."}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The check for fields comes before the save dialog, so the user is not asked for a file that
    // cannot be written.
    EXPECT_TRUE(m_requests.empty());

    // Cancelled save dialog: open, nothing said.
    dlg.m_wndFw13->click();
    dlg.m_wndDaily->click();
    m_file.clear();
    dlg.OnOK();
    // Still the one message from the refused custom export: cancelling adds none.
    EXPECT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strDefExt.toStdString(), "fw13");
    EXPECT_TRUE(m_requests[0].bOverwritePrompt);

    m_file = Path("out.fw13");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompt.m_shown.back().text, QStringLiteral("FW13 Export Complete!\n3 records written to\n") + m_file);
    // Offsets here count from 0 and FW13 columns from 1, so offset 49 is column 50: two columns of
    // duration, then five of amount. A duration of 2 and an amount of 0.1 give " 2" and "  100",
    // the amount in thousandths.
    const QByteArray bytes = ReadAll(m_file);
    EXPECT_EQ(bytes.count("\r\n"), 3);
    // The 24-hour choice: PPTDUR and PPTAMT and code 1.
    EXPECT_EQ(bytes.mid(49, 7).toStdString(), " 2  100");
    EXPECT_EQ(bytes.mid(62, 1).toStdString(), "1");
    EXPECT_EQ(rs->GetAbsolutePosition(), 3);
}

// Daily records: FW13 opens on the 24-hour amounts; the hourly choice says
// what it would lose, asks for no file and writes nothing.
TEST_F(ExportDialogs, WeatherDialogWritesTheDaysRain)
{
    AddObs("2023-07-01 13:00:00", {{"ObsType", "O"}, {"PPTDUR", 6}, {"PPTAMT", 0.37}});
    // A day with an amount of 0 has no rain to lose, so the message below counts 1 record and not
    // 2.
    AddObs("2023-07-02 13:00:00", {{"ObsType", "O"}, {"PPTDUR", 0}, {"PPTAMT", 0.0}});
    const auto rs = OpenWx();
    rs->SetAbsolutePosition(2);
    CWxExportDialog dlg(nullptr, rs.get());
    EXPECT_TRUE(dlg.m_wndFw13->isChecked());
    EXPECT_TRUE(dlg.m_wndDaily->isChecked());
    EXPECT_FALSE(dlg.m_wndHourly->isChecked());
    // Opening the dialog must leave the caller's record set where it was, as must the export
    // further down.
    EXPECT_EQ(rs->GetAbsolutePosition(), 2);

    m_file = Path("days.fw13");
    dlg.m_wndHourly->click();
    dlg.OnOK();
    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_TRUE(m_prompt.m_shown[0].text.startsWith(
        QStringLiteral("ERROR: FW13 with \"Hourly Precipitation\" would lose the rain of 1 records")))
        << m_prompt.m_shown[0].text.toStdString();
    EXPECT_TRUE(m_requests.empty());
    EXPECT_FALSE(QFile::exists(m_file));
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // The same dialog goes on after the refusal: changing the choice is enough for OK to succeed.
    dlg.m_wndDaily->click();
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Splitting at \n leaves the \r at the end of each piece, which does not shift the columns
    // read below.
    const QList<QByteArray> lines = ReadAll(m_file).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].mid(49, 7).toStdString(), " 6  370");
    EXPECT_EQ(lines[0].mid(62, 1).toStdString(), "1");
    EXPECT_EQ(rs->GetAbsolutePosition(), 2);
}

TEST_F(ExportDialogs, WeatherDialogCustomAndStream)
{
    AddThreeRows();
    const auto rs = OpenWx();
    CWxExportDialog dlg(nullptr, rs.get());
    dlg.m_wndCustom->click();
    // Each Add takes its field out of the available list and the rows below move up. Row 2 goes
    // first, so Date is still at row 1; after both are gone, row 3 is the field that began at row
    // 5.
    for (int row : {2, 1, 3}) { // Time, Date, then Temp
        dlg.m_pPicker->m_available->setCurrentRow(row);
        dlg.m_pPicker->Add();
    }
    // The expected line shows what these indexes choose: a comma between fields, the date as
    // 20230701 and the time as 1200 without a colon.
    dlg.m_delimiters[1]->click();
    dlg.m_dates[2]->click();
    dlg.m_times[1]->click();
    m_file = Path("c.txt");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(ReadAll(m_file).startsWith("1200,20230701, 80\r\n")) << ReadAll(m_file).toStdString();

    CWxExportDialog stream(nullptr, rs.get());
    stream.m_wndWxs->click();
    stream.m_wndGusts->click();
    m_file = Path("s.wxs");
    stream.OnOK();
    EXPECT_EQ(stream.result(), QDialog::Accepted);
    EXPECT_EQ(m_requests.back().strDefExt.toStdString(), "wxs");
    // The header with the gust choice is written although no record is counted for this file.
    EXPECT_TRUE(ReadAll(m_file).contains("RAWS_WINDS: Gust\r\n"));
    EXPECT_EQ(m_prompt.m_shown.back().text, QStringLiteral("Export Complete!\n0 records written to\n") + m_file);
}

TEST_F(ExportDialogs, FireRiskDefaultsAndChoices)
{
    CFriskExportDialog dlg(nullptr);
    // The dialog is never run modally here, so the test calls its set-up step itself before
    // reading or changing the widgets.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Fire Risk Export Winds Parameters");
    EXPECT_EQ(dlg.m_wndStartDay->displayFormat().toStdString(), "MM/dd");
    EXPECT_EQ(dlg.m_wndStartTime->displayFormat().toStdString(), "HH:mm");
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const FriskExportOptions& o = dlg.GetOptions();
    EXPECT_EQ(o.calmLimit, 0);
    EXPECT_EQ(o.binSize, 5);
    EXPECT_EQ(o.maxSpeed, 30);
    EXPECT_EQ(o.windType, 0);
    // Hour and minute are joined into minutes of the day, so one comparison checks both: the start
    // and end times default to midnight.
    EXPECT_EQ(o.startHour * 60 + o.startMinute, 0);
    EXPECT_EQ(o.endHour * 60 + o.endMinute, 0);
    EXPECT_FALSE(o.monthlySummaries || o.windRose || o.useWeibull);

    // From a working set; the observed maximum hands -1 whatever the edit.
    CVantrelSet ws(&m_db);
    ws.m_StartYear = 1995;
    ws.m_EndYear = 2010;
    // The working set holds months as names, while the options carry numbers: May comes out as 5
    // and October as 10.
    ws.m_StartMonth = QStringLiteral("May");
    ws.m_StartDay = 15;
    ws.m_EndMonth = QStringLiteral("October");
    ws.m_EndDay = 31;
    CFriskExportDialog set(nullptr);
    set.SetWorkingSet(&ws);
    set.OnInitDialog();
    set.m_wndObserved->click();
    EXPECT_FALSE(set.m_wndStaticMax->isEnabled());
    // A disabled spin box still accepts setValue, so the edit really holds 80 and the -1 expected
    // below cannot come from an unchanged default.
    set.m_wndStaticMax->setValue(80);
    set.m_wndBoth->click();
    set.m_wndCalm->setValue(3);
    set.m_wndBinSize->setValue(10);
    set.m_wndEndTime->setTime(QTime(18, 30));
    set.m_wndWeibull->setChecked(true);
    set.OnOK();
    ASSERT_EQ(set.result(), QDialog::Accepted);
    const FriskExportOptions& s = set.GetOptions();
    // All options are laid out as integers so that one comparison covers them. Only the end time
    // was changed, so the start stays 0, 0 and the end reads 18, 30; the 2 after it is the wind
    // type for Both.
    const int got[] = {s.calmLimit, s.startYear, s.startMonth, s.startDay, s.startHour, s.startMinute,
                       s.endYear,   s.endMonth,  s.endDay,     s.endHour,   s.endMinute, s.windType,
                       int(s.monthlySummaries), int(s.windRose), s.binSize, s.maxSpeed, s.useWeibull};
    const int want[] = {3, 1995, 5, 15, 0, 0, 2010, 10, 31, 18, 30, 2, 0, 0, 10, -1, 1};
    EXPECT_EQ(std::vector<int>(std::begin(got), std::end(got)), std::vector<int>(std::begin(want), std::end(want)));
}

TEST_F(ExportDialogs, FireRiskYearCheck)
{
    CFriskExportDialog dlg(nullptr);
    dlg.OnInitDialog();
    dlg.m_wndStartYear->setValue(2000);
    dlg.m_wndEndYear->setValue(1999);
    dlg.OnOK();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Shown(), std::vector<std::string>({"Error: End year must be greater than or equal to start year."}));
    // Equal years are the limit case and are accepted, so a range within one year can be exported.
    dlg.m_wndEndYear->setValue(2000);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetOptions().startYear, 2000);
    EXPECT_EQ(dlg.GetOptions().endYear, 2000);
}

// The main view's fire risk command reaches the dialog through its hook: OK
// hands the chosen values, Cancel leaves the caller's untouched.
TEST_F(ExportDialogs, FireRiskHookHandsTheDialogsValues)
{
    InstallExportWindows();
    // Copies the hook before both hook sets are reset. The copy still reaches the dialog, and
    // later tests do not find these windows installed.
    const auto run = GetMainViewHooks().runFriskExportDialog;
    GetMainViewHooks() = MainViewHooks();
    GetRecordExportHooks() = RecordExportHooks();
    ASSERT_TRUE(run);
    // Running the hook blocks until its dialog closes, so the answer is queued beforehand. The
    // zero timer fires once the dialog's own event loop runs, when the dialog is the active modal
    // widget.
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dlg = qobject_cast<CFriskExportDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->m_wndCalm->setValue(4);
            if (ok)
                dlg->OnOK();
            else
                dlg->reject();
        });
    };
    FriskExportOptions options;
    options.calmLimit = 9;
    answer(false);
    EXPECT_FALSE(run(nullptr, nullptr, options));
    // The calm limit had been set to 4 in the dialog before it was rejected, so the 9 shows that
    // edits are not handed over without OK.
    EXPECT_EQ(options.calmLimit, 9);
    answer(true);
    EXPECT_TRUE(run(nullptr, nullptr, options));
    EXPECT_EQ(options.calmLimit, 4);
}

TEST_F(ExportDialogs, FireDialogChecksAndWrites)
{
    Insert("Fires", {{"FireNumber", "F1"}, {"Latitude", 45.0}, {"Longitude", -110.0}, {"AgencyID", 1}});
    const auto fires = OpenFires();
    CFireShapeFileExportDialog dlg(nullptr, fires.get(), nullptr);
    // All nine fields start out chosen, so a shape file can be written without touching the
    // picker.
    EXPECT_EQ(dlg.m_pPicker->Selected(), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(dlg.m_delimiters[1]->isChecked());
    // The text file without associations: the message, the dialog stays.
    m_file = Path("f.txt");
    // This button starts the text export. It is refused although a path is ready, and must leave
    // no file behind.
    Button(&dlg, "3")->click();
    EXPECT_EQ(Shown(), std::vector<std::string>({"ERROR:No associations specified."}));
    EXPECT_FALSE(QFile::exists(m_file));
    dlg.m_pPicker->RemoveAll();
    dlg.OnOK();
    EXPECT_EQ(m_prompt.m_shown.back().text.toStdString(), "ERROR: At least one field must be selected\nfor custom exports.");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.m_pPicker->AddAll();
    m_file = Path("f.shp");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompt.m_shown.back().text.startsWith(QStringLiteral("Shape File export complete!\n\n1 records")));
    // The .dbf takes its name from the chosen .shp path and is written beside it.
    EXPECT_TRUE(QFile::exists(Path("f.dbf")));
}

TEST_F(ExportDialogs, StationDialogChecksAndWrites)
{
    Insert("WxStation", {{"StationID", "100001"}, {"Name", "Alpha"}, {"MX_Humid_V", 0}, {"MX_Humid_W", 0},
                         {"MX_Humid_X", 0}, {"MX_Humid_Y", 0}, {"MX_Humid_Z", 0}});
    CSIGStationSet caller(&m_db);
    CStationExportDialog dlg(nullptr, &caller);
    EXPECT_EQ(dlg.m_pPicker->Selected().size(), 33u);
    EXPECT_EQ(dlg.m_pPicker->m_available->count(), 0);
    // No station has weather yet.
    m_file = Path("st.txt");
    dlg.OnOK();
    EXPECT_EQ(Shown(), std::vector<std::string>({"ERROR: No Wx observations have been imported for any station.\n\n"}));
    // The check for weather comes before the save dialog, so no path was asked for.
    EXPECT_TRUE(m_requests.empty());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The observations are looked at again on each OK, so one added record lets the dialog that
    // was just refused go on.
    AddObs("2023-07-01 12:00:00", {{"Temp", 70}});
    dlg.m_pPicker->RemoveAll();
    // Row 1 is Name, which goes first; AddAll then appends the rest in list order. That is why the
    // header below begins with Name, then Station ID and Latitude.
    dlg.m_pPicker->m_available->setCurrentRow(1);
    dlg.m_pPicker->Add();
    dlg.m_pPicker->AddAll();
    // This choice puts nothing between the fields, so the header names run together.
    dlg.m_delimiters[2]->click();
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompt.m_shown.back().text,
              QStringLiteral("Textfile data export Complete!\n1 records written to\n%1... ").arg(m_file));
    EXPECT_TRUE(ReadAll(m_file).contains("\r\nNameStation IDLatitude"));
}

TEST_F(ExportDialogs, StreamDialogChecksWritesAndShows)
{
    std::vector<std::pair<QString, bool>> opened;
    // Stands in for the program that would show the report and notes the path and delete flag. It
    // refers to a local list, so the previous opener has to be put back before the test ends.
    const TextReportOpener previous = SetTextReportOpener([&](const QString& path, const QString&, bool bDelete) {
        opened.emplace_back(path, bDelete);
        return true;
    });
    CVantrelSet ws(&m_db);
    exporttest::WholeYear(ws, "100001", 2023);
    CTarnwickDialog dlg(nullptr, &ws, &m_db);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Glimfen / Tarnwick WXS File");
    // The path is still blank, which is checked before the records are. The second OK has a path
    // and gets as far as the empty query, without creating the file.
    dlg.OnOK();
    dlg.m_wndPath->setText(Path("w.wxs"));
    dlg.OnOK();
    EXPECT_EQ(Shown(), std::vector<std::string>({"ERROR: WXS file name is blank.",
                                                 "ERROR: No matching weather observation records.\n Redefine "
                                                 "Working Set Query. \n\n"}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(Path("w.wxs")));
    EXPECT_TRUE(opened.empty());

    AddObs("2023-07-01 12:00:00", {{"Temp", 70}, {"RH", 20}});
    m_file = Path("b.wxs");
    // Browsing replaces the path typed earlier with the one chosen, so the export goes to b.wxs
    // and not w.wxs.
    Button(&dlg, "1622")->click();
    EXPECT_EQ(dlg.m_wndPath->text(), m_file);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, m_file);
    // The delete flag must be false: the file shown is the export itself and has to stay on disk.
    EXPECT_FALSE(opened[0].second);
    EXPECT_TRUE(ReadAll(m_file).contains("RAWS_WINDS: Ave\r\n"));
    SetTextReportOpener(previous);
}

// The working folder is never changed: the browse dialog opens in the project
// folder and a name typed without a folder is written there.
TEST_F(ExportDialogs, StreamDialogKeepsItsFilesInTheProjectFolder)
{
    const TextReportOpener previous =
        SetTextReportOpener([](const QString&, const QString&, bool) { return true; });
    const QString savedDataDir = theApp.m_strDataDir;
    const QString project = Path("project");
    // The two folders differ, so the place where typed.wxs turns up tells which one the dialog
    // used.
    const QString working = Path("working");
    ASSERT_TRUE(QDir().mkpath(project));
    ASSERT_TRUE(QDir().mkpath(working));
    // The current folder belongs to the whole process, so it is saved here for the tests that
    // follow.
    const QString startDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    theApp.m_strDataDir = project;

    CVantrelSet ws(&m_db);
    exporttest::WholeYear(ws, "100001", 2023);
    AddObs("2023-07-01 12:00:00", {{"Temp", 70}, {"RH", 20}});
    CTarnwickDialog dlg(nullptr, &ws, &m_db);
    // Even a cancelled browse records its request, which is how the starting folder is checked
    // below.
    m_file.clear(); // the browse dialog is cancelled
    Button(&dlg, "1622")->click();
    dlg.m_wndPath->setText(QStringLiteral("typed.wxs"));
    dlg.OnOK();
    // Reads the folder before restoring it. The folder, data directory and report opener are put
    // back ahead of the checks, because a failing ASSERT leaves the test at once and would skip a
    // restore placed after it.
    const QString afterDir = QDir::currentPath();
    QDir::setCurrent(startDir);
    theApp.m_strDataDir = savedDataDir;
    SetTextReportOpener(previous);

    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strFolder, project);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(ReadAll(project + QStringLiteral("/typed.wxs")).contains("RAWS_WINDS: Ave\r\n"));
    EXPECT_FALSE(QFile::exists(working + QStringLiteral("/typed.wxs")));
    EXPECT_EQ(afterDir, working);
}

} // namespace
