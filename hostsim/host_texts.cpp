/*
 * Hands out host texts as new[] copies of the string with its terminating NUL and counts each one;
 * deallocateArray is the matching free, ignores null and lowers the count, so liveHostTextCount
 * shows the texts not yet freed.
 */
#include "hostsim/host_texts.h"

#include <atomic>
#include <cstring>

#include "host/base.h"

namespace hostsim {
namespace {
std::atomic<long> liveTexts{0};
}

char* makeHostText(const std::string& text) {
    char* array = new char[text.size() + 1];
    std::memcpy(array, text.c_str(), text.size() + 1);
    ++liveTexts;
    return array;
}

char* makeHostText(const std::optional<std::string>& text) {
    return text ? makeHostText(*text) : nullptr;
}

long liveHostTextCount() { return liveTexts.load(); }

}  // namespace hostsim

namespace velmora::core {

void deallocateArray(char* array) noexcept {
    if (!array) return;
    --hostsim::liveTexts;
    delete[] array;
}

}  // namespace velmora::core
