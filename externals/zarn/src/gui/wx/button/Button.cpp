/*
 * A push button with an optional icon that reports clicks through a signal, plus factories for the
 * standard OK and Cancel buttons. The constructors that take a parent create the native window
 * before they set icon and colours, which act on that window. The OK and Cancel pictures are
 * shared by the whole program and read when a button is created, so changing one leaves existing
 * buttons as they are.
 */
#include "zarn/gui/wx/button/Button.h"

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"

namespace zarn::gui::wx {

namespace {

using syscolour::kButtonFace;
using syscolour::kButtonText;

struct StandardPicture {
    Icon icon;
    wxBitmap bitmap;
};

StandardPicture& okPicture()
{
    // Built on the first call rather than at program start, when wxWidgets may not be ready for a
    // bitmap.
    static StandardPicture picture;
    return picture;
}

StandardPicture& cancelPicture()
{
    static StandardPicture picture;
    return picture;
}

Icon pictureIcon(const StandardPicture& picture)
{
    // An icon takes precedence, so a bitmap that has been set shows only while the icon is empty.
    if (!picture.icon.isEmpty())
        return picture.icon;
    if (picture.bitmap.IsOk())
        return Icon(std::make_shared<IconSourceScaled>(picture.bitmap));
    return Icon();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(Button, ButtonBase);

Button::Button()
{
    // Only the handler is bound here; the native window comes later through Create, as in the
    // usual two-step creation of wx windows.
    Bind(wxEVT_BUTTON, &Button::onButton, this);
}

Button::Button(wxWindow* parent, wxWindowID id, const String& label, const Icon& icon, long style)
{
    Bind(wxEVT_BUTTON, &Button::onButton, this);
    // wxBU_NOTEXT keeps wx from showing the stock text of a standard id when no label is given.
    createNative(parent, id, label, label.empty() ? style | wxBU_NOTEXT : style, wxS("button"));
    makeOwnerDrawn();
    setIcon(icon);
    if (icon.isEmpty()) {
        SetBitmapDisabled(wxNullBitmap);
    } else if (const Icon disabled = icon.disabled(); !disabled.isEmpty()) {
        // An invalid bitmap would drop all of them: only a real one is set.
        const wxBitmap bitmap = IconSource::bitmapForWindow(*disabled.source(), this);
        if (bitmap.IsOk())
            SetBitmapDisabled(bitmap);
    }
    applyDefaultColours();
}

Button::Button(wxWindow* parent, const String& label, long style, wxWindowID id)
{
    Bind(wxEVT_BUTTON, &Button::onButton, this);
    createNative(parent, id, label, style, wxS("button"));
    applyDefaultColours();
}

Button::~Button() = default;

bool Button::Create(wxWindow* parent, wxWindowID id, const String& label, long style)
{
    // Stops on failure, because the colours below need a native window.
    if (!createNative(parent, id, label, style, wxS("button")))
        return false;
    applyDefaultColours();
    return true;
}

void Button::setIcon(const Icon& icon)
{
    icon_ = icon;
    if (icon.isEmpty()) {
        SetBitmapLabel(wxNullBitmap);
        return;
    }
    SetBitmapLabel(IconSource::bitmapForWindow(*icon.source(), this));
    if (hasImageData())
        SetBitmapPosition(wxLEFT);
}

void Button::applyDefaultColours()
{
    // Tighter margins apply only when picture and text share the button.
    if (hasImageData() && !GetLabel().empty())
        SetBitmapMargins(-3, -3);
    // In other themes no colours are set, which leaves the button its native look.
    if (isDarkTheme()) {
        SetForegroundColour(systemColour(kButtonText));
        SetBackgroundColour(systemColour(kButtonFace));
    }
}

void Button::onButton(wxCommandEvent& event)
{
    if (clicked_.impl()->liveSlotCount() == 0) {
        event.Skip();
        return;
    }
    clicked_.emit();
}

Button* createOkButton(wxWindow* parent)
{
    // With wxID_OK a wxDialog can handle the click by itself while no slot is connected, since
    // onButton then skips the event. The parent window owns the button returned.
    return new Button(parent, wxID_OK, String(translate(u"&Ok")), pictureIcon(okPicture()));
}

Button* createCancelButton(wxWindow* parent)
{
    return new Button(parent, wxID_CANCEL, String(translate(u"&Cancel")), pictureIcon(cancelPicture()));
}

void setOkButtonIcon(const Icon& icon)
{
    okPicture().icon = icon;
}

void setCancelButtonIcon(const Icon& icon)
{
    cancelPicture().icon = icon;
}

void setOkButtonBitmap(const wxBitmap& bitmap)
{
    okPicture().bitmap = bitmap;
}

void setCancelButtonBitmap(const wxBitmap& bitmap)
{
    cancelPicture().bitmap = bitmap;
}

} // namespace zarn::gui::wx
