#include <can/view/CanRespondToDialog.h>

#include <can/records/CanRequestItem.h>

#include "zarn/base/Format.h"

namespace can {

CanRespondToDialog::CanRespondToDialog(wxWindow* parent, zarn::CanId, const zarn::gui::wx::CanIdEdit::Options&)
    : CanIdDialog(parent, zarn::translate(u"Enter a CAN ID to respond to:").str())
{
}

CanRespondToDialog::~CanRespondToDialog() = default;

bool CanRespondToDialog::ask(wxWindow*, CanRequestItem&, const zarn::gui::wx::CanIdEdit::Options&) { return false; }

} // namespace can
