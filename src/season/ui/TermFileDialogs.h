#pragma once

#include <QString>

#include <functional>

class Database;
class QWidget;

// The filter of term file dialogs.
inline constexpr char kTermFileFilter[] = "Quorra Term Files (*.trm)|*.trm|All Files (*.*)|*.*||";
// The import also lists term files saved as .txt.
inline constexpr char kTermImportFilter[] =
    "Quorra Term Files (*.trm;*.txt)|*.trm;*.txt|All Files (*.*)|*.*||";

// Exports one term to a term file chosen in a save dialog; its construction
// does the whole export and tells the user how it went.
class CTermExportDialog
{
public:
    CTermExportDialog(QWidget* parent, Database* db, long termId);

    // Date lines written; -1 when nothing was written.
    long m_nLines = -1;
    QString m_strPath;
};

// Reads a term file chosen in an open dialog into a new term of the SIG or
// station that chooseSigStation gives (asked once the file has been read;
// an empty answer cancels). Returns the new TermID, or 0 when no term was
// made (cancelled, or the file refused with a message).
long ImportTermFile(QWidget* parent, Database& db, const std::function<QString()>& chooseSigStation);
