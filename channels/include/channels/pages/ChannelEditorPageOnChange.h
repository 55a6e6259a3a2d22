#pragma once
// "On Change": the page of an on-change channel. It edits the revert
// timeout and the initial delay after power-on, both kept in three places at
// once (the channel item, its sensor and the OnChangeRevert companion's
// sensor) and written there in one step, and it embeds the editor of the
// channel's inputs. Showing a channel writes the defaults it lacks.

#include <channels/pages/ChannelEditorPage.h>
#include <channels/pages/ChannelInputSourcesEditor.h>

#include "zarn/base/RCPtr.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zarn::gui::wx {
class DoubleEdit;
} // namespace zarn::gui::wx

namespace channels {

class PageSplitterLayouts;

class ChannelEditorPageOnChange : public ChannelEditorPage {
public:
    static constexpr uint16_t kDefaultRevertTimeoutMs = 3000;
    static constexpr uint16_t kDefaultInitialDelayMs = 2000;

    explicit ChannelEditorPageOnChange(wxWindow* parent);
    ~ChannelEditorPageOnChange() override;

    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    void update() override;

    // The edit's seconds as the milliseconds stored: clamped to 0..65535,
    // truncated toward zero.
    static uint16_t millisecondsOf(double seconds);

    zarn::gui::wx::DoubleEdit* revertTimeoutEdit() const noexcept { return revertTimeout_; }
    zarn::gui::wx::DoubleEdit* initialDelayEdit() const noexcept { return initialDelay_; }
    ChannelInputSourcesEditor& inputsEditor() noexcept { return inputs_; }

private:
    // The channel item, its sensor and the OnChangeRevert companion's
    // sensor; a missing one is null.
    std::array<zarn::RCPtr<SetupItem>, 3> targets() const;
    void writeDefaults();
    void onRevertTimeoutChanged(double seconds);
    void onInitialDelayChanged(double seconds);
    void writeTime(uint16_t vid, const char16_t* label, double seconds);

    ChannelInputSourcesEditor inputs_;
    zarn::gui::wx::DoubleEdit* revertTimeout_ = nullptr;
    zarn::gui::wx::DoubleEdit* initialDelay_ = nullptr;
    std::unique_ptr<PageSplitterLayouts> layouts_;
};

} // namespace channels
