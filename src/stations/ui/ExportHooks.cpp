/*
 * Keeps the single shared hook table, built on first call.
 */
#include "stations/ui/ExportHooks.h"

RecordExportHooks& GetRecordExportHooks()
{
    static RecordExportHooks hooks;
    return hooks;
}
