/*
 * Turns a set of fires into a point shapefile or a delimited text file, with the columns picked by
 * export field index. The shapefile path walks the set once into rows in memory, sizes the table
 * columns from those rows, lets the shapefile library write into byte arrays through its file
 * hooks, and hands the finished bytes to a file set that is committed as one. The hooks find those
 * byte arrays through a thread-local record, which must be installed before the library is called
 * and stay until its handles are closed. The text path first collects the fire associations, stops
 * if there are none, and then writes a heading and one line per fire. Both paths share the helpers
 * that turn null fields, dates, times and ids into text.
 */
#include "exchange/FireExport.h"

#include "database/CFireAssocSet.h"
#include "database/CFiresSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "database/Leftovers.h"
#include "exchange/ExportFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileOutcome.h"
#include "platform/file/WholeFileSet.h"
#include "platform/text/CFormat.h"
#include "stations/FireCauseText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// ---- names of the fire hierarchy -------------------------------------------

QString Name(Database& db, const char* sql, const QVariantList& params)
{
    // A query without a row and a NULL name both end as an empty string here, provided QueryValue
    // gives a null value for them, so callers test nothing further.
    return db.QueryValue(QString::fromLatin1(sql), params).toString().trimmed();
}

// Agency, region, unit and subunit names of fires, each looked up once.
class FireNames
{
public:
    explicit FireNames(Database& db) : m_db(db) {}

    // A null id gives an empty name without a query. Agencies have no parent, so the second half
    // of the cache key is a constant 0.
    QString Agency(const CFiresSet& f)
    {
        if (f.IsFieldNull(&f.m_AgencyID))
            return {};
        return Cached(m_agencies, {f.m_AgencyID, 0},
                      "SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?");
    }
    // The parent id belongs to both the key and the query: region 1 of one agency and region 1 of
    // another are separate cache entries. A null parent gives an empty name, because the lookup
    // could not be narrowed without it. Unit and Subunit follow the same pattern one level down.
    QString Region(const CFiresSet& f)
    {
        if (f.IsFieldNull(&f.m_RegionID) || f.IsFieldNull(&f.m_AgencyID))
            return {};
        return Cached(m_regions, {f.m_RegionID, f.m_AgencyID},
                      "SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ? AND [AgencyID] = ?");
    }
    QString Unit(const CFiresSet& f)
    {
        if (f.IsFieldNull(&f.m_UnitID) || f.IsFieldNull(&f.m_RegionID))
            return {};
        return Cached(m_units, {f.m_UnitID, f.m_RegionID},
                      "SELECT [Name] FROM [FireUnits] WHERE [UnitID] = ? AND [RegionID] = ?");
    }
    QString Subunit(const CFiresSet& f)
    {
        if (f.IsFieldNull(&f.m_SubunitID) || f.IsFieldNull(&f.m_UnitID))
            return {};
        return Cached(m_subunits, {f.m_SubunitID, f.m_UnitID},
                      "SELECT [Name] FROM [FireSubunits] WHERE [SubunitID] = ? AND [UnitID] = ?");
    }

private:
    using Key = std::pair<long, long>;
    // Returns the remembered name or runs sql and remembers its result, empty names included, so a
    // missing id is not queried again for the next fire. Each level needs its own cache, since
    // equal id pairs mean different things at different levels.
    QString Cached(std::map<Key, QString>& cache, Key key, const char* sql)
    {
        const auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
        QVariantList params{static_cast<qlonglong>(key.first)};
        // The number of placeholders decides how many ids are bound: the agency query has one and
        // gets just key.first, the others have two and also get key.second. A new query must keep
        // the order own id, then parent id.
        if (QString::fromLatin1(sql).count(QLatin1Char('?')) > 1)
            params << static_cast<qlonglong>(key.second);
        return cache[key] = Name(m_db, sql, params);
    }

    Database& m_db;
    std::map<Key, QString> m_agencies, m_regions, m_units, m_subunits;
};

// id must be a reference to a member of f, not a copy, because IsFieldNull recognises the field by
// its address.
long IdOrZero(const CFiresSet& f, const long& id)
{
    return f.IsFieldNull(&id) ? 0 : id;
}

// Two digits per level, with null as 00: region 3, unit 12 and no subunit give "031200". An id
// above 99 makes the text longer than six characters, as %02ld sets a minimum width.
QString RegionUnitSubunit(const CFiresSet& f)
{
    return CFormat("%02ld%02ld%02ld", IdOrZero(f, f.m_RegionID), IdOrZero(f, f.m_UnitID),
                             IdOrZero(f, f.m_SubunitID));
}

