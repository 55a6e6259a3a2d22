// GTK's file chooser keeps its own tips while the program shows its own
// elsewhere: resting the pointer on the chooser's icon-only "Create Folder"
// button of a save dialog shows GTK's tip there, with the program's tip
// service running, as it does in the program.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "FileDialogTestSupport.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/ToolTipWindows.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using namespace filedialogtest;
namespace gw = zarn::gui::wx;

// The mapped GTK file chooser dialog on the screen; null when none is.
GtkWidget* shownChooser()
{
    // The list from GTK has to be freed, but the widgets in it are not owned here. The mapped
    // check passes over a chooser that exists without being shown; if several are shown, the last
    // in the list is returned.
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    g_list_free(windows);
    return found;
}

// The shown button under the widget whose tip is the text; null when none is.
GtkWidget* buttonWithTip(GtkWidget* widget, const char* tip)
{
    // The tip must equal the text exactly, and a button without a tip gives null. GTK hands over a
    // copy of the text, so it is freed before either way out.
    if (GTK_IS_BUTTON(widget) && gtk_widget_get_mapped(widget)) {
        gchar* text = gtk_widget_get_tooltip_text(widget);
        const bool same = text != nullptr && std::string(text) == tip;
        g_free(text);
        if (same)
            return widget;
    }
    GtkWidget* found = nullptr;
    // The walk goes depth first and cannot be stopped, so once a button is found the remaining
    // children are only skipped.
    filedialogtest::detail::eachGtkChild(widget, [&](GtkWidget* child) {
        if (found == nullptr)
            found = buttonWithTip(child, tip);
    });
    return found;
}

// Half the widget's size is translated into its top-level window, then that window's screen origin
// is added: a 30 by 20 button at (100, 50) in a window at (200, 300) gives (315, 360). The window
// must be realized, or it has no GDK window to ask.
wxPoint middleOnScreen(GtkWidget* widget)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(widget, top, allocation.width / 2, allocation.height / 2, &x, &y);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    return wxPoint(originX + x, originY + y);
}

class FileDialogTipsTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "file dialog owner", wxDefaultPosition, wxSize(400, 300));
        ASSERT_TRUE(zarn::test::activate(*frame_));
        gw::ToolTipService::instance().start();
    }
    void TearDown() override
    {
        zarn::test::parkPointer();
        gw::ToolTipService::instance().stop();
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Held as a member, so the lock covers SetUp and TearDown, which move the focus and the
    // pointer too.
    zarn::test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    TempFolder files_{{"track.kml"}};
};

TEST_F(FileDialogTipsTest, TheChoosersCreateFolderButtonShowsItsTip)
{
    struct Seen {
        bool buttonFound = false;
        bool asked = false;
        zarn::test::ShownToolTips shown;
    };
    // Shared with the closure, because a posted answer that meets no dialog goes on polling after
    // the test body has returned.
    auto seen = std::make_shared<Seen>();
    Answer answer{{}, -1, wxID_CANCEL};
    // Runs inside the dialog's modal loop, while the chooser is still on the screen. It only
    // records what it finds; the checks follow once the dialog has ended.
    answer.beforeEnd = [seen] {
        GtkWidget* chooser = shownChooser();
        GtkWidget* button = chooser != nullptr ? buttonWithTip(chooser, "Create Folder") : nullptr;
        seen->buttonFound = button != nullptr;
        if (button == nullptr)
            return;
        // Made before the pointer moves, so that it is there when GTK asks for the tip.
        const zarn::test::ToolkitTipQueries queries;
        wxUIActionSimulator sim;
        const wxPoint at = middleOnScreen(button);
        if (!zarn::test::movePointer(sim, at) || !zarn::test::movePointer(sim, at + wxPoint(1, 0)))
            return;
        seen->asked = zarn::test::waitUntil([&queries] { return queries.settledSince(0); });
        zarn::test::drainEvents();
        seen->shown = zarn::test::shownToolTips();
    };
    answerNextFileDialog(std::make_shared<SeenDialog>(), std::move(answer));
    gw::FileDialogOptions options;
    options.message = u"Export";
    options.directory = gw::fromWx(files_.folder());
    options.wildcard = u"KML Files (*.kml)|*.kml";
    options.style = wxFD_SAVE;
    // Blocks until the answer posted above cancels the dialog, hence the false result.
    EXPECT_FALSE(gw::runFileDialog(options, frame_));
    ASSERT_TRUE(seen->buttonFound) << "the save dialog shows no \"Create Folder\" button";
    ASSERT_TRUE(seen->asked) << "GTK never asked the button for its tip";
    EXPECT_EQ(seen->shown.toolkit, 1) << "GTK's own tip on its own button";
    EXPECT_EQ(seen->shown.program, 0);
}

} // namespace
