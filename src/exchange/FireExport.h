#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CFiresSet;
class CVantrelSet;
class Database;

// The fire exports of the fires browser: a point shapefile with its table
// and projection file, and a delimited text file. Both write the fields
// chosen, in the order chosen, by export field index:
//   0 region/unit/subunit, 1 year, 2 fire number, 3 cause, 4 total acres,
//   5 latitude, 6 longitude, 7 discovery date, 8 fire name,
//   9 discovery time, 10 agency, 11 region, 12 unit, 13 subunit.

// The fields as the lists show them; the first nine start chosen.
QStringList FireExportFieldLabels();
inline constexpr int kFireFieldsChosenAtStart = 9;
// The text file's column names.
QStringList FireTextColumnNames();

// The cause as exported: the fire's cause (FireCause), 0 when null.
long ExportedFireCause(const CFiresSet& fire);

struct FireExportChoices
{
    std::vector<int> fields;
    int dateFormat = 0; // "MM/DD/YYYY", "MMDDYYYY", "YYYYMMDD", "MM/DD", "MMDD"
    int timeFormat = 0; // "HH:MM", "HHMM"
};

// The discovery date and time in a chosen format; empty when null.
QString FireDateText(const CFiresSet& fire, int dateFormat);
QString FireTimeText(const CFiresSet& fire, int timeFormat);

struct ShapefileResult
{
    long written = 0;
    long skipped = 0; // no coordinates, or latitude outside 1 to 90
    QString shpPath, dbfPath, prjPath;
    bool cancelled = false; // the user gave up a wait for another program writing in the folder
};

// path without its extension, as the base of the four files.
QString ShapefileBaseName(const QString& path);

// Writes base.shp, .shx, .dbf and .prj for the fires of the set (from its
// first row; it goes back to its current row). The files are written under
// a temporary name in the target folder and renamed once all are complete,
// so a failure leaves older files as they were. False with *error set; a
// wait for another program writing in the folder that the user cancelled
// also sets result->cancelled, *error then saying so.
bool WriteFireShapefile(CFiresSet& fires, const QString& path, const FireExportChoices& choices,
                        ShapefileResult* result, QString* error);
// "Shape File export complete!..." with the counts and files.
QString ShapefileDoneMessage(const ShapefileResult& result);

// The key of the associations the text file lists: the working set's
// SIG/Station value (a SIG without its "SIG - "), or "######".
QString FireAssociationKey(const CVantrelSet* workingSet);
// "Fire Associations used:\n\n" and one line per association of key;
// false when there is none.
bool FireAssociationsText(Database& db, const QString& key, QString* text);

// Writes the delimited text file of every fire of the set. workingSetBlock
// is the working set's header block, or null for the general associations.
// False with *error set ("ERROR:No associations specified." when key has
// none); nothing is then written.
bool WriteFireText(CFiresSet& fires, const QString& path, const FireExportChoices& choices,
                   const QString& delimiter, const QString& associationKey,
                   const QString* workingSetBlock, long* written, QString* error);
