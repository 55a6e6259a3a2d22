#pragma once
// A clickable icon followed by a text. A click anywhere on it emits clicked
// once and still reaches the other handlers.

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxBoxSizer;

namespace zarn::gui::wx {

class ImageWidget;
class Label;

class IconLabel : public Panel {
public:
    IconLabel(wxWindow* parent, const Icon& icon, const String& text);

    // The panel's colour, given to the icon and the label too.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    // A label that wraps is told the width beside the icon.
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;

    ImageWidget* icon() const noexcept { return icon_; }
    Label* label() const noexcept { return label_; }

    Signal<> clicked;

private:
    void onClick(wxMouseEvent& event);

    ImageWidget* icon_ = nullptr;
    Label* label_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
};

} // namespace zarn::gui::wx
