// The toolkit of the gui benchmark program, started once for all its cases.

#pragma once

namespace vantic::bench {

// False when there is no display; a case then reports an error, which fails
// the run.
bool startWx();

// Lets the toolkit handle events for rounds x 5 ms, so that windows just
// shown are mapped and laid out before a case measures them.
void settleWindows(int rounds);

} // namespace vantic::bench
