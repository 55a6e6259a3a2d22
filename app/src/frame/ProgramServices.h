#pragma once
// The program's editors, checks and hooks that the libraries leave to it:
// channel cell editors and conversion pages, clipboards, the setup checks,
// the maths lexer and the dialogs behind library questions. The application
// installs them once at start-up; the window tests install the same set, so
// that a page in a test behaves as it does in the program.

namespace vantic::frame {

// Safe to call again: every step replaces what an earlier call installed.
void installProgramServices();

// The tool windows the workspace names by class; every main frame makes sure of them.
void registerToolWindowClasses();

} // namespace vantic::frame
