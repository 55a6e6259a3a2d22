#pragma once
// The page of a filter channel (conversion type 5): the channel's filter and
// modifier chain in the filter list panel. The page keeps no channel of its
// own; the panel follows the chain.

#include <channels/pages/ChannelEditorPage.h>

class ChannelFilterListPanel;

namespace zarn::gui::wx {
class LabelDivider;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageFilter final : public ChannelEditorPage {
public:
    explicit ChannelEditorPageFilter(wxWindow* parent);
    ~ChannelEditorPageFilter() override;

    // A live channel of another conversion becomes a filter of the display's
    // default kind; the panel then shows the chain of its input 1.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // Drops a half-made cell edit; the panel follows the document itself.
    void update() override;

    ChannelFilterListPanel* panel() const noexcept { return panel_; }

private:
    zarn::gui::wx::LabelDivider* heading_ = nullptr;
    ChannelFilterListPanel* panel_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitterX_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitterY_ = nullptr;
};

} // namespace channels
