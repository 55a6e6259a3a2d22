#pragma once
// qmr::MathLibrary: a named, identified collection of maths channel
// definitions and maths functions that travels with a log file. It owns no
// compiled state; its owner serialises access.

#include <cstddef>
#include <vector>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/grammar/MathFunction.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

namespace qmr {

class MathLibrary {
public:
    // Empty, with a new identity.
    MathLibrary();
    virtual ~MathLibrary();

    // Adds the definition unless that very definition is already there;
    // true when added.
    bool addChannelInfo(LogChannelInfo::Ptr definition);
    size_t channelCount() const noexcept { return channels.size(); }
    // The caller passes a valid index.
    LogChannelInfo::Ptr channelAt(size_t index) const { return channels.at(index); }
    // A clone of every definition, appended in order.
    void cloneChannels(std::vector<LogChannelInfo::Ptr>& out) const;
    // By identity, not by contents.
    bool hasChannel(const LogChannelInfo::Ptr& definition) const;
    // Every entry that is that very definition; the others keep their order.
    void removeChannel(const LogChannelInfo::Ptr& definition);
    void clearChannels();
    // The name, the same definitions and copies of the functions; the
    // identity stays.
    void assign(const MathLibrary& other);
    // The name, clones of the other's definitions after this one's own, and
    // copies of the functions; the identity stays.
    void assignDeep(const MathLibrary& other);

    const zarn::Uuid& uuid() const noexcept { return uuid_; }

    zarn::String name;
    std::vector<LogChannelInfo::Ptr> channels;
    std::vector<MathFunction> functions;

private:
    zarn::Uuid uuid_;
};

} // namespace qmr
