#include "zova/core/refused_handlers.h"

#include <vector>

#include "zova/util/log.h"

namespace ZOVA {
namespace {

// Each module that carries the framework has its own list; what the host
// still holds when the module is unloaded gets a last try. What it holds even
// then goes with the module: its code is unmapped with it, so keeping the
// objects could not make a later call from the host any safer.
struct RefusedHandlers {
    std::vector<std::unique_ptr<RefusedHandler>> kept;
    // Plain flag so that the check on every event costs one load.
    bool any = false;

    void retry() noexcept {
        if (!any) return;
        // A removal may deliver nothing, but a host may run code in it: walk
        // what is kept now and put back what stays.
        std::vector<std::unique_ptr<RefusedHandler>> now;
        now.swap(kept);
        std::vector<std::unique_ptr<RefusedHandler>> stay;
        for (auto& handler : now) {
            if (!handler->tryRemove()) stay.push_back(std::move(handler));
        }
        now.clear();
        for (auto& handler : kept) stay.push_back(std::move(handler));
        kept.swap(stay);
        any = !kept.empty();
    }

    ~RefusedHandlers() { retry(); }
};

RefusedHandlers& refused() {
    static RefusedHandlers list;  // GCOVR_EXCL_BR_LINE: no constructor here throws
    return list;
}

}  // namespace

RefusedHandler::~RefusedHandler() = default;

void reportRefusedRemoval(const std::string& handlerName) noexcept {
    try {
        log("Failed to remove " + handlerName + ": the host still holds it; it is kept and removed later",
            "ZOVA::removeHandler");
    } catch (...) {  // GCOVR_EXCL_LINE: only memory exhaustion throws here
    }
}

void keepRefusedHandler(std::unique_ptr<RefusedHandler> handler) noexcept {
    auto& list = refused();
    try {
        list.kept.push_back(std::move(handler));
        list.any = true;
    } catch (...) {  // GCOVR_EXCL_START: only memory exhaustion throws here
        // Out of memory: let go of it rather than free it.
        handler.release();
    }  // GCOVR_EXCL_STOP
}

void retryRefusedRemovals() noexcept { refused().retry(); }

std::size_t refusedHandlersKept() noexcept { return refused().kept.size(); }

}  // namespace ZOVA
