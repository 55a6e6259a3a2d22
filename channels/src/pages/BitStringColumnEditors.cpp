/*
 * Installs the functions that build cell editors for unsigned numbers and for text. Each creates
 * its control under the requested parent, selects the whole content so that typing replaces it,
 * and passes committed values on to the request's callback.
 */
#include <channels/pages/BitStringColumnEditors.h>

#include <channels/model/CellEditorHooks.h>

#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace channels {

namespace gw = zarn::gui::wx;

void installBitStringColumnEditors()
{
    setUnsignedCellEditor([](const UnsignedEditorRequest& request) -> wxWindow* {
        auto* edit = new gw::UIntEdit(request.parent, request.current, request.maximum, 0, request.base, request.style);
        edit->SelectAll();
        // The callback is captured by value, because the handler runs after the request reference
        // has gone.
        if (request.committed)
            edit->valueChanged.connect(edit, [committed = request.committed](uint64_t value) { committed(value); });
        return edit;
    });
    setTextCellEditor([](const TextEditorRequest& request) -> wxWindow* {
        auto* edit = new gw::TextEdit(request.parent, request.current, request.style);
        edit->SelectAll();
        if (request.committed)
            edit->valueChanged.connect(edit,
                                       [committed = request.committed](const zarn::String& text) { committed(text); });
        return edit;
    });
}

} // namespace channels
