#pragma once
// The icon value that buttons, actions and settings keep: a shared icon
// source and, for an icon loaded from a file, that file's path.

#include <cstddef>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/IconSource.h"

class wxWindow;

namespace zarn::gui::wx {

class Icon {
public:
    Icon() = default;
    explicit Icon(IconSourcePtr source) : source_(std::move(source)) {}

    void reset();
    // Any image type wxWidgets reads; false (and an empty icon) when the file
    // is no picture.
    bool loadFile(const String& path);
    // The size of the bitmap at the window's scale; (0, 0) without a picture.
    wxSize bitmapSize(const wxWindow* window = nullptr) const;

    const IconSourcePtr& source() const noexcept { return source_; }
    const String& filePath() const noexcept { return filePath_; }
    bool isEmpty() const noexcept { return !source_; }
    // The icon tinted with the system's grey-text colour; empty for an empty icon.
    Icon disabled() const;

private:
    IconSourcePtr source_;
    String filePath_;
};

// Counted narrow text in the ANSI code page.
String narrowToString(const char* bytes, size_t length);

} // namespace zarn::gui::wx
