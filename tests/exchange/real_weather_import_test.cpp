// The real station files import whole: no line refused, every record stored
// and counted as stored. The bad inputs earlier runs broke things with store
// nothing impossible.
#include "import_fixture.h"

#include "exchange/WxImportLimits.h"
#include "support/real_data.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

class RealWeather : public importtest::ImportDb
{
};

TEST_F(RealWeather, EveryRecordOfTheRealFilesIsStored)
{
    for (const char* name : {"saddle_mountain_wrcc2020_x10_daily.fw13", "saddle_mountain_wrcc_2020.fw13",
                             "wellpinit_wrcc_2020.fw13"}) {
        const QString path = RealDataFile(QString::fromLatin1(name));
        if (!QFile::exists(path))
            GTEST_SKIP() << "no real data here";
        Exec(QStringLiteral("DELETE FROM [WXObs]"));
        Exec(QStringLiteral("DELETE FROM [WxStation]"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const long records = static_cast<long>(file.readAll().count("\nW13") + 1);
        const Fw13Counts c = Import(path);
        EXPECT_EQ(c.errors, 0) << name << "\n" << Log().toStdString().substr(0, 2000);
        EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), std::to_string(records)) << name;
        EXPECT_EQ(m_imported, records) << name;
    }
}

// The bad FW13 inputs kept beside the checkout: each is read to its end, the
// project is left whole and nothing impossible is stored.
TEST_F(RealWeather, BadFw13InputsStoreNothingImpossible)
{
    const QDir folder(QDir::cleanPath(QStringLiteral(VANTREL_TESTS_DIR "/../../shared/repro/fw13")));
    const QStringList names = folder.entryList({QStringLiteral("*.fw13")}, QDir::Files);
    if (names.isEmpty())
        GTEST_SKIP() << "no bad inputs here";
    for (const QString& name : names) {
        Exec(QStringLiteral("DELETE FROM [WXObs]"));
        Exec(QStringLiteral("DELETE FROM [WxStation]"));
        Import(folder.filePath(name));
        EXPECT_FALSE(TempWxTableExists(m_db)) << name.toStdString();
        EXPECT_FALSE(m_db.InTransaction()) << name.toStdString();
        for (const WxCheckedColumn& c : WxCheckedColumns()) {
            const std::string values =
                Query(QStringLiteral("SELECT [%1] FROM WXObs WHERE [%1] IS NOT NULL").arg(QLatin1String(c.column)));
            for (const QString& v : QString::fromStdString(values).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                EXPECT_TRUE(IsPossibleWx(c.quantity, v.toDouble()))
                    << name.toStdString() << " " << c.column << " " << v.toStdString();
        }
    }
}

} // namespace
