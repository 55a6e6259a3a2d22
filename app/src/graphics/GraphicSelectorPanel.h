#pragma once
// The configure tab's Image Selectors page: the setup's graphic selector
// channels on the left, the editor of the selected one beside them. The
// list's add button makes a new selector ("Selector 1", ...).

#include <memory>

#include "panels/AppPanel.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/settings/SettingsProperty.h"

class GraphicSelectorEditor;

namespace channels {
class ChannelListPanel;
}

namespace zarn::gui::wx {
class SplitterLayout;
}

namespace vantic::graphics {

class GraphicSelectorPanel : public panels::AppPanel {
public:
    // The channel filter of graphic selectors.
    static constexpr uint32_t kSelectorChannels = 0x4000;
    // The kind the add button makes.
    static constexpr int kSelectorKind = 10;

    explicit GraphicSelectorPanel(wxWindow* parent);
    ~GraphicSelectorPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    // True when the list holds the item's selector and now shows it selected.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;
    bool showItem(const zarn::RCPtr<SetupItem>& item) { return navigateTo(item); }
    void onSelectionChanged(const zarn::ModelSelection& selection);

    channels::ChannelListPanel* channelList() const noexcept { return list_; }
    GraphicSelectorEditor* editor() const noexcept { return editor_; }
    zarn::gui::wx::SplitterLayout* mainSplitter() const noexcept { return mainSplitter_; }
    zarn::gui::wx::SplitterLayout* editorSplitter() const noexcept { return editorSplitter_; }

private:
    zarn::SettingsPropertyList layoutSettings();

    zarn::gui::wx::SplitterLayout* mainSplitter_ = nullptr;
    zarn::gui::wx::SplitterLayout* editorSplitter_ = nullptr;
    channels::ChannelListPanel* list_ = nullptr;
    GraphicSelectorEditor* editor_ = nullptr;
    wxWindow* empty_ = nullptr;
};

} // namespace vantic::graphics
