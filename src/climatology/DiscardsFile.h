#pragma once

#include <QByteArray>
#include <QString>

class CVantrelSet;

// "discards.dat" of the project folder: the fires that fall on days without
// weather, as both fire-day walks list them. Gathered here, then written
// whole in one step. The name is shared with every other program working in
// the folder, so it is only written, for readers outside the program: a run
// shows the listing it gathered (HeldDiscards), never what stands there.
class DiscardsFile
{
public:
    // The heading: the working set's SIG or station, the variable's short
    // name, data years and time frame (none without a working set).
    DiscardsFile(const CVantrelSet* workingSet, const QString& shortName);

    void AddFires(int month, int day, int year, long count, const char* cause);

    // Replaces the folder's "discards.dat" (a link of that name is replaced,
    // not written through). False, after a message naming the file and the
    // system's reason, when it could not be written whole; an older listing
    // then stays as it was and no cut file is left. One in place but not
    // made durable stands, after the warning that says so.
    bool Write(const QString& folder) const;

    static QString PathIn(const QString& folder);

    const QByteArray& Text() const { return m_text; }

private:
    QByteArray m_text;
};

// "Error: The file <path> could not be written." with the system's reason.
void SayDiscardsNotWritten(const QString& path, const QString& reason);
// A listing written that could not be read back: the file, the reason and
// whether what was written has been removed.
void SayDiscardsNotReadBack(const QString& path, const QString& reason, bool removed);
