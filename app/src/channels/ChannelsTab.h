#pragma once
// The configure tab's Channels page: the channel list beside the channel
// editor. The list's model and selection drive the editor; the sash is kept
// from one run of the program to the next.

#include <memory>

#include <wx/scrolwin.h>

#include "panels/AppPanel.h"
#include "zarn/settings/SettingsProperty.h"

namespace zarn::gui::wx {
class Splitter;
}

namespace channels {
class ChannelEditor;
class ChannelListPanel;
} // namespace channels

namespace vantic::channeltab {

class ChannelsTab : public panels::AppPanel {
public:
    explicit ChannelsTab(wxWindow* parent);
    ~ChannelsTab() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    // True when the list holds the item's channel and now shows it selected.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;
    // The editor is told first, so that it hides with the tab.
    bool Show(bool show = true) override;
    // Edit > Copy and Paste carry the edited channel's conversion.
    void copy() override;
    void paste() override;
    bool canCopy() override;
    bool canPaste() override;

    channels::ChannelListPanel* channelList() const noexcept { return list_; }
    channels::ChannelEditor* channelEditor() const noexcept { return editor_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    // The editor's pane: it scrolls when the pane is smaller than the editor.
    wxScrolledWindow* editorScroller() const noexcept { return editorScroller_; }

    static constexpr const char16_t* kSplitterKey = u"ChannelsTab/splitter/main";

private:
    zarn::SettingsPropertyList settings();

    zarn::gui::wx::Splitter* splitter_ = nullptr;
    channels::ChannelListPanel* list_ = nullptr;
    wxScrolledWindow* editorScroller_ = nullptr;
    channels::ChannelEditor* editor_ = nullptr;
};

} // namespace vantic::channeltab