QString FireNumber(const CFiresSet& f)
{
    return f.IsFieldNull(&f.m_FireNumber) ? QString() : f.m_FireNumber;
}

QString FireName(const CFiresSet& f)
{
    return f.IsFieldNull(&f.m_FireName) ? QString() : f.m_FireName.trimmed();
}

// Length of the text FireDateText makes for each format, used to fill a missing date with as many
// blanks. An index outside 0 to 4 gives 10, matching that function's default format MM/DD/YYYY.
int DateBlanks(int format)
{
    static const int blanks[] = {10, 8, 8, 5, 4};
    return format >= 0 && format < 5 ? blanks[format] : 10;
}

// ---- shapefile pieces ------------------------------------------------------

// The shapefile library writes its files into memory; the checked writer
// then puts them on disk, so they take the place of what stands at their
// names as every other file of the program does, and no half-written set
// is ever left beside them. What went wrong in the library is noted here.
struct ShapeIo
{
    // A std::map keeps its elements at fixed addresses while others are added. Open handles point
    // straight at these byte arrays, so a container that moves its elements would leave them
    // dangling.
    std::map<std::string, QByteArray> files;
    bool bFailed = false;
    QString strWhy;
};
// The library's open, remove and error hooks carry no context argument, so they reach the current
// export through this pointer. Being thread-local, it keeps exports on different threads apart.
thread_local ShapeIo* t_pShapeIo = nullptr;

void NoteShapeFailure(const QString& why)
{
    // The first message is kept and later ones are dropped, since follow-up errors tend to hide
    // the cause. Without an installed record the message is ignored.
    if (t_pShapeIo && !t_pShapeIo->bFailed) {
        t_pShapeIo->bFailed = true;
        t_pShapeIo->strWhy = why;
    }
}

// One open file of the library: its bytes and the position in them.
struct MemoryFile
{
    QByteArray* bytes;
    qint64 pos;
};

// SAFile is an opaque handle to the library; in these hooks it is a MemoryFile made by MemoryOpen
// and owned by the library's open file until MemoryClose.
MemoryFile* Opened(SAFile file)
{
    return reinterpret_cast<MemoryFile*>(file);
}

// Follows fopen: a mode starting with 'w' creates the file or empties an existing one, while other
// modes, such as the "rb+" used to reopen the table, need the name to exist and otherwise return
// null. The handle starts at position 0.
SAFile MemoryOpen(const char* name, const char* access)
{
    if (!t_pShapeIo || !name || !access)
        return nullptr;
    auto& files = t_pShapeIo->files;
    auto it = files.find(name);
    if (access[0] == 'w')
        it = files.insert_or_assign(name, QByteArray()).first;
    else if (it == files.end())
        return nullptr;
    return reinterpret_cast<SAFile>(new MemoryFile{&it->second, 0});
}

SAOffset MemoryRead(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    MemoryFile* f = Opened(file);
    // The size test also guards the division below, and a position at or past the end reads
    // nothing.
    if (size == 0 || f->pos >= f->bytes->size())
        return 0;
    // Like fread, this counts whole items and leaves a partial one unread. With 10 bytes left and
    // 5 items of 4 bytes asked for, count is 2, and the position moves by 8.
    const SAOffset count = std::min<SAOffset>(nmemb, SAOffset(f->bytes->size() - f->pos) / size);
    std::memcpy(p, f->bytes->constData() + f->pos, count * size);
    f->pos += qint64(count * size);
    return count;
}

SAOffset MemoryWrite(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    MemoryFile* f = Opened(file);
    const qint64 n = qint64(size * nmemb);
    // A seek may have gone past the end; the gap is filled with zero bytes so that the data lands
    // at its position.
    if (f->pos > f->bytes->size())
        f->bytes->append(QByteArray(f->pos - f->bytes->size(), '\0'));
    // Splits the write into a part that overwrites existing bytes and a part that extends the
    // file. With 100 bytes, position 90 and n = 20, over is 10: ten bytes are replaced, ten
    // appended, and the file ends at 110.
    const qint64 over = std::min<qint64>(n, f->bytes->size() - f->pos);
    f->bytes->replace(f->pos, over, static_cast<const char*>(p), over);
    f->bytes->append(static_cast<const char*>(p) + over, n - over);
    f->pos += n;
    return nmemb;
}

