// Term files (.trm), as the term list's Import reads them.
#include "fuzz/harness_support.h"
#include "season/TermFile.h"

// Parses the input straight from memory as a term file, then checks the limits an accepted term
// must keep. A refused file ends the run early, once its message has been checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TermFileData term;
    QString error;
    const bool ok = ParseTermFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                                  term, error);
    // Success must leave the message empty and failure must fill it.
    if (ok != error.isEmpty())
        fuzz::Fail("a result and its message disagree");
    if (!ok)
        return 0;
    if (term.name.size() > 40 || term.startMonth < 1 || term.startMonth > 12 || term.startDay < 1 ||
        term.startDay > 31)
        fuzz::Fail("an accepted term has an impossible name or start day");
    // The status is tested first, so the year is compared only for a valid date; a row with year
    // 2004 and a date in 2005 fails.
    for (const TermFileRow& row : term.rows) {
        if (row.date.GetStatus() != DateTime::valid || row.year != row.date.GetYear() || row.year < 1900 ||
            row.year > 3000 || row.comment.size() > 150)
            fuzz::Fail("an accepted date row is out of range");
    }
    return 0;
}
