#pragma once
// zarn::gui::wx::Label: a static text that can draw itself. It draws itself
// under the dark theme (disabled text in system colour 17), with a divider
// rule after the text, or through an off-screen render cache; otherwise the
// toolkit draws it. In wrap mode it re-wraps its text to its width on every
// resize and, when the wrapped text no longer fits, asks the outermost window
// of its sizer chain for a new layout (through an UpdateLayoutEvent).

#include <memory>

#include <wx/bitmap.h>
// The port's header first: the generic one includes it with the port class
// switched off, and its guard would then keep the port class out for good.
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/UpdateLayoutEvent.h"

class wxDC;

namespace zarn::gui::wx {

// GTK's native label cannot be painted over, so the label is the toolkit's
// generic static text, which paints through wxEVT_PAINT.
class Label : public wxGenericStaticText, public GuardedObject {
public:
    Label(wxWindow* parent, const String& text, long style = 0);

    void setWrap(bool on);
    bool wraps() const noexcept { return wrap_; }
    // Replaces any earlier cache; the label then paints its whole client area.
    void enableRenderCache();
    bool hasRenderCache() const noexcept { return renderCache_ != nullptr; }
    // One UpdateLayoutEvent until it has been handled.
    void requestLayoutUpdate();
    bool layoutUpdatePending() const noexcept { return layoutUpdatePending_; }
    // The text as last set, before wrapping.
    const String& unwrappedText() const noexcept { return unwrappedText_; }

    bool isDivider() const noexcept { return divider_; }
    void setDivider(bool on);

    // True when the paint handler draws the label rather than the toolkit.
    bool drawsItself() const;
    // Draws the label as its paint handler does when it draws itself.
    void paintTo(wxDC& dc);

    void SetLabel(const wxString& text) override;
    bool Enable(bool enable = true) override;
    bool SetForegroundColour(const wxColour& colour) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    bool AcceptsFocus() const override { return false; }
    // In wrap mode, the size its text takes wrapped to the width a sizer is
    // about to give it (each word on a line of its own for none), so that a
    // container can narrow it below the width it was last wrapped to.
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;
    wxSize GetMinSize() const override;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    // Measured without a DC of the label's own, once per font and text.
    wxSize DoGetBestClientSize() const override;

private:
    void onPaint(wxPaintEvent& event);
    void onUpdateLayout(UpdateLayoutEvent& event);
    void drawContent(wxDC& dc, const wxSize& size);
    void drawDivider(wxDC& dc, const wxSize& size);
    void wrapTo(int width, int height, int sizeFlags);

    bool wrap_ = false;
    bool inResize_ = false;
    bool layoutUpdatePending_ = false;
    String unwrappedText_;
    // The size told by InformFirstDirection, until the label wraps again.
    wxSize informed_ = wxDefaultSize;
    bool dirty_ = true;
    std::unique_ptr<wxBitmap> renderCache_;
    bool divider_ = false;
};

} // namespace zarn::gui::wx
