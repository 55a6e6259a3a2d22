#pragma once
// What the Logic Channels and Notifications pages share: a channel list of
// one channel kind beside a logic editor, two splitters whose sashes are kept
// from one run to the next, the channel's sensor copied and pasted, and the
// setup's LED part handed to the editor.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <channels/lists/ChannelListPanel.h>

#include <setup/document/SetupParts.h>

#include "panels/AppPanel.h"
#include "zarn/base/String.h"
#include "zarn/settings/SettingsProperty.h"

namespace zarn::gui::wx {
class SplitterLayout;
}

namespace vantic::logictab {

class LogicEditor;

// How a page of the kind is made.
struct LogicListKind {
    // The panel's window name, also the start of its settings keys.
    const char16_t* name;
    // The list's channel filter.
    uint32_t filterFlags;
    // The channel kind the list's add button makes.
    int addKind;
    // Shown by the empty list.
    const char16_t* emptyText;
    // Headers of the list's narrow columns (none for null) and the share of
    // the list's width each gets: the list starts wide enough to show them whole.
    std::array<const char16_t*, 2> narrowHeaders{};
    float narrowShare = 0.0f;
};

class LogicListTab : public panels::AppPanel {
public:
    ~LogicListTab() override;

    // A setup whose LED part ledSetupOf refuses leaves the page without a
    // setup; the refusal goes on to the caller.
    void setSetup(std::shared_ptr<Setup> setup) override;
    // True when the list holds the item's channel and now shows it selected.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;
    // The edit commands copy and paste the edited channel's sensor.
    void copy() override;
    void paste() override;
    bool canCopy() override;
    bool canPaste() override;
    bool onCopySensor(bool checked, zarn::gui::wx::ActionEventArgs& args) override;
    bool onPasteSensor(bool checked, zarn::gui::wx::ActionEventArgs& args) override;

    channels::ChannelListPanel* channelList() const noexcept { return list_; }
    LogicEditor* logicEditor() const noexcept { return editor_; }
    zarn::gui::wx::SplitterLayout* mainSplitter() const noexcept { return mainSplitter_; }
    zarn::gui::wx::SplitterLayout* rightSplitter() const noexcept { return rightSplitter_; }
    // The LED part handed to the editor; null without one.
    setupparts::LEDSetup* ledSetup() const noexcept { return leds_; }

    zarn::String mainSplitterKey() const { return name_ + u"/splitter/main"; }
    zarn::String rightSplitterKey() const { return name_ + u"/splitter/right"; }

protected:
    // The proxy presents the list's rows; the derived page owns it and hands
    // it over with presentRows once made.
    LogicListTab(wxWindow* parent, const LogicListKind& kind);
    void presentRows(channels::ChannelListPanel::ViewProxy& proxy,
                     zarn::RCPtr<zarn::gui::wx::GridCellRenderer> renderer,
                     const std::vector<float>& proportions);
    // Gives the LED part to the editor (and whatever else shows it); null drops it.
    virtual void attachLeds(setupparts::LEDSetup* leds);
    // The setup's LED part; what to do without one is the page's to say.
    virtual setupparts::LEDSetup* ledSetupOf(Setup& setup) = 0;
    // Stores the sashes and lets go of the list, before the proxy the derived
    // page owns goes; the derived destructor calls it.
    void releaseList();

private:
    zarn::SettingsPropertyList settings();
    void onSelectionChanged();
    void fitEditor();
    void applyProportions();

    zarn::String name_;
    int addKind_;
    zarn::gui::wx::SplitterLayout* mainSplitter_ = nullptr;
    zarn::gui::wx::SplitterLayout* rightSplitter_ = nullptr;
    channels::ChannelListPanel* list_ = nullptr;
    LogicEditor* editor_ = nullptr;
    setupparts::LEDSetup* leds_ = nullptr;
    std::vector<float> proportions_;
};

} // namespace vantic::logictab
