#include "zarn/gui/wx/text/RichTextEdit.h"

#include <wx/dcgraph.h>
#include <wx/dcscreen.h>

#include "zarn/base/GuardedScopedFlag.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/GuardedDestroyLaterClosure.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {

// Windows' system colour numbers, as the themes store them.
constexpr int kMinimumLines = 6;

// The layout asks its DC for the resolution at every margin, indent and
// spacing of every paragraph, and each font it sets is made at the window's
// resolution. A window DC of wxGTK answers either by asking the display
// server where the window is, to find its monitor: a round trip each time,
// some twenty a line. This DC measures on a graphics context of the same
// window DC and uses the resolution read once.
class FixedResolutionDCImpl final : public wxGCDCImpl {
public:
    FixedResolutionDCImpl(wxDC* owner, const wxWindowDC& dc) : wxGCDCImpl(owner, dc), ppi_(dc.GetPPI())
    {
        if (m_graphicContext != nullptr)
            m_graphicContext->GetDPI(&dpi_.x, &dpi_.y);
    }
    wxSize GetPPI() const override { return ppi_; }
    void SetFont(const wxFont& font) override
    {
        m_font = font;
        if (m_graphicContext != nullptr)
            m_graphicContext->SetFont(
                m_graphicContext->GetRenderer()->CreateFontAtDPI(font, dpi_, m_textForegroundColour));
    }

private:
    wxSize ppi_;
    wxRealPoint dpi_{72, 72};
};

class FixedResolutionDC final : public wxDC {
public:
    explicit FixedResolutionDC(const wxWindowDC& dc) : wxDC(new FixedResolutionDCImpl(this, dc))
    {
        SetFont(dc.GetFont());
        double x = 1;
        double y = 1;
        dc.GetUserScale(&x, &y);
        SetUserScale(x, y);
        SetLogicalOrigin(dc.GetLogicalOrigin().x, dc.GetLogicalOrigin().y);
        SetDeviceOrigin(dc.GetDeviceOrigin().x, dc.GetDeviceOrigin().y);
    }
};

} // namespace

RichTextEdit::RichTextEdit(wxWindow* parent, const String& value, long style)
    : wxRichTextCtrl(parent, wxID_ANY, toWx(value), wxDefaultPosition, wxDefaultSize, adjustControlBorder(style),
                     wxDefaultValidator, wxS("text"))
{
    Bind(wxEVT_TEXT, &RichTextEdit::onText, this);
    Bind(wxEVT_SET_FOCUS, &RichTextEdit::onSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &RichTextEdit::onKillFocus, this);
    Bind(wxEVT_CLOSE_WINDOW, &RichTextEdit::onClose, this);
    Bind(wxEVT_CHAR_HOOK, &RichTextEdit::onCharHook, this);
    applyColours();
}

RichTextEdit::RichTextEdit(wxWindow* parent, const String& value, const wxString& name)
    : RichTextEdit(parent, value, wxRE_MULTILINE)
{
    SetName(name);
}

RichTextEdit::~RichTextEdit() = default;

String RichTextEdit::text() const
{
    return fromWx(GetValue());
}

bool RichTextEdit::isEndVisible() const
{
    return IsPositionVisible(GetLastPosition());
}

void RichTextEdit::showEnd()
{
    ShowPosition(GetLastPosition());
}

void RichTextEdit::commit()
{
    if (!modified_)
        return;
    modified_ = false;
    committed.emit(text());
}

void RichTextEdit::setAcceptsFocus(bool on)
{
    acceptsFocus_ = on;
    // GTK moves the focus on Tab by its own widget flag.
    SetCanFocus(on);
}

bool RichTextEdit::AcceptsFocus() const
{
    return acceptsFocus_;
}

bool RichTextEdit::AcceptsFocusFromKeyboard() const
{
    return acceptsFocus_ && wxRichTextCtrl::AcceptsFocusFromKeyboard();
}

bool RichTextEdit::TransferDataFromWindow()
{
    GuardedPtr<RichTextEdit> self(this);
    commit();
    // A receiver may have destroyed the control: nothing is left to transfer.
    return !self || wxRichTextCtrl::TransferDataFromWindow();
}

bool RichTextEdit::Destroy()
{
    GuardedPtr<RichTextEdit> self(this);
    commit();
    if (!self)
        return true;
    return wxRichTextCtrl::Destroy();
}

void RichTextEdit::Clear()
{
    GuardedPtr<RichTextEdit> self(this);
    {
        GuardedScopedFlag setting(*this, suppressChange_, true);
        wxRichTextCtrl::Clear();
    }
    // A text receiver may have destroyed the control.
    if (self)
        applyColours();
}

void RichTextEdit::DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context,
                                  const wxRect& rect, const wxRect& parentRect, int flags)
{
    const auto* window = dynamic_cast<const wxWindowDC*>(&dc);
    if (window == nullptr || !window->IsOk()) {
        wxRichTextCtrl::DoLayoutBuffer(buffer, dc, context, rect, parentRect, flags);
        return;
    }
    FixedResolutionDC fixed(*window);
    wxRichTextCtrl::DoLayoutBuffer(buffer, fixed, context, rect, parentRect, flags);
}

void RichTextEdit::DoSetValue(const wxString& value, int flags)
{
    GuardedPtr<RichTextEdit> self(this);
    {
        GuardedScopedFlag setting(*this, suppressChange_, true);
        wxRichTextCtrl::DoSetValue(value, flags);
    }
    // Setting the value resets the buffer as clearing does.
    if (self)
        applyColours();
}

void RichTextEdit::applyColours()
{
    if (isDarkTheme()) {
        // Colour changes are no user edits: nothing goes on the undo list.
        BeginSuppressUndo();
        const wxColour background = systemColour(SystemColour::Window);
        const wxColour foreground = systemColour(SystemColour::WindowText);
        SetBackgroundColour(background);
        SetForegroundColour(foreground);
        wxRichTextAttr basic = GetBuffer().GetBasicStyle();
        basic.SetTextColour(foreground);
        GetBuffer().SetBasicStyle(basic);
        SetBasicStyle(basic);
        EndSuppressUndo();
        Refresh();
    }
    wxScreenDC dc;
    dc.SetFont(GetFont());
    SetMinSize(wxSize(-1, kMinimumLines * dc.GetCharHeight()));
}

void RichTextEdit::onText(wxCommandEvent& event)
{
    event.Skip();
    if (suppressChange_)
        return;
    modified_ = true;
    changed.emit(text());
}

void RichTextEdit::onSetFocus(wxFocusEvent& event)
{
    event.Skip();
    focusGained.emit();
}

void RichTextEdit::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    GuardedPtr<RichTextEdit> self(this);
    commit();
    if (self)
        focusLost.emit();
}

void RichTextEdit::onClose(wxCloseEvent& event)
{
    event.Skip();
    GuardedPtr<RichTextEdit> self(this);
    commit();
    if (self)
        postGuardedCall(GuardedDestroyLaterClosure(this));
}

void RichTextEdit::onCharHook(wxKeyEvent& event)
{
    // Typing keys go to the control here and now: neither the frame's char
    // hook nor its accelerators may take them first.
    if (event.GetEventObject() == this && textKeys_.wantsKey(event)) {
        deliverKeyPress(*this, event);
        return;
    }
    event.Skip();
}

} // namespace zarn::gui::wx
