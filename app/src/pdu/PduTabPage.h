#pragma once
// The page of the PDU tab: the shown power-distribution unit's mode, its CAN
// port with the three identifiers it uses, and its eight output rows. Every
// change is one labelled undo step through the unit's configuration; the
// page follows the setup's outputs and shows what they hold once per batch
// of store changes.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <setup/document/SetupNodeEvent.h>

#include "panels/AppPanel.h"
#include "pdu/PduTabChannel.h"
#include "pdu/PduTabStates.h"
#include "setuptab/SetupInputs.h"
#include "zarn/base/Signal.h"

class SetupModel;

namespace can {
class PduConfig;
}

namespace zarn::gui::wx {
class ComboBox;
class Label;
class LabelDivider;
class LabelSelectable;
class RadioButton;
} // namespace zarn::gui::wx

namespace vantic::pdu {

class PduTabPage : public panels::AppPanel, public SetupNodeListener {
public:
    explicit PduTabPage(wxWindow* parent);
    ~PduTabPage() override;

    // Nothing when it is the setup shown already.
    void setSetup(std::shared_ptr<Setup> setup) override;
    // Shows another unit; its index counts from 0.
    void showPdu(uint8_t index);
    uint8_t shownPdu() const noexcept { return pdu_; }
    // Shows what the setup holds for the shown unit.
    void refresh();
    void updateEnabled();
    // Store changes: one refresh is posted for the lot.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    // The open setup as the document class; null without one.
    SetupModel* setupModel() const;
    // The mode the buttons show.
    PduTabMode shownMode() const;
    bool busy() const noexcept { return busy_; }
    bool refreshPending() const noexcept { return refreshPending_; }

    zarn::gui::wx::RadioButton* modeButton(PduTabMode mode) const;
    zarn::gui::wx::ComboBox* portBox() const noexcept { return port_; }
    zarn::gui::wx::LabelSelectable* rx1Value() const noexcept { return rx1Value_; }
    zarn::gui::wx::LabelSelectable* rx2Value() const noexcept { return rx2Value_; }
    zarn::gui::wx::LabelSelectable* txValue() const noexcept { return txValue_; }
    PduTabChannel& row(int output) const { return *rows_.at(static_cast<size_t>(output)); }

    // After a new setup, a mode the user chose, or a refresh that shows another mode.
    zarn::Signal<PduTabPage*> changed;

private:
    void createControls();
    void layoutControls();
    void updateIdLabels();
    void applyMode(can::PduConfig& config);
    void onModeChanged();
    void onPortChanged(int index);
    void onChannelChanged(PduTabChannel* row, wxWindow* control);
    // The text of a failed change, in a box or kept while boxes are suppressed.
    void report(const zarn::String& text);

    uint8_t pdu_ = 0;
    bool busy_ = false;
    bool refreshPending_ = false;

    zarn::gui::wx::LabelDivider* modeDivider_ = nullptr;
    zarn::gui::wx::RadioButton* modeOff_ = nullptr;
    zarn::gui::wx::RadioButton* modeMonitor_ = nullptr;
    zarn::gui::wx::RadioButton* modeControl_ = nullptr;
    zarn::gui::wx::LabelDivider* canDivider_ = nullptr;
    zarn::gui::wx::Label* portLabel_ = nullptr;
    zarn::gui::wx::ComboBox* port_ = nullptr;
    zarn::gui::wx::Label* rx1Label_ = nullptr;
    zarn::gui::wx::LabelSelectable* rx1Value_ = nullptr;
    zarn::gui::wx::Label* rx2Label_ = nullptr;
    zarn::gui::wx::LabelSelectable* rx2Value_ = nullptr;
    zarn::gui::wx::Label* txLabel_ = nullptr;
    zarn::gui::wx::LabelSelectable* txValue_ = nullptr;
    zarn::gui::wx::LabelDivider* channelsDivider_ = nullptr;
    zarn::gui::wx::Label* inputLabel_ = nullptr;
    zarn::gui::wx::Label* limitLabel_ = nullptr;
    zarn::gui::wx::Label* retryLabel_ = nullptr;
    std::vector<std::unique_ptr<PduTabChannel>> rows_;

    setuptab::OutputGroupWatch outputs_{*this};
};

} // namespace vantic::pdu
