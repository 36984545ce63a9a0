#pragma once

// Files written before text columns were declared COLLATE NOCASE name the
// program's own collation VTLTEXT in their schema, which no other SQLite tool
// knows. These bring such a file to the plain schema.

class Database;

// True when a table, index, trigger or view of the file names VTLTEXT.
bool UsesOldTextCollation(Database& db);

// Rebuilds every table whose schema names VTLTEXT with NOCASE in its place:
// the same columns, rows, rowids, indexes and triggers, text values without
// their trailing blanks. Indexes, triggers and views naming it are made
// anew. Run inside the caller's transaction; throws DbException, leaving the
// rollback to the caller.
void RewriteOldTextCollation(Database& db);
