/*
 * Forwards unconverted to the shared file-call table, as both type names alias.
 */
#include "StateFileCalls.h"

#include "platform/file/WholeFileCalls.h"

StateFileCalls SetStateFileCalls(const StateFileCalls& calls)
{
    return SetWholeFileCalls(calls);
}
