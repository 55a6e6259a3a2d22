#pragma once
// The main window's status bar: four fields, each holding one child window.
// Field 0's label shows the status text, field 1 a progress gauge (hidden
// until a job runs); fields 2 and 3 hold the attached display and the setup
// check's indicator. Fields 1 to 3 are equally wide.

#include <array>

#include <wx/statusbr.h>

#include "frame/AttachedDisplayPanel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

class wxGauge;
class wxPanel;

namespace zarn::gui::wx {
class Label;
}

namespace vantic::checks {
class SetupCheckStatusPanel;
}

namespace Display {
class DeviceModel;
}

namespace vantic::frame {

class StatusBar : public wxStatusBar, public zarn::GuardedObject {
public:
    static constexpr int kFieldCount = 4;

    explicit StatusBar(wxWindow* parent);
    ~StatusBar() override;

    zarn::gui::wx::Label* statusLabel() const noexcept { return statusLabel_; }
    wxGauge* progressGauge() const noexcept { return progressGauge_; }
    AttachedDisplayPanel* attachedDisplayPanel() const noexcept { return attachedDisplayPanel_; }
    checks::SetupCheckStatusPanel* setupCheckPanel() const noexcept { return setupCheckPanel_; }
    // The child window of each field, in field order.
    std::array<wxWindow*, kFieldCount> fieldWindows() const;

    // The attached-display indicator follows the model (none: no display).
    void setDeviceSource(Display::DeviceModel* model);
    // The width of each of fields 1 to 3: the sample text in the bar's font, plus 6.
    int fixedFieldWidth() const;

    // Puts each child into its field; the size handler runs it.
    void placeFieldWindows();

    // A notice field 0 shows in place of the status text while it is set
    // (the status text, menus' help among it, comes back once it is cleared).
    void setNotice(const zarn::String& text);
    const zarn::String& notice() const noexcept { return notice_; }

protected:
    void DoUpdateStatusText(int field) override;

private:
    void setHelpIds();
    // Field 0's text in the label, shortened to the label's width.
    void showStatusText();
    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);

    zarn::gui::wx::Label* statusLabel_ = nullptr;
    wxGauge* progressGauge_ = nullptr;
    AttachedDisplayPanel* attachedDisplayPanel_ = nullptr;
    checks::SetupCheckStatusPanel* setupCheckPanel_ = nullptr;
    zarn::String notice_;
};

} // namespace vantic::frame
