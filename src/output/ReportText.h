#pragma once

#include <QString>

// text as "%-W.Ws" would print it, counting characters rather than UTF-8
// bytes: cut to width characters (never inside one) and padded with blanks
// on the right to width.
QString FitText(const QString& text, int width);
