#pragma once
// The command-link button of the task dialog: an icon, a label in a heading
// font and an optional note below it, with a soft frame while the pointer
// is over it or it has the focus. It paints through a Canvas; a click is the
// plain button behaviour (wxEVT_BUTTON with its identifier).

#include <vector>

#include <wx/font.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/support/Canvas.h"

namespace zarn::gui::wx {

struct TaskButtonParameters {
    Icon icon;
    String label;
    String note;
    // Shown below the note; the task dialog leaves it empty.
    String thirdText;
};

class TaskButton : public Button {
public:
    TaskButton(wxWindow* parent, wxWindowID id, const TaskButtonParameters& parameters);
    ~TaskButton() override;

    const TaskButtonParameters& parameters() const noexcept { return parameters_; }
    const wxFont& labelFont() const noexcept { return labelFont_; }
    const wxFont& noteFont() const noexcept { return noteFont_; }
    const wxFont& thirdFont() const noexcept { return thirdFont_; }
    const wxColour& labelColour() const noexcept { return labelColour_; }
    const wxColour& noteColour() const noexcept { return noteColour_; }
    const std::vector<wxString>& noteLines() const noexcept { return noteLines_; }
    bool hovered() const noexcept { return hovered_; }
    bool focused() const noexcept { return focused_; }
    // The states the frame shows; the pointer and the focus set them too.
    void setHovered(bool on);
    void setFocused(bool on);

    const Canvas& canvas() const noexcept { return canvas_; }
    // Draws the whole button as the canvas does.
    void draw(wxDC& dc) const;

private:
    void computeSize();
    void onEnterLeave(wxMouseEvent& event);
    void onFocus(wxFocusEvent& event);
    wxBitmap iconBitmap() const;

    TaskButtonParameters parameters_;
    wxFont labelFont_;
    wxFont noteFont_;
    wxFont thirdFont_;
    wxColour labelColour_;
    wxColour noteColour_;
    wxColour thirdColour_;
    std::vector<wxString> noteLines_;
    int noteLineHeight_ = 0;
    int labelHeight_ = 0;
    bool hovered_ = false;
    bool focused_ = false;
    Canvas canvas_;
};

} // namespace zarn::gui::wx
