#include "zarn/gui/wx/core/Label.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/textwrapper.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/TextExtents.h"

namespace zarn::gui::wx {

namespace {

constexpr long kAlignmentBits = 0x0F00;

// Every label of the program measures through one cache: a form shows the
// same names again and again.
TextExtents& labelExtents()
{
    static TextExtents extents;
    return extents;
}

// The lines of a text wrapped as wxStaticText::Wrap wraps it, without
// setting them on the label.
class WrappedLines : public wxTextWrapper {
public:
    wxString text;

protected:
    void OnOutputLine(const wxString& line) override { text += line; }
    void OnNewLine() override { text += wxS('\n'); }
};

} // namespace

Label::Label(wxWindow* parent, const String& text, long style) : unwrappedText_(text)
{
    // Made here rather than by the base's constructor, so that the first
    // best size is already this class's.
    Create(parent, wxID_ANY, toWx(text), wxDefaultPosition, wxDefaultSize, style, wxS("staticText"));
    Bind(wxEVT_PAINT, &Label::onPaint, this);
    Bind(EVT_UPDATE_LAYOUT, &Label::onUpdateLayout, this);
}

void Label::setWrap(bool on)
{
    if (wrap_ == on)
        return;
    wrap_ = on;
    if (!on) {
        SetLabel(toWx(unwrappedText_));
        return;
    }
    const wxSize size = GetSize();
    if (size.x > 0)
        DoSetSize(wxDefaultCoord, wxDefaultCoord, size.x, size.y, wxSIZE_USE_EXISTING);
}

void Label::enableRenderCache()
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    renderCache_ = std::make_unique<wxBitmap>();
    dirty_ = true;
    Refresh();
}

void Label::requestLayoutUpdate()
{
    if (layoutUpdatePending_)
        return;
    layoutUpdatePending_ = true;
    InvalidateBestSize();
    // Pending events die with the label, so a destroyed label is never laid out.
    AddPendingEvent(UpdateLayoutEvent());
}

void Label::setDivider(bool on)
{
    if (divider_ == on)
        return;
    divider_ = on;
    dirty_ = true;
    Refresh();
}

bool Label::drawsItself() const
{
    return divider_ || isDarkTheme() || renderCache_ != nullptr;
}

void Label::SetLabel(const wxString& text)
{
    if (renderCache_ != nullptr && text != GetLabel()) {
        dirty_ = true;
        Refresh();
    }
    if (!inResize_)
        unwrappedText_ = fromWx(text);
    wxGenericStaticText::SetLabel(text);
}

bool Label::Enable(bool enable)
{
    if (!wxGenericStaticText::Enable(enable))
        return false;
    dirty_ = true;
    Refresh();
    return true;
}

bool Label::SetForegroundColour(const wxColour& colour)
{
    dirty_ = true;
    return wxGenericStaticText::SetForegroundColour(colour);
}

bool Label::SetBackgroundColour(const wxColour& colour)
{
    dirty_ = true;
    return wxGenericStaticText::SetBackgroundColour(colour);
}

bool Label::SetFont(const wxFont& font)
{
    dirty_ = true;
    return wxGenericStaticText::SetFont(font);
}

void Label::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    if (wrap_ && !inResize_)
        wrapTo(width, height, sizeFlags);
    wxGenericStaticText::DoSetSize(x, y, width, height, sizeFlags);
    Refresh();
}

bool Label::InformFirstDirection(int direction, int size, int availableOtherDir)
{
    if (!wrap_ || direction != wxHORIZONTAL)
        return wxGenericStaticText::InformFirstDirection(direction, size, availableOtherDir);
    const wxString text = toWx(unwrappedText_);
    int width = size;
    if (width <= 0) {
        // As narrow as its widest word: the toolkit leaves a line whole
        // whose first word is wider than the width.
        width = 1;
        for (const wxString& word : wxSplit(text, wxS(' '), wxS('\0')))
            for (const wxString& part : wxSplit(word, wxS('\n'), wxS('\0')))
                width = std::max(width, labelExtents().multiLine(GetFont(), part).x + 1);
    }
    WrappedLines lines;
    lines.Wrap(this, text, width);
    informed_ = labelExtents().multiLine(GetFont(), lines.text);
    InvalidateBestSize();
    return true;
}

