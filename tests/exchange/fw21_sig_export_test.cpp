#include "export_fixture.h"

#include "exchange/Fw21File.h"
#include "exchange/ui/CWxExportDialog.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FileDialog.h"

#include <QRadioButton>

namespace fw21sig {

// Two stations' hours on one day, as a SIG's observations window holds them.
class Fw21SigExport : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        for (const char* station : {"100001", "100002"}) {
            AddObs("2023-06-15 12:00:00", {{"Temp", 70}, {"RH", 20}}, station);
            AddObs("2023-06-15 13:00:00", {{"Temp", 72}, {"RH", 18}}, station);
        }
        AddObs("2019-06-15 13:00:00", {{"Temp", 60}, {"RH", 30}}, "100002");
        m_previousHook = SetFileDialogHook([this](const FileDialogRequest&) {
            ++m_asked;
            return Path("out.fw21");
        });
    }
    void TearDown() override
    {
        SetFileDialogHook(m_previousHook);
        ExportDb::TearDown();
    }

    int m_asked = 0;
    FileDialogHook m_previousHook;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
};

// The SIG condition of the observations window, with a year window.
const char* const kBoth = "Year([ObsDate]) >= 2020 and ([StationID] = '100001' or [StationID] = '100002')";

} // namespace fw21sig

using fw21sig::Fw21SigExport;

// The rows of two stations are refused whole, naming both; the file that
// was there stays as it was. One station's rows are written.
TEST_F(Fw21SigExport, RowsOfSeveralStationsAreRefused)
{
    const QString path = Path("out.fw21");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    const auto both = OpenWx(QString::fromLatin1(fw21sig::kBoth));
    EXPECT_EQ(WeatherSetStations(*both), (QStringList{QStringLiteral("100001"), QStringLiteral("100002")}));
    QString error;
    long rows = -1;
    EXPECT_FALSE(WriteFw21File(*both, path, kBasicOffset, false, &rows, &error));
    EXPECT_TRUE(error.contains(QLatin1String("100001, 100002"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("one station"))) << error.toStdString();
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(ReadAll(path), QByteArray("old\r\n"));

    // A SIG condition whose window holds one member's rows only.
    const auto one = OpenWx(QStringLiteral("Year([ObsDate]) < 2020 and ([StationID] = '100001' or "
                                           "[StationID] = '100002')"));
    EXPECT_EQ(Fw21StationsRefusal(*one), QString());
    ASSERT_TRUE(WriteFw21File(*one, path, kBasicOffset, false, &rows, &error)) << error.toStdString();
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(ReadAll(path).endsWith("\r\n20190615T130000+00:00,60,30,,,,,\r\n")) << ReadAll(path).toStdString();

    // A large SIG is named by its first stations.
    for (const char* station : {"100003", "100004", "100005", "100006", "100007"})
        AddObs("2023-06-15 12:00:00", {{"Temp", 70}}, station);
    const auto seven = OpenWx(QStringLiteral("Year([ObsDate]) >= 2020"));
    EXPECT_TRUE(Fw21StationsRefusal(*seven).contains(QLatin1String("the 7 stations shown (100001, 100002, "
                                                                   "100003, 100004 and 3 more)")))
        << Fw21StationsRefusal(*seven).toStdString();
}

// The export dialog says so before any file is asked for, and stays open.
TEST_F(Fw21SigExport, ExportDialogRefusesBeforeAskingForAFile)
{
    const auto both = OpenWx(QString::fromLatin1(fw21sig::kBoth));
    both->SetAbsolutePosition(2);
    CWxExportDialog dlg(nullptr, both.get());
    dlg.m_wndFw21->click();
    dlg.OnOK();
    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_EQ(m_prompt.m_shown[0].text, Fw21StationsRefusal(*both));
    EXPECT_TRUE(m_prompt.m_shown[0].text.startsWith(QLatin1String("FW21 files have no station column")));
    EXPECT_EQ(m_asked, 0);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(Path("out.fw21")));
    EXPECT_EQ(both->GetAbsolutePosition(), 2);
}
