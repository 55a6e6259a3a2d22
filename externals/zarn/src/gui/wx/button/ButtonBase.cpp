/*
 * Runs a push button in its own code on a plain wxControl: it paints itself, follows mouse and
 * keyboard, and sends wxEVT_BUTTON. The input handlers record presses in mouseDown_ and spaceDown_
 * and set the visible state, held_, through setHeld, which repaints. Painting turns flags, pointer
 * position and state colours into a frame, a picture and a label. Enter and Alt mnemonics arrive
 * through a key hook shared by the buttons of a top-level window. The default look follows the
 * window's default item, which a focused button borrows until it loses the focus.
 */
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/button/ButtonBase.h"

#include <algorithm>
#include <vector>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/support/ToolkitAssertion.h"
#include "ButtonAssertionSource.h"

namespace zarn::gui::wx {

// drawButton reads both switches at each paint, so a change shows at the next one.
// hideKeyboardCues wins when both are on, as it is tested first.
bool hideKeyboardCues = false;
bool showKeyboardCues = false;

namespace {

// The native renderer's button keeps this much room inside its frame on
// every side; the dark frame takes the same, so both looks size alike.
constexpr int kContentMargin = 3;
// One pixel of drawn edge and the content margin inside it: 1 + 3 = 4, the same as the light look
// takes off with kContentMargin + 1.
constexpr int kFrameInset = 4;

wxSize standardButtonSize()
{
    // Measured on the first call and kept for the run. Multiplying before dividing keeps the
    // fractions: a font of 7 by 15 gives 50 * 8 / 4 = 100 and (14 * 15 + 2) / 8 = 26.
    static const wxSize size = [] {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        const int cw = dc.GetCharWidth();
        const int ch = dc.GetCharHeight();
        return wxSize(50 * (cw + 1) / 4, (14 * ch + 2) / 8);
    }();
    return size;
}

bool hasLineBreak(const wxString& text)
{
    return text.find('\n') != wxString::npos;
}

// Windows where Enter belongs to the focused control, not to the default button.
bool focusTakesEnter(const wxWindow* focus)
{
    if (focus == nullptr)
        return false;
    // A text control answers for itself and ends the search: a single line without
    // wxTE_PROCESS_ENTER leaves Enter to the default button.
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(focus))
        return text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER);
    // A combo box's entry, or a native button, is the combo box's or button's.
    for (const wxWindow* w = focus; w != nullptr && !w->IsTopLevel(); w = w->GetParent())
        if (dynamic_cast<const wxComboBox*>(w) != nullptr)
            return w->HasFlag(wxTE_PROCESS_ENTER);
    return dynamic_cast<const wxAnyButton*>(focus) != nullptr;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ButtonBase, wxControl);

// One key hook a top-level window for all its buttons. A binding each would
// be matched against every event that reaches the window, and at each idle
// time the update-UI event of every window does. The buttons are asked in
// the order the window's own bindings would be: the latest first, each until
// one takes the key.
class ButtonBase::TopLevelHook : public wxEvtHandler {
public:
    TopLevelHook(const TopLevelHook&) = delete;
    TopLevelHook& operator=(const TopLevelHook&) = delete;

    // The window's hook, made when it has none.
    static TopLevelHook& of(wxWindow& window)
    {
        // A hook whose window is gone holds null, so it cannot match a new window that happens to
        // get the same address.
        for (TopLevelHook* hook : hooks())
            if (hook->window_.get() == &window)
                return *hook;
        // The hook belongs to its buttons together and lives until the last of them calls remove,
        // so the caller has to add its button.
        auto* hook = new TopLevelHook(window);
        hooks().push_back(hook);
        return *hook;
    }
    // Null once the window is gone.
    wxWindow* window() const { return window_.get(); }
    void add(ButtonBase& button) { buttons_.push_back(&button); }
    // The last button's removal deletes the hook, which unbinds it.
    void remove(ButtonBase& button)
    {
        std::erase(buttons_, &button);
        if (!buttons_.empty())
            return;
        // Taken off the list before it is deleted, so that of() cannot find it again. The caller
        // must drop its pointer too, as hookTopLevel does.
        std::erase(hooks(), this);
        delete this;
    }

private:
    explicit TopLevelHook(wxWindow& window) : window_(&window)
    {
        window.Bind(wxEVT_CHAR_HOOK, &TopLevelHook::onCharHook, this);
    }
    ~TopLevelHook() override = default;