// whence counts from the start unless it is SEEK_CUR or SEEK_END. A target before the start is
// refused and leaves the position alone; one past the end is accepted, and MemoryWrite fills the
// gap when something is written there.
SAOffset MemorySeek(SAFile file, SAOffset offset, int whence)
{
    MemoryFile* f = Opened(file);
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR)
        to += f->pos;
    else if (whence == SEEK_END)
        to += f->bytes->size();
    if (to < 0)
        return SAOffset(-1);
    f->pos = to;
    return 0;
}

SAOffset MemoryTell(SAFile file)
{
    return SAOffset(Opened(file)->pos);
}

int MemoryFlush(SAFile)
{
    return 0;
}

// Frees the handle but not the bytes, which stay in ShapeIo::files so that the table can be
// reopened and the results collected after closing.
int MemoryClose(SAFile file)
{
    delete Opened(file);
    return 0;
}

// Returns 0 on success and -1 when the name is not held, in the manner of remove().
int MemoryRemove(const char* name)
{
    return t_pShapeIo && t_pShapeIo->files.erase(name) ? 0 : -1;
}

// The library's error hook. Its message becomes the reason shown to the user when the export
// fails.
void NoteError(const char* message)
{
    NoteShapeFailure(QString::fromLocal8Bit(message));
}

SAHooks MemoryHooks()
{
    SAHooks hooks;
    // The defaults come first, so that hooks not replaced below still hold a valid function.
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = MemoryOpen;
    hooks.FRead = MemoryRead;
    hooks.FWrite = MemoryWrite;
    hooks.FSeek = MemorySeek;
    hooks.FTell = MemoryTell;
    hooks.FFlush = MemoryFlush;
    hooks.FClose = MemoryClose;
    hooks.Remove = MemoryRemove;
    hooks.Error = NoteError;
    return hooks;
}

// Installs the failure record for one export on this thread.
class ShapeIoScope
{
public:
    // Remembers the record that was installed before, so that scopes can nest and the outer one is
    // back in force when this one ends. The ShapeIo is borrowed and must outlive the scope.
    explicit ShapeIoScope(ShapeIo* io) : m_previous(t_pShapeIo) { t_pShapeIo = io; }
    ~ShapeIoScope() { t_pShapeIo = m_previous; }

private:
    ShapeIo* m_previous;
};

