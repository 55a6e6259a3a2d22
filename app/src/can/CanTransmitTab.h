#pragma once
// The "CAN Transmit" page of the CAN tab: for the port chosen in the port
// panel, the messages the display sends on it, the selected message's
// signals and where they lie in its data bytes. Add, Remove and "Clear Port"
// work on messages, the signals grid's buttons on signals; each is one
// labelled undo step. Store notifications only mark the page; it refreshes
// once per burst, at the next idle update, and an edit that changed only
// values keeps the rows.

#include <can/dbc/Database.h>
#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/view/CanTransmitModel.h>
#include <can/view/CanTransmitSignalsModel.h>

#include <setup/document/SetupNodeEvent.h>

#include "can/CanPageSupport.h"
#include "panels/AppPanel.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/settings/SettingsProperty.h"

#include <functional>
#include <memory>
#include <vector>

class SetupItem;
class SetupModel;
class wxUpdateUIEvent;

namespace can {
class AddCanTransmitSignalDialog;
class CanMessageView;
class CanPortPanel;
} // namespace can

namespace zarn::gui::wx {
class AbstractModelGrid;
class Button;
class CheckBox;
class LabelDivider;
class Panel;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace vantic::cantab {

class CanTransmitTab : public panels::AppPanel, public SetupNodeListener {
public:
    explicit CanTransmitTab(wxWindow* parent);
    ~CanTransmitTab() override;

    // --- AppPanel ---
    void setSetup(std::shared_ptr<Setup> setup) override;
    // A transmit message or signal: its port, its message and its row are
    // shown; false for anything else or a row the page cannot show.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    // --- commands ---
    // A new message on the port, laid out like the current one.
    void insertMessage();
    // The selected messages that are not predefined, one step.
    void deleteMessages();
    // Every message of the port that is not predefined, one step.
    void clearPort();
    // Asks for the new signal's source, then inserts it after the selected one.
    void insertSignal();
    // The selected signals of a message that is not predefined, one step.
    void deleteSignals();
    // "Add GPSi": the position, orientation and date and time messages of
    // the display's GPS receiver on the port, one step; a name the port
    // already lists is reported and nothing is added. Nothing without the receiver.
    void onAddGpsi();
    // A message of that name and identifier at 2 Hz with 8 bytes.
    can::CanTransmitMsg createGpsiMessage(const zarn::String& name, zarn::CanId id);
    // The signal appended to the message with the channel of that name as
    // source; empty when the setup has no such channel. Units may be null.
    zarn::RCPtr<SetupItem> addGpsiSignal(can::CanTransmitMsg& message, const zarn::String& channelName,
                                         uint16_t type, uint16_t position, double multiplier, double offset,
                                         const char* units);
    // Whether one of the port's listed messages has exactly that name.
    bool hasMessageNamed(const zarn::String& name) const;
    // Shows the port's message and selects its row; false when not listed.
    bool selectMessage(const can::CanTransmitMsg& message);

    // Runs the add-signal dialog modally and answers its end id; the
    // default is ShowModal.
    using DialogRunner = std::function<int(can::AddCanTransmitSignalDialog& dialog)>;
    void setDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

    // --- refresh ---
    // The deferred work of the idle update, also run at once by commands.
    void refresh();
    // Collects the port's messages; the rows stay when they are the same.
    void rebuildMessageList();
    // The current message's signals, and the columns for the port's kind.
    void refreshSignals();
    // The layout frame of the current message into the view.
    void updateMessageLayout();
    // Reads "app/hex_can_ids" into the box and the identifier column.
    void applyHexSetting();
    // The layout database's only frame filled from the current message;
    // null without one.
    const sdb::frame* buildLayoutFrame();
    // How often the deferred work ran (refresh with something to do).
    int refreshCount() const noexcept { return changes_.count(); }

