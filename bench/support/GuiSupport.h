// The toolkit of the gui benchmark program, started once for all its cases.

#pragma once

class wxGridTableBase;

namespace vantic::bench {

// False when there is no display; a case then reports an error, which fails
// the run.
bool startWx();

// Lets the toolkit handle events for rounds x 5 ms, so that windows just
// shown are mapped and laid out before a case measures them.
void settleWindows(int rounds);

// Tells the table's grid that its row count went from before to after, as a
// plain wxGridTableBase must after a reload.
void announceRowCount(wxGridTableBase& table, int before, int after);

} // namespace vantic::bench
