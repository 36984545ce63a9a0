#pragma once

#include <QString>

class Database;

// The Description of the working-set row an interactive batch holder keeps
// while it holds data.
inline const QString kQuickBatchDescription = QStringLiteral("Quick Batch");

// "Quick Batch" working-set rows left behind by an interactive batch that
// did not end (the holders delete their own rows when they are freed).
void RemoveQuickBatchRows(Database& db);
