#pragma once
// qmr::stf::Channel: what the channel objects of an stf file share: a
// definition the log data model and the maths language use, the source whose
// bytes the object reads, and the store item it mirrors.

#include <memory>

#include "opalite5/op5.h"
#include "qmr/channels/LogChannelInfo.h"

namespace qmr::stf {

class Output;
class Source;
class TimeSource;

class Channel {
public:
    explicit Channel(LogChannelInfo::Ptr definition) : definition_(std::move(definition)) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    virtual ~Channel() = default;

    const LogChannelInfo::Ptr& definition() const noexcept { return definition_; }

    virtual const Source* asSource() const noexcept { return nullptr; }
    virtual const Output* asOutput() const noexcept { return nullptr; }
    virtual const TimeSource* asTimeSource() const noexcept { return nullptr; }
    // The source whose bytes this object reads; null when it reads none.
    virtual const Source* dataSource() const = 0;
    // Null when the object has no item in the session.
    virtual OP5_ITEM item(OP5_SESSION session) const = 0;

protected:
    LogChannelInfo::Ptr definition_;
};

// The item of a bookmark; null for -1, a deleted or a detached item.
inline OP5_ITEM channelItemAt(OP5_SESSION session, int32_t bookmark)
{
    if (!session || bookmark < 0)
        return nullptr;
    OP5_ITEM item = OP5_getBookmark(session, bookmark);
    return item && !OP5_isItemDetached(item) ? item : nullptr;
}

} // namespace qmr::stf
