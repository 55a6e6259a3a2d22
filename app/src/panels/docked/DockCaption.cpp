/*
 * Paints a caption bar by hand and turns mouse events on it into button clicks or a drag of the
 * owner. Buttons sit in two lists, and rebuildVisibleButtons() flattens the visible ones into the
 * raw-pointer list that placement, hit testing and painting share. A press makes a button hot and
 * captures the mouse, motion moves or drops the hot button, and the release clicks the one still
 * hot. Calls to the owner or to a button's action can destroy the caption, so the handlers hold a
 * guarded pointer across them.
 */
#include "panels/docked/DockCaption.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "panels/docked/DockedWindow.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/GradientGroup.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/icons/SmartGradient.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

namespace {

// The caption colours of the whole program, following the theme's.
struct CaptionColours {
    gw::SmartColour text;
    gw::SmartColour inactiveText;
    gw::SmartGradient gradient;
    gw::SmartGradient inactiveGradient;
    // Stays false while the desktop's colours stand in, so the next caption built tries the theme
    // again.
    bool bound = false;
};

// One set for every caption, made on the first call. Colours bound later also reach the captions
// that already exist, at their next paint.
CaptionColours& captionColours()
{
    static CaptionColours colours;
    return colours;
}

// Binds the colours to the theme's once the theme has them; until then the
// desktop's caption colours stand in.
void bindCaptionColours()
{
    CaptionColours& colours = captionColours();
    if (colours.bound)
        return;
    const gw::SmartColour text(zarn::String(u"Preferences/FrameCaptionText"));
    const gw::SmartColour invalid;
    // A path counts as unknown to the theme when its colour has the same source as a default-built
    // one.
    if (text.source() == invalid.source()) {
        colours.text = gw::SmartColour(gw::SystemColour::CaptionText);
        colours.inactiveText = gw::SmartColour(gw::SystemColour::InactiveCaptionText);
        colours.gradient.setSolid(gw::SmartColour(gw::SystemColour::ActiveCaption));
        colours.inactiveGradient.setSolid(gw::SmartColour(gw::SystemColour::InactiveCaption));
        return;
    }
    colours.text = text;
    colours.inactiveText = gw::SmartColour(zarn::String(u"Preferences/FrameCaptionTextInactive"));
    // The text colour decides whether the theme is there. A gradient missing on its own gets a
    // solid system colour and is not looked up again, since bound is set below.
    if (!colours.gradient.setSourceFromPath(u"Preferences/FrameCaption"))
        colours.gradient.setSolid(gw::SmartColour(gw::SystemColour::ActiveCaption));
    if (!colours.inactiveGradient.setSourceFromPath(u"Preferences/FrameCaptionInactive"))
        colours.inactiveGradient.setSolid(gw::SmartColour(gw::SystemColour::InactiveCaption));
    colours.bound = true;
}

// The caption is filled with one flat colour, the gradient's at 0.0; its other stops and its alpha
// are not used.
wxColour gradientStart(const gw::SmartGradient& gradient)
{
    const zarn::Rgba start = gradient.gradient().colourAt(0.0);
    return wxColour(start.red, start.green, start.blue);
}

// Every printable ASCII character: the tallest text the font draws.
const wxString& printableAscii()
{
    static const wxString text = [] {
        wxString all;
        // Codes 33 ('!') to 126 ('~') make 94 characters.
        for (int c = 33; c <= 126; ++c)
            all += static_cast<wxChar>(c);
        return all;
    }();
    return text;
}

} // namespace

DockCaption::DockCaption(wxWindow* parent, const zarn::String& title, DockedWindow* owner)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, "panel"),
      title_(title), owner_(owner)
{
    bindCaptionColours();
    // wxAutoBufferedPaintDC needs this style, which leaves the whole background to onPaint().
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    fixHeight();
    Bind(wxEVT_PAINT, &DockCaption::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DockCaption::onLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a press; without this
    // line it would be lost on the buttons.
    Bind(wxEVT_LEFT_DCLICK, &DockCaption::onLeftDown, this);
    Bind(wxEVT_MOTION, &DockCaption::onMotion, this);
    Bind(wxEVT_LEFT_UP, &DockCaption::onLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &DockCaption::onLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &DockCaption::onCaptureLost, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        placeButtons(gw::dpiPercent(this));
        event.Skip();
    });
    if (gw::App* app = gw::App::instance())
        app->focusChanged().connect(this, &DockCaption::onFocusChanged);
    // The focus may be inside the parent already, and then no focus change would come to say so.
    updateActive(wxWindow::FindFocus());
}

// wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
DockCaption::~DockCaption()
{
    releaseMouse();
}

void DockCaption::releaseMouse()
{
    // ReleaseMouse() asserts without a capture, and several handlers come here not knowing whether
    // there is one.
    if (HasCapture())
        ReleaseMouse();
}

// The connection is made with this caption as receiver, which is what lets setExtraButtons() cut
// it again.
void DockCaption::connectButton(DockButton& button)
{
    button.changed.connect(this, [this] {
        rebuildVisibleButtons();
    });
}

