#pragma once

#include <QString>

class DateTime;

// The one way an outside value goes into SQL text: a quoted literal that can
// only ever be a value. Names typed by users and ids read from files go
// through here (or are bound as parameters), never straight into a statement.

// 'O''Brien': the text in single quotes with every single quote doubled.
// A null QString gives '' as well.
QString SqlQuote(const QString& value);

// A date as the stored text literal, '2004-03-01 00:00:00'; NULL when the
// date is null or invalid. Dates are stored as text, so such literals
// compare and sort as dates.
QString SqlDate(const DateTime& value);

// Text as it is stored: without trailing blanks.
QString StoredText(const QString& value);

// "rtrim(Left(column, n)) = 'text' COLLATE NOCASE": the first n characters of
// a text column equal text as stored text compares (no case, trailing blanks
// ignored). column is the program's own SQL; text is quoted here.
QString TextPrefixCondition(const QString& column, int n, const QString& text);
