#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CSIGStationSet;

// The station metadata export: catalogue columns of stations as a delimited
// text file, in the order chosen. 33 fields by number.

QStringList StationFieldListTexts(); // as the lists show them
QStringList StationFieldLabels();    // as the file's label line has them

// Narrows the set (opened or not) to the export's stations, sorted by id:
// the members of the SIG when sigName has two or more characters, every
// station when it has fewer, the stations with weather when there is no
// SIG. Runs it; returns false when it selects none.
bool OpenStationsForExport(CSIGStationSet& stations, const QString* sigName);

// The values of the current station, in the order of fields, joined by
// delimiter. dateFormat as the greenup and freeze dates take it (0 to 4).
QString StationMetadataLine(CSIGStationSet& station, const std::vector<int>& fields,
                            const QString& delimiter, int dateFormat);

// Writes header, label line and one line per station of the open set. False
// with *error set when the file cannot be created or written; the target
// is then left as it was.
bool WriteStationMetadata(CSIGStationSet& stations, const QString& path,
                          const std::vector<int>& fields, const QString& delimiter, int dateFormat,
                          const QString* sigName, long* written, QString* error);
