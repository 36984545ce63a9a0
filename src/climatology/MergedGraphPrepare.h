#pragma once

class CClimAnalysis;
class CMergedGraph;

// The vertical range of a variable over the working-set and compiled
// statistics: rain by yearly totals from 0, others from at most 0; the
// upper end at least 0.1.
void MergedRange(const CClimAnalysis& analysis, int variable, double& lower, double& upper);

// Fills the merged graph's values per period for its year (0: the average
// of all years) from the slot variables already set in it; slots keep
// their colours, widths, styles and axis ends.
void PrepareData(CMergedGraph& graph, const CClimAnalysis& analysis);

// Variable indexes computed by the rating models.
bool IsModelVariable(int variable);
