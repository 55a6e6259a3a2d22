#pragma once
// The receive page's port section: the shown port's mode, its CAN status
// transmit identifier, its MoTeC M800 data set and its address mask. Each
// change is one labelled undo step; M800 and the mask exclude each other, and
// an OBD-II port has neither. The page hands it the setup and the port its
// port panel shows, and refreshes it with its own deferred refresh.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/Panel.h"

#include <functional>
#include <memory>

class SetupItem;
class SetupModel;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

namespace can {
class MotecM800;
} // namespace can

namespace zarn::gui::wx {
class CanIdEdit;
class LabelDivider;
} // namespace zarn::gui::wx

namespace vantic::cantab {

class CanReceivePortSection : public zarn::gui::wx::Panel {
public:
    explicit CanReceivePortSection(wxWindow* parent);
    ~CanReceivePortSection() override;

    // Shows the controls the display has and makes the M800 manager when it
    // has M800 support; none hides the status row. Refreshes.
    void setSetupModel(const std::shared_ptr<SetupModel>& setup);
    // The port panel's port index and its "Port %0" text for the undo labels;
    // the index refreshes the section.
    void setPortIndex(int index);
    void setPortText(const zarn::String& text) { portText_ = text; }
    int portIndex() const noexcept { return portIndex_; }
    const zarn::String& portText() const noexcept { return portText_; }

    // Whether the shown port is in OBD-II mode; false without a port item.
    bool isObdiiMode() const;
    // Fills the controls from the store; handlers ignore what it fills in.
    void refreshPortSection();
    // "Unset OBDII mode on %0": the marker goes and so does every receive
    // channel of the port that is not predefined. False without a port item.
    bool unsetObdiiMode();
    // The Clear button's question for an OBD-II port; true only for Yes.
    bool confirmObdiiRemoval();

    // True while the section fills its controls or writes the M800 set;
    // the page's refresh waits meanwhile.
    bool updating() const noexcept { return updating_; }
    // Present while the display has M800 support.
    can::MotecM800* m800() const noexcept { return m800_.get(); }

    // A yes/no question; true for Yes. The defaults ask with a message box;
    // while boxes are suppressed the text goes to the log and counts as No.
    using Question = std::function<bool(const zarn::String& text)>;
    void setMaskQuestion(Question question) { maskQuestion_ = std::move(question); }
    void setObdiiQuestion(Question question) { obdiiQuestion_ = std::move(question); }

    // Where a refused change is reported (the store's or the M800 manager's
    // reason); the default is an error box.
    using Report = std::function<void(const zarn::String& text)>;
    void setReport(Report report) { report_ = std::move(report); }

    // The user's changes, as the controls' events call them. They throw what
    // the store refuses, after the step was taken back; the controls' events
    // report it instead.
    void onStatusIdEdited(zarn::CanId id);
    // 0 "Off", 1 "Set 1", 3 "Set 3".
    void onM800Chosen(int dataSet);
    void onM800IdEdited(zarn::CanId id);
    void onMaskToggled();
    void onMaskEdited();

    zarn::gui::wx::LabelDivider* modeHeading() const noexcept { return modeHeading_; }
    wxStaticText* modeText() const noexcept { return modeText_; }
    wxStaticText* statusLabel() const noexcept { return statusLabel_; }
    zarn::gui::wx::CanIdEdit* statusId() const noexcept { return statusId_; }
    zarn::gui::wx::LabelDivider* m800Heading() const noexcept { return m800Heading_; }
    wxRadioButton* m800Button(int dataSet) const noexcept;
    wxStaticText* m800IdLabel() const noexcept { return m800IdLabel_; }
    zarn::gui::wx::CanIdEdit* m800Id() const noexcept { return m800Id_; }
    zarn::gui::wx::LabelDivider* maskHeading() const noexcept { return maskHeading_; }
    wxCheckBox* maskBox() const noexcept { return maskBox_; }
    wxStaticText* maskLabel() const noexcept { return maskLabel_; }
    zarn::gui::wx::CanIdEdit* mask() const noexcept { return mask_; }

    // The mask as the field shows it for the stored values: the extended
    // 0x1FFFF800 when neither is stored.
    static zarn::CanId maskOf(const SetupItem& port);

private:
    zarn::RCPtr<SetupItem> portItem() const;
    std::shared_ptr<SetupModel> setup() const { return setup_.lock(); }
    void applyExclusion();
    void writeMask(SetupModel& model, const zarn::RCPtr<SetupItem>& port);
    void relayout();
    static bool ask(const zarn::String& text, long icon, wxWindow* parent);
    void guard(const std::function<void()>& change);

    std::weak_ptr<SetupModel> setup_;
    std::unique_ptr<can::MotecM800> m800_;
    int portIndex_ = 0;
    zarn::String portText_;
    bool updating_ = false;
    Question maskQuestion_;
    Question obdiiQuestion_;
    Report report_;

    wxStaticText* statusLabel_ = nullptr;
    zarn::gui::wx::CanIdEdit* statusId_ = nullptr;
    zarn::gui::wx::LabelDivider* modeHeading_ = nullptr;
    wxStaticText* modeText_ = nullptr;
    zarn::gui::wx::LabelDivider* m800Heading_ = nullptr;
    wxRadioButton* m800Off_ = nullptr;
    wxRadioButton* m800Set1_ = nullptr;
    wxRadioButton* m800Set3_ = nullptr;
    wxStaticText* m800IdLabel_ = nullptr;
    zarn::gui::wx::CanIdEdit* m800Id_ = nullptr;
    zarn::gui::wx::LabelDivider* maskHeading_ = nullptr;
    wxCheckBox* maskBox_ = nullptr;
    wxStaticText* maskLabel_ = nullptr;
    zarn::gui::wx::CanIdEdit* mask_ = nullptr;
};

} // namespace vantic::cantab
