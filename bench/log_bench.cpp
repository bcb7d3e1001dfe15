#include <benchmark/benchmark.h>

#include "bench/bench_environment.h"
#include "platform/environment.h"
#include "zova/util/log.h"

namespace {

// Every line opens, appends, flushes and closes the file, so the user can move
// or delete the log while the host runs; this measures what that costs.
void BM_LogLine(benchmark::State& state) {
    bench::sandbox();
    const std::string message(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) ZOVA::log(message, "Benchmark::logLine");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine)->Arg(16)->Arg(256);

// The log file does not exist when its folder is missing: the line is lost
// quickly and silently.
void BM_LogLineWithoutFolder(benchmark::State& state) {
    const auto appData = (bench::sandbox() / "AppData").string();
    platform::setEnvironment("APPDATA", (bench::sandbox() / "NoSuchFolder").string());
    for (auto _ : state) ZOVA::log("lost line", "Benchmark::logLine");
    platform::setEnvironment("APPDATA", appData);
}
BENCHMARK(BM_LogLineWithoutFolder);

}  // namespace
