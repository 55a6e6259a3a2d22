// The toolkit started as the program starts it, for benchmarks of the
// program's own panels: they take their icons and settings through its kind
// of application and tag their controls with its help ids, which the plain
// toolkit start (startWx) does not provide.

#pragma once

namespace vantic::bench {

// Once per process; false when there is no display. The name is the
// program's argv[0]. A program without its help table is a Mismatch.
bool startProgramApp(const char* name);

} // namespace vantic::bench
