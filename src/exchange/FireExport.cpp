#include "exchange/FireExport.h"

#include "database/CFireAssocSet.h"
#include "database/CFiresSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "exchange/ExportFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <shapefil.h>

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace {

// ---- names of the fire hierarchy -------------------------------------------

QString Name(Database& db, const char* sql, const QVariantList& params)
{
    return db.QueryValue(QString::fromLatin1(sql), params).toString().trimmed();
}

// Agency, region, unit and subunit names of fires, each looked up once.
class FireNames
{
public:
    explicit FireNames(Database& db) : m_db(db) {}

    QString Agency(const CFiresSet& f)
    {
        if (f.IsFieldNull(&f.m_AgencyID))
            return {};
        return Cached(m_agencies, {f.m_AgencyID, 0},
                      "SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?");
    }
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
    QString Cached(std::map<Key, QString>& cache, Key key, const char* sql)
    {
        const auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
        QVariantList params{static_cast<qlonglong>(key.first)};
        if (QString::fromLatin1(sql).count(QLatin1Char('?')) > 1)
            params << static_cast<qlonglong>(key.second);
        return cache[key] = Name(m_db, sql, params);
    }

    Database& m_db;
    std::map<Key, QString> m_agencies, m_regions, m_units, m_subunits;
};

long IdOrZero(const CFiresSet& f, const long& id)
{
    return f.IsFieldNull(&id) ? 0 : id;
}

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

int DateBlanks(int format)
{
    static const int blanks[] = {10, 8, 8, 5, 4};
    return format >= 0 && format < 5 ? blanks[format] : 10;
}

// ---- shapefile pieces ------------------------------------------------------

// What the shapefile library's file hooks saw go wrong: the library does
// not check every write itself.
struct ShapeIo
{
    bool bFailed = false;
    QString strWhy;
};
thread_local ShapeIo* t_pShapeIo = nullptr;

void NoteShapeFailure(const QString& why)
{
    if (t_pShapeIo && !t_pShapeIo->bFailed) {
        t_pShapeIo->bFailed = true;
        t_pShapeIo->strWhy = why;
    }
}

SAOffset CheckedWrite(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    const size_t n = std::fwrite(p, size, nmemb, reinterpret_cast<FILE*>(file));
    if (n != nmemb)
        NoteShapeFailure(QStringLiteral("write failed"));
    return n;
}

int CheckedFlush(SAFile file)
{
    const int r = std::fflush(reinterpret_cast<FILE*>(file));
    if (r != 0)
        NoteShapeFailure(QStringLiteral("write failed"));
    return r;
}

int CheckedClose(SAFile file)
{
    const int r = std::fclose(reinterpret_cast<FILE*>(file));
    if (r != 0)
        NoteShapeFailure(QStringLiteral("write failed"));
    return r;
}

void NoteError(const char* message)
{
    NoteShapeFailure(QString::fromLocal8Bit(message));
}

SAHooks CheckedHooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FWrite = CheckedWrite;
    hooks.FFlush = CheckedFlush;
    hooks.FClose = CheckedClose;
    hooks.Error = NoteError;
    return hooks;
}

// Installs the failure record for one export on this thread.
class ShapeIoScope
{
public:
    explicit ShapeIoScope(ShapeIo* io) : m_previous(t_pShapeIo) { t_pShapeIo = io; }
    ~ShapeIoScope() { t_pShapeIo = m_previous; }

private:
    ShapeIo* m_previous;
};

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
    int exportField; // -1 fixed
};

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
    for (const DbfField& f : fields)
        if (f.exportField == exportField)
            return &f;
    return nullptr;
}

// One fire as the table gets it: a value per column (null when not set).
struct ShapeRow
{
    double x = 0.0, y = 0.0;
    std::vector<QVariant> values; // per table column after the three numbers
};

constexpr int kMaxDbfWidth = 254;

const char kPrj[] =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

void RemoveFiles(const QString& base)
{
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        QFile::remove(base + QLatin1String(ext));
}

} // namespace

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
    if (fire.IsFieldNull(&fire.m_StatisticalCause))
        return 0;
    const long cause = fire.m_StatisticalCause;
    const long agency = IdOrZero(fire, fire.m_AgencyID);
    if (agency < 2 || agency > 5)
        return cause;
    switch (cause) {
    case 2: return 4;
    case 4: return 5;
    case 5: return 7;
    case 6: return 2;
    case 7: return 6;
    default: return cause;
    }
}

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
    if (info.suffix().isEmpty())
        return path;
    return path.left(path.size() - info.suffix().size() - 1);
}

