#pragma once

#include <QString>
#include <QStringList>

class CCandidateSet;

// The fire business candidates as the candidates window shows them: 23
// columns, a fixed part (0 to 7), the fire-day (8 to 11), large-fire-day
// (12 to 16) and multiple-fire-day (17 to 21) groups, and the Comment (22).
namespace CandidatesList {

constexpr int kColumns = 23;
constexpr int kComment = 22;
// Characters the Comment column holds.
constexpr int kCommentLength = 80;

QString Heading(int col);
int Width(int col);
// The cell text of the current row; a null field gives an empty cell.
QString CellText(const CCandidateSet& set, int col);
// The sort clause of a column heading's sort command.
QString SortClause(int col, bool descending);
// Whether a column shows with the three group switches.
bool Shown(int col, bool fireDay, bool largeFireDay, bool multiFireDay);

// The comma-separated list of the shown columns, header first, lines ended
// with CR LF; texts trimmed, quoted only when they hold a comma or a quote.
QString CsvText(CCandidateSet& set, bool fireDay, bool largeFireDay, bool multiFireDay);
// Writes CsvText to path; false after "Error opening %s as output.".
bool ExportCsv(CCandidateSet& set, const QString& path, bool fireDay, bool largeFireDay,
               bool multiFireDay);

// Deletes the records first to last (1-based, last limited to the row
// count) in one transaction and requeries the set.
void DeleteRange(CCandidateSet& set, long first, long last);

} // namespace CandidatesList
