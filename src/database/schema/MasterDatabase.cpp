/*
 * Finds and opens the master database, builds one from SQL scripts, and turns recordset fields
 * into statement parameters. OpenMasterDatabase reports its failures to the user and returns
 * false, while BuildMasterDatabase throws and leaves reporting to its caller. A build passes each
 * script through SplitSqlStatements and runs the pieces in one transaction.
 */
#include "database/schema/MasterDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/TextCollationUpgrade.h"
#include "platform/feedback/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString MasterDatabasePath(const QString& programDir)
{
    return QDir(programDir).filePath(QLatin1String(kMasterFileName));
}

bool OpenMasterDatabase(Database& master, const QString& programDir)
{
    const QString path = MasterDatabasePath(programDir);
    // Checked before opening so that an absent file gets its own message with the path. A folder
    // of that name is refused too.
    if (!QFileInfo(path).isFile()) {
        GetPrompt().Message(QStringLiteral("Error: Master Database does not exist:\n%1").arg(path));
        return false;
    }
    try {
        master.Open(path, Database::OpenMode::Existing);
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
    // A master of an older build names the program's own text collation.
    // Rewritten when the file can be; read as it is when it cannot.
    try {
        if (UsesOldTextCollation(master)) {
            // If the rewrite throws, Commit is not reached and the master keeps its old content.
            // The outer function still returns true, since the connection stays usable.
            Transaction trans(master);
            RewriteOldTextCollation(master);
            trans.Commit();
        }
    } catch (const DbException&) {
        // The collation is registered on every connection: the master reads
        // as it did.
    }
    return true;
}

QStringList SplitSqlStatements(const QString& script)
{
    QStringList statements;
    // Splitting works on tokens, not characters, so a semicolon within a quoted text does not end
    // a statement. The text is cut from the script itself, so comments inside a statement stay in
    // it.
    const std::vector<SqlToken> tokens = TokenizeSql(script);
    int begin = -1; // start of the statement being read
    for (const SqlToken& t : tokens) {
        if (t.IsPunct(';')) {
            // For "A 1;;B 2" the first semicolon, at 3, yields "A 1" from 0. The second finds
            // begin at -1 and adds nothing. B then sets begin to 5.
            if (begin >= 0)
                statements << script.mid(begin, t.begin - begin).trimmed();
            begin = -1;
        } else if (begin < 0) {
            begin = t.begin;
        }
    }
    // The last statement needs no closing semicolon; "B 2" above is added here.
    if (begin >= 0)
        statements << script.mid(begin).trimmed();
    return statements;
}

void BuildMasterDatabase(const QString& path, const QStringList& scriptFiles)
{
    // Removed first so the scripts start on an empty database. A file that cannot be deleted stops
    // the build before anything is opened.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DbException(QStringLiteral("Cannot replace %1").arg(path));

    Database db;
    db.Open(path, Database::OpenMode::Create);
    Transaction trans(db);
    for (const QString& fileName : scriptFiles) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw DbException(QStringLiteral("Cannot read %1").arg(fileName));
        const QString script = QString::fromUtf8(file.readAll());
        QStringList statements;
        try {
            // The whole file is split before its first statement runs, so an unterminated quote is
            // reported with the file name alone.
            statements = SplitSqlStatements(script);
        } catch (const DbException& e) {
            throw DbException(QStringLiteral("%1: %2").arg(fileName, e.m_strError));
        }
        // Starts again for each file and counts only non-empty statements, so it can differ from
        // the number of semicolons.
        int number = 0;
        for (const QString& sql : statements) {
            ++number;
            try {
                db.ExecuteSQL(sql);
            } catch (const DbException& e) {
                // Passes on the database's return code, so a caller can still tell errors apart
                // after the text has been extended.
                throw DbException(QStringLiteral("%1, statement %2: %3\n%4")
                                      .arg(fileName, QString::number(number), e.m_strError, sql),
                                  e.m_nRetCode);
            }
        }
    }
    trans.Commit();
    db.Close();
}

// The null state is looked up by the member's address, so pass the recordset's own field; a copy
// would have an address the recordset does not know. This holds for every overload below.
QVariant FieldValue(const Recordset& rs, const long& member)
{
    return rs.IsFieldNull(&member) ? QVariant() : QVariant(static_cast<qlonglong>(member));
}

QVariant FieldValue(const Recordset& rs, const short& member)
{
    return rs.IsFieldNull(&member) ? QVariant() : QVariant(static_cast<int>(member));
}

QVariant FieldValue(const Recordset& rs, const int& member)
{
    return rs.IsFieldNull(&member) ? QVariant() : QVariant(member);
}

QVariant FieldValue(const Recordset& rs, const unsigned char& member)
{
    return rs.IsFieldNull(&member) ? QVariant() : QVariant(static_cast<int>(member));
}

QVariant FieldValue(const Recordset& rs, const float& member)
{
    if (rs.IsFieldNull(&member))
        return QVariant();
    // 0.1f widened directly becomes 0.10000000149. Written with seven significant digits it is
    // "0.1", which reads back as the double 0.1.
    return QVariant(QString::number(static_cast<double>(member), 'g', 7).toDouble());
}

QVariant FieldValue(const Recordset& rs, const double& member)
{
    return rs.IsFieldNull(&member) ? QVariant() : QVariant(member);
}

QVariant FieldValue(const Recordset& rs, const QString& member)
{
    return rs.IsFieldNull(&member) ? QVariant() : QVariant(member);
}

QVariant FieldValue(const Recordset& rs, const DateTime& member)
{
    // A date can lack a value in two ways, a null field or a status other than valid; both become
    // a null parameter.
    if (rs.IsFieldNull(&member) || member.GetStatus() != DateTime::valid)
        return QVariant();
    return QVariant(QString::fromStdString(member.ToDbText()));
}
