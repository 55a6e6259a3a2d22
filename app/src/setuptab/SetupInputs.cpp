/*
 * Points inputs of setup items at channel items and keeps a listener registered on the store nodes
 * the pages depend on. Both watches tie one registration to one held node: finding the node adds
 * the listener, and release() takes it off before the pointer goes. Their destructors end in
 * release(), so the listener must outlive the watch.
 */
#include "setuptab/SetupInputs.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <opalite5/Identifiers.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

namespace vantic::setuptab {

void setSetupInput(SetupItem& item, uint16_t input, const zarn::RCPtr<SetupItem>& channel)
{
    if (channel) {
        if (item.getReference(input).get() == channel.get() && item.getReferenceVid(input) == VID_NAME)
            return;
        item.setReference(input, VID_NAME, channel);
        return;
    }
    if (input == kPageSelectInput) {
        // Compared while input 4 still has its reference, since removing that first would leave
        // nothing to compare with. If 4 and 1 refer to one item, both are cleared; if they differ,
        // input 1 stays.
        if (item.getReference(kPageSelectMirrorInput).get() == item.getReference(kPageSelectInput).get())
            item.removeReference(kPageSelectMirrorInput);
    }
    item.removeReference(input);
}

zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> inputChannels(SetupModel* setup, uint32_t mask)
{
    if (setup != nullptr)
        if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()))
            return unified->getFilterModel(mask);
    return {};
}

EventManagerWatch::~EventManagerWatch()
{
    release();
}

zarn::RCPtr<SetupItem> EventManagerWatch::item(SetupModel* setup)
{
    if (setup == nullptr)
        return nullptr;
    // The setup is not compared with the one the output came from, so call release() before moving
    // to another setup.
    if (item_ && item_->isValid())
        return item_;
    release();
    item_ = setup->findEventManagerOutput();
    if (item_)
        item_->addListener(&listener_);
    return item_;
}

void EventManagerWatch::release()
{
    if (item_)
        item_->removeListener(&listener_);
    item_.reset();
}

OutputGroupWatch::~OutputGroupWatch()
{
    release();
}

void OutputGroupWatch::follow(Setup* setup)
{
    release();
    if (setup == nullptr)
        return;
    if (const zarn::RCPtr<SetupItem> root = setup->rootItem())
        group_ = root->group(TID_OUTPUT, 1);
    if (group_)
        group_->addListener(&listener_);
}

void OutputGroupWatch::release()
{
    if (group_)
        group_->removeListener(&listener_);
    group_.reset();
}

} // namespace vantic::setuptab