bool WriteFireShapefile(CFiresSet& fires, const QString& path, const FireExportChoices& choices,
                        ShapefileResult* result, QString* error)
{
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
    for (const int f : choices.fields)
        if (const DbfField* field = FieldOf(f))
            columns.push_back(*field);

    // Gather the fires first: the text columns are made as wide as their
    // longest value, so no value is cut.
    std::vector<ShapeRow> rows;
    {
        KeepCurrentRow keep(fires);
        FireNames names(*fires.m_pDatabase);
        if (!fires.IsBOF() || !fires.IsEOF())
            fires.MoveFirst();
        for (; !fires.IsBOF() && !fires.IsEOF(); fires.MoveNext()) {
            if (fires.IsFieldNull(&fires.m_Latitude) || fires.IsFieldNull(&fires.m_Longitude) ||
                fires.m_Latitude < 1.0 || fires.m_Latitude > 90.0) {
                ++done.skipped;
                continue;
            }
            ShapeRow row;
            row.x = fires.m_Longitude;
            row.y = fires.m_Latitude;
            row.values.push_back(FireNumber(fires));
            for (size_t c = 4; c < columns.size(); ++c) {
                const int dateBlanks = DateBlanks(choices.dateFormat);
                switch (columns[c].exportField) {
                case 0: row.values.push_back(RegionUnitSubunit(fires)); break;
                case 1:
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

    // A unique temporary base beside the target (no dot in it: the library
    // cuts a name at its last dot).
    const QString folder = QFileInfo(base).absolutePath();
    QTemporaryFile stub(QDir(folder).filePath(QStringLiteral("vtlshpXXXXXX")));
    if (!QFileInfo(folder).isDir() || !stub.open())
        return failWith(QStringLiteral("ERROR: Could not create database file %1").arg(done.dbfPath));
    const QString tmp = stub.fileName();
    const QByteArray tmpLocal = QFile::encodeName(tmp);
    const QByteArray tmpDbf = QFile::encodeName(tmp + QStringLiteral(".dbf"));

    ShapeIo io;
    bool ok = true;
    {
        ShapeIoScope scope(&io);
        SAHooks hooks = CheckedHooks();
        std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFCreateLL(tmpDbf.constData(), "LDID/87", &hooks));
        if (!dbf) {
            RemoveFiles(tmp);
            return failWith(QStringLiteral("ERROR: Could not create database file %1").arg(done.dbfPath));
        }
        std::unique_ptr<SHPInfo, ShpCloser> shp(SHPCreateLL(tmpLocal.constData(), SHPT_POINT, &hooks));
        if (!shp) {
            dbf.reset();
            RemoveFiles(tmp);
            return failWith(QStringLiteral("ERROR: Could not create shape file - problem with shapelib"));
        }
        for (const DbfField& col : columns)
            ok = ok && DBFAddField(dbf.get(), col.name, col.type, col.width, col.decimals) >= 0;
        dbf.reset();
        dbf.reset(DBFOpenLL(tmpDbf.constData(), "rb+", &hooks));
        ok = ok && dbf != nullptr;

        for (size_t r = 0; ok && r < rows.size(); ++r) {
            const ShapeRow& row = rows[r];
            double x = row.x, y = row.y, z = 0.0, m = 0.0;
            SHPObject* obj = SHPCreateObject(SHPT_POINT, -1, 0, nullptr, nullptr, 1, &x, &y, &z, &m);
            const int shape = obj ? SHPWriteObject(shp.get(), -1, obj) : -1;
            if (obj)
                SHPDestroyObject(obj);
            if (shape < 0) {
                ok = false;
                break;
            }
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
        shp.reset();
        dbf.reset();
    }
    if (ok && !io.bFailed) {
        QFile prj(tmp + QStringLiteral(".prj"));
        ok = prj.open(QIODevice::WriteOnly) && prj.write(kPrj, qint64(sizeof kPrj - 1)) == qint64(sizeof kPrj - 1);
        prj.close();
        ok = ok && prj.error() == QFileDevice::NoError;
        if (!ok)
            io.strWhy = prj.errorString();
    }
    if (!ok || io.bFailed) {
        RemoveFiles(tmp);
        return failWith(WriteFileError(done.shpPath, io.strWhy.isEmpty() ? QStringLiteral("write failed")
                                                                       : io.strWhy));
    }
    // All four closed well: into place, the .shp last.
    for (const char* ext : {".prj", ".dbf", ".shx", ".shp"}) {
        const QByteArray from = QFile::encodeName(tmp + QLatin1String(ext));
        const QByteArray to = QFile::encodeName(base + QLatin1String(ext));
        if (std::rename(from.constData(), to.constData()) != 0) {
            RemoveFiles(tmp);
            return failWith(WriteFileError(base + QLatin1String(ext), QStringLiteral("rename failed")));
        }
    }
    if (result)
        *result = done;
    return true;
}

QString ShapefileDoneMessage(const ShapefileResult& r)
{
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
    std::vector<Assoc> assocs;
    {
        CFireAssocSet set(&db);
        set.m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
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
                        values << QuoteDelimited(FireNumber(fires), delimiter);
                        break;
                    case 3:
                        values << (fires.IsFieldNull(&fires.m_StatisticalCause)
                                       ? QString()
                                       : QString::number(ExportedFireCause(fires)));
                        break;
                    case 4:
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
                if (!file.WriteText(values.join(delimiter) + QLatin1Char('\n')))
                    break;
                ++count;
            }
        }
        return count;
    });
}
