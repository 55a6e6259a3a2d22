/*
 * An HTML window that adapts its border to a dark theme, passes web and mail links to the desktop
 * and shares its tooltip with its scrolled inner window.
 */
#include "zarn/gui/wx/popup/HtmlView.h"

#include <wx/tooltip.h>

#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/Shell.h"

namespace zarn::gui::wx {

long HtmlView::themedStyle(long style, bool dark)
{
    if (!dark)
        return style;
    const long border = style & wxBORDER_MASK;
    // Only a border left to the theme is replaced in the dark; one the caller chose, including
    // none, stays.
    if (border == wxBORDER_DEFAULT || border == wxBORDER_THEME)
        return (style & ~wxBORDER_MASK) | wxBORDER_SIMPLE;
    return style;
}

HtmlView::HtmlView(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxHtmlWindow(parent, id, wxDefaultPosition, wxDefaultSize, themedStyle(style, isDarkTheme()), name)
{
}

HtmlView::LinkRoute HtmlView::linkRoute(const wxString& href)
{
    // The prefix covers https as well and is case-sensitive. Anything else, such as #top or a file
    // name, is opened in the view itself.
    if (href.StartsWith(wxS("http")))
        return LinkRoute::Browser;
    if (href.StartsWith(wxS("mailto")))
        return LinkRoute::Mail;
    return LinkRoute::View;
}

void HtmlView::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString href = link.GetHref();
    if (linkRoute(href) == LinkRoute::View) {
        wxHtmlWindow::OnLinkClicked(link);
        return;
    }
    // The desktop's launcher picks the browser or the mail program.
    const String address = fromWx(href);
    if (!openWithShell(address))
        logging::error("HtmlView: could not open ", address);
}

void HtmlView::DoSetToolTip(wxToolTip* tip)
{
    // The text is taken before the tip is handed to the base class.
    const wxString text = tip != nullptr ? tip->GetTip() : wxString();
    wxHtmlWindow::DoSetToolTip(tip);
    // The tip belongs to what the mouse is over: the scrolled target window too.
    wxWindow* target = GetTargetWindow();
    // When the target is this window, setting its tip would call this method again without end.
    if (target != nullptr && target != this) {
        if (text.empty())
            target->UnsetToolTip();
        else
            target->SetToolTip(text);
    }
}

} // namespace zarn::gui::wx