// The library completes a file's header when it is closed, so letting one of these handles go is
// part of writing the file, not just cleanup.
struct ShpCloser
{
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser
{
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

// One table field of the shapefile.
struct DbfField
{
    const char* name;
    DBFFieldType type;
    int width;
    int decimals;
    // The index that WriteFireShapefile switches on to fetch the value for the column.
    int exportField; // -1 fixed
};

// These stand first in the table whatever the user chose. WriteFireShapefile relies on the order:
// it fills columns 0 to 2 from the shape number and the point, and keeps the value for column 3
// first in ShapeRow::values.
const DbfField kFixedFields[] = {
    {"ENTITY", FTDouble, 20, 0, -1},
    {"LATITUDE", FTDouble, 20, 4, -1},
    {"LONGITUDE", FTDouble, 20, 4, -1},
    {"FIRENUMBER", FTString, 25, 0, -1},
};

// The field an export field adds; nullptr for 2, 5 and 6.
const DbfField* FieldOf(int exportField)
{
    static const DbfField fields[] = {
        {"REGUNITSUB", FTString, 6, 0, 0},     {"YEAR", FTInteger, 4, 0, 1},
        {"CAUSE_ZOLT", FTInteger, 1, 0, 3},    {"TOTALACRES", FTDouble, 10, 1, 4},
        {"DISCOVERYDATE", FTString, 12, 0, 7}, {"FIRENAME", FTString, 25, 0, 8},
        {"DISCOVERYTIME", FTString, 12, 0, 9}, {"AGENCYNAME", FTString, 25, 0, 10},
        {"REGION", FTString, 40, 0, 11},       {"UNIT", FTString, 40, 0, 12},
        {"SUBUNIT", FTString, 40, 0, 13},
    };
    // An index outside the known range also finds nothing, so such a choice adds no column.
    for (const DbfField& f : fields)
        if (f.exportField == exportField)
            return &f;
    return nullptr;
}

// One fire as the table gets it: a value per column (null when not set).
struct ShapeRow
{
    double x = 0.0, y = 0.0;
    // Entry i belongs to table column i + 3, so values must hold exactly one entry for each column
    // from the fourth on, with a null where there is nothing to store.
    std::vector<QVariant> values; // per table column after the three numbers
};

// Upper limit for the widths worked out from the data; a column does not grow past it.
constexpr int kMaxDbfWidth = 254;

const char kPrj[] =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

} // namespace

// The position in the list is the export field index, so the order here must match
// FireTextColumnNames, FieldOf and the switches that fetch the values.
QStringList FireExportFieldLabels()
{
    return {QStringLiteral("Region/Unit/Subunit (NNNNNN)"), QStringLiteral("Year"),
            QStringLiteral("Fire Number"),                 QStringLiteral("Cause (ZOLT)"),
            QStringLiteral("Total Acres"),                 QStringLiteral("Latitude (DD.DDDD)"),
            QStringLiteral("Longitude (DD.DDDD)"),         QStringLiteral("Discovery Date"),
            QStringLiteral("Fire Name"),                   QStringLiteral("Discovery Time"),
            QStringLiteral("Agency Name"),                 QStringLiteral("Region"),
            QStringLiteral("Unit"),                        QStringLiteral("Subunit")};
}

// WriteFireText picks its titles from this list by export field index, so an entry moved here
// would put a title above the wrong values.
QStringList FireTextColumnNames()
{
    return {QStringLiteral("RegionUnitSubunit"), QStringLiteral("Year"),
            QStringLiteral("FireNumber"),        QStringLiteral("Cause(ZOLT)"),
            QStringLiteral("TotalAcres"),        QStringLiteral("Latitude"),
            QStringLiteral("Longitude"),         QStringLiteral("DiscoveryDate"),
            QStringLiteral("FireName"),          QStringLiteral("DiscoveryTime"),
            QStringLiteral("AgencyName"),        QStringLiteral("Region"),
            QStringLiteral("Unit"),              QStringLiteral("Subunit")};
}

long ExportedFireCause(const CFiresSet& fire)
{
    return FireCause(fire);
}

// For 7 March 2004 the formats 0 to 4 give 03/07/2004, 03072004, 20040307, 03/07 and 0307. Any
// other number falls back to the first.
QString FireDateText(const CFiresSet& fire, int dateFormat)
{
    if (fire.IsFieldNull(&fire.m_Discovery))
        return {};
    const DateTime& d = fire.m_Discovery;
    switch (dateFormat) {
    case 1: return CFormat("%02d%02d%4d", d.GetMonth(), d.GetDay(), d.GetYear());
    case 2: return CFormat("%4d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    case 3: return CFormat("%02d/%02d", d.GetMonth(), d.GetDay());
    case 4: return CFormat("%02d%02d", d.GetMonth(), d.GetDay());
    default: return CFormat("%02d/%02d/%4d", d.GetMonth(), d.GetDay(), d.GetYear());
    }
}

// Five past nine in the morning is 0905 in format 1 and 09:05 in any other.
QString FireTimeText(const CFiresSet& fire, int timeFormat)
{
    if (fire.IsFieldNull(&fire.m_Discovery))
        return {};
    const DateTime& d = fire.m_Discovery;
    return CFormat(timeFormat == 1 ? "%02d%02d" : "%02d:%02d", d.GetHour(), d.GetMinute());
}

QString ShapefileBaseName(const QString& path)
{
    const QFileInfo info(path);
    // The suffix is what follows the last dot: "fires.2020.shp" becomes "fires.2020", while a path
    // without an extension comes back as it is. The extra 1 removes the dot itself.
    if (info.suffix().isEmpty())
        return path;
    return path.left(path.size() - info.suffix().size() - 1);
}

bool WriteFireShapefile(CFiresSet& fires, const QString& path, const FireExportChoices& choices,
                        ShapefileResult* result, QString* error)
{
    // Filled along the way and copied to *result on success alone, so after a failure the caller's
    // counts and paths are unchanged.
    ShapefileResult done;
    const QString base = ShapefileBaseName(path);
    done.shpPath = base + QStringLiteral(".shp");
    done.dbfPath = base + QStringLiteral(".dbf");
    done.prjPath = base + QStringLiteral(".prj");
    const auto failWith = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };

    // The table's columns: the fixed four, then one per chosen field that has one.
    std::vector<DbfField> columns(std::begin(kFixedFields), std::end(kFixedFields));
    // Fire number, latitude and longitude have no entry in FieldOf because the fixed columns
    // already carry them; choosing them adds nothing here.
    for (const int f : choices.fields)
        if (const DbfField* field = FieldOf(f))
            columns.push_back(*field);

    // Gather the fires first: the text columns are made as wide as their
    // longest value, so no value is cut.
    std::vector<ShapeRow> rows;
    {
        KeepCurrentRow keep(fires);
        FireNames names(*fires.m_pDatabase);
        // BOF and EOF together mean an empty set, where there is no first row to move to.
        if (!fires.IsBOF() || !fires.IsEOF())
            fires.MoveFirst();
        for (; !fires.IsBOF() && !fires.IsEOF(); fires.MoveNext()) {
            // Latitude must lie in 1 to 90, so a fire stored with 0.0 is counted as skipped.
            // Longitude is tested for null only.
            if (fires.IsFieldNull(&fires.m_Latitude) || fires.IsFieldNull(&fires.m_Longitude) ||
                fires.m_Latitude < 1.0 || fires.m_Latitude > 90.0) {
                ++done.skipped;
                continue;
            }
            ShapeRow row;
            row.x = fires.m_Longitude;
            row.y = fires.m_Latitude;
            row.values.push_back(FireNumber(fires));
            // Starts at 4 because the fire number pushed above already fills column 3. Every case,
            // the default included, pushes one value, which keeps values in step with columns.
            for (size_t c = 4; c < columns.size(); ++c) {
                const int dateBlanks = DateBlanks(choices.dateFormat);
                switch (columns[c].exportField) {
                case 0: row.values.push_back(RegionUnitSubunit(fires)); break;
                case 1:
                    // The null stays null here, and the integer column is then left unwritten for
                    // this fire instead of holding a year 0.
                    row.values.push_back(fires.IsFieldNull(&fires.m_Discovery)
                                             ? QVariant()
                                             : QVariant(fires.m_Discovery.GetYear()));
                    break;
                case 3: row.values.push_back(qlonglong(ExportedFireCause(fires))); break;
                case 4:
                    row.values.push_back(fires.IsFieldNull(&fires.m_TotalAcres) ? 0.0
                                                                                 : fires.m_TotalAcres);
                    break;
                case 7:
                    // A missing date becomes blanks of the format's length, for example five
                    // blanks for MM/DD.
                    row.values.push_back(fires.IsFieldNull(&fires.m_Discovery)
                                             ? QString(dateBlanks, QLatin1Char(' '))
                                             : FireDateText(fires, choices.dateFormat));
                    break;
                case 8: row.values.push_back(FireName(fires)); break;
                case 9:
                    row.values.push_back(fires.IsFieldNull(&fires.m_Discovery)
                                             ? QString(choices.timeFormat == 1 ? 4 : 5, QLatin1Char(' '))
                                             : FireTimeText(fires, choices.timeFormat));
                    break;
                case 10: row.values.push_back(names.Agency(fires)); break;
                case 11: row.values.push_back(names.Region(fires)); break;
                case 12: row.values.push_back(names.Unit(fires)); break;
                case 13: row.values.push_back(names.Subunit(fires)); break;
                default: row.values.push_back(QVariant()); break;
                }
            }
            rows.push_back(std::move(row));
        }
    }
    // Widens text and integer columns from their starting width. Text is measured in UTF-8 bytes
    // because that is what is written: an accented letter such as é takes two. A 30-byte name
    // turns a width of 25 into 30, a shorter one leaves it at 25.
    for (size_t c = 3; c < columns.size(); ++c) {
        DbfField& col = columns[c];
        if (col.type == FTDouble)
            continue;
        for (const ShapeRow& row : rows) {
            const QVariant& v = row.values[c - 3];
            if (v.isNull())
                continue;
            const int len = col.type == FTString ? int(v.toString().toUtf8().size())
                                                 : int(QByteArray::number(v.toLongLong()).size());
            col.width = std::min(std::max(col.width, len), kMaxDbfWidth);
        }
    }
    // The chosen number columns are measured as text with their own decimals, so the point and the
    // digits after it count. Acres of 123456789.5 need 11 characters and widen the column from 10
    // to 11.
    for (const ShapeRow& row : rows) {
        for (size_t c = 4; c < columns.size(); ++c) {
            DbfField& col = columns[c];
            if (col.type != FTDouble || row.values[c - 3].isNull())
                continue;
            const int len = int(QByteArray::number(row.values[c - 3].toDouble(), 'f', col.decimals).size());
            col.width = std::min(std::max(col.width, len), kMaxDbfWidth);
        }
    }

    // A folder in the way of one of the four files fails before anything
    // is written, so no set is left half replaced.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        if (QFileInfo(base + QLatin1String(ext)).isDir())
            return failWith(CreateFileError(base + QLatin1String(ext)));

    // The target folder has to exist already; it is not created.
    const QString folder = QFileInfo(base).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failWith(QStringLiteral("ERROR: Could not create database file %1").arg(done.dbfPath));

    // The names the library's files have in memory.
    static const char kShapes[] = "shapes";
    // From kShapes the library makes shapes.shp and shapes.shx in the same map. These names are
    // used again below to collect the bytes and do not reach the disk.
    static const char kTable[] = "shapes.dbf";

    // Declared outside the block because the bytes are collected after the handles and the scope
    // are gone.
    ShapeIo io;
    bool ok = true;
    {
        // Stands before the handles so that it is destroyed after them: an error raised while a
        // handle closes, also on an early return, still lands in io.
        ShapeIoScope scope(&io);
        SAHooks hooks = MemoryHooks();
        std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFCreateLL(kTable, "LDID/87", &hooks));
        if (!dbf)
            return failWith(QStringLiteral("ERROR: Could not create database file %1").arg(done.dbfPath));
        std::unique_ptr<SHPInfo, ShpCloser> shp(SHPCreateLL(kShapes, SHPT_POINT, &hooks));
        if (!shp)
            return failWith(QStringLiteral("ERROR: Could not create shape file - problem with shapelib"));
        // Fields are added in the order of columns, so column c is field c in the writes below.
        // After the first failure the remaining ones are not tried.
        for (const DbfField& col : columns)
            ok = ok && DBFAddField(dbf.get(), col.name, col.type, col.width, col.decimals) >= 0;
        // Closing puts the finished header into memory; the table is then opened again for update
        // from those bytes.
        dbf.reset();
        dbf.reset(DBFOpenLL(kTable, "rb+", &hooks));
        ok = ok && dbf != nullptr;

        for (size_t r = 0; ok && r < rows.size(); ++r) {
            const ShapeRow& row = rows[r];
            double x = row.x, y = row.y, z = 0.0, m = 0.0;
            SHPObject* obj = SHPCreateObject(SHPT_POINT, -1, 0, nullptr, nullptr, 1, &x, &y, &z, &m);
            // An index of -1 appends the point and returns its new number, which is also used as
            // the record number in the table. That keeps point n and record n describing the same
            // fire.
            const int shape = obj ? SHPWriteObject(shp.get(), -1, obj) : -1;
            // Freed before the result is looked at, so the object is not leaked when the write
            // failed.
            if (obj)
                SHPDestroyObject(obj);
            if (shape < 0) {
                ok = false;
                break;
            }
            // ENTITY holds the zero-based shape number. The table has latitude before longitude,
            // while the point has x, the longitude, first.
            ok = DBFWriteDoubleAttribute(dbf.get(), shape, 0, shape) &&
                 DBFWriteDoubleAttribute(dbf.get(), shape, 1, row.y) &&
                 DBFWriteDoubleAttribute(dbf.get(), shape, 2, row.x);
            for (size_t c = 3; ok && c < columns.size(); ++c) {
                const QVariant& v = row.values[c - 3];
                const int field = int(c);
                switch (columns[c].type) {
                case FTString:
                    ok = DBFWriteStringAttribute(dbf.get(), shape, field, v.toString().toUtf8().constData());
                    break;
                case FTInteger:
                    if (!v.isNull())
                        ok = DBFWriteIntegerAttribute(dbf.get(), shape, field, int(v.toLongLong()));
                    break;
                default: ok = DBFWriteDoubleAttribute(dbf.get(), shape, field, v.toDouble()); break;
                }
            }
            if (ok)
                ++done.written;
        }
        // Both handles must be closed before the bytes are collected, since closing writes out
        // what the library still holds back.
        shp.reset();
        dbf.reset();
    }
    const auto memoryFile = [&io](const std::string& name) {
        const auto it = io.files.find(name);
        return it == io.files.end() ? QByteArray() : it->second;
    };
    const QByteArray shpBytes = memoryFile(std::string(kShapes) + ".shp");
    const QByteArray shxBytes = memoryFile(std::string(kShapes) + ".shx");
    const QByteArray dbfBytes = memoryFile(kTable);
    // Closing a handle returns no result, so a failure at that point shows up through io.bFailed.
    // A set without any exportable fire does not trip the size tests, because the headers alone
    // make the files non-empty.
    if (!ok || io.bFailed || shpBytes.isEmpty() || shxBytes.isEmpty() || dbfBytes.isEmpty())
        return failWith(WriteFileError(done.shpPath, io.strWhy.isEmpty() ? QStringLiteral("write failed")
                                                                       : io.strWhy));

