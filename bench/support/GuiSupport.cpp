/*
 * Starts wxWidgets without entering its main loop, handles pending events on request and passes a
 * table's row changes on to its grid.
 */
#include "GuiSupport.h"

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace vantic::bench {

bool startWx()
{
    // The static's initializer runs once, so later calls return the first result, a failure
    // included.
    static const bool started = [] {
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char name[] = "bench_gui";
        static char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv);
    }();
    return started;
}

void settleWindows(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

void announceRowCount(wxGridTableBase& table, int before, int after)
{
    if (after > before) {
        wxGridTableMessage message(&table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, after - before);
        table.GetView()->ProcessTableMessage(message);
    } else if (after < before) {
        // Going from 10 rows to 7 reports 3 rows deleted at position 7; equal counts send nothing.
        wxGridTableMessage message(&table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, after, before - after);
        table.GetView()->ProcessTableMessage(message);
    }
}

} // namespace vantic::bench