    static std::vector<TopLevelHook*>& hooks()
    {
        static std::vector<TopLevelHook*> all;
        return all;
    }

    void onCharHook(wxKeyEvent& event)
    {
        // A button that takes the key may close the window or delete
        // buttons: nothing here is touched after it.
        for (size_t n = buttons_.size(); n-- > 0;) {
            // Cleared before each button, so that GetSkipped below gives this button's own answer
            // and not that of the one before.
            event.Skip(false);
            buttons_[n]->onTopLevelCharHook(event);
            if (!event.GetSkipped())
                return;
        }
        event.Skip();
    }

    wxWeakRef<wxWindow> window_;
    std::vector<ButtonBase*> buttons_;
};

ButtonBase::ButtonBase()
{
    observeColours();
}

ButtonBase::ButtonBase(wxWindow* parent, wxWindowID id, const String& label, const wxPoint&, const wxSize&,
                       long style, const wxValidator&, const wxString& name)
{
    observeColours();
    createNative(parent, id, label, style, name);
}

ButtonBase::~ButtonBase()
{
    // The window's default items are weak references; only the look of the
    // default that takes over needs telling.
    if (wxTopLevelWindow* tlw = GetTLWParentIfNotBeingDeleted(this); tlw != nullptr && tlw->GetTmpDefaultItem() == this)
        UnsetTmpDefault();
    // The hook keeps plain pointers to its buttons, so the button must leave it before its memory
    // goes.
    if (hook_ != nullptr)
        hook_->remove(*this);
    m_customImageData.reset();
    for (SmartColour& colour : colours_)
        colour.removeObserver(this);
}

// Each constructor calls this once and the destructor undoes it; an observer left behind would be
// notified through a dangling pointer.
void ButtonBase::observeColours()
{
    for (SmartColour& colour : colours_)
        colour.addObserver(this);
}

bool ButtonBase::createNative(wxWindow* parent, wxWindowID id, const String& label, long style,
                              const wxString& name)
{
    wxString text = toWx(label);
    if (text.empty() && wxIsStockID(id)) {
        // An empty label with a stock id takes the toolkit's text. OK, Cancel and Close get it
        // without a mnemonic.
        const bool plain = id == wxID_OK || id == wxID_CANCEL || id == wxID_CLOSE;
        text = wxGetStockLabel(id, plain ? wxSTOCK_NOFLAGS : wxSTOCK_WITH_MNEMONIC);
    }
    // The button draws its own frame: the window itself gets no border.
    if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize, (style & ~wxBORDER_MASK) | wxBORDER_NONE,
                           wxDefaultValidator, name))
        return false;
    // Puts the caller's style back over the one the window was created with, so that
    // HasFlag(wxBORDER_NONE) in the size and paint code tells whether the caller wanted a flat
    // button, not that the window has no border.
    m_windowStyle = style;
    wxControl::SetLabel(text);
    // Nothing erases the background before a paint, so drawButton has to fill the whole area
    // itself, and each of its looks does.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    bindEvents();
    InvalidateBestSize();
    return true;
}

void ButtonBase::bindEvents()
{
    Bind(wxEVT_PAINT, &ButtonBase::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ButtonBase::onLeftDown, this);
    // A double click presses again, so that it shows and clicks twice.
    Bind(wxEVT_LEFT_DCLICK, &ButtonBase::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ButtonBase::onLeftUp, this);
    Bind(wxEVT_MOTION, &ButtonBase::onMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &ButtonBase::onEnterLeave, this);
    Bind(wxEVT_LEAVE_WINDOW, &ButtonBase::onEnterLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ButtonBase::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &ButtonBase::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &ButtonBase::onKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &ButtonBase::onSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &ButtonBase::onKillFocus, this);
    // GTK presses only native buttons on Enter; the top-level window's key
    // hook does it for ours. The binding goes when the button goes.
    hookTopLevel();
    // The best size depends on isDarkTheme, so a cached one may be out of date once the system
    // colours change.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        InvalidateBestSize();
    });
}

void ButtonBase::hookTopLevel()
{
    wxWindow* tlw = wxGetTopLevelParent(this);
    if (tlw == this)
        tlw = nullptr;
    // Still the same window: leaving here keeps the button from being added twice, and keeps its
    // place in the order in which the hook asks.
    if ((hook_ != nullptr ? hook_->window() : nullptr) == tlw)
        return;
    if (hook_ != nullptr)
        hook_->remove(*this);
    hook_ = nullptr;
    if (tlw != nullptr) {
        hook_ = &TopLevelHook::of(*tlw);
        hook_->add(*this);
    }
}

