#pragma once
// What a device job's wait on the GUI thread runs between its polls.

// Paints, timers and the calls that workers hand to the GUI thread run, so
// the windows stay drawn and the job's completions arrive; the user's input
// waits until the job has ended, so no command starts again meanwhile.
void pumpGuiEvents();
