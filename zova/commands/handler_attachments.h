/// @file
/// ZOVA::HandlerAttachments: the host events one command handler is on. The
/// command handlers (zova/commands/command_handlers.h) hold one each; a
/// handler of your own for a host event may use it the same way.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "host/base.h"
#include "zova/core/refused_handlers.h"

namespace ZOVA {

/// The host events one handler is attached to, each with the host object the
/// event belongs to (for a command handler: a command definition or a created
/// command). Keeping the events themselves lets a handler take itself off them
/// when it goes, even when the host's application or UI can no longer be
/// reached to look them up again: the host must never call a handler that was
/// freed.
///
/// `Handler` is the handler base of the host event type `Event` (for example
/// velmora::core::CommandEventHandler and velmora::core::CommandEvent).
/// Owned by the handler it serves, which calls detachAll() when it goes; main
/// thread only.
template <class Handler, class Event>
class HandlerAttachments {
public:
    /// Adds `handler` to `event` of `owner` and remembers it. An event the
    /// handler is on already is remembered once. What the host's add() throws
    /// passes through, and nothing is remembered then.
    void attach(Handler* handler, const velmora::core::Ptr<Event>& event,
                const velmora::core::Ptr<velmora::core::Base>& owner) {
        if (event->add(handler)) entries.push_back({owner, event});
    }

    /// Removes `handler` from `event` of `owner` and forgets that attachment.
    /// A host that hands out a new view for the same object gives no pointer
    /// to match: then the only attachment left is the one meant. One the host
    /// refuses to let go of stays remembered (reported once as `name`), and
    /// the next detach or detachAll asks again.
    void detach(Handler* handler, const velmora::core::Ptr<Event>& event,
                const velmora::core::Ptr<velmora::core::Base>& owner,
                const char* name = "a command handler") {
        const bool removed = event->remove(handler);
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& entry) { return entry.owner.get() == owner.get(); });
        if (same == entries.end() && entries.size() == 1) same = entries.begin();
        if (same == entries.end()) return;
        // False also answers for a handler the host dropped with its object.
        if (removed || removeFromHost(same->event, handler)) {
            entries.erase(same);
        } else {
            refused(*same, name);
        }
    }

    /// Takes `handler` off every event it is still on; never throws. What the
    /// host refuses to let go of stays remembered (see detach).
    void detachAll(Handler* handler, const char* name = "a command handler") noexcept {
        for (auto entry = entries.begin(); entry != entries.end();) {
            if (removeFromHost(entry->event, handler)) {
                entry = entries.erase(entry);
            } else {
                refused(*entry, name);
                ++entry;
            }
        }
    }

    /// True when no attachment is remembered.
    bool empty() const noexcept { return entries.empty(); }

private:
    struct Entry {
        velmora::core::Ptr<velmora::core::Base> owner;
        velmora::core::Ptr<Event> event;
        // Whether the host refused to let go of it once already (reported).
        bool refused = false;
    };
    static void refused(Entry& entry, const char* name) noexcept {
        if (entry.refused) return;
        entry.refused = true;
        reportRefusedRemoval(name);
    }
    std::vector<Entry> entries;
};

}  // namespace ZOVA
