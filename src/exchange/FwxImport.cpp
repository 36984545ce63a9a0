/*
 * Imports fixed-column weather lines: each line becomes a row of the staging table vtlTempWx, and
 * the staged days are then merged station by station. ParseFwxLine works without the database and
 * gives either a row or the log text that says why there is none. ImportFwxFile inserts the rows,
 * collects the station ids, has each id resolved and passes it to MergeStagedDays. An outer
 * transaction spans all of this, with inner ones for staging and merging, and only its commit at
 * the end makes the import last.
 */
#include "exchange/FwxImport.h"

#include "database/CWxSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/HourlyMerge.h"
#include "exchange/ImportHumidity.h"
#include "exchange/WxImportRows.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"

#include <QFile>

namespace {

// Columns count from 1. Past the end of a short line the result is shorter or empty, which IsBlank
// treats as blank, so short lines need no check of their own.
QString Field(const QString& line, int first, int width)
{
    return line.mid(first - 1, width);
}

QChar Column(const QString& line, int col)
{
    // A column beyond the line reads as a space, in keeping with Field; col must be at least 1.
    return col <= line.size() ? line.at(col - 1) : QChar(' ');
}

bool IsBlank(const QString& field)
{
    for (QChar c : field)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Reads an optional sign and digits after leading spaces and stops at the first other character: "
// -5" gives -5, "12A" gives 12. Text without digits gives 0, so callers for whom blank differs
// from 0 must test for blank first. Overflow is not checked; the widest field read here has four
// columns.
long ReadInt(const QString& field)
{
    int i = 0;
    while (i < field.size() && field[i] == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+')))
        neg = field[i++] == QLatin1Char('-');
    long v = 0;
    for (; i < field.size() && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i)
        v = v * 10 + (field[i].unicode() - '0');
    return neg ? -v : v;
}

QVariant Int(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

// Blank (of three columns) gives null.
QVariant BlankNull(const QString& line, int first, int width)
{
    // "000" is a real 0 here, unlike in ZeroNull.
    const QString f = Field(line, first, width);
    return IsBlank(f) ? QVariant() : Int(ReadInt(f));
}

// Blank or all zeros give null.
QVariant ZeroNull(const QString& line, int first, int width)
{
    // Only a field filled with zeros counts as missing: "000" gives null, but "  0" gives 0.
    const QString f = Field(line, first, width);
    return IsBlank(f) || f == QString(width, QLatin1Char('0')) ? QVariant() : Int(ReadInt(f));
}

QVariant YesNo(QChar c)
{
    if (c == QLatin1Char('Y') || c == QLatin1Char('y'))
        return Int(1);
    if (c == QLatin1Char('N') || c == QLatin1Char('n'))
        return Int(0);
    // Any other character, a space included, means not known and gives null, not 0.
    return QVariant();
}

void DropStaging(Database& db)
{
    // A database error from the drop is swallowed, so a table that cannot be dropped does not stop
    // the import.
    try {
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
    } catch (const DbException&) {
    }
}

// Lines of the file; a last line without a line end counts.
QStringList FileLines(const QByteArray& bytes)
{
    // Latin-1 turns each byte into one character, which keeps the column positions equal to the
    // byte positions.
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    // A final line end leaves an empty piece after it, which is not a line. Empty lines further up
    // stay, so that the line numbers in the log match the file.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

} // namespace

// A result has one of three forms: staged with a row and a station id, rejected with log text, or
// rejected with bImpossible set as well. The caller relies on bStaged to tell them apart.
FwxRecord ParseFwxLine(const QString& line, long lineNumber, const DateTime& now, bool bEnableFuture)
{
    FwxRecord r;
    // A NUL or another control byte would reach the station id or read as 0.
    for (const QChar c : line) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\r')) {
            r.logLine = QStringLiteral("Line number %1, %2\n").arg(lineNumber).arg(QLatin1String("Invalid character (not text) in record"));
            return r;
        }
    }
    QString id = Field(line, 1, 6).toUpper();
    // Only trailing spaces go; a leading space stays part of the id.
    while (id.endsWith(QLatin1Char(' ')))
        id.chop(1);
    if (id.isEmpty()) {
        r.logLine = QStringLiteral("Line number %1, %2\n").arg(lineNumber).arg(QLatin1String("Blank station id"));
        return r;
    }
    const QChar y1 = Column(line, 7), y2 = Column(line, 8);
    // isDigit also accepts decimal digits of other scripts, for which subtracting '0' would give a
    // wrong number; the upper bound keeps it to 0 to 9.
    if (!y1.isDigit() || !y2.isDigit() || y1.unicode() > '9' || y2.unicode() > '9') {
        r.logLine = QStringLiteral("Line number %1, %2: %3\n")
                        .arg(lineNumber)
                        .arg(QLatin1String("Invalid date"))
                        .arg(QString(y1) + y2);
        return r;
    }
    const int yy = (y1.unicode() - '0') * 10 + (y2.unicode() - '0');
    const int year = DateTime::FullYear(yy);
    const int month = static_cast<int>(ReadInt(Field(line, 9, 2)));
    const int day = static_cast<int>(ReadInt(Field(line, 11, 2)));
    DateTime date;
    // The observation is set at 13:00, so a line for today that is imported at 10:00 counts as a
    // future date and is refused unless bEnableFuture is set.
    const bool bValid = date.SetDateTime(year, month, day, 13, 0, 0) == 0 &&
                        date.GetStatus() == DateTime::valid && year >= 1900;
    if (!bValid || (!bEnableFuture && date > now)) {
        r.logLine = QStringLiteral("\tLine Number %1, %2: %3/%4/%5\n")
                        .arg(lineNumber)
                        .arg(QLatin1String("Invalid date"))
                        .arg(month)
                        .arg(day)
                        .arg(year, 4, 10, QLatin1Char('0'));
        return r;
    }

    WxRowValues& row = r.row;
    row.Set("StationID", id);
    row.Set("ObsDate", QString::fromStdString(date.ToDbText()));
    row.Set("Hour", Int(13));
    row.Set("ObsType", QStringLiteral("O"));
    if (Column(line, 13) != QLatin1Char(' '))
        row.Set("SOW", Int(ReadInt(Field(line, 13, 1))));
    const QVariant temp = BlankNull(line, 14, 3);
    row.Set("Temp", temp);
    // The humidity columns can hold different measures, so the type in column 61 and the
    // temperature go into the conversion, with -999 when the temperature is blank. A result below
    // 1 is stored as 1.
    if (!IsBlank(Field(line, 17, 3))) {
        const int type = static_cast<int>(ReadInt(Field(line, 61, 1)));
        const int rh = ConvertHumidity(type, static_cast<int>(ReadInt(Field(line, 17, 3))),
                                       temp.isNull() ? -999 : static_cast<int>(temp.toLongLong()));
        row.Set("RH", Int(rh < 1 ? 1 : rh));
    }
    row.Set("GreenHerb", BlankNull(line, 20, 3));
    row.Set("WDir", BlankNull(line, 28, 1));
    row.Set("WS", BlankNull(line, 29, 3));
    const QString omc = Field(line, 33, 3);
    // "000" counts as no reading, like a blank; the number may carry a decimal point.
    if (!IsBlank(omc) && omc != QLatin1String("000"))
        row.Set("OMC10", omc.trimmed().toLatin1().toDouble());
    row.Set("GreenShrub", BlankNull(line, 36, 3));
    row.Set("TmpMax", ZeroNull(line, 39, 3));
    row.Set("TmpMin", ZeroNull(line, 42, 3));
    row.Set("RHMax", ZeroNull(line, 45, 3));
    row.Set("RHMin", ZeroNull(line, 48, 3));
    row.RaiseToOne("RHMin");
    const QChar season = Column(line, 51);
    // Any other character leaves Season unset.
    if (season >= QLatin1Char('1') && season <= QLatin1Char('4'))
        row.Set("Season", Int(season.unicode() - '0'));
    // A blank duration is stored as 0, and the value also decides below what a blank amount means.
    const long duration = IsBlank(Field(line, 52, 2)) ? 0 : ReadInt(Field(line, 52, 2));
    row.Set("PPTDUR", Int(duration));
    const QString amount = Field(line, 54, 4);
    // The order of the cases matters. A "T" anywhere gives 0.005; a blank gives 0.005 if there was
    // a duration and null if not. "1.25" is taken as written, while digits without a point are
    // hundredths: "0125" gives 1.25.
    if (amount.contains(QLatin1Char('T')))
        row.Set("PPTAMT", 0.005);
    else if (IsBlank(amount) && amount.size() >= 0)
        row.Set("PPTAMT", duration > 0 ? QVariant(0.005) : QVariant());
    else if (amount.contains(QLatin1Char('.')))
        row.Set("PPTAMT", CAtof(amount.trimmed().toLatin1().constData()));
    else
        row.Set("PPTAMT", ReadInt(amount) / 100.0);
    row.Set("WetFlag", YesNo(Column(line, 62)));
    if (Column(line, 63) != QLatin1Char(' '))
        row.Set("SR_SOW", Int(ReadInt(Field(line, 63, 1))));
    row.Set("SR_WetFlag", YesNo(Column(line, 64)));
    // Runs last because it judges the finished row; an empty text means that the row may be
    // staged.
    r.logLine = ImpossibleRowLine(row, lineNumber, Field(line, 7, 6));
    if (!r.logLine.isEmpty()) {
        r.bImpossible = true;
        return r;
    }
    r.stationID = id;
    r.bStaged = true;
    return r;
}

FwxCounts ImportFwxFile(const WxImportContext& ctx, const QString& path)
{
    FwxCounts counts;
    NullProgressSink nullSink;
    ProgressSink& sink = ctx.pSink ? *ctx.pSink : nullSink;
    long importedLocal = 0;
    long& imported = ctx.pImported ? *ctx.pImported : importedLocal;
    Database& db = *ctx.pDb;
    FILE* log = ctx.pLog;
    // A cancel before the start is told by errors = -1, with nothing logged or written yet.
    if (sink.IsCancelled()) {
        counts.errors = -1;
        return counts;
    }
    WriteLog(log, QStringLiteral("\n*****************************************************************\n"
                                 "Import File Name: %1\n")
                      .arg(path));
    // The file is one transaction from its first write to its last: a
    // failure, a cancel or a kill leaves the project as it was before it.
    Transaction whole(db);
    // A staging table left in the project would hold rows of another run, so it goes before a new
    // one is made.
    if (TempWxTableExists(db))
        DropStaging(db);
    MakeTempWxTable(db);
    imported = 0;

    QStringList stations;
    long rejected = 0;
    long impossible = 0; // of the rejected
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QStringList lines = FileLines(file.readAll());
        const DateTime now = DateTime::GetCurrentTime();
        ThrottledText text(sink);
        Transaction staging(db);
        WxRowInserter stage(db, "vtlTempWx");
        long lineNumber = 0;
        for (const QString& line : lines) {
            if (sink.IsCancelled()) {
                counts.bCancelled = true;
                break;
            }
            ++lineNumber;
            text.Send([&] { return QStringLiteral("Reading record %1").arg(lineNumber); });
            FwxRecord r = ParseFwxLine(line, lineNumber, now, ctx.bEnableFuture);
            if (!r.bStaged) {
                ++rejected;
                if (r.bImpossible)
                    ++impossible;
                WriteLog(log, r.logLine);
                continue;
            }
            stage.Insert(r.row);
            // Each id is kept once and put in front, so stations are merged in reverse order of
            // first appearance: A, B, A, C gives C, B, A.
            if (!stations.contains(r.stationID))
                stations.prepend(r.stationID);
        }
        if (!counts.bCancelled)
            staging.Commit();
    } else {
        WriteLog(log, QStringLiteral("\tError: Can not read file %1\n").arg(path));
        // An unreadable file counts as one rejected record. With no stations the merge is skipped.
        ++rejected;
    }

    if (!counts.bCancelled && !stations.isEmpty()) {
        db.BeginTrans();
        try {
            // The resolver and the record set live inside the try block, so both are gone before
            // the rollback or commit that follows it.
            WxStationResolver resolver(db, log, ctx.pChooser, sink, ctx.bHumid, WxStationResolver::Style::Fwx);
            CWxSet staged(&db);
            // A condition that is never true, so the set opens without rows; the same open set
            // then serves every station.
            staged.m_strFilter = QStringLiteral("0 = 1");
            staged.Open(Recordset::dynaset, StagedWxSql());
            DayMergeCounts merged;
            for (const QString& s : stations) {
                // Leaving the loop is not enough to undo the merge: the test after the try block
                // sees the cancel again and rolls back. It also catches one that arrives during
                // the last station.
                if (sink.IsCancelled())
                    break;
                const ResolvedStation st = resolver.Resolve(s);
                if (st.bSkip)
                    continue;
                ++counts.stations;
                MergeStagedDays(db, staged, st, log, sink, imported, merged);
            }
            counts.added = resolver.m_nAdded;
            counts.appended = merged.appended;
            counts.duplicates = merged.duplicates;
        } catch (...) {
            db.Rollback();
            throw;
        }
        if (sink.IsCancelled()) {
            counts.bCancelled = true;
            db.Rollback();
        } else {
            db.CommitTrans();
        }
    }

    if (counts.bCancelled) {
        WriteLog(log, QStringLiteral("Import of %1 cancelled: nothing of it was imported.\n").arg(path));
        // Resets the station and merge counts, since nothing of them was kept; the flag and the
        // rejected lines are put back afterwards. This path returns without committing the outer
        // transaction.
        counts = FwxCounts{};
        counts.bCancelled = true;
        imported = 0;
        counts.errors = rejected;
        DropStaging(db);
        return counts;
    }
    // Dropped before the commit, so the stored project does not keep the staging table.
    DropStaging(db);
    whole.Commit();
    // Only now is it stored: a commit the disk refuses leaves no summary.
    WriteLog(log, QStringLiteral("Processed %1 weather records for %2 stations:\n").arg(imported).arg(counts.stations));
    if (counts.stations > 0) {
        // The last figure covers every rejected line not marked impossible, so blank station ids
        // and control characters are in it along with the dates.
        WriteLog(log, QStringLiteral("\tProcessed %1 weather records.\n\tAppended %2 records.\n\tRejected %3 duplicate "
                                     "records.\n\tRejected %4 records for bad date field.\n")
                          .arg(imported)
                          .arg(counts.appended)
                          .arg(counts.duplicates)
                          .arg(rejected - impossible));
        if (impossible > 0)
            WriteLog(log, QStringLiteral("\tRejected %1 records for impossible values.\n").arg(impossible));
        WriteLog(log, QStringLiteral("\tAdded %1 new stations.\n").arg(counts.added));
    }
    counts.errors = rejected;
    // What the completion message counts: the records stored.
    imported = counts.appended;
    return counts;
}