wxSize Label::GetMinSize() const
{
    // The height told, without setting it: the height the label keeps after
    // its last wrap stays what a new wrap is weighed against.
    if (wrap_ && informed_ != wxDefaultSize)
        return wxSize(wxGenericStaticText::GetMinSize().x, informed_.y);
    return wxGenericStaticText::GetMinSize();
}

wxSize Label::DoGetBestClientSize() const
{
    if (wrap_ && informed_ != wxDefaultSize)
        return informed_;
    // As the generic static text measures: the lines of its label as set, in its font.
    return labelExtents().multiLine(GetFont(), GetLabel());
}

void Label::wrapTo(int width, int height, int sizeFlags)
{
    // -1 keeps the current side unless the caller asked for the best one.
    if (width < 0)
        width = (sizeFlags & wxSIZE_AUTO_WIDTH) != 0 ? -1 : GetSize().x;
    const bool autoHeight = height < 0 && (sizeFlags & wxSIZE_AUTO_HEIGHT) != 0;
    if (height < 0 && !autoHeight)
        height = GetSize().y;

    inResize_ = true;
    // No auto-resize while the text is re-set: the size being applied wins.
    const long style = m_windowStyle;
    m_windowStyle |= wxST_NO_AUTORESIZE;
    wxGenericStaticText::SetLabel(toWx(unwrappedText_));
    Wrap(width);
    m_windowStyle = style;
    informed_ = wxDefaultSize;
    InvalidateBestSize();

    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int needed = dc.GetMultiLineTextExtent(GetLabelText()).y;
    const int previousMin = GetMinSize().y;
    SetMinSize(wxSize(-1, needed));
    // Asking again when the container already knows this height (and still
    // gives less) would re-layout forever.
    if (!autoHeight && height < needed && needed != previousMin)
        requestLayoutUpdate();
    inResize_ = false;
}

void Label::onUpdateLayout(UpdateLayoutEvent& event)
{
    event.Skip();
    layoutUpdatePending_ = false;
    if (!wrap_)
        return;
    wxWindow* outermost = this;
    for (;;) {
        wxSizer* sizer = outermost->GetContainingSizer();
        wxWindow* container = sizer != nullptr ? sizer->GetContainingWindow() : nullptr;
        if (container == nullptr || container == outermost)
            break;
        outermost = container;
    }
    outermost->Layout();
    outermost->Refresh();
    outermost->Update();
}

void Label::onPaint(wxPaintEvent& event)
{
    if (!drawsItself()) {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    paintTo(dc);
}

void Label::paintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (renderCache_ == nullptr) {
        drawContent(dc, size);
        return;
    }
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!renderCache_->IsOk() || renderCache_->GetSize() != size) {
        renderCache_->Create(size);
        dirty_ = true;
    }
    if (dirty_) {
        dirty_ = false;
        wxMemoryDC memory(*renderCache_);
        const wxWindow* parent = GetParent();
        memory.SetBackground(wxBrush(parent != nullptr ? parent->GetBackgroundColour() : GetBackgroundColour()));
        memory.Clear();
        drawContent(memory, size);
    }
    dc.DrawBitmap(*renderCache_, 0, 0);
}

void Label::drawContent(wxDC& dc, const wxSize& size)
{
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : systemColour(SystemColour::GreyText));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(GetLabelText(), wxNullBitmap, wxRect(wxPoint(0, 0), size),
                 static_cast<int>(GetWindowStyleFlag() & kAlignmentBits), -1);
    if (divider_)
        drawDivider(dc, size);
}

void Label::drawDivider(wxDC& dc, const wxSize& size)
{
    const wxString text = GetLabelText();
    // An empty heading is a rule across the whole width.
    const int start = text.empty() ? 0 : dc.GetMultiLineTextExtent(text).x + dc.GetCharWidth();
    if (start >= size.x)
        return;
    // A one-pixel rule filled as a rectangle: a line's ends would be
    // antialiased into half-covered pixels on cairo.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(systemColour(SystemColour::ButtonShadow), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(start, size.y / 2, size.x - start, 1);
}

} // namespace zarn::gui::wx