bool ButtonBase::Reparent(wxWindowBase* parent)
{
    if (!wxControl::Reparent(parent))
        return false;
    // The new parent may be in another top-level window, whose keys must now reach the button in
    // place of the old one's.
    hookTopLevel();
    return true;
}

void ButtonBase::makeOwnerDrawn()
{
    if (ownerDrawn_)
        return;
    ownerDrawn_ = true;
    Refresh();
}

bool ButtonBase::isColourSet(const SmartColour& colour) noexcept
{
    // Decided by the identity of the source, not by the colour's value: every colour from another
    // source counts as set.
    return colour.source() != &InvalidColourSource::instance();
}

void ButtonBase::setStateColour(ColourIndex index, const SmartColour& colour)
{
    colours_[index] = colour;
    Refresh();
}

void ButtonBase::colourChanged(IColourSource*)
{
    // A normal colour that is not set leaves the window's own colour alone.
    if (isColourSet(colours_[kNormalBackground]))
        wxControl::SetBackgroundColour(colours_[kNormalBackground].colour());
    if (isColourSet(colours_[kNormalForeground]))
        wxControl::SetForegroundColour(colours_[kNormalForeground].colour());
    // The calls above go straight to wxControl, past the overrides of this class, so that one
    // repaint serves both colours.
    Refresh();
}

bool ButtonBase::SetBackgroundColour(const wxColour& colour)
{
    // False means that the colour was already in use, and there is nothing to repaint.
    if (!wxControl::SetBackgroundColour(colour))
        return false;
    Refresh();
    return true;
}

bool ButtonBase::SetForegroundColour(const wxColour& colour)
{
    if (!wxControl::SetForegroundColour(colour))
        return false;
    Refresh();
    return true;
}

void ButtonBase::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    // DoGetBestSize caches its result; without this a layout would go on using the size of the old
    // text.
    InvalidateBestSize();
    Refresh();
}

bool ButtonBase::Enable(bool enable)
{
    if (!wxControl::Enable(enable))
        return false;
    // onKeyUp clicks if held_ is still on, so a Space pressed before the button was disabled must
    // not leave it set.
    if (!enable)
        setHeld(false);
    Refresh();
    return true;
}

bool ButtonBase::AcceptsFocusFromKeyboard() const
{
    return focusable_ && wxControl::AcceptsFocusFromKeyboard();
}

wxWindow* ButtonBase::SetDefault()
{
    wxWindow* previous = ButtonBaseBase::SetDefault();
    // Off first, then on: when this button was the default already, previous is the button itself
    // and it must end up on.
    SetDefaultStyle(previous, false);
    SetDefaultStyle(this, true);
    return previous;
}

void ButtonBase::SetDefaultStyle(wxWindow* window, bool on)
{
    // Accepts whatever the window has as its default item: null and controls of other classes fail
    // the cast and are left alone.
    auto* button = dynamic_cast<ButtonBase*>(window);
    if (button == nullptr)
        return;
    if (on && wxGetTopLevelParent(button) == nullptr) {
        reportToolkitAssertion(kButtonAssertionSource, "ButtonBase::SetDefaultStyle", "tlw",
                               "button without top level window?");
        return;
    }
    if (button->defaultStyle_ != on) {
        button->defaultStyle_ = on;
        button->Refresh();
    }
}

void ButtonBase::SetTmpDefault()
{
    wxTopLevelWindow* tlw = GetTLWParentIfNotBeingDeleted(this);
    if (tlw == nullptr)
        return;
    // Read before the next line, after which GetDefaultItem would return this button and the old
    // default would keep its look.
    wxWindow* previous = tlw->GetDefaultItem();
    tlw->SetTmpDefaultItem(this);
    if (previous != this)
        SetDefaultStyle(previous, false);
    SetDefaultStyle(this, true);
}

void ButtonBase::UnsetTmpDefault()
{
    wxTopLevelWindow* tlw = GetTLWParentIfNotBeingDeleted(this);
    if (tlw == nullptr)
        return;
    // With the temporary item cleared, GetDefaultItem returns the lasting default. That may be
    // this button, which is why its look goes off before the restored one's goes on.
    tlw->SetTmpDefaultItem(nullptr);
    wxWindow* restored = tlw->GetDefaultItem();
    SetDefaultStyle(this, false);
    SetDefaultStyle(restored, true);
}

