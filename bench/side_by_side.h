// Timing an operation against its floor twin in one process: several rounds,
// the two interleaved and taking turns at going first, so that a busy machine
// slows both alike. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Medians {
    double addin = 0;  // nanoseconds per unit, median over the rounds
    double floor = 0;
};

// Each round runs `batch` calls of `addin` and of `floor`; a call does `units`
// units of work (setups, lines, ...). Returns the medians per unit.
Medians sideBySide(const std::function<void()>& addin, const std::function<void()>& floor, int rounds,
                   int batch, double units);

// The median of `values` (which it sorts).
double median(std::vector<double>& values);

// One row of the printed table; empty texts print as "-".
struct Row {
    std::string operation;
    std::string addin;
    std::string floor;
    std::string ratio;
    std::string growth;
    std::string target;
};

void printTable(const std::vector<Row>& rows);

// "12.3 us", "1.21", "x1.03".
std::string microseconds(double nanoseconds);
std::string fixed(double value, int decimals);

}  // namespace bench
