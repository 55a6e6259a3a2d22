#pragma once
// The Setup tab: a list of the pages the display model offers at its left
// and, beside it, the page of the selected row. Each page is a setup panel,
// made once with the tab; rows whose page the display lacks are hidden.

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "panels/AppPanel.h"
#include "setuptab/SetupPanel.h"
#include "setuptab/SetupTabItem.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelProxyHide.h"

class Setup;
class SetupItem;
struct DisplayTypeInfo;

namespace zarn::gui::wx {
class ModelGridAuto;
class PageContainer;
} // namespace zarn::gui::wx

namespace vantic::setuptab {

class BrightnessInputSetupPanel;
class BrightnessSetupPanel;
class LEDSetupPanel;
class LapTimingSetupPanel;
class LowSideDriverSetupPanel;
class MonitorSetupPanel;
class NightModeSetupPanel;
class OdometerSetupPanel;
class PageSelectSetupPanel;
class SetupNameSetupPanel;

class SetupTab : public vantic::panels::AppPanel {
public:
    explicit SetupTab(wxWindow* parent);
    ~SetupTab() override;

    // Every panel gets the setup in registration order; one that fails is
    // shown empty and the others go on.
    void setSetup(std::shared_ptr<Setup> setup) override;

    // The Edit menu, forwarded to the page on show.
    virtual void selectAll();
    virtual void selectNone();
    virtual void cut();
    virtual void copy();
    virtual void paste();
    virtual bool deleteSelection();
    virtual bool canCut();
    virtual bool canCopy();
    virtual bool canPaste();
    virtual bool canDelete();
    virtual bool canSelectAll();
    virtual bool canSelectNone();
    // Selects the first offered page whose panel edits the item.
    virtual bool navigateTo(const zarn::RCPtr<SetupItem>& item);
    // The key of the selected row; empty when none is selected.
    virtual zarn::String currentPageKey();
    // Selects the row of the key; false without a setup, for an unknown key
    // and for a page the display does not offer.
    virtual bool showPageByKey(const zarn::String& key);

    // Whether a display of that kind offers the page of the key; a key
    // without a rule is offered.
    static bool isPageAvailable(const DisplayTypeInfo& info, std::u16string_view key);
    bool isRowAvailable(int row) const;
    bool isPageHidden(int row) const { return !isRowAvailable(row); }

    // The page container's page on show; null when none.
    SetupPanel* currentPanel() const;
    // Selects the panel's row when its page is offered; false otherwise.
    bool selectPanelPage(const SetupPanel* panel);
    // The first offered page in registration order; false when none is.
    bool selectFirstAvailablePage();

    const SetupTabModel& pageModel() const noexcept { return model_; }
    const std::vector<SetupPanel*>& panels() const noexcept { return panels_; }
    zarn::gui::wx::ModelGridAuto* pageList() const noexcept { return grid_; }
    zarn::gui::wx::PageContainer* pageContainer() const noexcept { return container_; }
    SetupNameSetupPanel* setupNamePanel() const noexcept { return setupNamePanel_; }
    NightModeSetupPanel* nightModePanel() const noexcept { return nightModePanel_; }
    LEDSetupPanel* ledPanel() const noexcept { return ledPanel_; }
    MonitorSetupPanel* monitorPanel() const noexcept { return monitorPanel_; }
    LowSideDriverSetupPanel* lowSideDriverPanel() const noexcept { return lowSideDriverPanel_; }
    OdometerSetupPanel* odometerPanel() const noexcept { return odometerPanel_; }
    LapTimingSetupPanel* lapTimingPanel() const noexcept { return lapTimingPanel_; }
    PageSelectSetupPanel* pageSelectPanel() const noexcept { return pageSelectPanel_; }
    BrightnessSetupPanel* brightnessPanel() const noexcept { return brightnessPanel_; }
    BrightnessInputSetupPanel* brightnessInputPanel() const noexcept { return brightnessInputPanel_; }

protected:
    // Puts the panel's row before `row` (-1 appends) and its page in the
    // container. Pages arrive in the table's order as they are written.
    void insertPage(SetupPanel* panel, int row, const char16_t* key, const char16_t* label, const char16_t* icon);

private:
    template <typename PageClass>
    void addPage(PageClass*& slot, const char16_t* key, const char16_t* label, const char16_t* icon);
    void registerPages();
    void setListMinimumWidth();
    void onPageSelected(const zarn::ModelSelection& selection);
    // The selected row of the page model; -1 when none.
    int selectedRow() const;
    int rowOfPanel(const SetupPanel* panel) const;
    // The operation on the page on show; nothing, or false, without one.
    template <typename Result>
    Result forwardToPanel(Result (SetupPanel::*operation)()) const
    {
        return setuptab::forwardToPanel(currentPanel(), operation);
    }

    std::weak_ptr<Setup> setup_;
    SetupTabModel model_;
    zarn::ModelProxyHide proxy_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::PageContainer* container_ = nullptr;
    SetupNameSetupPanel* setupNamePanel_ = nullptr;
    NightModeSetupPanel* nightModePanel_ = nullptr;
    LEDSetupPanel* ledPanel_ = nullptr;
    MonitorSetupPanel* monitorPanel_ = nullptr;
    LowSideDriverSetupPanel* lowSideDriverPanel_ = nullptr;
    OdometerSetupPanel* odometerPanel_ = nullptr;
    LapTimingSetupPanel* lapTimingPanel_ = nullptr;
    PageSelectSetupPanel* pageSelectPanel_ = nullptr;
    BrightnessSetupPanel* brightnessPanel_ = nullptr;
    BrightnessInputSetupPanel* brightnessInputPanel_ = nullptr;
    std::vector<SetupPanel*> panels_;
};

} // namespace vantic::setuptab
