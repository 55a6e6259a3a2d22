#pragma once
// Asks which received CAN identifier a request answers: the prompt "Enter a
// CAN ID to respond to:" above an identifier edit that starts at the
// request's identifier (0 when none), focused with its text selected. OK
// writes it as one undo step; Cancel or the close box writes nothing.

#include <can/view/CanIdDialog.h>

#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/values/CanIdEdit.h"

namespace can {

class CanRequestItem;

class CanRespondToDialog : public CanIdDialog {
public:
    CanRespondToDialog(wxWindow* parent, zarn::CanId current, const zarn::gui::wx::CanIdEdit::Options& options);
    ~CanRespondToDialog() override;

    // Shows the question for the request and, on OK, sets its respond-to
    // identifier. True when OK closed it.
    static bool ask(wxWindow* parent, CanRequestItem& request, const zarn::gui::wx::CanIdEdit::Options& options);
};

} // namespace can
