#include "zarn/gui/wx/popup/ToolTipService.h"

namespace zarn::gui::wx {

ToolTipService& ToolTipService::instance()
{
    static ToolTipService service;
    return service;
}

} // namespace zarn::gui::wx
