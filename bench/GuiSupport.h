// The toolkit of the gui benchmark program, started once for all its cases.

#pragma once

namespace vantic::bench {

// False when there is no display; a case then reports an error, which fails
// the run.
bool startWx();

} // namespace vantic::bench
