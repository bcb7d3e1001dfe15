/*
 * Times an add-in call against its floor twin in alternating batches and reduces each side to a
 * median per unit of work, then prints the results as an aligned text table. sideBySide collects
 * one per-unit figure per round for each side and hands both lists to median. fixed and
 * microseconds format the numbers that go into a Row's cells.
 */
#include "bench/side_by_side.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

namespace {

// Returns the whole batch's elapsed nanoseconds on the steady clock; the caller divides by the
// batch and the units.
double timeBatch(const std::function<void()>& call, int batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) call();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Sorts in place, so the caller's vector comes back ordered. An even count averages the two middle
// values: {1,3,5,9} gives (3+5)/2 = 4. Empty gives 0.
double median(std::vector<double>& values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Medians sideBySide(const std::function<void()>& addin, const std::function<void()>& floor, int rounds,
                   int batch, double units) {
    // One untimed call each: files exist, caches are warm.
    addin();
    floor();
    std::vector<double> addinTimes;
    std::vector<double> floorTimes;
    for (int round = 0; round < rounds; ++round) {
        // With batch 100 and 16 units per call, per is 1600, so a batch total divided by it is
        // nanoseconds per unit.
        const double per = batch * units;
        // Even rounds run the add-in first and odd rounds the floor first, so any first-runner
        // cost falls on both sides.
        if (round % 2 == 0) {
            addinTimes.push_back(timeBatch(addin, batch) / per);
            floorTimes.push_back(timeBatch(floor, batch) / per);
        } else {
            floorTimes.push_back(timeBatch(floor, batch) / per);
            addinTimes.push_back(timeBatch(addin, batch) / per);
        }
    }
    // With zero rounds both lists stay empty and both medians are 0.
    return Medians{median(addinTimes), median(floorTimes)};
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// For example, 12300 nanoseconds gives "12.30 us".
std::string microseconds(double nanoseconds) { return fixed(nanoseconds / 1000.0, 2) + " us"; }

void printTable(const std::vector<Row>& rows) {
    const Row header{"operation", "add-in median", "floor median", "ratio", "growth 1->1000", "target"};
    std::vector<Row> all{header};
    all.insert(all.end(), rows.begin(), rows.end());
    size_t width[6] = {0, 0, 0, 0, 0, 0};
    auto cells = [](const Row& row) {
        return std::vector<std::string>{row.operation, row.addin,  row.floor,
                                        row.ratio,     row.growth, row.target};
    };
    for (const Row& row : all) {
        const auto texts = cells(row);
        // An empty cell counts as width 1, because it prints as "-".
        for (size_t k = 0; k < 6; ++k) width[k] = std::max(width[k], texts[k].empty() ? 1 : texts[k].size());
    }
    auto line = [&](const std::vector<std::string>& texts) {
        std::printf("|");
        for (size_t k = 0; k < 6; ++k)
            std::printf(" %-*s |", static_cast<int>(width[k]), texts[k].empty() ? "-" : texts[k].c_str());
        std::printf("\n");
    };
    line(cells(header));
    std::printf("|");
    // Each dash run is two wider than its column, to match the spaces around each cell's text.
    for (size_t k = 0; k < 6; ++k) std::printf("%s|", std::string(width[k] + 2, '-').c_str());
    std::printf("\n");
    for (const Row& row : rows) line(cells(row));
    std::fflush(stdout);
}

}  // namespace bench
