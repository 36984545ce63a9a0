#pragma once

#include <QString>

// What a typed text says as a number.
struct TypedNumberReading
{
    enum Kind { Empty, Number, Refused };
    Kind kind = Empty;
    double value = 0;
    // For a refused text: why, in words, naming the text (no column).
    QString why;
    // For a number: the text as read, with "." for its fraction and no group
    // separators ("-1500.25", "1e3").
    QString plain;

    static TypedNumberReading Refusing(const QString& why) { return {Refused, 0, why, {}}; }
};

// The one reader of typed numbers for every cell and box; it reads every
// number QLocale writes in the user's locale as that number. Blanks around
// the text are ignored. A sign may lead: "-" "+" or the locale's own, with
// its direction marks (he_IL "\u200e-12.25", sv_SE "\u221212,25"). An
// exponent may follow: "e" "E" or the locale's own symbol and signs
// ("1e3", sv_SE "1,5\u00d710^+20"). Digits are ASCII and, where the user's
// locale writes its own, those ten too; any other digit is no digit.
// - The user's locale as Qt reads it: its decimal mark, and its group
//   separators only where it puts them (en_US "1,500.5", de_DE "1.500,5",
//   es_ES "1234.567,75"; a blank separator typed as any blank; a grouped
//   number does not start with 0).
// - The other of "," and "." marks the fraction where the text cannot be a
//   grouped number: one such mark, no group separator, no decimal mark
//   (en_US and C "0,5" "1,5" "1,5000" "-3,25"; de_DE "2.5" "0.500"); both
//   do where the locale's decimal mark is neither (ar_EG "2.5" "2,5").
// - Refused in words: a text read both ways (en_US and C "1,500",
//   de_DE "1.000": a grouped whole number or a fraction), or no way
//   ("2,5,1", en_US "1.500,5", "abc", "1e999"), and with wholeOnly a
//   number with a fraction ("7.5"; "7.0" is 7).
TypedNumberReading ReadTyped(const QString& text, bool wholeOnly = false);

// What may be typed on the way to a text ReadTyped reads, as a pattern:
// signs, the digits ReadTyped reads with "," "." and the user's marks, an
// exponent. Every text on the way to one the reader reads matches it whole,
// so no key the reader reads is ever dropped, and no digit it passes is
// one the reader refuses.
QString TypedNumberPattern();

// ReadTyped for callers that only ask whether it is a number: true, with
// value, only for a number.
bool ReadTypedNumber(const QString& text, double& value);

// A whole number typed into a box, as the one reader reads it.
struct TypedWhole
{
    int value = 0;     // 0 for an empty or refused box
    bool empty = true;
    QString refusal;   // why the text is no whole number, naming it; empty when read
    bool Refused() const { return !refusal.isEmpty(); }
};
// ReadTyped with wholeOnly; refuses, besides what it refuses, a number
// beyond int's range.
TypedWhole ReadTypedWhole(const QString& text);
