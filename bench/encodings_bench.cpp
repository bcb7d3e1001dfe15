/*
 * Runs Google Benchmark timings of the framework's encoding helpers: random UUIDs, SHA-256,
 * Base64, a UTF-8 to UTF-16 round trip and URL encoding. Each result goes through DoNotOptimize so
 * the call can't be dropped, and the byte-based cases report throughput.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zova/core/document_identity.h"
#include "zova/util/encodings.h"
#include "zova/util/utf.h"

namespace {

void BM_RandomUUID(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ZOVA::randomUUID());
}
// Runs once on one thread and once on two, which shows whether UUID generation slows down when
// threads share it.
BENCHMARK(BM_RandomUUID)->Threads(1)->Threads(2);

void BM_SHA256FromString(benchmark::State& state) {
    // range(0) is the input length, 64 bytes or 1 MiB (1 << 20), all 'a'.
    const std::string text(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state) benchmark::DoNotOptimize(ZOVA::calculateSHA256FromString(text));
    // Bytes processed is iterations times input length, so the report shows a rate in bytes per
    // second.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SHA256FromString)->Arg(64)->Arg(1 << 20);

void BM_Base64(benchmark::State& state) {
    const std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0xA5);
    for (auto _ : state) benchmark::DoNotOptimize(ZOVA::encodeBufferBase64(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64)->Arg(1 << 16);

void BM_UTF8RoundTrip(benchmark::State& state) {
    std::string text;
    // Each 16-byte piece holds a 2-byte and a 4-byte UTF-8 sequence, so the surrogate-pair path is
    // timed as well; 1024 pieces make 16384 bytes.
    for (int i = 0; i < 1024; ++i) text += "Schl\xC3\xBC" "ssel \xF0\x9F\x96\xA8 ";
    for (auto _ : state) benchmark::DoNotOptimize(ZOVA::UTF16ToUTF8(ZOVA::UTF8ToUTF16(text)));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UTF8RoundTrip);

void BM_URLEncode(benchmark::State& state) {
    const std::string text(4096, '/');
    for (auto _ : state) benchmark::DoNotOptimize(ZOVA::urlEncodeString(text));
}
BENCHMARK(BM_URLEncode);

}  // namespace
