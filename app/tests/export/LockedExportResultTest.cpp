// The end of a locked export as a person sees it: the result page stands
// alone, with no export window behind it whose Close cannot be pressed, and
// its own Close, clicked, ends the export's windows.

#include "ExportTestSupport.h"

#include <wx/uiaction.h>

#include "../files/TaskDialogCatcher.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

using namespace exporttest;
using vantic::exporting::ExportSetupDialog;

namespace {

class LockedExportResultTest : public ExportWindowTest {
protected:
    void SetUp() override
    {
        ExportWindowTest::SetUp();
        setup_ = newSetup(setuptab_test::kNightModeDisplay);
    }
    static wxPoint centreOf(wxWindow& window)
    {
        return window.ClientToScreen(wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
    }

    zarn::test::UiInputLock inputLock_;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(LockedExportResultTest, TheResultPageStandsAloneAndItsCloseEndsTheExport)
{
    ui_.answer = exportTestText(file("demo.zvsp"));
    LockedSetupOptions options;
    zarn::GuardedPtr<ExportSetupDialog> alive;
    int pages = 0;
    bool windowBehind = true;
    bool closed = false;
    TaskDialogCatcher catcher([&](gw::TaskDialog* page) {
        ++pages;
        ASSERT_TRUE(zarn::test::waitUntil([&] { return page->IsShownOnScreen(); }));
        windowBehind = alive && alive->IsShownOnScreen();
        EXPECT_TRUE(zarn::test::saveControlPng(*page, "LockedExportResult"));
        wxWindow* close = page->FindWindow(wxID_CLOSE);
        ASSERT_NE(close, nullptr) << "the page's Close";
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        // The page ends on the release: that release reaches no window.
        ASSERT_TRUE(zarn::test::movePointer(sim, centreOf(*close)));
        ASSERT_TRUE(arrivals.press(sim));
        sim.MouseUp();
        closed = zarn::test::waitUntil([&] { return page->hasEnded(); });
        if (!closed)
            page->endDialog(wxID_CLOSE);
    });
    ExportSetupDialog* dialog = ExportSetupDialog::startExportLockedSetup(frame_, *setup_, options);
    ASSERT_NE(dialog, nullptr);
    alive = zarn::GuardedPtr<ExportSetupDialog>(dialog);
    EXPECT_TRUE(dialog->IsShown()) << "the export window shows its progress";
    ASSERT_TRUE(zarn::test::waitUntil([&] { return pages == 1 && (!alive || alive->finished()); },
                                      std::chrono::seconds(60)));
    EXPECT_FALSE(windowBehind) << "the export window stands no more behind the result page";
    EXPECT_TRUE(closed) << "the page's Close, clicked, ends it";
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        // Posted calls run when the test pumps them.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessIdle();
        return !alive;
    })) << "the export window goes with the page";
    EXPECT_NE(std::filesystem::file_size(file("demo.zvsp")), 0u);
}

} // namespace
