/*
 * Drives the FW21 import and export dialogs without a user, by calling their handlers directly and
 * setting their controls. Prompts and file choices come from the fixture: m_files is the path the
 * next file dialog hands back, while m_prompt and m_requests keep what was asked. Each test first
 * provokes the refusals, then completes one run and checks the stored row or the written bytes.
 * The document holds the project database open meanwhile, so the fixture's own connection is
 * opened only briefly.
 */
#include "import_dialog_fixture.h"

#include "database/CVantrelDoc.h"
#include "database/CWxSet.h"
#include "database/common/TempReportFile.h"
#include "exchange/ui/CFW21ExportDlg.h"
#include "exchange/ui/CFW21ImportDlg.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class Fw21Dialogs : public importtest::ImportDialogDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        // The stations go in with the higher id first, so the import test can tell that the list
        // is sorted by id.
        Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, TimeZoneOffset, MX_Humid_V, MX_Humid_W, "
                            "MX_Humid_X, MX_Humid_Y, MX_Humid_Z) VALUES ('200002', 'Beta', -7, 0, 0, 0, 0, 0), "
                            "('100001', 'Alpha', -5, 0, 0, 0, 0, 0)"));
        // The fixture's connection is closed before the document opens the project; DocQuery
        // relies on finding it closed.
        m_db.Close();
        OpenProject();
    }
    // Reads through a second connection, which shows what has really reached the project file. It
    // closes again so that it can be called repeatedly.
    std::string DocQuery(const QString& sql)
    {
        m_db.Open(m_dir.filePath(QStringLiteral("project.vtdb")));
        const std::string out = Query(sql);
        m_db.Close();
        return out;
    }
};

} // namespace

TEST_F(Fw21Dialogs, ImportDialogChecksThenImports)
{
    CFW21ImportDlg dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_wndStation->count(), 2);
    EXPECT_EQ(dlg.m_wndStation->itemText(0).toStdString(), "100001 - Alpha");
    EXPECT_EQ(dlg.m_wndStation->currentIndex(), -1);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Import FW21 (CSV) Fire Weather Data");

    // The station is checked before the file: the first call stops at the station, the second,
    // with one chosen, at the file.
    dlg.OnImport();
    dlg.m_wndStation->setCurrentIndex(1);
    dlg.OnImport();
    ASSERT_EQ(m_prompt.m_shown.size(), 2u);
    EXPECT_EQ(m_prompt.m_shown[0].text.toStdString(), "A Station must be selected");
    EXPECT_EQ(m_prompt.m_shown[1].text.toStdString(), "An import data file must be selected");

    // One good line and one that is too short, which gives the 1 record and 1 error in the closing
    // message.
    m_files = WriteFile("a.fw21", "DateTime,Temperature(F),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                                 "WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag\n"
                                 "2023-07-01T13:00:00Z,70,30,0,5,90,100,0\nbad\n");
    dlg.OnBrowse();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strDefExt.toStdString(), "fw21");
    EXPECT_EQ(dlg.m_strFile, m_files);
    EXPECT_FALSE(dlg.m_wndFile->text().isEmpty());

    m_prompt.Answer(IDNO);
    QString shown;
    auto* timer = new QTimer;
    timer->setInterval(5);
    // OnImport blocks in its result window, so the timer must be running beforehand to read the
    // label and press the button from inside that window's event loop. Without the click the test
    // would hang. deleteLater is used because the timer is still sending its own signal here.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->findChild<QLabel*>(QStringLiteral("1320"))) {
            timer->stop();
            timer->deleteLater();
            shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
            w->findChild<QPushButton*>(QStringLiteral("1"))->click();
        }
    });
    timer->start();
    dlg.OnImport();
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n1 errors were encountered.\nRecords processed: 1\n");
    // Index 1 of the sorted list is station 200002. The hour stays 13 as written in the file,
    // although the station's offset is -7.
    EXPECT_EQ(DocQuery(QStringLiteral("SELECT StationID, ObsDate, Temp FROM WXObs")), "200002|2023-07-01 13:00:00|70");
}

TEST_F(Fw21Dialogs, ExportDialogWritesCallersRows)
{
    m_doc.m_pDatabase->ExecuteSQL(QStringLiteral(
        "INSERT INTO WXObs (StationID, ObsDate, Temp, RH) VALUES ('200002', '2023-06-15 13:00:00', 70, 20)"));
    CWxSet rs(m_doc.m_pDatabase.get());
    rs.m_strFilter = QStringLiteral("[StationID] = '200002'");
    rs.Open();
    CFW21ExportDlg dlg(nullptr, &rs);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "FW21 Export");
    ASSERT_EQ(dlg.m_wndFormat->count(), 4);
    EXPECT_EQ(dlg.m_wndFormat->itemText(1).toStdString(), "Basic UTC Offest");
    EXPECT_EQ(dlg.m_wndFormat->currentIndex(), -1);
    EXPECT_FALSE(dlg.m_wndGusts->isChecked());

    dlg.OnOK();
    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_EQ(m_prompt.m_shown[0].text.toStdString(), "A destination file must be selected");

    // The folder does not exist, so the write fails; the prompt names the path and the dialog
    // stays open with result 0.
    m_files = m_dir.filePath(QStringLiteral("missing/out.fw21"));
    dlg.OnBrowse();
    EXPECT_TRUE(m_requests.at(0).bSave);
    dlg.OnOK();
    ASSERT_EQ(m_prompt.m_shown.size(), 2u);
    EXPECT_TRUE(m_prompt.m_shown[1].text.contains(m_files));
    EXPECT_EQ(dlg.result(), 0);

    m_files = m_dir.filePath(QStringLiteral("out.fw21"));
    dlg.OnBrowse();
    dlg.m_wndFormat->setCurrentIndex(3);
    dlg.m_wndGusts->setChecked(true);
    dlg.OnOK();
    EXPECT_EQ(m_prompt.m_shown.back().text.toStdString(), "FW21 export completed successfully");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    QFile f(m_files);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Format 3 keeps the local hour and adds the station's offset of -7. The gust option makes ten
    // fields, so seven empty ones follow the humidity.
    EXPECT_TRUE(f.readAll().endsWith("\r\n2023-06-15T13:00:00-07:00,70,20,,,,,,,\r\n"));
}
