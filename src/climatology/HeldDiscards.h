#pragma once

#include <QByteArray>
#include <QString>

// A run's discards listing, written under a report name of the run's own
// and held open from then on: it is shown, and removed, only while that
// name still stands for the file written, never whatever another program
// put there since. Every system call goes through the file calls in use
// (WholeFileCalls.h).
class HeldDiscards
{
public:
    HeldDiscards() = default;
    ~HeldDiscards(); // lets go; the file stays
    HeldDiscards(HeldDiscards&& other) noexcept;
    HeldDiscards& operator=(HeldDiscards&& other) noexcept;
    HeldDiscards(const HeldDiscards&) = delete;
    HeldDiscards& operator=(const HeldDiscards&) = delete;

    // Writes listing whole into claimedPath, a report name this process
    // claimed (GetTempReportFileName), and gives the claim up: kept when
    // written, abandoned when not. Empty, after a message naming the file
    // and the system's reason, when it could not be written or another
    // file stands there once it was.
    static HeldDiscards Write(const QString& claimedPath, const QByteArray& listing);

    bool IsEmpty() const { return m_fd < 0; }
    const QString& Path() const { return m_path; }
    // The path still names the listing written.
    bool StillHeld() const;
    // Removes the listing while the path still names it; empty after.
    void Remove();

private:
    void LetGo();

    QString m_path;
    int m_fd = -1;
};
