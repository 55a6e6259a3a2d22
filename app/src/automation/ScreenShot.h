#pragma once
// Pictures of windows for automation: GTK draws the window with its children
// into a Cairo surface, without reading the screen. While it draws, each
// window of the tree has a PaintOverride, which the snapshot's end removes.

#include <map>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/image.h>

#include "zarn/base/String.h"

class wxWindow;
typedef struct _GtkWidget GtkWidget;

namespace vantic::automation {

// One window of a snapshot: recorded in the process-wide table under its
// native widget for as long as it lives.
class PaintOverride : public wxEvtHandler {
public:
    PaintOverride(wxWindow& window, wxWindow& root);
    ~PaintOverride() override;
    PaintOverride(const PaintOverride&) = delete;
    PaintOverride& operator=(const PaintOverride&) = delete;

    wxWindow& window() const noexcept { return window_; }
    wxWindow& root() const noexcept { return root_; }
    // The overrides in place now, by native widget.
    static const std::map<GtkWidget*, PaintOverride*>& table();

private:
    wxWindow& window_;
    wxWindow& root_;
    GtkWidget* widget_;
};

// The window and its shown children, as GTK draws them. With alpha: a
// top-level window keeps the transparency of its edges (its shadow); other
// windows are opaque. An empty image when the window has no size or is not
// realised.
wxImage snapshotWindow(wxWindow& window, bool withAlpha);

// PNG, BMP or JPEG by the path's ending (in lower case); other endings let
// the image library choose. Written beside the target and renamed over it
// once complete; false when nothing was saved (the old file is untouched).
bool saveSnapshot(const wxImage& image, const zarn::String& path);

// The pop-up menu open now, or null.
wxWindow* findOpenPopupMenu();

} // namespace vantic::automation
