/*
 * Asks for a colour through the installed hook, or through Qt's dialog when there is none.
 */
#include "platform/ui/ColorDialog.h"

#include <QColorDialog>

namespace {

ColorDialogHook g_hook;

} // namespace

bool ChooseColor(QColor& color, QWidget* parent)
{
    if (g_hook)
        return g_hook(color);
    const QColor chosen = QColorDialog::getColor(color, parent);
    // Cancelling gives an invalid colour; color then stays unchanged.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

ColorDialogHook SetColorDialogHook(ColorDialogHook hook)
{
    std::swap(g_hook, hook);
    return hook;
}
