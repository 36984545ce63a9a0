#pragma once

// The layer's own sources only: what a recordset's SELECT is, and the SELECT
// it runs with the caller's filter and sort added.

#include "platform/db/SqlLexer.h"

#include <QString>

#include <vector>

struct Shape
{
    bool keyed = false;
    QString table;      // keyed: the one table, as written
    QString selectList; // keyed: the text between SELECT and FROM
};

// The first token at nesting depth 0 from index from on that is keyword;
// -1 when none.
int FindTopLevel(const std::vector<SqlToken>& t, size_t from, const char* keyword);

// A plain "SELECT list FROM table [WHERE ...] [ORDER BY ...]": its rows are
// rows of the table, addressed by rowid.
Shape AnalyseSelect(const QString& sql, const std::vector<SqlToken>& t);

// The caller's SELECT with the filter added to its WHERE and the sort to its
// ORDER BY; rowidRef, when given, becomes the first column.
QString ComposeSelect(const QString& sql, const std::vector<SqlToken>& t, const QString& filter,
                      const QString& sort, const QString& rowidRef);
