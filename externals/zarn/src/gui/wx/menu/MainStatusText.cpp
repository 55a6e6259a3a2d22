#include "zarn/gui/wx/menu/MainStatusText.h"

namespace zarn::gui::wx {
namespace {

MainStatusTextHandler& handler()
{
    static MainStatusTextHandler current;
    return current;
}

} // namespace

void setMainStatusTextHandler(MainStatusTextHandler next)
{
    handler() = std::move(next);
}

void setMainStatusText(const String& text)
{
    // A copy: the handler may replace itself while it runs.
    if (const MainStatusTextHandler current = handler())
        current(text);
}

} // namespace zarn::gui::wx
