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

void Throbber::setSquareSize(int side)
{
    const wxSize size(side, side);
    SetMinSize(size);
    SetMaxSize(size);
    SetSize(size);
}

} // namespace zarn::gui::wx
