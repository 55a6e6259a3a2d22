#pragma once
// The Design page: the gauge tree at the left, the lock bar and the gauge
// palette above the screen editor in the middle, the property form at the
// right. It draws nothing itself; it routes the frame's commands, the
// chosen page, the palette's kind and the layout lock between its views.

#include <cstdint>
#include <memory>
#include <vector>

#include "panels/AppPanel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/settings/SettingsProperty.h"

class Gauge;
class wxBoxSizer;
class ScreenListPopup;
class SetupModel;

namespace zarn::gui::wx {
class Action;
class PropertyForm;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace vantic::design {

class CanvasSelection;
class GaugeListPanel;
class GaugeTreePanel;
class LayoutLockedWarning;
class ScreenEditor;
class ScreenPanel;

class ScreensTabPanel : public panels::AppPanel {
public:
    // The lock action defaults to the main frame's "actions/lockLayout".
    explicit ScreensTabPanel(wxWindow* parent, zarn::gui::wx::Action* lockAction = nullptr);
    ~ScreensTabPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;

    // The frame's commands go to the canvas, whichever child has the focus; the
    // gauge tree answers them itself while it has it.
    void selectAll() override;
    // With the focus in the property form: the focus goes back to the editor.
    void selectNone() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool deleteSelection() override;
    void group() override;
    void ungroup() override;
    void raise() override;
    void lower() override;
    void raiseToTop() override;
    void lowerToBottom() override;
    void selectPrevious() override;
    void selectNext() override;
    void screenClear() override;
    void screenDuplicate() override;
    void screenImport() override;
    void screenExport() override;
    void screenSelect() override;
    void screenEnable() override;
    bool canCut() override;
    bool canCopy() override;
    bool canPaste() override;
    bool canDelete() override;
    bool canSelectAll() override;
    bool canSelectNone() override;
    bool canGroup() override;
    bool canUngroup() override;
    bool canRaise() override;
    bool canLower() override;
    bool canRaiseToTop() override;
    bool canLowerToBottom() override;
    bool canSelectPreviousNext() override;
    bool canScreenClear() override { return true; }
    // Duplicate, import and export need the screen library: off until it is there.
    bool canScreenDuplicate() override;
    bool canScreenImport() override;
    bool canScreenExport() override;
    bool canScreenEnable() override;
    // A gauge or a screen page of the setup: its page shown, a gauge selected.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;
    // The keyboard focus is in the property form or below it.
    bool focusInPropertyForm() const;
    // The canvas is the page's work area: showing the page puts the keyboard
    // there, not on whichever field of the page held it last.
    void SetFocus() override;

    void showPage(uint16_t pageId);
    // The screen picker: the one alive, else a new one (a closed one is gone).
    ScreenListPopup& ensureScreenListPopup();
    // Adds a gauge of the kind at the middle of the page, as one undo step.
    void addGaugeOfKind(uint16_t kind);
    void onLayoutLockChanged();
    void layoutStrip();
    // The kind to place on the next click on the page (0 for none).
    uint16_t placingGaugeKind() const noexcept { return placingKind_; }

    zarn::SettingsPropertyList settingsProperties();

    ScreenEditor* editor() const noexcept { return editor_; }
    ScreenPanel* screenPanel() const;
    LayoutLockedWarning* layoutWarning() const noexcept { return layoutWarning_; }
    GaugeListPanel* gaugeList() const noexcept { return gaugeList_; }
    GaugeTreePanel* gaugeTree() const noexcept { return gaugeTree_; }
    zarn::gui::wx::PropertyForm* propertyForm() const noexcept { return propertyForm_; }
    zarn::gui::wx::SplitterLayout& splitterLeft() const noexcept { return *splitterLeft_; }
    zarn::gui::wx::SplitterLayout& splitterMain() const noexcept { return *splitterMain_; }
    ScreenListPopup* screenListPopup() const noexcept { return screenListPopup_.get(); }
    wxWindow* strip() const noexcept { return strip_; }

private:
    void updatePlacingGaugeKind();
    bool isLocked() const;
    // The form of other gauges (or of the page) starts at its top.
    void onCanvasSelectionChanged(const CanvasSelection& selection);
    void keepFormWidth();

    zarn::gui::wx::SplitterLayout* splitterLeft_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitterMain_ = nullptr;
    ScreenEditor* editor_ = nullptr;
    // Holds the form in its splitter pane; its minimum is the widest form shown.
    wxBoxSizer* formPane_ = nullptr;
    int keptFormWidth_ = 0;
    zarn::gui::wx::PropertyForm* propertyForm_ = nullptr;
    LayoutLockedWarning* layoutWarning_ = nullptr;
    GaugeListPanel* gaugeList_ = nullptr;
    GaugeTreePanel* gaugeTree_ = nullptr;
    zarn::GuardedPtr<ScreenListPopup> screenListPopup_;
    wxWindow* strip_ = nullptr;
    zarn::gui::wx::Action* lockAction_ = nullptr;
    uint16_t placingKind_ = 0;
    // What the form showed last; compared, never followed.
    std::vector<const Gauge*> formShownFor_;
};

} // namespace vantic::design
