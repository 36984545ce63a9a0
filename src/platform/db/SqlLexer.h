#pragma once

#include <QString>

#include <vector>

// Splits SQL text into tokens, enough to recognise statement shapes: the DDL
// translator and the recordset's look at a caller's SELECT.
struct SqlToken
{
    enum Kind { Word, Name, String, Number, Punct };
    Kind kind = Punct;
    QString text; // a Name without its quotes or brackets
    int begin = 0; // offsets into the source
    int end = 0;
    int depth = 0; // parenthesis depth the token stands at

    bool Is(const char* keyword) const; // a Word, compared without case
    bool IsPunct(char c) const;
    bool IsIdentifier() const { return kind == Word || kind == Name; }
};

// Throws DbException on an unterminated quote or bracket.
std::vector<SqlToken> TokenizeSql(const QString& sql);

// "name" with inner quotes doubled: an identifier that can hold anything.
QString QuoteIdentifier(const QString& name);

// Access function names that SQLite reads as keywords, renamed to the layer's
// own functions: Left( becomes vtl_left(. Text is stored without trailing
// blanks, so a compared literal loses its own: "= 'ABC   '" becomes
// "= 'ABC'", as do the literals of IN (...) and VALUES (...) lists.
QString AdaptFunctionNames(const QString& sql);
