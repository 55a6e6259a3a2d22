#pragma once
// The toolkit's assertions: written to the log as errors and counted; they
// never stop the program, and the operation that failed one does nothing.

#include <cstddef>

namespace zarn::gui::wx {

// source: the file's namespace path (such as "zarn_gui_wx_buttonbase").
void reportToolkitAssertion(const char* source, const char* operation, const char* condition,
                            const char* message);
// Assertions reported since the program started.
size_t toolkitAssertionCount() noexcept;

} // namespace zarn::gui::wx
