#pragma once
// The Design page: the gauge tree at the left, the lock bar and the gauge
// palette above the screen editor in the middle, the property form at the
// right. It draws nothing itself; it routes the frame's commands, the
// chosen page, the palette's kind and the layout lock between its views.

#include <cstdint>
#include <memory>

#include "panels/AppPanel.h"
#include "zarn/settings/SettingsProperty.h"

class GaugeListPanel;
class GaugeTreePanel;
class ScreenListPopup;
class SetupModel;

namespace zarn::gui::wx {
class Action;
class PropertyForm;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace vantic::design {

class LayoutLockedWarning;
class ScreenEditor;
class ScreenPageView;

class ScreensTabPanel : public panels::AppPanel {
public:
    // The lock action defaults to the main frame's "actions/lockLayout".
    explicit ScreensTabPanel(wxWindow* parent, zarn::gui::wx::Action* lockAction = nullptr);
    ~ScreensTabPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void screenSelect() override;
    bool canScreenClear() override { return true; }
    bool canScreenImport() override { return true; }
    bool canScreenExport() override { return true; }
    // Not offered by the stand-in canvas yet.
    bool canCut() override { return false; }
    bool canCopy() override { return false; }
    bool canPaste() override { return false; }
    bool canGroup() override { return false; }
    bool canUngroup() override { return false; }
    bool canRaise() override { return false; }
    bool canLower() override { return false; }
    bool canRaiseToTop() override { return false; }
    bool canLowerToBottom() override { return false; }
    bool canScreenDuplicate() override { return false; }

    void showPage(uint16_t pageId);
    // The screen picker, made on first use and kept.
    ScreenListPopup& ensureScreenListPopup();
    // Adds a gauge of the kind at the middle of the page, as one undo step.
    void addGaugeOfKind(uint16_t kind);
    void onLayoutLockChanged();
    void layoutStrip();
    // The kind to place on the next click on the page (0 for none).
    uint16_t placingGaugeKind() const noexcept { return placingKind_; }

    zarn::SettingsPropertyList settingsProperties();

    ScreenEditor* editor() const noexcept { return editor_; }
    ScreenPageView* screenPanel() const;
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

    zarn::gui::wx::SplitterLayout* splitterLeft_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitterMain_ = nullptr;
    ScreenEditor* editor_ = nullptr;
    zarn::gui::wx::PropertyForm* propertyForm_ = nullptr;
    LayoutLockedWarning* layoutWarning_ = nullptr;
    GaugeListPanel* gaugeList_ = nullptr;
    GaugeTreePanel* gaugeTree_ = nullptr;
    std::unique_ptr<ScreenListPopup> screenListPopup_;
    wxWindow* strip_ = nullptr;
    zarn::gui::wx::Action* lockAction_ = nullptr;
    uint16_t placingKind_ = 0;
};

} // namespace vantic::design
