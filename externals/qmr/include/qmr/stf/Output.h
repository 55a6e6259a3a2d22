#pragma once
// qmr::stf::Output: a logged channel of an stf file. It takes its samples
// from its parent (a source, a time source or another output), through the
// parent's data source, which it keeps once found.

#include <memory>

#include "qmr/stf/Channel.h"

namespace qmr::stf {

class Output final : public Channel {
public:
    explicit Output(LogChannelInfo::Ptr definition) : Channel(std::move(definition)) {}

    const Output* asOutput() const noexcept override { return this; }
    // The kept source, else the parent's (then kept); null without parent.
    const Source* dataSource() const override;
    // By the definition's bookmark.
    OP5_ITEM item(OP5_SESSION session) const override { return channelItemAt(session, definition_->itemBookmark); }

    const std::shared_ptr<Channel>& parent() const noexcept { return parent_; }
    // Forgets the kept source; the next dataSource finds it again.
    void setParent(std::shared_ptr<Channel> parent);
    void forgetDataSource() noexcept { resolved_ = nullptr; }
    // Whether following the parents from this output comes back to other.
    bool readsFrom(const Channel& other) const;

private:
    std::shared_ptr<Channel> parent_;
    mutable const Source* resolved_ = nullptr;
};

} // namespace qmr::stf