bool ButtonBase::isCurrentDefault() const
{
    const auto* tlw = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<ButtonBase*>(this)));
    return tlw != nullptr && tlw->GetDefaultItem() == this;
}

bool ButtonBase::showsLabel() const
{
    return !HasFlag(wxBU_NOTEXT) && !GetLabel().empty();
}

wxDirection ButtonBase::bitmapPosition() const
{
    return m_customImageData != nullptr ? m_customImageData->GetBitmapPosition() : wxLEFT;
}

wxBitmap ButtonBase::DoGetBitmap(State state) const
{
    return m_customImageData != nullptr ? m_customImageData->GetBitmap(state) : wxBitmap();
}

void ButtonBase::DoSetBitmap(const wxBitmapBundle& bundle, State state)
{
    const wxBitmap bitmap = bundle.IsOk() ? bundle.GetBitmapFor(this) : wxBitmap();
    if (bitmap.IsOk()) {
        if (m_customImageData != nullptr) {
            m_customImageData->SetBitmap(bitmap, state);
        } else {
            // The first bitmap is stored as the normal one, whatever state it came with, so there
            // is a picture to fall back on when a state has none.
            m_customImageData = std::make_unique<wxODButtonImageData>(*this, bitmap);
            InvalidateBestSize();
        }
    } else {
        // A bundle that yields no bitmap drops the pictures of all states at once, and the margins
        // and position with them.
        m_customImageData.reset();
        InvalidateBestSize();
    }
    Refresh();
}

wxSize ButtonBase::DoGetBitmapMargins() const
{
    return m_customImageData != nullptr ? m_customImageData->GetBitmapMargins() : wxSize(0, 0);
}

void ButtonBase::DoSetBitmapMargins(wxCoord x, wxCoord y)
{
    // Margins are kept in the image data, which exists from the first valid bitmap until an
    // invalid one is set.
    if (m_customImageData == nullptr) {
        reportToolkitAssertion(kButtonAssertionSource, "ButtonBase::DoSetBitmapMargins", "m_customImageData",
                               "SetBitmap() must be called first");
        return;
    }
    m_customImageData->SetBitmapMargins(x, y);
    InvalidateBestSize();
}

void ButtonBase::DoSetBitmapPosition(wxDirection direction)
{
    if (m_customImageData == nullptr) {
        reportToolkitAssertion(kButtonAssertionSource, "ButtonBase::DoSetBitmapPosition", "m_customImageData",
                               "SetBitmap() must be called first");
        return;
    }
    m_customImageData->SetBitmapPosition(direction);
    InvalidateBestSize();
}

wxSize ButtonBase::DoGetBestSize() const
{
    wxSize size(0, 0);
    if (showsLabel()) {
        wxClientDC dc(const_cast<ButtonBase*>(this));
        dc.SetFont(GetFont());
        const wxSize text = dc.GetMultiLineTextExtent(GetLabelText());
        // A text of 40 by 15 in a font 7 wide gives 40 + 21 = 61 by (165 + 88) / 10 = 25. Without
        // wxBU_EXACTFIT that grows to the standard size, say 100 by 26.
        size.x = text.x + 3 * GetCharWidth();
        size.y = (text.y * 11 + 88) / 10;
        if (!HasFlag(wxBU_EXACTFIT))
            size.IncTo(standardButtonSize());
    }
    if (m_customImageData != nullptr) {
        const wxBitmap bitmap = m_customImageData->GetBitmap(wxAnyButtonBase::State_Normal);
        const wxSize b = bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
        const wxDirection position = m_customImageData->GetBitmapPosition();
        // The picture adds to the size along the side it sits on; across it, the larger of the two
        // counts. With 100 by 26 for the label, a 16 by 16 picture at the left gives 116 by 26.
        if (position == wxTOP || position == wxBOTTOM) {
            size.y += b.y;
            size.x = std::max(size.x, b.x);
        } else {
            size.x += b.x;
            size.y = std::max(size.y, b.y);
        }
        // Margins count on both sides: 7 by 7 turns 116 by 26 into 130 by 40. Either frame below
        // then adds 8 each way, for 138 by 48.
        size += 2 * m_customImageData->GetBitmapMargins();
        if (!HasFlag(wxBORDER_NONE)) {
            if (!isDarkTheme()) {
                size.IncTo(wxSize(8, 8));
                size += wxSize(2 * kContentMargin + 2, 2 * kContentMargin + 2);
            } else {
                size += wxSize(2 * kFrameInset, 2 * kFrameInset);
            }
        }
    }
    // Neither text nor picture: still the size of a standard button.
    if (!showsLabel() && m_customImageData == nullptr && !HasFlag(wxBU_EXACTFIT))
        size = standardButtonSize();
    CacheBestSize(size);
    return size;
}

