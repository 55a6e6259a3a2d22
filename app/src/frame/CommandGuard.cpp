/*
 * Hands each body, with the guard's parent window and error box, to the shared reportExceptions
 * and returns its result unchanged; the current exception's text comes from exceptionText.
 */
#include "frame/CommandGuard.h"

#include <exception>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"

namespace vantic::frame {

CommandGuard::CommandGuard(wxWindow* parent, ErrorBox box) : parent_(parent), box_(std::move(box)) {}

bool CommandGuard::run(const std::function<void()>& body) const noexcept
{
    return zarn::gui::wx::reportExceptions(parent_, body, box_);
}

zarn::String CommandGuard::currentExceptionText()
{
    return zarn::exceptionText(std::current_exception());
}

} // namespace vantic::frame
