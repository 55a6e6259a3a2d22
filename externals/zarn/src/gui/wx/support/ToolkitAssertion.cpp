/*
 * Logs each toolkit assertion it is handed and counts it in an atomic, so that reports from
 * several threads are all counted without a lock.
 */
#include "zarn/gui/wx/support/ToolkitAssertion.h"

#include <atomic>

#include "zarn/base/Logger.h"

namespace zarn::gui::wx {

namespace {

std::atomic<size_t> assertionCount{0};

} // namespace

void reportToolkitAssertion(const char* source, const char* operation, const char* condition,
                            const char* message)
{
    ++assertionCount;
    logging::error(operation, ": ", message, " (", condition, ") [", source, "]");
}

size_t toolkitAssertionCount() noexcept
{
    return assertionCount.load();
}

} // namespace zarn::gui::wx