bool ButtonBase::isPointerOver() const
{
    // While the mouse is captured the button counts as under the pointer, even when a drag has
    // left it.
    if (HasCapture())
        return true;
    // Finding the window under the pointer asks the display server where each
    // shown window of the program is, at every paint of every button; off the
    // button's own rectangle the answer is known without that walk.
    const wxPoint pointer = wxGetMousePosition();
    if (!IsShownOnScreen() || !GetScreenRect().Contains(pointer))
        return false;
    // The window found may be a child of the button, so its parents are tried too. The walk ends
    // at a top-level window, since the owner of a dialog is not under the pointer just because the
    // dialog is.
    for (const wxWindow* w = wxFindWindowAtPoint(pointer); w != nullptr; w = w->GetParent()) {
        if (w == this)
            return true;
        if (w->IsTopLevel())
            break;
    }
    return false;
}

unsigned ButtonBase::drawFlags() const
{
    // GTK, like Windows by default, hides mnemonic underlines until asked.
    unsigned flags = kNoAccel;
    if (!IsEnabled())
        flags |= kDisabled;
    if (held_)
        flags |= kSelected;
    if (HasFocus())
        flags |= kFocus;
    return flags;
}

ButtonBase::State ButtonBase::buttonState(unsigned flags) const
{
    // The order is the priority: a held button with the focus and the pointer over it is Pressed,
    // and focus shows just when nothing else applies.
    if ((flags & kDisabled) != 0)
        return wxAnyButtonBase::State_Disabled;
    if ((flags & kSelected) != 0)
        return wxAnyButtonBase::State_Pressed;
    if (isPointerOver())
        return wxAnyButtonBase::State_Current;
    if ((flags & kFocus) != 0)
        return wxAnyButtonBase::State_Focused;
    return wxAnyButtonBase::State_Normal;
}

void ButtonBase::drawFrame(wxDC& dc, wxRect& rect, bool isDefault, bool pushed) const
{
    const SystemColour edge = pushed      ? SystemColour::Highlight
                              : isDefault ? SystemColour::ButtonHighlight
                                          : SystemColour::ButtonShadow;
    // Four filled edges: a stroked outline would be smoothed across pixel borders.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(systemColour(edge)));
    // GetBottom and GetRight name the last row and column inside the rectangle, so for a height of
    // 26 from 0 the lower edge is row 25 and nothing falls outside.
    dc.DrawRectangle(rect.x, rect.y, rect.width, 1);
    dc.DrawRectangle(rect.x, rect.GetBottom(), rect.width, 1);
    dc.DrawRectangle(rect.x, rect.y, 1, rect.height);
    dc.DrawRectangle(rect.GetRight(), rect.y, 1, rect.height);
    // Shrinks the caller's rectangle, which from here on is the room for picture and text.
    rect.Deflate(kFrameInset);
}

