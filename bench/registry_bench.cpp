#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_environment.h"
#include "hostsim/control.h"
#include "zova/core/exmi_impl.h"

namespace {

// Document, workspace and activation events scan a whole document again and
// again; each setup costs one machine file written, parsed and deleted.
void BM_EnsureInstancesPerDocument(benchmark::State& state) {
    bench::sandbox();
    auto& host = hostsim::Host::instance();
    host.reset();
    host.createDocument("Bench");
    for (int i = 0; i < state.range(0); ++i) {
        hostsim::MachineSpec machine;
        machine.id = "bench-" + std::to_string(i);
        machine.vendor = "Bench";
        machine.technology = i % 2 ? "PLX" : "FDM";
        host.addSetup("Bench", "Setup " + std::to_string(i), machine);
    }
    ZOVA::EXMIimpl impl("Bench", {bench::printerFamily()});
    auto document = ZOVA::getActiveDocument();
    ZOVA::EnsureUniqueZOVAAttribute(document, {}, false);
    for (auto _ : state) impl.ensureExtensibleMachineInstances(document);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    impl.destroyExtensibleMachineInstances(document, nullptr);
    host.reset();
}
BENCHMARK(BM_EnsureInstancesPerDocument)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