// The caption keeps the button in ownButtons_ and never takes it out, so the returned pointer
// holds as long as the caption lives.
DockButton* DockCaption::addButton(const gw::Icon& icon, std::function<void()> onClick, const zarn::String& tooltip)
{
    DockButtonPtr button(new DockButton(icon, std::move(onClick)));
    button->setTooltip(tooltip);
    connectButton(*button);
    ownButtons_.push_back(button);
    rebuildVisibleButtons();
    return button.get();
}

DockButton* DockCaption::addToggleButton(const gw::Icon& icon, const gw::Icon& toggledIcon,
                                         std::function<void(bool)> onToggle, const zarn::String& tooltip)
{
    DockButtonPtr button(new DockButton(icon, toggledIcon, std::move(onToggle)));
    button->setTooltip(tooltip);
    connectButton(*button);
    ownButtons_.push_back(button);
    rebuildVisibleButtons();
    return button.get();
}

// The old buttons are disconnected before the new ones are connected. Otherwise a button in both
// lists would be connected twice, and one that was dropped would go on rebuilding this caption.
void DockCaption::setExtraButtons(const std::vector<DockButtonPtr>& buttons)
{
    for (const DockButtonPtr& button : extraButtons_)
        button->changed.disconnectReceiver(this);
    extraButtons_ = buttons;
    for (const DockButtonPtr& button : extraButtons_)
        connectButton(*button);
    rebuildVisibleButtons();
}

void DockCaption::rebuildVisibleButtons()
{
    visibleButtons_.clear();
    for (const auto* list : {&ownButtons_, &extraButtons_})
        for (const DockButtonPtr& button : *list)
            if (button->visible())
                visibleButtons_.push_back(button.get());
    // onLeftUp() clicks whatever is hot, so a button that has just been hidden must not stay hot.
    if (hotButton_ && !hotButton_->visible())
        dropHot();
    // Placed now and not just in onPaint(), so that a mouse event before the next paint finds the
    // right rectangles.
    placeButtons(gw::dpiPercent(this));
    Refresh();
}

void DockCaption::setTitle(const zarn::String& title)
{
    title_ = title;
    Refresh();
}

void DockCaption::setIcon(const gw::Icon& icon)
{
    icon_ = icon;
    Refresh();
}

// An unchanged state returns early, as this runs on focus changes and layouts. A real change is
// painted at once through Update().
void DockCaption::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Refresh();
    Update();
}

// Walks up from the focus window: a text field inside the parent's tool window reaches the parent,
// so the caption looks active. A null focus window makes it inactive.
void DockCaption::updateActive(wxWindow* focusWindow)
{
    const wxWindow* parent = GetParent();
    bool inside = false;
    if (parent != nullptr)
        for (const wxWindow* window = focusWindow; window != nullptr; window = window->GetParent())
            if (window == parent) {
                inside = true;
                break;
            }
    setActive(inside);
}

// A null current window is ignored, so the caption keeps its look while no window of the program
// has the focus.
void DockCaption::onFocusChanged(wxWindow*, wxWindow* current)
{
    if (GetParent() != nullptr && current != nullptr)
        updateActive(current);
}

void DockCaption::fixHeight()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int percent = gw::dcScalePercent(dc);
    const int textHeight = dc.GetTextExtent(printableAscii()).y;
    // At 150 percent with text 18 high this is max(24, 22) = 24; at 100 percent with text 15 high
    // it is max(16, 19) = 19. Equal minimum and maximum lock the height, and -1 leaves the width
    // free.
    const int height = std::max(percent * 16 / 100, textHeight + 4);
    SetMinSize(wxSize(-1, height));
    SetMaxSize(wxSize(-1, height));
}

// Only ever widens: a shorter title keeps the earlier width. fixHeight() resets the width to -1,
// so after SetFont() this has to be called again.
void DockCaption::fitTitle()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int width = dc.GetTextExtent(gw::toWx(title_)).x + 4;
    SetMinSize(wxSize(std::max(GetMinSize().x, width), GetMinSize().y));
}

// The font decides the height, so the sizer around the caption, if there is one, must lay out
// again.
bool DockCaption::SetFont(const wxFont& font)
{
    const bool changed = wxWindow::SetFont(font);
    fixHeight();
    if (wxSizer* sizer = GetContainingSizer())
        sizer->Layout();
    return changed;
}

// Goes from the right edge leftwards, so the first visible button ends up rightmost. At 100
// percent in a client area of 200 by 20 the side is 16 and the gap 2: the buttons start at x 182,
// 164 and so on, with y 2.
void DockCaption::placeButtons(int dpiPercent)
{
    const wxSize client = GetClientSize();
    const int side = 16 * dpiPercent / 100;
    int x = client.x;
    for (DockButton* button : visibleButtons_) {
        x -= dpiPercent / 50 + side;
        button->setRect(wxRect(x, (client.y - side) / 2, side, side));
    }
}

// The gaps between buttons belong to none of them, so a press there drags the owner.
DockButton* DockCaption::buttonAt(const wxPoint& point) const
{
    for (DockButton* button : visibleButtons_)
        if (button->rect().Contains(point))
            return button;
    return nullptr;
}

