#pragma once

class Database;

// Creates the current fire table Fires, copies every record of the older
// table Fire into it and adds the agency "GACC" with its ten regions. A
// project that has an agency of that name already (letter case counts,
// trailing blanks do not), as one whose agencies were taken over from the
// master has, gets no second one: only those of the ten regions that the
// agency lacks are added to it.
//
// All of it is one transaction: on a database error the error is shown,
// nothing is kept (Fires stays missing, so the next open runs the whole
// migration again) and the result is false. A project without Fire gets an
// empty Fires.
bool CreateFiresTable(Database& db);
