#pragma once
// The state bitmaps, margins and bitmap position of a button that draws itself.

#include <array>

#include <wx/anybutton.h>
#include <wx/bitmap.h>

namespace zarn::gui::wx {

class ButtonBase;

class CustomButtonImageData {
public:
    using State = wxAnyButtonBase::State;

    virtual ~CustomButtonImageData();

    virtual wxBitmap GetBitmap(State state) const = 0;
    virtual void SetBitmap(const wxBitmap& bitmap, State state) = 0;
    virtual wxSize GetBitmapMargins() const = 0;
    virtual void SetBitmapMargins(wxCoord x, wxCoord y) = 0;
    virtual wxDirection GetBitmapPosition() const = 0;
    virtual void SetBitmapPosition(wxDirection direction) = 0;
};

// Five bitmaps by state (normal, current, pressed, disabled, focused).
class wxODButtonImageData final : public CustomButtonImageData {
public:
    // The first bitmap is the normal one whatever state was being set; the
    // margins start at (character width, character height / 2) when the
    // button shows a label, else (0, 0).
    wxODButtonImageData(const ButtonBase& button, const wxBitmap& bitmap);

    wxBitmap GetBitmap(State state) const override;
    void SetBitmap(const wxBitmap& bitmap, State state) override;
    wxSize GetBitmapMargins() const override { return margins_; }
    void SetBitmapMargins(wxCoord x, wxCoord y) override { margins_ = wxSize(x, y); }
    wxDirection GetBitmapPosition() const override { return position_; }
    void SetBitmapPosition(wxDirection direction) override { position_ = direction; }

private:
    std::array<wxBitmap, wxAnyButtonBase::State_Max> bitmaps_;
    wxSize margins_;
    wxDirection position_ = wxLEFT;
};

} // namespace zarn::gui::wx
