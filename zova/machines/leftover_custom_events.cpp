#include "zova/machines/leftover_custom_events.h"

#include <vector>

#include "host/host.h"

namespace ZOVA {
namespace {

namespace vc = velmora::core;

// Unregisters every event of `ids` and empties it; leaves it as it is while
// the application cannot be reached.
void unregisterAll(std::vector<std::string>& ids) noexcept {
    if (ids.empty()) return;
    try {
        vc::Ptr<vc::Application> app = vc::Application::get();
        if (!app) return;
        // The host answers false both when it refuses and when it no longer
        // knows the id; only a true answer is certain, so the others stay for
        // the next chance (one host call each, at a start, a stop or unload).
        std::vector<std::string> kept;
        for (const auto& id : ids)
            if (!app->unregisterCustomEvent(id)) kept.push_back(id);
        ids.swap(kept);
    } catch (...) {  // GCOVR_EXCL_BR_LINE: only memory exhaustion throws here
        // Still out of reach: kept for the next chance.
    }
}

// Each module that carries the framework has its own list; what is still on
// it when the module is unloaded gets a last try.
struct LeftoverCustomEvents {
    std::vector<std::string> ids;
    ~LeftoverCustomEvents() { unregisterAll(ids); }
};

LeftoverCustomEvents& leftovers() {
    static LeftoverCustomEvents list;  // GCOVR_EXCL_BR_LINE: its constructor cannot throw
    return list;
}

}  // namespace

void rememberLeftoverCustomEvent(const std::string& eventId) {
    auto& ids = leftovers().ids;
    for (const auto& id : ids)
        if (id == eventId) return;
    ids.push_back(eventId);
}

void unregisterLeftoverCustomEvents() noexcept { unregisterAll(leftovers().ids); }

}  // namespace ZOVA
