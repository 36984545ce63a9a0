/*
 * Holds the one printer object that print jobs share, so a landscape setting lasts into later
 * jobs.
 */
#include "shell/ui/AppPrinting.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

QPrinter& GetAppPrinter()
{
    static QPrinter printer;
    return printer;
}

bool SetLandscapePrinting()
{
    if (QPrinterInfo::defaultPrinter().isNull())
        return false;
    return GetAppPrinter().setPageOrientation(QPageLayout::Landscape);
}
