/*
 * Defines the texts that other code reads as globals: drop-list contents, messages, report labels
 * and column names. Nothing is computed here; array elements are found by position, so an
 * element's place matters as much as its text. The objects are set up during static
 * initialization, whose order between source files is not fixed, so the constructor of a global
 * elsewhere must not read them.
 */
#include "database/common/ConstantTables.h"

const QString g_strUtcFormatNames[4] = {
    QStringLiteral("Basic UTC"),
    QStringLiteral("Basic UTC Offest"),
    QStringLiteral("Extended UTC"),
    QStringLiteral("Extended UTC Offset"),
};

const QString g_strDefaultSigStation = QStringLiteral("######");

// A result code of 0 has no text: code - 1 would index before the array.
const QString g_strFireFilterMessages[2] = {
    QStringLiteral("WARNING: No fires filter specified.\n Vantrel will not process fires\n"
                   "without Fire Associations set.\n"),
    QStringLiteral("Error: No fires found for specified associations.\n"
                   "Check your working set data years and annual filter.\n\n"),
};

const QString g_strFuelModelList = QStringLiteral(
    "A - Western Annual Grasses\n"
    "B - California Chaparral\n"
    "C - Pine-Grass Savanna\n"
    "D - Southern Rough\n"
    "E - Hardwood Litter (Winter)\n"
    "F - Intermediate Brush\n"
    "G - Short-Needle (Heavy Dead)\n"
    "H - Short-Needle (Normal Dead)\n"
    "I - Heavy Slash\n"
    "J - Intermediate Slash\n"
    "K - Light Slash\n"
    "L - Western Perennial Grasses\n"
    "N - Sawgrass\n"
    "O - High Pocosin\n"
    "P - Southern Pine Plantation\n"
    "Q - Alaskan Black Spruce\n"
    "R - Hardwood Litter (Summer)\n"
    "S - Tundra\n"
    "T - Sagebrush-Grass\n"
    "U - Western Pines\n"
    "V - Grass\n"
    "W - Grass-Shrub\n"
    "X - Brush\n"
    "Y - Timber\n"
    "Z - Slash/Blowdown\n");

// The empty element 12 keeps N to Z in place: 'N' - 'A' is 13. The letter must be upper case, as
// 'a' - 'A' is 32 and runs past the end.
const QString g_strFuelModelNames[26] = {
    QStringLiteral("A - Western Annual Grasses"),
    QStringLiteral("B - California Chaparral"),
    QStringLiteral("C - Pine-Grass Savanna"),
    QStringLiteral("D - Southern Rough"),
    QStringLiteral("E - Hardwood Litter (Winter)"),
    QStringLiteral("F - Intermediate Brush"),
    QStringLiteral("G - Short-Needle (Heavy Dead)"),
    QStringLiteral("H - Short-Needle (Normal Dead)"),
    QStringLiteral("I - Heavy Slash"),
    QStringLiteral("J - Intermediate Slash"),
    QStringLiteral("K - Light Slash"),
    QStringLiteral("L - Western Perennial Grasses"),
    QString(),
    QStringLiteral("N - Sawgrass"),
    QStringLiteral("O - High Pocosin"),
    QStringLiteral("P - Southern Pine Plantation"),
    QStringLiteral("Q - Alaskan Black Spruce"),
    QStringLiteral("R - Hardwood Litter (Summer)"),
    QStringLiteral("S - Tundra"),
    QStringLiteral("T - Sagebrush-Grass"),
    QStringLiteral("U - Western Pines"),
    QStringLiteral("V - Grass (NFDRS4)"),
    QStringLiteral("W - Grass-Shrub (NFDRS4)"),
    QStringLiteral("X - Brush (NFDRS4)"),
    QStringLiteral("Y - Timber (NFDRS4)"),
    QStringLiteral("Z - Slash/Blowdown (NFDRS4)"),
};

// The last choice ends in a line break too, so a plain split on it yields an extra empty entry.
// Aspects start at 0 and equal their line index; slope and climate classes are the line index + 1.
const QString g_strSlopeClassList = QStringLiteral("1\n2\n3\n4\n5\n");
const QString g_strClimateClassList = QStringLiteral("1\n2\n3\n4\n");
const QString g_strAspectList = QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7\n8\n");
const QString g_strSlopePositionList = QStringLiteral("L\nM\nU\n");

const QString g_strFD = QStringLiteral(" FD");
const QString g_strNoFD = QStringLiteral(" No-FD");
const QString g_strLFD = QStringLiteral("LFD");
const QString g_strNoLFD = QStringLiteral("No-LFD");
const QString g_strMFD = QStringLiteral("MFD");
const QString g_strNoMFD = QStringLiteral("No-MFD");

// Takes three strings for the top line, then one before "Range". They must be char pointers, not
// QString objects. The %s fields have no width, so the length of each argument shifts the columns
// to its right.
const QString g_strProbRangeHeader = QStringLiteral(
    "                                   %s      %s          %s\n"
    " Prob. Range     %s Range   Days  Pct   Obs    Exp    Obs    Exp   Chi-Square\n"
    "----------------------------------------------------------------------------------\n");

const QString g_strCauseNames[9] = {
    QStringLiteral("Lightning"),
    QStringLiteral("Equipment Use"),
    QStringLiteral("Smoking"),
    QStringLiteral("Campfire"),
    QStringLiteral("Debris Burning"),
    QStringLiteral("Railroad"),
    QStringLiteral("Arson"),
    QStringLiteral("Children"),
    QStringLiteral("Miscellaneous"),
};

const QString g_strStationCatalogHeader = QStringLiteral("WLSTINV1");

// The size is repeated in the header's extern declaration. Removing a text without lowering both
// sizes still compiles and leaves an empty string at the end.
const QString g_strImportErrors[10] = {
    QStringLiteral("Blank station id"),
    QStringLiteral("Invalid date"),
    QStringLiteral("Unrecognized Region ID"),
    QStringLiteral("Unrecognized Unit ID"),
    QStringLiteral("Unrecognized Unit ID (District)"),
    QStringLiteral("Invalid Hour in RAWS record"),
    QStringLiteral("Invalid Minutes in RAWS record."),
    QStringLiteral("-9999 found in record"),
    QStringLiteral("Change in Precipitation Measurement code mid stream"),
    QStringLiteral("Invalid or missing Precipitation Measurement Code"),
};

// "Fire Cause" (element 10) is also the beginning of "Fire Cause General" (element 15), so a
// column has to be matched by its whole name, not by a prefix.
const std::vector<std::string> g_InformsFieldNames = {
    "UniqueFireIdentifier",
    "FireDiscoveryDateTime",
    "ContainmentDateTime",
    "ControlDateTime",
    "IncidentName",
    "IncidentSize",
    "Latitude",
    "Longitude",
    "FORID",
    "RelatedIrwinIDs",
    "Fire Cause",
    "GACC",
    "POOProtectingUnit",
    "Status",
    "IncidentTypeCategory",
    "Fire Cause General",
};
