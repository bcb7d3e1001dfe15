// Host texts: the UTF-8 arrays the simulated host hands to callers. Every one
// is counted until the receiver frees it through velmora::core::deallocateArray,
// so a test can see that an add-in frees every text it got. Any thread.
#pragma once

#include <optional>
#include <string>

namespace hostsim {

// A new host text holding `text`; the receiver owns it.
char* makeHostText(const std::string& text);
// A host text, or null when the value is absent.
char* makeHostText(const std::optional<std::string>& text);
// Texts handed out and not yet freed.
long liveHostTextCount();

}  // namespace hostsim
