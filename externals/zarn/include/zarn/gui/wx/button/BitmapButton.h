#pragma once
// An image-only, borderless button with one icon per state. GTK's own button
// shows the state bitmaps and delivers press and release, so it stays native;
// without a border it shows no button face, only its background and image.
// A click emits clicked when it has slots; otherwise the event goes on.

#include <wx/bmpbuttn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

class BitmapButton : public wxBitmapButton, public GuardedObject {
public:
    // Empty state icons leave those states to the toolkit.
    BitmapButton(wxWindow* parent, wxWindowID id, const Icon& normal, const Icon& pressed = Icon(),
                 const Icon& hover = Icon(), const Icon& disabled = Icon());
    ~BitmapButton() override;

    const Signal0& clicked() const noexcept { return clicked_; }

    const Icon& normalIcon() const noexcept { return normal_; }
    const Icon& pressedIcon() const noexcept { return pressed_; }
    const Icon& hoverIcon() const noexcept { return hover_; }
    const Icon& disabledIcon() const noexcept { return disabled_; }
    void setIcons(const Icon& normal, const Icon& pressed, const Icon& hover, const Icon& disabled);
    // Stored, and the state's bitmap set at once.
    void setPressedIcon(const Icon& icon);
    void setHoverIcon(const Icon& icon);

    // Makes every state bitmap again from the stored icons at the button's
    // scale: the normal one (left of any label), then each state whose icon
    // is set. Runs when the window's DPI changes.
    virtual void refreshBitmaps();

protected:
    virtual void onButton(wxCommandEvent& event);
    // Emits clicked, or lets the event go on when nothing is connected.
    void emitClicked(wxCommandEvent& event);
    // The bitmap of an icon at the button's scale; the null bitmap for none.
    wxBitmap stateBitmap(const Icon& icon) const;

private:
    Icon normal_;
    Icon pressed_;
    Icon hover_;
    Icon disabled_;
    Signal0 clicked_;
};

} // namespace zarn::gui::wx
