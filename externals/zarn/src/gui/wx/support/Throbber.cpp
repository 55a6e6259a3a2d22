#include "zarn/gui/wx/support/Throbber.h"

namespace zarn::gui::wx {

Throbber::Throbber(wxWindow* parent, const wxSize& size)
    : wxActivityIndicator(parent, wxID_ANY, wxDefaultPosition, size)
{
}

void Throbber::start()
{
    Start();
}

void Throbber::stop()
{
    Stop();
}

bool Throbber::isRunning() const
{
    return IsRunning();
}

} // namespace zarn::gui::wx