    // What killed exports left in the folder goes (a set they left half
    // renamed is put right first); then the four files are written beside
    // their names and put in place as one set, all new or all old.
    RemoveLeftovers(folder);
    WholeFileSet files;
    // A wait for another program writing these names is shown, and may be
    // cancelled.
    files.ShowWaitsAs(QStringLiteral("Export Fire Data"));
    QString why;
    QString failed;
    // Notes the path before trying it, so a refused file is the one the error message names.
    const auto add = [&](const QString& path, const QByteArray& bytes) {
        failed = path;
        return files.Add(path, bytes, &why);
    };
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    // The chain stops at the first file that is refused, and Commit runs only when all four were
    // accepted. The size of kPrj is reduced by one to leave out its terminating zero byte.
    const bool written = add(done.prjPath, QByteArray(kPrj, qsizetype(sizeof kPrj - 1))) &&
                         add(done.dbfPath, dbfBytes) && add(base + QStringLiteral(".shx"), shxBytes) &&
                         add(done.shpPath, shpBytes) && files.Commit(&why, &failed, &outcome);
    // The user's own cancel of the wait is said as what it is.
    if (!written && outcome == WholeFileOutcome::Cancelled && result)
        result->cancelled = true;
    // In place though the disk reported an error: said as standing.
    if (!written)
        return failWith(outcome == WholeFileOutcome::Cancelled    ? why
                        : outcome == WholeFileOutcome::NotDurable ? NotDurableMessage(failed, why)
                                                                  : WriteFileError(failed, why));
    if (result)
        *result = done;
    return true;
}