void ButtonBase::drawButton(wxDC& dc, const wxRect& area, unsigned flags)
{
    const bool pushed = isPushed();
    if (hideKeyboardCues)
        flags |= kNoAccel;
    else if (showKeyboardCues)
        flags &= ~kNoAccel;
    const bool dark = isDarkTheme();

    wxRect rect = area;
    wxColour bg = GetBackgroundColour();
    wxColour fg = GetForegroundColour();
    // Leaves the colour as it was when the index has none set, and reports which it was, so that
    // the callers below can chain fallbacks.
    const auto pick = [this](wxColour& out, ColourIndex index) {
        if (isColourSet(colours_[index])) {
            out = colours_[index].colour();
            return true;
        }
        return false;
    };
    // Disabled comes before hover and pushed, so a disabled button does not react to the pointer.
    if ((flags & kDisabled) != 0) {
        pick(bg, kDisabledBackground);
        if (!pick(fg, kDisabledForeground))
            fg = systemColour(SystemColour::GreyText);
    } else if (isPointerOver()) {
        // Set before the picks, so that a hover colour of the button's own replaces it.
        if (dark)
            bg = systemColour(SystemColour::ButtonShadow);
        if (pushed) {
            // Pushed under the pointer falls back to the hover colour, not to the pressed one;
            // without either, the colour chosen so far stays.
            if (!pick(bg, kHoverPressedBackground))
                pick(bg, kHoverBackground);
            if (!pick(fg, kHoverPressedForeground))
                pick(fg, kHoverForeground);
        } else {
            pick(bg, kHoverBackground);
            pick(fg, kHoverForeground);
        }
    } else if (pushed) {
        pick(bg, kPressedBackground);
        pick(fg, kPressedForeground);
    }

    const State state = buttonState(flags);
    const bool borderless = HasFlag(wxBORDER_NONE);
    if (borderless) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(bg));
        dc.DrawRectangle(rect);
    } else if (!dark) {
        // The light look: the toolkit's native push button, on the parent's colour.
        const wxWindow* parent = GetParent();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(parent != nullptr ? parent->GetBackgroundColour() : bg));
        dc.DrawRectangle(rect);
        // Zero is the plain look. A focused button is drawn as the default one, which onSetFocus
        // makes it for as long as the focus stays.
        int native = 0;
        switch (state) {
        case wxAnyButtonBase::State_Current: native = wxCONTROL_CURRENT; break;
        case wxAnyButtonBase::State_Pressed: native = wxCONTROL_PRESSED; break;
        case wxAnyButtonBase::State_Disabled: native = wxCONTROL_DISABLED; break;
        case wxAnyButtonBase::State_Focused: native = wxCONTROL_ISDEFAULT; break;
        default: break;
        }
        wxRendererNative::Get().DrawPushButton(this, dc, rect, native);
        // The native frame takes 4 pixels a side, as drawFrame does, so a button of 138 by 48
        // leaves 130 by 40 for its content in both looks.
        rect.Deflate(kContentMargin + 1);
        if (UseBgCol()) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(bg));
            dc.DrawRectangle(rect.Deflate(1));
        }
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(bg));
        dc.DrawRectangle(rect);
        // A held button gets the stronger edge as well, even when another one is the window's
        // default.
        const bool isDefault = (flags & kSelected) != 0 || isCurrentDefault();
        drawFrame(dc, rect, isDefault, pushed);
    }

    if (!borderless) {
        const bool focusShown = (flags & kFocus) != 0 && (flags & kNoFocusRect) == 0;
        if (focusShown && !hideKeyboardCues && !showKeyboardCues)
            wxRendererNative::Get().DrawFocusRect(this, dc, rect);
        // Picture and text are both placed from this rectangle, so moving it shifts them together
        // by a pixel and the button seems to sink.
        if (focusShown && !dark && pushed)
            rect.Offset(1, 1);
    }

    wxBitmap bitmap;
    int my = 0;
    // Without a picture the width of 1 and the gap of -1 cancel out: the group is then as wide as
    // the text, and the text starts where the group does.
    int gap = -1;
    wxDirection position = wxLEFT;
    int bw = 1;
    int bh = 1;
    if (m_customImageData != nullptr) {
        // A state without a picture of its own shows the normal one. If that is missing too, the
        // size becomes 0 and nothing is drawn.
        bitmap = m_customImageData->GetBitmap(pushed ? wxAnyButtonBase::State_Pressed : state);
        if (!bitmap.IsOk())
            bitmap = m_customImageData->GetBitmap(wxAnyButtonBase::State_Normal);
        bw = bitmap.IsOk() ? bitmap.GetWidth() : 0;
        bh = bitmap.IsOk() ? bitmap.GetHeight() : 0;
        my = m_customImageData->GetBitmapMargins().y;
        gap = 2 * GetCharWidth() / 3;
        position = m_customImageData->GetBitmapPosition();
    }
    const int W = rect.width;
    const int H = rect.height;
    // Centred in both directions, which stands when there is no label; with one, the cases below
    // move it.
    wxPoint place(rect.x + (W - bw) / 2, rect.y + (H - bh) / 2);

    const bool label = showsLabel();
    wxRect textRect;
    if (label) {
        dc.SetFont(GetFont());
        const int tw = measureButtonText(dc, rect, GetLabel()).width;
        switch (position) {
        case wxTOP:
            // The picture takes a strip of its height and both margins, and the text is centred in
            // the rest: in 60 rows, 16 + 2 * 7 = 30 leaves 30.
            place = wxPoint(place.x, rect.y + my);
            textRect = wxRect(rect.x, rect.y + bh + 2 * my, W, H - (bh + 2 * my));
            break;
        case wxBOTTOM:
            place = wxPoint(place.x, rect.y + H - 1 - bh - my);
            textRect = wxRect(rect.x, rect.y, W, H - (bh + 2 * my));
            break;
        case wxRIGHT: {
            // Picture, gap and text are centred as one group. In a width of 130, 16 + 4 + 40 = 60
            // starts at 35: the text lies there and the picture at 35 + 60 - 16 = 79.
            const int g = bw + gap + tw;
            const int gx = rect.x + (W - g) / 2;
            textRect = wxRect(gx, rect.y, tw, H);
            place = wxPoint(gx + g - bw, rect.y + (H - bh) / 2);
            break;
        }
        default: {
            // An unknown direction is reported and then laid out like wxLEFT, so the button still
            // shows its content.
            if (position != wxLEFT)
                reportToolkitAssertion(kButtonAssertionSource, "ButtonBase::drawButton", "Assert failure",
                                       "invalid direction");
            const int g = bw + gap + tw;
            const int gx = rect.x + (W - g) / 2;
            place = wxPoint(gx, rect.y + (H - bh) / 2);
            textRect = wxRect(gx + bw + gap, rect.y + 1, tw, H);
            break;
        }
        }
    }
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, place, true);
    if (label)
        drawButtonText(dc, textRect, GetLabel(), fg, flags & kNoAccel);
}

