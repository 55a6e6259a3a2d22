#pragma once
// zarn::gui::wx::HtmlView: the program's HTML display. Under the dark theme it
// takes a simple border (GTK's own scroll bars follow the desktop's dark
// preference); web and mail links open outside the program through the
// desktop's launcher, any other link loads into the view.

#include <wx/html/htmlwin.h>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

class HtmlView : public wxHtmlWindow {
public:
    HtmlView(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxHW_DEFAULT_STYLE,
             const wxString& name = wxS("htmlWindow"));

    enum class LinkRoute { Browser, Mail, View };
    // Case-sensitive prefixes: "http" (the secure scheme too) and "mailto".
    static LinkRoute linkRoute(const wxString& href);
    // The style with its border as the theme wants it.
    static long themedStyle(long style, bool dark);

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

protected:
    void DoSetToolTip(wxToolTip* tip) override;
};

} // namespace zarn::gui::wx
