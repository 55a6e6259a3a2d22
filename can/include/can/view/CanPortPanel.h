#pragma once
// The port section at the top of the CAN pages: which port the page shows,
// and that port's bit rate, termination resistor and CAN-FD data rate. Each
// change the user makes is one labelled undo step.

#include <can/records/CanPortSettings.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <functional>
#include <memory>

class SetupModel;
class SetupItem;
class wxCheckBox;
class wxComboBox;
class wxStaticBitmap;
class wxStaticText;
class wxUpdateUIEvent;

namespace can {

class CanPortPanel : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    explicit CanPortPanel(wxWindow* parent);
    ~CanPortPanel() override;

    void setSetupModel(const std::shared_ptr<SetupModel>& setup);
    int portIndex() const;
    void setPortIndex(int index);
    // "Port %0": the port's name in the pages' undo labels.
    zarn::String portText() const;
    const zarn::RCPtr<SetupItem>& portItem() const noexcept { return port_; }
    CanPortKind portKind() const;
    void refresh();

    // The termination question; answers the pressed button's id (wxID_YES,
    // wxID_NO or wxID_CANCEL), as a message box does. The default asks with a
    // message box, which counts as Cancel while boxes are suppressed.
    using Question = std::function<int(const zarn::String& text)>;
    void setQuestion(Question question) { question_ = std::move(question); }
    // The default: a yes/no warning box; while boxes are suppressed the text
    // is kept as the last suppressed message and the answer is Cancel.
    static int askUser(const zarn::String& text, wxWindow* parent);
    // Where a refused typed rate is reported; the default is an error box.
    using Report = std::function<void(const zarn::String& text)>;
    void setReport(Report report) { report_ = std::move(report); }

    // After the user picked another port, with its index.
    zarn::Signal<int> portChanged;

    wxComboBox* portSelector() const noexcept { return portSelector_; }
    wxComboBox* bitRateSelector() const noexcept { return bitRateSelector_; }
    wxComboBox* dataBitRateSelector() const noexcept { return dataBitRateSelector_; }
    wxCheckBox* terminationBox() const noexcept { return termination_; }
    wxStaticBitmap* warningIcon() const noexcept { return warning_; }

    // The user's changes, as the controls' events call them.
    void onPortPicked();
    void onBitRatePicked();
    void onDataBitRateEntered();
    void onTerminationClicked();

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void onUpdateUi(wxUpdateUIEvent& event);
    void selectPort();
    void detach();
    void relayout();
    std::shared_ptr<SetupModel> setup() const { return setup_.lock(); }

    std::weak_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> listened_;
    zarn::RCPtr<SetupItem> port_;
    uint8_t rateCode_ = 0;
    bool terminationOn_ = false;
    bool updating_ = false;
    bool dirty_ = false;
    Question question_;
    Report report_;

    wxStaticText* portLabel_ = nullptr;
    wxComboBox* portSelector_ = nullptr;
    wxComboBox* bitRateSelector_ = nullptr;
    wxCheckBox* termination_ = nullptr;
    wxStaticText* dataBitRateLabel_ = nullptr;
    wxComboBox* dataBitRateSelector_ = nullptr;
    wxStaticBitmap* warning_ = nullptr;
};

} // namespace can
