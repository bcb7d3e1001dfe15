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
        // The answer does not matter: an id the host no longer knows is gone too.
        for (const auto& id : ids) app->unregisterCustomEvent(id);
        ids.clear();
    } catch (...) {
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
    static LeftoverCustomEvents list;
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
