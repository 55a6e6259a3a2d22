#pragma once
// The page of a freeze channel (conversion type 23), which holds its input
// between a start and a stop event: the two trigger rows, and a note that
// the same events can be edited on the Events page, with a link there.

#include <channels/events/TriggerSelectorUI.h>
#include <channels/pages/ChannelEditorPage.h>

#include <array>
#include <cstdint>
#include <functional>

namespace zarn::gui::wx {
class Hyperlink;
class LabelDivider;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageFreeze final : public ChannelEditorPage {
public:
    static constexpr uint8_t kStartEffect = 0;
    static constexpr uint8_t kStopEffect = 1;

    // The program shows its Events page with it; without one the link does nothing.
    static void setEventsPageOpener(std::function<void()> opener);
    // Runs the opener, when there is one; every page that links to the Events page uses it.
    static void openEventsPage();

    explicit ChannelEditorPageFreeze(wxWindow* parent);
    ~ChannelEditorPageFreeze() override;

    // A live channel becomes a freeze channel first.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // Bound: the triggers shown and the page enabled; unbound: both rows
    // empty, the triggers heading hidden and the page disabled.
    void update() override;

    zarn::gui::wx::Hyperlink* eventsLink() const noexcept { return link_; }
    zarn::gui::wx::LabelDivider* triggersHeading() const noexcept { return triggersHeading_; }
    TriggerSelectorUI& startSelector() noexcept { return start_; }
    TriggerSelectorUI& stopSelector() noexcept { return stop_; }

private:
    zarn::gui::wx::Hyperlink* link_ = nullptr;
    zarn::gui::wx::LabelDivider* triggersHeading_ = nullptr;
    TriggerSelectorUI start_;
    TriggerSelectorUI stop_;
    std::array<TriggerSelectorUI*, 2> selectors_{&start_, &stop_};
};

} // namespace channels
