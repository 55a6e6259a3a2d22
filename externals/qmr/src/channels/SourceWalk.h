#pragma once
// Steps down a definition's source chain and remembers where it has been, so
// that a chain closing on itself, at any depth, is noticed instead of walked
// for ever.

#include <vector>

#include "qmr/channels/LogChannelInfo.h"

namespace qmr::detail {

// zarn::InternalException "Cyclic channel source graph detected.".
[[noreturn]] void throwCyclicSourceGraph();

class SourceWalk {
public:
    explicit SourceWalk(const LogChannelInfo& start) : start_(&start) {}

    // The source of current, empty at the chain's end. A source met before
    // throws; the start itself is handed back when backToStart allows it.
    LogChannelInfo::Ptr next(const LogChannelInfo& current, bool backToStart = false)
    {
        LogChannelInfo::Ptr source = current.source();
        if (!source)
            return source;
        if (source.get() == start_) {
            if (!backToStart)
                throwCyclicSourceGraph();
            return source;
        }
        for (const LogChannelInfo::Ptr& seen : held_) {
            if (seen == source)
                throwCyclicSourceGraph();
        }
        // Held, so that no address seen can come back as another definition.
        held_.push_back(source);
        return source;
    }

private:
    const LogChannelInfo* start_;
    std::vector<LogChannelInfo::Ptr> held_;
};

} // namespace qmr::detail
