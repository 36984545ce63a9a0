#pragma once

// Symbols of the rating library that cross the shared library boundary.
#if defined(CTARVEX_BUILD)
#define CTARVEX_API __attribute__((visibility("default")))
#else
#define CTARVEX_API
#endif
