#pragma once

// The program's old boolean: a plain int, 0 for false and anything else for
// true, kept where stored rows and callers pass one. Declared here once for
// every layer.
using BOOL = int;
