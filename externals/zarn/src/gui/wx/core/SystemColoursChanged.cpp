#include "zarn/gui/wx/core/SystemColoursChanged.h"

namespace zarn::gui::wx {

const Signal0& systemColoursChanged()
{
    static const Signal0 signal;
    return signal;
}

} // namespace zarn::gui::wx
