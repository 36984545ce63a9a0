/*
 * Sets up a bar: values go into controls before OnBarInit.
 */
#include "shell/ui/CDialogBarEx.h"

void CDialogBarEx::InitDialog()
{
    DoDataExchange(false);
    OnBarInit();
}

void CDialogBarEx::DoDataExchange(bool) {}

void CDialogBarEx::OnBarInit() {}
