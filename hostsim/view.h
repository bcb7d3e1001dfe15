// The counted objects the simulated host hands out. Each view implements one
// host interface over a piece of the host's model; it lives while the caller
// holds a count and deletes itself when the last count goes. Counting is safe
// on any thread.
#pragma once

#include <atomic>
#include <cstring>

#include "host/base.h"

namespace hostsim {

template <class Interface>
class View : public Interface {
public:
    void addReference() noexcept override { refs_.fetch_add(1, std::memory_order_relaxed); }
    void releaseReference() noexcept override {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

protected:
    View() = default;
    virtual ~View() = default;

    // The object as the first of `Types` whose classType() is `classType`.
    template <class... Types, class Self>
    static void* match(Self* self, const char* classType) noexcept {
        void* found = nullptr;
        if (!classType) return nullptr;
        ((found = found ? found
                        : (std::strcmp(classType, Types::classType()) == 0 ? static_cast<void*>(static_cast<Types*>(self))
                                                                            : nullptr)),
         ...);
        return found;
    }

private:
    std::atomic<int> refs_{0};
};

// A new view, handed out with one count held by the result.
template <class Interface, class V, class... Args>
velmora::core::Ptr<Interface> makeView(Args&&... args) {
    return velmora::core::Ptr<Interface>(new V(std::forward<Args>(args)...));
}

}  // namespace hostsim
