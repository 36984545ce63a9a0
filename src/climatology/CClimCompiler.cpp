/*
 * Registers a factory that builds a climatology compiler for a given database.
 */
#include "climatology/CClimCompiler.h"

void CClimCompiler::Install()
{
    SetClimCompilerFactory([](Database* db) -> std::unique_ptr<ClimCompiler> {
        return std::make_unique<CClimCompiler>(db);
    });
}
