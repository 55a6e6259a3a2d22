#pragma once
// Tells at start-up whether an earlier run ended without shutting down. Every
// running instance writes a line with its own UUID into a shared marker file
// and holds an exclusive flock on a lock file named after that UUID, beside
// the marker. A clean exit removes the line and the lock file; a crashed
// process loses its lock with its life, so a line whose lock file is missing
// or no longer locked belongs to a run that died. Process-wide state; called
// from the GUI thread only.

#include "zarn/base/String.h"

namespace zarn::ShutdownChecker {

// The marker file ("shutdown_check.txt" in a per-user folder); set once at
// start-up, before anything else here.
void setFilePath(const String& path);
// Throws std::runtime_error "ShutdownChecker file path not initialized" when unset.
String filePath();

// Registers this process (false) or removes its registration (true), which
// also clears the lines of dead runs. Stream errors and an unset path throw.
void mark(bool unregister);
// mark for destructors and exit paths: failures are logged as errors, never thrown.
void markNoThrow(bool unregister) noexcept;

// True when no unclean shutdown is known. The answer is fixed for the rest of
// the process once the marker file has been read.
bool check();

// The lock file that stands for a registration's liveness.
String lockFilePath(const String& markerPath, const String& uuidText);

} // namespace zarn::ShutdownChecker
