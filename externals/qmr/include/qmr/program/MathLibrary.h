#pragma once
// qmr::MathLibrary: a named collection of maths channel definitions that
// travels with a log file, in the order they were added.

#include <cstddef>
#include <vector>

#include "qmr/channels/LogChannelInfo.h"
#include "zarn/base/String.h"

namespace qmr {

class MathLibrary {
public:
    MathLibrary();
    virtual ~MathLibrary();

    // Adds the definition unless that very definition is already there;
    // true when added.
    bool addChannelInfo(LogChannelInfo::Ptr definition);
    size_t channelCount() const noexcept { return channels_.size(); }
    // The caller passes a valid index.
    LogChannelInfo::Ptr channelAt(size_t index) const { return channels_.at(index); }

    zarn::String name;

private:
    std::vector<LogChannelInfo::Ptr> channels_;
};

} // namespace qmr
