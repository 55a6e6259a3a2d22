/*
 * Asks in a modal dialog for the CAN ID that a request should respond to, and writes it to the
 * request only when the dialog is closed with OK.
 */
#include <can/view/CanRespondToDialog.h>

#include <can/records/CanRequestItem.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace can {

namespace gw = zarn::gui::wx;

CanRespondToDialog::CanRespondToDialog(wxWindow* parent, zarn::CanId current, const gw::CanIdEdit::Options& options)
    : CanIdDialog(parent, zarn::translate(u"Enter a CAN ID to respond to:").str())
{
    SetName(wxS("CanRespondToDialog"));
    idEdit()->setOptions(options);
    idEdit()->setValue(current);
    // Typing replaces the identifier at once.
    idEdit()->edit().SetFocus();
    idEdit()->edit().SelectAll();
}

CanRespondToDialog::~CanRespondToDialog() = default;

bool CanRespondToDialog::ask(wxWindow* parent, CanRequestItem& request, const gw::CanIdEdit::Options& options)
{
    // A request without a respond-to ID starts at 0. Any ending other than OK returns false and
    // leaves the request untouched.
    CanRespondToDialog dialog(parent, request.hasRespondToId() ? request.respondToId() : 0, options);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    request.setRespondToId(dialog.idEdit()->getValue());
    return true;
}

} // namespace can
