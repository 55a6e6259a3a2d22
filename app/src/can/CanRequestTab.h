#pragma once
// The "CAN Request" page of the CAN tab: for the port chosen in the port
// panel, the fixed frames the display sends to ask other controllers for
// data, once at start-up, every n milliseconds or in answer to a frame. Add,
// Delete and "Clear Port" are one labelled undo step each, and so is the
// port's start-up transmit delay, which only applies while a request is sent
// at start-up. Store notifications only mark the page; it refreshes once per
// burst, at the next idle update.

#include <can/records/CanRequestItem.h>
#include <can/view/CanRequestModel.h>

#include <setup/document/SetupNodeEvent.h>

#include "can/CanPageSupport.h"
#include "panels/AppPanel.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/settings/SettingsProperty.h"

#include <memory>
#include <vector>

class SetupItem;
class SetupModel;
class wxUpdateUIEvent;

namespace can {
class CanPortPanel;
} // namespace can

namespace zarn::gui::wx {
class AbstractModelGrid;
class Button;
class CheckBox;
class Label;
class Panel;
class SplitterLayout;
class UIntEdit;
} // namespace zarn::gui::wx

namespace vantic::cantab {

class CanRequestTab : public panels::AppPanel, public SetupNodeListener {
public:
    explicit CanRequestTab(wxWindow* parent);
    ~CanRequestTab() override;

    // --- AppPanel ---
    void setSetup(std::shared_ptr<Setup> setup) override;
    // Requests are not shown from elsewhere: always false.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    // --- commands ---
    // A new request on the port with the current row's interval (100 ms
    // without one); it becomes the current row.
    void insertRequest();
    // The selected requests, one step.
    void deleteRequests();
    // Every request of the port, one step.
    void clearPort();
    // The delay edit's number as the port's start-up delay, one step.
    void writeTransmitDelay(uint16_t delay);

    // --- refresh ---
    // The deferred work of the idle update, also run at once by commands.
    void refresh();
    // Collects the port's requests; the rows stay when they are the same.
    void rebuildRows();
    // The port's delay into the edit; label and edit enabled only while a
    // request is sent at start-up.
    void refreshDelayControls();
    // Reads "app/hex_can_ids" into the box and the model.
    void applyHexSetting();
    int refreshCount() const noexcept { return changes_.count(); }

    // --- reading ---
    can::CanRequestItem currentRequest() const;
    std::vector<can::CanRequestItem> selectedRequests() const;
    zarn::SettingsPropertyList layoutSettings();

    can::CanPortPanel* portPanel() const noexcept { return portPanel_; }
    can::CanRequestModel& requestsModel() noexcept { return requests_; }
    zarn::gui::wx::GenericModelEditor& requestsEditor() noexcept { return editor_; }
    zarn::gui::wx::AbstractModelGrid* requestsGrid() const;
    zarn::gui::wx::CheckBox* hexBox() const noexcept { return hexBox_; }
    zarn::gui::wx::Button* clearButton() const noexcept { return clear_; }
    zarn::gui::wx::Button* addButton() const;
    zarn::gui::wx::Button* removeButton() const;
    zarn::gui::wx::Label* delayLabel() const noexcept { return delayLabel_; }
    zarn::gui::wx::UIntEdit* delayEdit() const noexcept { return delayEdit_; }

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void onUpdateUi(wxUpdateUIEvent& event);
    void onPortChanged();
    void onHexClicked();
    void bindHelpIds();
    void detach();
    std::shared_ptr<SetupModel> setupModel() const;

    bool updating_ = false;
    zarn::RCPtr<SetupItem> listened_;
    can::CanRequestModel requests_;
    zarn::gui::wx::GridCellRendererPtr renderer_;

    zarn::gui::wx::GenericModelEditor editor_;
    // After the editor it works on.
    CanPageRefresh changes_;
    zarn::gui::wx::SplitterLayout* splitter_ = nullptr;
    zarn::gui::wx::Panel* requestsPane_ = nullptr;
    zarn::gui::wx::Panel* gridPane_ = nullptr;
    zarn::gui::wx::Panel* rest_ = nullptr;
    can::CanPortPanel* portPanel_ = nullptr;
    zarn::gui::wx::CheckBox* hexBox_ = nullptr;
    zarn::gui::wx::Button* clear_ = nullptr;
    zarn::gui::wx::Label* delayLabel_ = nullptr;
    zarn::gui::wx::UIntEdit* delayEdit_ = nullptr;
};

} // namespace vantic::cantab
