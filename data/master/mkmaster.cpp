// Builds the master database from the SQL scripts of this folder:
//   mkmaster <output file> <script.sql>...
// The scripts run in the order given, in one transaction, into a temporary
// file beside the output, which then replaces the output in one step, so a
// failed build never leaves a half-made master behind.

#include "database/schema/MasterDatabase.h"
#include "platform/db/DbException.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkmaster <output> <script.sql>...\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString temp = output + QStringLiteral(".tmp");
    QStringList scripts;
    for (int i = 2; i < argc; ++i)
        scripts << QString::fromLocal8Bit(argv[i]);

    try {
        BuildMasterDatabase(temp, scripts);
    } catch (const DbException& e) {
        std::fprintf(stderr, "mkmaster: %s\n", e.m_strError.toLocal8Bit().constData());
        std::error_code ignored;
        std::filesystem::remove(temp.toStdString(), ignored);
        return 1;
    }

    std::error_code ec;
    std::filesystem::rename(temp.toStdString(), output.toStdString(), ec);
    if (ec) {
        std::fprintf(stderr, "mkmaster: cannot rename %s: %s\n", temp.toLocal8Bit().constData(),
                     ec.message().c_str());
        return 1;
    }
    return 0;
}
