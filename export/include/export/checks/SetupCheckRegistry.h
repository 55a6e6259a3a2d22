#pragma once
// The checks every setup of the program runs, each registered under its slot
// of the setup checker: when a setup opens, after each structural edit and on
// the user's re-check.

namespace vantic::checks {

// Registers them all; a later call registers them again, which changes nothing.
void registerSetupChecks();

} // namespace vantic::checks
