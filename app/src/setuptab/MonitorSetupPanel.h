#pragma once
// The "Monitored Channels" page: the channels the display watches without
// showing them. Each entry is a gauge item of screen page 0 that refers to
// its channel (reference 66) and keeps the channel's name; an entry whose
// channel is gone stays listed under that name in braces, so that it can
// still be removed. Entries of hidden channels are the program's and are not
// listed.

#include <memory>

#include "setuptab/SetupPanel.h"
#include "zarn/base/GuardedObject.h"

class Channel;
class SetupGroup;

namespace channels {
class ChannelFilterModel;
class ChannelPicker;
class MonitorChannelModel;
} // namespace channels

namespace zarn::gui::wx {
class AbstractModelGrid;
class GenericModelEditor;
} // namespace zarn::gui::wx

namespace vantic::setuptab {

class MonitorSetupPanel : public SetupPanel {
public:
    explicit MonitorSetupPanel(wxWindow* parent);
    ~MonitorSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    // Add: the channel chooser, then the chosen channel as a new entry.
    void addFromChooser();
    // One step "Add monitor channel"; nothing without the page or for no
    // live channel. The list shows it at once with its row selected.
    bool addChannel(const zarn::GuardedPtr<Channel>& channel);
    // The entries of the selected rows, as one step "Remove monitor channel".
    bool removeSelected();

    // Whether the item is an entry of this page: a gauge that refers to a
    // channel through reference 66, found or not.
    static bool isMonitorEntry(SetupItem& item);

    channels::MonitorChannelModel& model() const noexcept { return *model_; }
    zarn::gui::wx::GenericModelEditor& editor() const noexcept;
    zarn::gui::wx::AbstractModelGrid* grid() const;
    channels::ChannelPicker* chooser() const noexcept { return chooser_; }
    const zarn::RCPtr<SetupGroup>& gaugeGroup() const noexcept { return group_; }

private:
    class ListEditor;

    // Whether the entry's channel is one the channel lists hide; such an
    // entry is not listed.
    bool watchesHiddenChannel(const zarn::RCPtr<SetupItem>& entry) const;

    std::unique_ptr<channels::MonitorChannelModel> model_;
    std::unique_ptr<ListEditor> editor_;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> channels_;
    // Hidden ones too: entries of the program's own channels are found.
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> allChannels_;
    channels::ChannelPicker* chooser_ = nullptr;
    zarn::RCPtr<SetupGroup> group_;
};

} // namespace vantic::setuptab
