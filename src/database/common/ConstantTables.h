#pragma once

#include <string>
#include <vector>

#include <QString>

// Fixed texts shared across the program, built at start-up and never changed.

// Date-time forms of the FW21 export, in drop-list order.
extern const QString g_strUtcFormatNames[4];

// The SIG/station key that stands for no particular SIG or station.
extern const QString g_strDefaultSigStation;

// Fire summary messages, element = result code - 1 (codes 1 and 2).
extern const QString g_strFireFilterMessages[2];

// Fuel model drop-list text: one line per model, A to Z without M.
extern const QString g_strFuelModelList;
// Fuel model names, element = model letter - 'A'; M is empty.
extern const QString g_strFuelModelNames[26];

// Station grid drop lists, one choice per line.
extern const QString g_strSlopeClassList;
extern const QString g_strClimateClassList;
extern const QString g_strAspectList;
extern const QString g_strSlopePositionList;

// Class labels of the fire-day logistic report.
extern const QString g_strFD;
extern const QString g_strNoFD;
extern const QString g_strLFD;
extern const QString g_strNoLFD;
extern const QString g_strMFD;
extern const QString g_strNoMFD;

// printf head of the probability-range table (four %s).
extern const QString g_strProbRangeHeader;

// Statistical cause names, element = cause code - 1.
extern const QString g_strCauseNames[9];

// Text that begins each station header line of a station catalogue file.
extern const QString g_strStationCatalogHeader;

// Rejection reasons written to the import logs.
extern const QString g_strImportErrors[10];

// Columns looked up in the header row of an InFORMS fire file, in order.
extern const std::vector<std::string> g_InformsFieldNames;