QString ShapefileDoneMessage(const ShapefileResult& r)
{
    // The shapefile is shown with its full path and the other two by name, as they stand in the
    // same folder. The texts go into one arg call, which replaces the markers in a single pass, so
    // a path containing "%2" is not altered.
    const QString dbf = QFileInfo(r.dbfPath).fileName();
    const QString prj = QFileInfo(r.prjPath).fileName();
    if (r.skipped == 0)
        return QStringLiteral("Shape File export complete!\n\n%1 records written to\n%2 (+.shx)\n"
                              "with DBF file\n%3\nwith PRJ file\n%4 ")
            .arg(QString::number(r.written), r.shpPath, dbf, prj);
    return QStringLiteral("Shape File export complete!\n\n%1 records written to\n%2 (+.shx)\n"
                          "with DBF file\n%3\nwith PRJ file\n%4\nWARNING: %5 records were skipped "
                          "(missing LAT / LON)\n")
        .arg(QString::number(r.written), r.shpPath, dbf, prj, QString::number(r.skipped));
}

QString FireAssociationKey(const CVantrelSet* workingSet)
{
    if (!workingSet)
        return QStringLiteral("######");
    const QString value = workingSet->m_SIGStation;
    // Cuts by length: "SIG - NORTH" gives "NORTH", and a value of six characters or fewer is
    // returned whole.
    return value.size() > 6 ? value.mid(6) : value;
}

