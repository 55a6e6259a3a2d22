#pragma once
// zarn::gui::wx::Hyperlink: a link label. With a slot on clicked a click only
// emits it; without one the link opens its URL as the toolkit does.

#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class Hyperlink : public wxGenericHyperlinkCtrl, public GuardedObject {
public:
    Hyperlink(wxWindow* parent, const String& label);
    ~Hyperlink() override;

    Signal<> clicked;

private:
    void onLink(wxHyperlinkEvent& event);
};

} // namespace zarn::gui::wx
