/*
 * Two receivers of messages: one stores them and drops its ok state on any code but kNone, the
 * other throws for error codes below kWarning.
 */
#include "zarn/markup/parsers/Reporter.h"

#include "zarn/markup/parsers/ErrorException.h"

namespace zarn::parsers {

void ListReporter::report(const ErrorInfo& message)
{
    if (message.code != errc::kNone)
        ok_ = false;
    messages_.push_back(message);
}

void ListReporter::clear()
{
    messages_.clear();
    ok_ = true;
}

void ThrowingReporter::report(const ErrorInfo& message)
{
    if (message.code != errc::kNone && message.code < errc::kWarning)
        throw ReporterError(message);
}

} // namespace zarn::parsers
