#pragma once

#include <QColor>

#include <functional>

class QWidget;

// The colour dialog: true and the chosen colour in color after OK. Tests
// replace the dialog.
bool ChooseColor(QColor& color, QWidget* parent);

using ColorDialogHook = std::function<bool(QColor& color)>;
ColorDialogHook SetColorDialogHook(ColorDialogHook hook);
