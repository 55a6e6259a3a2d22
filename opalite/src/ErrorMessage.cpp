#include <opalite/ErrorMessage.h>

#include "zarn/base/Logger.h"

#include <mutex>
#include <utility>

namespace {

struct Reporter {
    std::mutex lock;
    ErrorMessageReporter report;
};

Reporter& reporter()
{
    static Reporter instance;
    return instance;
}

} // namespace

void setErrorMessageReporter(ErrorMessageReporter report)
{
    Reporter& r = reporter();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.report = std::move(report);
}

void showErrorMessage(const zarn::String& text)
{
    zarn::logging::error(zarn::toUtf8(text));
    ErrorMessageReporter report;
    {
        Reporter& r = reporter();
        const std::lock_guard<std::mutex> guard(r.lock);
        report = r.report;
    }
    // Called outside the lock: a message box may run a nested event loop.
    if (report)
        report(text);
}
