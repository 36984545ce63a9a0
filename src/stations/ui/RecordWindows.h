#pragma once

#include <memory>

class CFiresSet;
class CVantrelSet;
class CWxSet;
class Document;

// Open the record windows through their templates; the new document owns
// the recordset. Null when the template is missing.
Document* OpenFiresWindow(std::unique_ptr<CFiresSet> rs, CVantrelSet* workingSet);
// The weather editor, titled "Observations".
Document* OpenWeatherWindow(std::unique_ptr<CWxSet> rs);
// The NFDRS 2016 weather inputs viewer, titled "NFDRS2016 Weather Inputs".
Document* OpenNfdrs2016Window(std::unique_ptr<CWxSet> rs);
