#pragma once
// The Events page: the setup's screens ("All Screens" first), the actions of
// the display (its buttons by press kind, then the trigger channels) and the
// effects the selected action has on the selected screen, with Add, Remove,
// Up and Down. Each of those is one undo step; the lists follow the document,
// so undo and redo show at once.

#include <cstdint>
#include <memory>
#include <vector>

#include <channels/events/EventActionModel.h>
#include <channels/events/EventEffect.h>
#include <channels/events/EventEffectModel.h>
#include <channels/events/EventEffectSelectedModel.h>

#include "panels/AppPanel.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/settings/SettingsProperty.h"

class ScreenLibraryModel;

namespace zarn::gui::wx {
class CheckBox;
class ModelGridAuto;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace vantic::events {

class EventsTab : public panels::AppPanel {
public:
    explicit EventsTab(wxWindow* parent);
    ~EventsTab() override;

    void setSetup(std::shared_ptr<Setup> setup) override;

    // The handlers of the page's controls.
    void onScreenSelected();
    void onActionSelected();
    void onScreenActivated(const zarn::ModelIndex& index);
    void onShowScreensToggled();
    void onAddEffect();
    void onRemoveEffects();
    void onMoveEffects(int step);
    // What Add does once effects are chosen: one step "Add event effect".
    // A failure takes back what it wrote and reaches the user as a message.
    void addEffects(const std::vector<channels::EventEffect>& effects);

    // Rows of the screens list: "All Screens" never hides; with the filter on
    // (the box unchecked) pages holding nothing but their default text do.
    bool isScreenHidden(int row) const;
    zarn::SettingsPropertyList persistedSettings();

    // The page a double click asks to open in the screens' editor.
    zarn::Signal<uint16_t> pageOpenRequested;

    zarn::gui::wx::ModelGridAuto* screensGrid() const noexcept { return screensGrid_; }
    zarn::gui::wx::ModelGridAuto* actionsGrid() const noexcept { return actionsGrid_; }
    zarn::gui::wx::GenericModelEditor& effectsEditor() noexcept { return effectsEditor_; }
    zarn::gui::wx::CheckBox* showUnusedBox() const noexcept { return showUnused_; }
    ScreenLibraryModel* screens() const noexcept { return screens_.get(); }
    zarn::ModelProxyHide& screensProxy() noexcept { return screensProxy_; }
    channels::EventActionModel& actionModel() noexcept { return actions_; }
    channels::EventEffectModel& effectModel() noexcept { return effects_; }
    channels::EventEffectSelectedModel& selectedModel() noexcept { return selected_; }

private:
    void setHelpIds();
    void runStep(const char16_t* label, const std::function<void()>& edit);

    zarn::gui::wx::GenericModelEditor effectsEditor_;
    zarn::ModelProxyHide screensProxy_;
    std::unique_ptr<ScreenLibraryModel> screens_;
    zarn::gui::wx::SplitterLayout* actionsSplitter_ = nullptr;
    zarn::gui::wx::SplitterLayout* effectsSplitter_ = nullptr;
    zarn::gui::wx::SplitterLayout* mainSplitter_ = nullptr;
    zarn::gui::wx::ModelGridAuto* screensGrid_ = nullptr;
    zarn::gui::wx::CheckBox* showUnused_ = nullptr;
    zarn::gui::wx::ModelGridAuto* actionsGrid_ = nullptr;
    // The setup's page set and page names, which the open-screen texts show.
    zarn::SignalConnection pagesChanged_;
    zarn::SignalConnection pageChanged_;
    channels::EventActionModel actions_;
    channels::EventEffectModel effects_;
    channels::EventEffectSelectedModel selected_{effects_};
};

} // namespace vantic::events
