#pragma once
// Saves a picture of a control as a PNG file in the build folder, so that a
// reviewer can look at new controls in both themes without running the program.

#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/window.h>

namespace zarn::test {

// The folder the pictures go to: "control-png" in the build folder.
inline wxString controlPngFolder()
{
#ifdef ZARN_CONTROL_PNG_DIR
    return wxString::FromUTF8(ZARN_CONTROL_PNG_DIR);
#else
    return wxFileName::GetCwd() + wxFILE_SEP_PATH + wxS("control-png");
#endif
}

// Makes the folder when it is missing. Test programs run in parallel and
// share the folder, so one that another made meanwhile counts as made.
inline bool ensureFolder(const wxString& folder)
{
    std::error_code error;
    const std::filesystem::path path(folder.utf8_string());
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

// The control's client area as a bitmap. paint draws it (as the control's
// paint handler would) on the parent's background; without paint the window
// as shown on screen is copied.
inline wxBitmap controlBitmap(wxWindow& control, const std::function<void(wxDC&)>& paint = {})
{
    const wxSize size = control.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return wxBitmap();
    wxBitmap bitmap(size, 32);
    wxMemoryDC memory(bitmap);
    const wxWindow* parent = control.GetParent();
    memory.SetBackground(wxBrush(parent != nullptr ? parent->GetBackgroundColour() : control.GetBackgroundColour()));
    memory.Clear();
    if (paint) {
        paint(memory);
    } else {
        control.Refresh();
        control.Update();
        wxClientDC screen(&control);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

// Writes the image as a PNG file at path, fast: zlib level 1, rows
// unfiltered; false when the file cannot be written.
bool writePicturePng(const wxImage& image, const wxString& path);

// Writes <folder>/<name>.png; false when the bitmap is invalid or the file
// cannot be written.
inline bool saveBitmapPng(const wxBitmap& bitmap, const wxString& name)
{
    if (!bitmap.IsOk())
        return false;
    if (!ensureFolder(controlPngFolder()))
        return false;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    return writePicturePng(bitmap.ConvertToImage(), controlPngFolder() + wxFILE_SEP_PATH + name + wxS(".png"));
}

// Whether the window as shown on screen has any pixel that is not black: a
// window the X server has not painted yet copies as black.
inline bool isPaintedOnScreen(wxWindow& window)
{
    const wxBitmap bitmap = controlBitmap(window);
    if (!bitmap.IsOk())
        return false;
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 0; i < bytes; ++i)
        if (rgb[i] != 0)
            return true;
    return false;
}

// Whether the window on screen shows more than a background and a border:
// text drawn with smoothed edges brings further colours.
inline bool showsText(wxWindow& window)
{
    const wxImage image = controlBitmap(window).ConvertToImage();
    if (!image.IsOk())
        return false;
    const unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    std::set<unsigned> colours;
    for (size_t i = 0; i < pixels && colours.size() < 3; ++i)
        colours.insert(unsigned{rgb[3 * i]} << 16 | unsigned{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2]);
    return colours.size() >= 3;
}

// Writes <folder>/<name>.png of controlBitmap; false when the control has no
// area or the file cannot be written.
inline bool saveControlPng(wxWindow& control, const wxString& name, const std::function<void(wxDC&)>& paint = {})
{
    return saveBitmapPng(controlBitmap(control, paint), name);
}

} // namespace zarn::test