void DockCaption::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CaptionColours& colours = captionColours();
    const wxColour text = active_ ? colours.text.colour() : colours.inactiveText.colour();
    // Hidden buttons get the colour too.
    for (const auto* list : {&extraButtons_, &ownButtons_})
        for (const DockButtonPtr& button : *list)
            button->setColour(text);
    const wxColour background = gradientStart(active_ ? colours.gradient : colours.inactiveGradient);
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);

    const int percent = gw::dcScalePercent(dc);
    // Placed again with the scale of the device context, so that hit testing agrees with what is
    // drawn here.
    placeButtons(percent);
    // Ends as the left edge of the leftmost button, because the list runs from right to left;
    // without buttons it stays the client width.
    int right = client.x;
    for (DockButton* button : visibleButtons_) {
        right = button->rect().x;
        button->paint(dc, *this, background);
    }

    int start = 2;
    if (icon_.source()) {
        const wxBitmap bitmap = gw::IconSource::bitmapForWindow(*icon_.source(), this);
        if (bitmap.IsOk()) {
            const wxSize size = bitmap.GetLogicalSize();
            dc.DrawBitmap(bitmap, 2, (client.y - size.y) / 2, true);
            // An icon 16 wide moves the title from 2 to 22.
            start = 2 + size.x + 4;
        }
    }
    if (start < right && !title_.empty()) {
        const int room = right - start;
        const wxString shown = wxControl::Ellipsize(gw::toWx(title_), dc, wxELLIPSIZE_END, room);
        // A shortened title can still be wider than a very small room; the clip keeps it off the
        // buttons.
        const wxDCClipper clip(dc, wxRect(start, 0, room, client.y));
        const int height = dc.GetTextExtent(shown).y;
        dc.DrawText(shown, start, (client.y - height) / 2);
    }
}

void DockCaption::onLeftDown(wxMouseEvent& event)
{
    // activate() may run code that destroys this caption; the guard then turns null and nothing
    // below may touch a member.
    const zarn::GuardedPtr<DockCaption> self(this);
    if (owner_ != nullptr) {
        // With Ctrl held the press just sets the owner's flag: no activation, no button, no drag.
        if (event.ControlDown()) {
            owner_->setPlacedFlag(true);
            return;
        }
        owner_->activate();
        if (!self)
            return;
    }
    DockButton* button = buttonAt(event.GetPosition());
    if (button != nullptr) {
        button->setPressed(true);
        // The capture brings the release here even when it happens outside the caption. Capturing
        // twice would assert.
        if (!HasCapture())
            CaptureMouse();
        if (hotButton_ && hotButton_.get() != button)
            hotButton_->clearHover();
        hotButton_ = button;
        Refresh();
        return;
    }
    // The caption of a drag frame has no owner, so a press on it starts nothing.
    if (owner_ != nullptr)
        owner_->beginDrag(wxMOUSE_BTN_LEFT, ClientToScreen(event.GetPosition()));
}

void DockCaption::onMotion(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    DockButton* under = buttonAt(point);
    const wxString tip = under != nullptr ? gw::toWx(under->tooltip()) : wxString();
    // Compared first, so that the tooltip is not set anew on each small movement.
    if (GetToolTipText() != tip) {
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(tip);
    }
    if (hotButton_) {
        // The pointer has left the hot button. Over bare caption the capture goes too, and a
        // release there clicks nothing; straight onto another button, that one becomes hot and the
        // capture stays.
        if (hotButton_.get() != under) {
            hotButton_->clearHover();
            hotButton_ = under;
            if (under == nullptr) {
                releaseMouse();
                Refresh();
            }
        }
    } else if (under != nullptr) {
        hotButton_ = under;
    }
    if (hotButton_) {
        hotButton_->updateHover(point);
        Refresh();
    }
}

void DockCaption::onLeftUp(wxMouseEvent& event)
{
    // Released before the action runs, since afterwards this window may no longer exist.
    releaseMouse();
    if (!hotButton_)
        return;
    Refresh();
    // The action may destroy the docked window and with it this caption.
    const zarn::GuardedPtr<DockCaption> self(this);
    // This reference keeps the button alive until its own click() has returned, even if the
    // caption's lists are gone by then.
    const DockButtonPtr button = hotButton_;
    button->click(event.GetPosition());
    if (!self)
        return;
    button->clearHover();
    hotButton_.reset();
    Refresh();
}

// Forgets the hot button without clicking it. The capture is left alone, so callers that may hold
// it release it themselves.
void DockCaption::dropHot()
{
    if (hotButton_)
        hotButton_->clearHover();
    hotButton_.reset();
}

void DockCaption::onLeave(wxMouseEvent&)
{
    dropHot();
    releaseMouse();
    UnsetToolTip();
    Refresh();
}

// The capture is gone already, so there is nothing to release. wxWidgets expects a window that
// captures the mouse to handle this event.
void DockCaption::onCaptureLost(wxMouseCaptureLostEvent&)
{
    dropHot();
    Refresh();
}

} // namespace vantic::panels