bool FireAssociationsText(Database& db, const QString& key, QString* text)
{
    QString out = QStringLiteral("Fire Associations used:\n\n");
    long rows = 0;
    struct Assoc
    {
        QVariant agency, region, unit, subunit;
    };
    // The ids are copied out first, so the recordset is closed before the name queries run on the
    // same database.
    std::vector<Assoc> assocs;
    {
        CFireAssocSet set(&db);
        set.m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            // Takes the member by reference, since IsFieldNull needs the address of the set's own
            // field.
            const auto v = [&](const long& m) {
                return set.IsFieldNull(&m) ? QVariant() : QVariant(qlonglong(m));
            };
            assocs.push_back({v(set.m_AgencyID), v(set.m_RegionID), v(set.m_UnitID), v(set.m_SubunitID)});
        }
    }
    for (const Assoc& a : assocs) {
        ++rows;
        const QString agency = a.agency.isNull() ? QString()
            : Name(db, "SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?", {a.agency});
        // Region ids repeat across agencies: each name is looked up under
        // its parent.
        const QString region = a.region.isNull() ? QString()
            : Name(db, "SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ? AND [AgencyID] = ?",
                   {a.region, a.agency});
        // Agency and region are put on the line even when empty, so their places stay fixed. Unit
        // follows only when set, and subunit only below a set unit, for example "Agency A, Region
        // B, Unit C" after the tab.
        out += QStringLiteral("\t%1, %2").arg(agency, region);
        if (!a.unit.isNull()) {
            out += QStringLiteral(", %1").arg(
                Name(db, "SELECT [Name] FROM [FireUnits] WHERE [UnitID] = ? AND [RegionID] = ?", {a.unit, a.region}));
            if (!a.subunit.isNull())
                out += QStringLiteral(", %1").arg(Name(
                    db, "SELECT [Name] FROM [FireSubunits] WHERE [SubunitID] = ? AND [UnitID] = ?", {a.subunit, a.unit}));
        }
        out += QLatin1Char('\n');
    }
    // The text is handed over even when it holds just the heading; the return value tells the
    // caller whether any association was found.
    if (text)
        *text = out;
    return rows > 0;
}

