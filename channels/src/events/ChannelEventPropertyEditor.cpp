/*
 * Hosts an event selector for one channel and keeps it current by listening to the channel's setup
 * node. Each node event refreshes the selector at once and also schedules one deferred refresh for
 * the whole burst. The registered factory takes event code, channel and caption from the property.
 */
#include <channels/events/ChannelEventPropertyEditor.h>

#include <channels/events/ChannelEventProperty.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/property/PropertyEditorRegistry.h"

namespace channels {

ChannelEventPropertyEditor::ChannelEventPropertyEditor(wxWindow* parent, uint8_t eventCode,
                                                       const zarn::GuardedPtr<Channel>& channel,
                                                       const zarn::String& caption)
    : Panel(parent), channel_(channel)
{
    SetSizer(selector_.create(this, eventCode, nullptr, caption), true);
    selector_.setTrigger(channel_);
    // The node is held for the panel's lifetime, so the destructor can unregister from the same
    // node even if the channel has gone by then.
    if (Channel* live = channel_.get())
        if (zarn::RCPtr<SetupItem> item = live->item())
            node_ = zarn::RCPtr<SetupNode>(item.get());
    if (node_)
        node_->addListener(this);
}

ChannelEventPropertyEditor::~ChannelEventPropertyEditor()
{
    if (node_)
        node_->removeListener(this);
}

void ChannelEventPropertyEditor::onSetupNodeEvent(const SetupNodeEvent&)
{
    selector_.setTrigger(channel_);
    // One queued refresh covers the burst: five events in a row give five direct updates but a
    // single deferred one.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // Once the burst is over, whatever its later events completed shows too.
    const zarn::GuardedPtr<ChannelEventPropertyEditor> self(this);
    // The panel may be destroyed before the queued call runs, so the lambda holds a guarded
    // pointer and tests it.
    CallAfter([self] {
        ChannelEventPropertyEditor* editor = self.get();
        if (!editor)
            return;
        editor->refreshPending_ = false;
        if (editor->channel_)
            editor->selector_.setTrigger(editor->channel_);
    });
}

namespace {

wxWindow* buildEditor(zarn::Model*, zarn::Property& property, wxWindow* parent, long)
{
    // The cast is unchecked and relies on the registration below, which ties this function to that
    // property type.
    auto& typed = static_cast<ChannelEventPropertyBase&>(property);
    return new ChannelEventPropertyEditor(parent, static_cast<uint8_t>(typed.policy().eventWord), typed.value(),
                                          typed.label());
}

} // namespace

void registerChannelEventPropertyEditor()
{
    zarn::registerPropertyEditor(typeid(ChannelEventPropertyBase), &buildEditor);
}

} // namespace channels