    // --- reading ---
    can::CanTransmitMsg currentMessage() const;
    std::vector<can::CanTransmitMsg> selectedMessages() const;
    std::vector<zarn::RCPtr<SetupItem>> selectedSignals() const;
    int currentSignalRow() const;
    const sdb::database& layoutDatabase() const noexcept { return *layoutDb_; }
    zarn::SettingsPropertyList layoutSettings();

    can::CanPortPanel* portPanel() const noexcept { return portPanel_; }
    can::CanTransmitModel& messagesModel() noexcept { return messages_; }
    can::CanTransmitSignalsModel& signalsModel() noexcept { return signals_; }
    zarn::gui::wx::GenericModelEditor& messagesEditor() noexcept { return messagesEditor_; }
    zarn::gui::wx::GenericModelEditor& signalsEditor() noexcept { return signalsEditor_; }
    zarn::gui::wx::AbstractModelGrid* messagesGrid() const;
    zarn::gui::wx::AbstractModelGrid* signalsGrid() const;
    can::CanMessageView* messageView() const noexcept { return messageView_; }
    zarn::gui::wx::CheckBox* hexBox() const noexcept { return hexBox_; }
    zarn::gui::wx::Button* clearButton() const noexcept { return clear_; }
    zarn::gui::wx::Button* gpsiButton() const noexcept { return gpsi_; }
    zarn::gui::wx::Button* addMessageButton() const;
    zarn::gui::wx::Button* removeMessageButton() const;
    zarn::gui::wx::Button* addSignalButton() const;
    zarn::gui::wx::Button* removeSignalButton() const;

private:
    void fitPanesToColumns();
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    static bool withinMessage(const SetupNodeEvent& event);
    void onUpdateUi(wxUpdateUIEvent& event);
    void buildPortSection(wxWindow* parent);
    void buildLayoutSection(wxWindow* parent);
    void buildSignalsSection(wxWindow* parent);
    void bindHelpIds();
    void detach();
    void resetLayoutDatabase();
    void applyColumnSetForPort();
    void onMessagesSelectionChanged();
    void onSignalsSelectionChanged();
    void onPortChanged();
    void onHexClicked();
    std::shared_ptr<SetupModel> setupModel() const;
    int portIndex() const;

    // State.
    zarn::RCPtr<SetupItem> listened_;
    zarn::RCPtr<SetupItem> shownMessage_;
    can::CanTransmitModel messages_;
    can::CanTransmitSignalsModel signals_;
    zarn::gui::wx::GridCellRendererPtr messagesRenderer_;
    zarn::gui::wx::GridCellRendererPtr signalsRenderer_;
    std::unique_ptr<sdb::database> layoutDb_;
    DialogRunner runDialog_;

    // Controls.
    zarn::gui::wx::GenericModelEditor messagesEditor_;
    zarn::gui::wx::GenericModelEditor signalsEditor_;
    // After the editors it works on.
    CanPageRefresh changes_;
    zarn::gui::wx::SplitterLayout* outer_ = nullptr;
    zarn::gui::wx::SplitterLayout* message_ = nullptr;
    zarn::gui::wx::SplitterLayout* signalsSplit_ = nullptr;
    zarn::gui::wx::Panel* portPane_ = nullptr;
    zarn::gui::wx::Panel* layoutPane_ = nullptr;
    zarn::gui::wx::Panel* signalsPane_ = nullptr;
    zarn::gui::wx::Panel* rest_ = nullptr;
    can::CanPortPanel* portPanel_ = nullptr;
    zarn::gui::wx::CheckBox* hexBox_ = nullptr;
    zarn::gui::wx::Button* clear_ = nullptr;
    zarn::gui::wx::Button* gpsi_ = nullptr;
    zarn::gui::wx::LabelDivider* layoutHeading_ = nullptr;
    zarn::gui::wx::LabelDivider* signalsHeading_ = nullptr;
    can::CanMessageView* messageView_ = nullptr;
};

} // namespace vantic::cantab
