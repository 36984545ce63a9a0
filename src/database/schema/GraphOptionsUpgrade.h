#pragma once

#include <QString>

class Database;
struct SchemaFlags;

// Adds the five auto-save columns of vtlGraphOptions that are missing (each
// statement on its own, errors dropped, m_bUpgraded raised for each one
// tried). In the open that adds AutoSave the first row gets the first values:
// off, 640 x 480, BMP, ".". A table without a row gets none.
// A database error while writing them is thrown (DbException).
void UpgradeGraphOptionsTable(Database& db, SchemaFlags& flags);

// Makes sure batch runs can enter the stored auto-save folder (a relative
// one is taken from projectDir). When it cannot be entered the user is told
// and the project folder is stored in its place. Throws DbException.
void CheckBatchAutoSaveDir(Database& db, const QString& projectDir);
