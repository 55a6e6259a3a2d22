#include "zarn/gui/wx/dialog/ReportExceptions.h"

#include <exception>

#include <wx/defs.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace zarn::gui::wx {

namespace {

void report(const String& text, wxWindow* parent, const ErrorBox& box) noexcept
{
    try {
        // Suppressed, this keeps the text as the automation's last error.
        if (messageBoxSuppressCount() != 0)
            messageBoxOrQueue(text, parent);
        else if (box)
            box(text, parent);
        else
            AppMessageBox(text, wxOK | wxICON_ERROR, parent);
    } catch (...) {
        // Showing the failure failed too: the log is all that is left.
        logging::error("reportExceptions: could not report: ", text);
    }
}

} // namespace

bool reportExceptions(wxWindow* parent, const std::function<void()>& body, const ErrorBox& box) noexcept
{
    try {
        body();
        return false;
    } catch (...) {
        String text;
        try {
            text = exceptionText(std::current_exception());
        } catch (...) {
            text = u"Unspecified Exception";
        }
        report(text, parent, box);
        return true;
    }
}

} // namespace zarn::gui::wx
