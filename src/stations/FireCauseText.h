#pragma once

#include <QString>

class CFiresSet;

// A fire's cause as the fires browser, its printed listing and the fire
// text export write it, so that all three agree for every fire.

// The cause number (FireCause: agency 1's numbering); empty when the fire
// has none.
QString FireCauseNumber(const CFiresSet& fire);
// The number, then the cause's name where it has one: "3 Smoking",
// "11 Fireworks", "12"; empty when the fire has no cause. Causes 1 to 9 have
// their fixed names; any other takes its Descr from the project's
// refFStatisticalCause, read at each call so codes added while a window
// shows the fire appear at once.
QString FireCauseLabel(const CFiresSet& fire);
