#pragma once

// Texts a drawing wrote that read as one: two on one row (one column, both
// written upwards) closer than a space, as TextsNear judges laid texts.

#include "output/GraphHelpers.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"

#include <QRect>

#include <algorithm>
#include <string>
#include <vector>

// One line for each such pair. Texts whose inks meet are left to the
// overlap checks.
inline std::string NearTextFaults(const std::vector<LaidText>& texts)
{
    std::vector<LaidText> laid;
    for (const LaidText& t : texts) {
        laid.push_back(LayText(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement));
    }
    std::string faults;
    for (size_t i = 0; i < laid.size(); ++i) {
        for (size_t j = i + 1; j < laid.size(); ++j) {
            const LaidText& a = laid[i];
            const LaidText& b = laid[j];
            if (a.ink.intersects(b.ink) || !TextsNear(a, b)) {
                continue;
            }
            const bool upward = a.escapement == 900;
            const int between = upward ? std::max(a.ink.top() - b.ink.bottom(), b.ink.top() - a.ink.bottom()) - 1
                                       : std::max(a.ink.left() - b.ink.right(), b.ink.left() - a.ink.right()) - 1;
            const int space = std::max(TextSpace(a.font), TextSpace(b.font));
            faults += "\"" + a.text.toStdString() + "\" and \"" + b.text.toStdString() +
                      "\" read as one: " + std::to_string(between) + " pixels apart, a space is " +
                      std::to_string(space) + "\n";
        }
    }
    return faults;
}
