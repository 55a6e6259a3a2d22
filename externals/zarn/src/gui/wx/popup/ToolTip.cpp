#include "zarn/gui/wx/popup/ToolTip.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/ToolTipService.h"

namespace zarn::gui::wx {

namespace {

bool isMarkup(const String& text)
{
    const String t = trim(text);
    return !t.empty() && t.front() == u'<';
}

// What the window shows of a page: its text with line breaks, tags dropped.
String plainTextOf(const String& page)
{
    String out;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] != u'<') {
            out += page[i];
            continue;
        }
        const size_t close = page.find(u'>', i);
        if (close == String::npos)
            break;
        String tag = toLower(page.substr(i + 1, close - i - 1));
        tag.erase(std::remove(tag.begin(), tag.end(), u' '), tag.end());
        if (tag == u"br/" || tag == u"br" || (tag == u"/p" && close + 1 < page.size()))
            out += u'\n';
        i = close;
    }
    for (const auto& [entity, c] : {std::pair<std::u16string_view, char16_t>{u"&lt;", u'<'}, {u"&gt;", u'>'},
                                    {u"&quot;", u'"'}, {u"&nbsp;", u' '}, {u"&amp;", u'&'}})
        for (size_t at = out.find(entity); at != String::npos; at = out.find(entity, at + 1))
            out.replace(at, entity.size(), 1, c);
    return out;
}

} // namespace

String escapeHtml(const String& text)
{
    String out;
    for (char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\r': break;
        case u'\n': out += u"<br/>"; break;
        default: out += c;
        }
    }
    return out;
}

ToolTip::ToolTip() = default;

ToolTip::~ToolTip()
{
    if (window_)
        window_->Destroy();
}

void ToolTip::ensureWindow(wxWindow* parent)
{
    if (window_ && window_->GetParent() == parent)
        return;
    // A pop-up cannot move between owners: make it again under the new one.
    if (window_)
        window_->Destroy();
    auto* window = new wxPopupWindow(parent, wxBORDER_SIMPLE);
    window->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    content_ = new wxStaticText(window, wxID_ANY, wxString());
    content_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content_, 1, wxALL, window->FromDIP(4));
    window->SetSizer(sizer);
    window_ = window;
    shown_ = false;
}

void ToolTip::setText(const String& text)
{
    page_ = isMarkup(text) ? text : u"<p>" + escapeHtml(text) + u"</p>";
    plainText_ = plainTextOf(page_);
    if (window_) {
        content_->SetLabelText(toWx(plainText_));
        window_->GetSizer()->Fit(window_.get());
    }
}

void ToolTip::place(wxWindow* panel, int flags)
{
    if (!window_ || panel == nullptr)
        return;
    const wxRect rect = panel->GetScreenRect();
    const int gap = panel->GetCharHeight() / 2;
    const wxSize size = window_->GetSize();
    wxPoint at(rect.x, rect.GetBottom() + 1 + gap);
    if (flags & tooltipplace::kAbove)
        at.y = rect.y - gap - size.y;
    else if (flags & tooltipplace::kRight)
        at = wxPoint(rect.GetRight() + 1 + gap, rect.y);
    const int index = wxDisplay::GetFromWindow(panel);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
    at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
    window_->Move(at);
}

void ToolTip::showFor(wxWindow* panel, int flags)
{
    if (panel == nullptr)
        return;
    // The user turned tips off with a show time of 0.
    if (!ToolTipService::instance().showsTips()) {
        hide();
        return;
    }
    ensureWindow(panel);
    setText(fromWx(panel->GetToolTipText()));
    place(panel, flags);
    // A pop-up is never activated, so the focus stays where it is.
    window_->Show();
    shown_ = true;
    window_->Layout();
    window_->Refresh();
    window_->Update();
}

void ToolTip::hide()
{
    if (window_)
        window_->Hide();
    shown_ = false;
}

} // namespace zarn::gui::wx
