#pragma once
// zarn::gui::wx::Label: a static text that draws itself, so that it can draw
// more than its text; with the divider flag set a horizontal rule follows the
// text (the section heading of forms, LabelDivider).

#include <wx/control.h>

#include "zarn/base/String.h"

class wxDC;

namespace zarn::gui::wx {

class Label : public wxControl {
public:
    Label(wxWindow* parent, const String& text, long style = 0);

    bool isDivider() const noexcept { return divider_; }
    void setDivider(bool on);

    // Draws the label as its paint handler does.
    void paintTo(wxDC& dc);

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void onPaint(wxPaintEvent& event);

    bool divider_ = false;
};

// A section heading: the text and a rule to the right edge.
class LabelDivider : public Label {
public:
    LabelDivider(wxWindow* parent, const String& text);
};

} // namespace zarn::gui::wx
