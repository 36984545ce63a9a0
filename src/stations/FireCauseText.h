#pragma once

#include <QString>

class CFiresSet;

// A fire's cause as the fires browser, its printed listing and the fire
// text export write it, so that all three agree for every fire.

// The cause number (FireCause: agency 1's numbering); empty when the fire
// has none.
QString FireCauseNumber(const CFiresSet& fire);
// The number, then the cause's name where it has one: "3 Smoking", "11";
// empty when the fire has no cause.
QString FireCauseLabel(const CFiresSet& fire);
