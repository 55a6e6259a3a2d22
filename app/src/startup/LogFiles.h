#pragma once
// The program's open logs: the registry and the task progress handler made
// at start-up with the window password prompt installed, and every log
// stopped at the end, before the windows go.

namespace vantic::startup {

void initLogFiles();
// Safe to call more than once.
void stopLogFiles();

} // namespace vantic::startup