void ButtonBase::paintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    drawButton(dc, wxRect(wxPoint(0, 0), size), drawFlags());
}

void ButtonBase::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paintTo(dc);
}

bool ButtonBase::sendClick()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // The handlers run before this returns and one may delete the button, so callers make it the
    // last thing they do.
    return ProcessWindowEvent(event);
}

void ButtonBase::setHeld(bool on)
{
    // onMotion calls this for each mouse move of a press; without the test each would repaint.
    if (held_ == on)
        return;
    held_ = on;
    Refresh();
}

void ButtonBase::onLeftDown(wxMouseEvent&)
{
    if (!IsEnabled())
        return;
    if (AcceptsFocus() && !HasFocus())
        SetFocus();
    // The capture brings the release here even when it happens outside the button. A double click
    // can arrive with the capture still held, and it must not be taken twice.
    if (!HasCapture())
        CaptureMouse();
    mouseDown_ = true;
    setHeld(true);
}

void ButtonBase::onMotion(wxMouseEvent& event)
{
    event.Skip();
    // Dragging off the button lets it up and dragging back presses it again, so the user can still
    // call off the click.
    if (mouseDown_)
        setHeld(GetClientRect().Contains(event.GetPosition()));
}

void ButtonBase::onLeftUp(wxMouseEvent& event)
{
    if (!mouseDown_) {
        event.Skip();
        return;
    }
    mouseDown_ = false;
    if (HasCapture())
        ReleaseMouse();
    // Read before setHeld changes held_. The capture is already released at this point, so a
    // handler that opens a window finds the mouse free.
    const bool click = held_ && GetClientRect().Contains(event.GetPosition());
    // Stays held if Space is still down; the release of Space then decides for itself.
    setHeld(spaceDown_);
    // A handler may destroy the button: nothing of it is touched afterwards.
    if (click)
        sendClick();
}

void ButtonBase::onEnterLeave(wxMouseEvent& event)
{
    event.Skip();
    // Hover is not stored: isPointerOver looks it up while painting, so crossing the border just
    // asks for a paint.
    Refresh();
}

void ButtonBase::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The press ends without a click. wxWidgets expects a window that captures the mouse to handle
    // this event.
    mouseDown_ = false;
    setHeld(spaceDown_);
}

void ButtonBase::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Shift counts as a modifier here too, so Shift+Space goes on to others instead of pressing
    // the button.
    if (event.HasAnyModifiers() || !IsEnabled()) {
        event.Skip();
        return;
    }
    if (key == WXK_SPACE) {
        // Space presses now and clicks on release, as the mouse does. Key repeat changes nothing,
        // since setHeld ignores an equal state.
        spaceDown_ = true;
        setHeld(true);
    } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter clicks on the way down. While the button is the current default the key hook
        // normally takes the key first and this is not reached.
        sendClick();
    } else {
        event.Skip();
    }
}