bool WriteFireText(CFiresSet& fires, const QString& path, const FireExportChoices& choices,
                   const QString& delimiter, const QString& associationKey,
                   const QString* workingSetBlock, long* written, QString* error)
{
    if (written)
        *written = 0;
    Database& db = *fires.m_pDatabase;
    QString associations;
    // Checked before the export file is opened, so a key without associations fails without
    // touching the target.
    if (!FireAssociationsText(db, associationKey, &associations)) {
        if (error)
            *error = QStringLiteral("ERROR:No associations specified.");
        return false;
    }
    return FillExportFile(path, written, error, [&](ExportFile& file) {
        QString header =
            ExportHeading(QStringLiteral("Vantrel Fires Textfile Export (for shapefile)"), db);
        header += QLatin1Char('\n');
        header +=
            workingSetBlock ? *workingSetBlock : QStringLiteral("\nGeneral Fire Associations\n");
        header += associations + QLatin1Char('\n');
        const QStringList names = FireTextColumnNames();
        QStringList columns;
        for (const int f : choices.fields)
            columns << (f >= 0 && f < names.size() ? names[f] : QString());
        header += columns.join(delimiter) + QLatin1Char('\n');
        file.WriteText(header);

        long count = 0;
        {
            KeepCurrentRow keep(fires);
            FireNames lookups(db);
            if (!fires.IsBOF() || !fires.IsEOF())
                fires.MoveFirst();
            for (; !fires.IsBOF() && !fires.IsEOF(); fires.MoveNext()) {
                QStringList values;
                for (const int f : choices.fields) {
                    // "NA" is padded to the eight characters that %8.4f gives at least: 45.5
                    // becomes " 45.5000". The member comes by reference for the null test.
                    const auto coordinate = [&](const double& v) {
                        return fires.IsFieldNull(&v) ? QStringLiteral("NA      ")
                                                     : CFormat("%8.4f", v);
                    };
                    switch (f) {
                    case 0:
                        values << RegionUnitSubunit(fires);
                        break;
                    case 1:
                        values << (fires.IsFieldNull(&fires.m_Discovery)
                                       ? QString()
                                       : QString::number(fires.m_Discovery.GetYear()));
                        break;
                    case 2:
                        // Free text goes through QuoteDelimited because it may contain the
                        // delimiter.
                        values << QuoteDelimited(FireNumber(fires), delimiter);
                        break;
                    case 3:
                        values << FireCauseNumber(fires);
                        break;
                    case 4:
                        // A null acreage is written as plain "0.0", while real values are padded
                        // to ten characters.
                        values << (fires.IsFieldNull(&fires.m_TotalAcres)
                                       ? QStringLiteral("0.0")
                                       : CFormat("%10.1f", fires.m_TotalAcres));
                        break;
                    case 5:
                        values << coordinate(fires.m_Latitude);
                        break;
                    case 6:
                        values << coordinate(fires.m_Longitude);
                        break;
                    case 7:
                        // A missing date or time is an empty value here, unlike the blanks the
                        // shapefile table gets.
                        values << FireDateText(fires, choices.dateFormat);
                        break;
                    case 8:
                        values << QuoteDelimited(FireName(fires), delimiter);
                        break;
                    case 9:
                        values << FireTimeText(fires, choices.timeFormat);
                        break;
                    case 10:
                        values << QuoteDelimited(lookups.Agency(fires), delimiter);
                        break;
                    case 11:
                        values << QuoteDelimited(lookups.Region(fires), delimiter);
                        break;
                    case 12:
                        values << QuoteDelimited(lookups.Unit(fires), delimiter);
                        break;
                    case 13:
                        values << QuoteDelimited(lookups.Subunit(fires), delimiter);
                        break;
                    default:
                        values << QString();
                        break;
                    }
                }
                // A failed write ends the loop before the line is counted, so count covers just
                // the lines that were accepted.
                if (!file.WriteText(values.join(delimiter) + QLatin1Char('\n')))
                    break;
                ++count;
            }
        }
        return count;
    });
}
