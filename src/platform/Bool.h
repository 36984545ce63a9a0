#pragma once

// The program's old boolean: an int holding 0 or 1, kept where the Parts
// store or pass one. Declared here once for every layer.
using BOOL = int;
