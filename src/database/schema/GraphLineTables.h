#pragma once

#include <array>

class Database;

// Overlay year lines of statistics graphs, element k for line k + 1. The
// project open passes the application's option values; the member values
// are the application's start-up values.
struct OverlayLineValues
{
    std::array<int, 3> year{0, 0, 0};
    std::array<int, 3> color{0, 0, 0};
    std::array<int, 3> width{1, 1, 1};
    std::array<int, 3> style{0, 0, 0};
};

// Merge line settings, element k for line k + 1.
struct MergeLineValues
{
    std::array<int, 4> color{0, 0, 0, 0};
    std::array<int, 4> width{1, 1, 1, 1};
    std::array<int, 4> style{0, 0, 0, 0};
};

// Graph line and event criteria tables. Each creator runs its steps under
// one guard: a database error is shown and the result is false; rows written
// before it stay.

// vtlOverlays with three rows under run 0, one per overlay line.
bool CreateOverlaysTable(Database& db, const OverlayLineValues& lines);
// vtlMerges with three rows under run 0: merge lines 1 to 3 (not the fourth).
bool CreateMergesTable(Database& db, const MergeLineValues& lines);
// vtlHourlyEvents with its default criterion "######".
bool CreateHourlyEventsTable(Database& db);
// vtlDailyEvents with its default criterion "######".
bool CreateDailyEventsTable(Database& db);
