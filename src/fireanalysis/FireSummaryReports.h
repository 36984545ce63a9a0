#pragma once

#include <QString>

#include <vector>

class CFireSummary;
class Database;

// The two text reports of a fire occurrence summary, each written to a new
// temporary report file; the path, or empty after a message when the file
// could not be written. The caller opens it in a text window.

// Every count of the summary as tables, with the size percentiles.
QString WriteFireSummaryGraphData(const CFireSummary& summary);
// The definitions of the size and cause classes, in the folder of db's project.
QString WriteFireSummaryClassDefinitions(const Database* db);

// Percentiles (1..100) the graph data report lists: from the highest one
// at most 0.1 acre (percentile 1 when none is), every fifth below 90, then
// each from 90 to 100.
std::vector<int> ListedPercentiles(const double sizes[100]);
