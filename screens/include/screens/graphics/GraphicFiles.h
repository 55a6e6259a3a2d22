#pragma once
// The file steps the graphics windows share: the image open and save
// dialogs with their remembered folder ("GraphicPickerBase/folder"),
// loading a graphic from a file, reloading one from its source file, and the
// preview of a graphic with its caption.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

#include <memory>
#include <utility>

#include <wx/gdicmn.h>

class Graphic;
class Setup;
class wxDC;
class wxWindow;

// The folder and file name a file dialog starts at: the initial path's own
// folder when it exists, else the remembered one, else "Graphics" in the
// user's documents folder (made when missing).
std::pair<zarn::String, zarn::String> imageFolderChoice(const zarn::String& initialPath);

// "Select Image File"; the chosen path, empty for Cancel. The chosen file's
// folder is remembered.
zarn::String selectImageFile(wxWindow* parent, const zarn::String& initialPath);
// "Save Image File", asking before a file is overwritten.
zarn::String saveImageFile(wxWindow* parent, const zarn::String& initialPath);

// The setup's graphic of that file, reloaded from it, or a new graphic read
// from it; empty for an empty path or when nothing was added.
zarn::GuardedPtr<Graphic> loadGraphicFromFile(const zarn::String& path, Setup& setup, wxWindow* parent);

// Reads the graphic's source file again (a rescaled one is rescaled again).
// A missing file is reported as "Source file could not be found: %0"; a file
// that does not read, in an error box. True when the graphic was reloaded.
bool reloadGraphicFromSource(Graphic& graphic, wxWindow* parent);

// The two boxes of a preview rectangle: the image box, square-ish at the
// left, and the caption box after it; before their margins.
std::pair<wxRect, wxRect> graphicPreviewBoxes(const wxRect& rect);
// The graphic's thumbnail with its name, "%0x%1" size and data size, or "No
// Graphic\nSelected" without a live graphic.
void drawGraphicPreview(wxDC& dc, const zarn::GuardedPtr<Graphic>& graphic, const wxRect& rect);
