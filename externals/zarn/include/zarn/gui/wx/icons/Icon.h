#pragma once
// The icon value that buttons, actions and settings keep: a shared icon
// source and a name (the file an icon was loaded from, or the resource name a
// look-up was asked for). A variant of kind 21 carries one.

#include <cstddef>
#include <string>

#include <wx/bmpbndl.h>

#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"
#include "zarn/gui/wx/icons/IconSource.h"

class wxWindow;

namespace zarn {
class Archive;
}

namespace zarn::gui::wx {

class Icon {
public:
    Icon() = default;
    explicit Icon(IconSourcePtr source) : source_(std::move(source)) {}
    Icon(IconSourcePtr source, String name) : source_(std::move(source)), name_(std::move(name)) {}

    void reset();
    // Any image type wxWidgets reads; false (and an empty icon) when the file
    // is no picture. The path becomes the icon's name.
    bool loadFile(const String& path);
    // The size of the bitmap at the window's scale; (0, 0) without a picture.
    wxSize bitmapSize(const wxWindow* window = nullptr) const;

    const IconSourcePtr& source() const noexcept { return source_; }
    void setSource(IconSourcePtr source) { source_ = std::move(source); }
    const String& name() const noexcept { return name_; }
    void setName(String name) { name_ = std::move(name); }
    // The older name of name(), for icons loaded from files.
    const String& filePath() const noexcept { return name_; }
    bool isEmpty() const noexcept { return !source_; }
    explicit operator bool() const noexcept { return source_ != nullptr; }

    // The icon in the system's grey-text colour; empty for an empty icon.
    Icon disabled() const;
    // The picture on a solid rectangle of the colour.
    static Icon withBackground(const Icon& icon, const wxColour& colour);
    // The picture at 100, 125, 150, 200, 300 and 400 per cent.
    wxBitmapBundle bitmapBundle() const;

    // Reads or writes the icon description, as the archive's direction says.
    // Bad ICO or SVG data throws zarn::Exception; an unknown resource name is
    // logged and leaves the icon empty.
    void serialize(Archive& archive);

private:
    IconSourcePtr source_;
    String name_;
};

// A 16 x 16 vector icon of one SVG path filled with the colour (the button
// text colour without one). Path data that does not parse throws.
Icon svgIcon(const std::string& pathData, const Rgba& colour);
Icon svgIcon(const std::string& pathData);
// The bitmap resized to the height, proportions kept, sides rounded.
wxBitmap scaleBitmapToHeight(const wxBitmap& bitmap, int height);

// Counted narrow text in the ANSI code page.
String narrowToString(const char* bytes, size_t length);

} // namespace zarn::gui::wx
