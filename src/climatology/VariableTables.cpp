/*
 * Holds the fixed heading and number format of the built-in variables in two parallel tables, so
 * one index must mean the same variable in both. The header has to be included here: its extern
 * declarations give these const arrays external linkage, which C++ would otherwise limit to this
 * file.
 */
#include "climatology/VariableTables.h"

// The position is the key, so an entry inserted in the middle would shift the later ones away from
// their formats. Index 8, for example, is " Rain" here and "5.2f" below. The formats carry no
// percent sign, so one must be put in front before printing.
const char* const kVariableShortNames[100] = {
    " Temp", " AvgT", " MinT", " MaxT", "   RH", " AvRH", " MnRH", " MxRH", " Rain", " RnDr",
    " Wind", "   SC", "  ERC", "   BI", " KBDI", "   IC", "  FM1", " FM10", " F100", " 1000",
    "  FMH", "  FMW", "SFlag", " WDIR", "  SOW", " FFMC", "  DMC", "   DC", "  ISI", "  BUI",
    "  FWI", "  DSR", " GDir", " GSpd", " SolR", "WFlag", "  DPT", " VPDM", " VPDA", "  GSI",
    " WAZI", " HrRa", "LHerb", "LWood", " FFWI",
    "",      "",      "",      "",      "",      "",      "",      "",      "",      "",
    "",      "",      "",      "",      "",      "",      "",      "",      "",      "",
    "",      "",      "",      "",      "",      "",      "",      "",      "",      "",
    "",      "",      "",      "",      "",      "",      "",      "",      "",      "",
    "",      "",      "",      "",      "",      "",      "",      "",      "",      "",
    "",      "",      "",      "",      "",
};

// Whole numbers except rain and hourly rain (two decimals), the NFDRS
// components and moistures (one) and the growth index and live moistures
// (four).
const char* const kVariableFormats[100] = {
    "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.2f", "5.0f",
    "5.0f", "5.1f", "5.1f", "5.1f", "5.1f", "5.1f", "5.1f", "5.1f", "5.1f", "5.1f",
    "5.1f", "5.1f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f",
    "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.0f", "5.4f",
    "5.0f", "5.2f", "5.4f", "5.4f", "5.0f",
    "",     "",     "",     "",     "",     "",     "",     "",     "",     "",
    "",     "",     "",     "",     "",     "",     "",     "",     "",     "",
    "",     "",     "",     "",     "",     "",     "",     "",     "",     "",
    "",     "",     "",     "",     "",     "",     "",     "",     "",     "",
    "",     "",     "",     "",     "",     "",     "",     "",     "",     "",
    "",     "",     "",     "",     "",
};
