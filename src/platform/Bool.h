#pragma once

// The program's old boolean: an int holding 0 or 1, kept where stored rows
// and callers hold one. Declared here once for every layer.
using BOOL = int;