void ButtonBase::onKeyUp(wxKeyEvent& event)
{
    // A Space that went down in another window is not this button's press and must not click when
    // it comes up here.
    if (event.GetKeyCode() != WXK_SPACE || !spaceDown_) {
        event.Skip();
        return;
    }
    spaceDown_ = false;
    // Kept before setHeld, which may clear held_, because the click has to come last.
    const bool click = held_;
    setHeld(mouseDown_);
    if (click)
        sendClick();
}

void ButtonBase::onSetFocus(wxFocusEvent& event)
{
    event.Skip();
    SetTmpDefault();
    Refresh();
}

void ButtonBase::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    UnsetTmpDefault();
    // The release of Space will go to the window that has the focus now, so the key press is
    // dropped here. A mouse press goes on, as the capture still brings its release.
    spaceDown_ = false;
    setHeld(mouseDown_);
    Refresh();
}

bool ButtonBase::matchesMnemonic(int key) const
{
    wxString text;
    const int index = wxControl::FindAccelIndex(GetLabel(), &text);
    // FindAccelIndex gives -1 for a label without a mnemonic; key codes that cannot be a single 16
    // bit character are turned away too.
    if (index < 0 || static_cast<size_t>(index) >= text.length() || key <= 0 || key > 0xFFFF)
        return false;
    // The index counts in the text without its ampersand: "E&xit" gives "Exit" and 1, so x and X
    // both match.
    return wxString(text[static_cast<size_t>(index)]).Upper() == wxString(wxUniChar(key)).Upper();
}

void ButtonBase::onTopLevelCharHook(wxKeyEvent& event)
{
    // Not taken unless a branch below says so; the hook then asks the next button.
    event.Skip();
    const int key = event.GetKeyCode();
    // Alt and the label's mnemonic press the button, as in a native dialog.
    if (event.GetModifiers() == wxMOD_ALT) {
        if (showsLabel() && IsEnabled() && IsShownOnScreen() && matchesMnemonic(key)) {
            event.Skip(false);
            sendClick();
        }
        return;
    }
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers())
        return;
    // The hook asks every button of the window, and for Enter just the current default may answer.
    if (!isCurrentDefault() || !IsEnabled() || !IsShownOnScreen())
        return;
    const wxWindow* focus = wxWindow::FindFocus();
    // With the focus on itself the button takes Enter here. Any other control that wants the key
    // keeps it, and with no focus at all the default button gets it.
    if (focus != this && focusTakesEnter(focus))
        return;
    event.Skip(false);
    sendClick();
}

wxRect measureButtonText(wxDC& dc, const wxRect& rect, const wxString& label)
{
    const wxString text = wxControl::RemoveMnemonics(label);
    if (!hasLineBreak(text)) {
        const wxSize size = dc.GetTextExtent(text);
        // For a single line just the size has meaning; the position is the corner of the
        // rectangle, and drawButtonText centres the text itself.
        return wxRect(rect.GetPosition(), size);
    }
    const wxSize size = dc.GetMultiLineTextExtent(text);
    // Several lines are centred as a block: 40 wide in a rectangle of 100 starts at 50 - 20 = 30.
    return wxRect(rect.x + (rect.width / 2 - size.x / 2), rect.y + (rect.height / 2 - size.y / 2), size.x, size.y);
}

void drawButtonText(wxDC& dc, const wxRect& rect, const wxString& label, const wxColour& colour, unsigned format)
{
    const wxColour previousColour = dc.GetTextForeground();
    const int previousMode = dc.GetBackgroundMode();
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxString text;
    const int accel = wxControl::FindAccelIndex(label, &text);
    // DrawLabel underlines the character at this index, and none for -1.
    const int underline = (format & ButtonBase::kNoAccel) != 0 ? -1 : accel;
    if (!hasLineBreak(text))
        dc.DrawLabel(text, rect, wxALIGN_CENTER, underline);
    else
        dc.DrawLabel(text, measureButtonText(dc, rect, label), wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP, underline);
    // The caller's context may be used for more drawing, so its text colour and background mode
    // are put back.
    dc.SetTextForeground(previousColour);
    dc.SetBackgroundMode(previousMode);
}

} // namespace zarn::gui::wx
