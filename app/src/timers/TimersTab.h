#pragma once
// The configure tab's Timers page: the setup's timer channels on the left,
// the editor of the selected one on the right. The list's add button makes a
// performance timer where the display has them, else a stopwatch.

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/TimerModelProxy.h>

#include <memory>

#include "panels/AppPanel.h"

namespace channels {
class TimerEditor;
}

namespace zarn::gui::wx {
class SplitterLayout;
}

namespace vantic::timers {

class TimersTab : public panels::AppPanel {
public:
    // The channel filter of timer channels.
    static constexpr uint32_t kTimerChannels = 0x80000;
    // The kinds the add button makes.
    static constexpr int kPerformanceTimerKind = 14;
    static constexpr int kStopwatchKind = 13;

    explicit TimersTab(wxWindow* parent);
    ~TimersTab() override;

    // An empty handle unbinds the list.
    void setSetup(std::shared_ptr<Setup> setup) override;
    // True when the list holds the item's timer channel and now shows it selected.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    channels::ChannelListPanel* channelList() const noexcept { return list_; }
    channels::TimerEditor* editor() const noexcept { return editor_; }
    channels::TimerModelProxy& timerProxy() noexcept { return proxy_; }

private:
    void fitEditor();

    channels::TimerModelProxy proxy_;
    zarn::gui::wx::SplitterLayout* outerSplitter_ = nullptr;
    zarn::gui::wx::SplitterLayout* innerSplitter_ = nullptr;
    channels::ChannelListPanel* list_ = nullptr;
    channels::TimerEditor* editor_ = nullptr;
};

} // namespace vantic::timers
