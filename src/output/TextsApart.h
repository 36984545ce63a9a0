#pragma once

#include "platform/draw/LaidText.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// True when the two texts' inks meet, or the texts stand on one row (one
// column, both written upwards) less than a space apart (TextSpace, of the
// wider-spaced font) and are not pieces of one phrase: they would read as
// one.
bool TextsNear(const LaidText& a, const LaidText& b);

// Whether two texts read in this order may stand closer than a space: the
// earlier ends with a blank, or the later starts with one or with a comma,
// stop or dash.
bool PiecesOfOnePhrase(const QString& earlier, const QString& later);

// True when every text's ink lies inside, is near no other text and keeps
// gap clear pixels from every line box.
bool TextsApart(const std::vector<LaidText>& texts, const QRect& inside, const std::vector<QRect>& lines, int gap);

// True when no text is in letters under the smallest a graph writes.
bool LettersReadable(const std::vector<LaidText>& texts);
