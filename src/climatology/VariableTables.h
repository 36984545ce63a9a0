#pragma once

// Column headings of the 45 built-in variables by index (VarID - 1), right
// aligned in five characters; entries 45..99 are empty.
extern const char* const kVariableShortNames[100];
// Number formats of the built-in variables ("5.0f", "5.1f", "5.2f" or
// "5.4f"); entries 45..99 are empty.
extern const char* const kVariableFormats[100];
