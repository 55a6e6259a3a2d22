#include "frame/CommandGuard.h"

#include <exception>

#include <wx/defs.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace vantic::frame {

CommandGuard::CommandGuard(wxWindow* parent, ErrorBox box) : parent_(parent), box_(std::move(box))
{
    if (!box_)
        box_ = [](const zarn::String& text, wxWindow* owner) {
            zarn::gui::wx::AppMessageBox(text, wxOK | wxICON_ERROR, owner);
        };
}

bool CommandGuard::run(const std::function<void()>& body) const noexcept
{
    try {
        body();
        return false;
    } catch (...) {
        report(currentExceptionText());
        return true;
    }
}

zarn::String CommandGuard::currentExceptionText()
{
    return zarn::exceptionText(std::current_exception());
}

void CommandGuard::report(const zarn::String& text) const noexcept
{
    try {
        // Suppressed, this keeps the text as the automation's last error.
        if (zarn::gui::wx::messageBoxSuppressCount() != 0)
            zarn::gui::wx::messageBoxOrQueue(text, parent_);
        else
            box_(text, parent_);
    } catch (...) {
        // Showing the failure failed too: the log is all that is left.
        zarn::logging::error("CommandGuard: could not report: ", text);
    }
}

} // namespace vantic::frame
