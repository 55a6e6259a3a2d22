// The tour: VanticStudioTour is the program with this file added. When
// VANTIC_TOUR_REPORT names a file, it waits for the main frame to finish its
// start-up and then walks the program as a user would, through the X server:
// it reads the colours the Screens page is drawn in, rests the pointer on six
// kinds of control and counts the tips that show, opens every menu and
// submenu, every dialog a menu entry opens (and cancels it), each page of the
// configure tab and of the Setup tab, drags a gauge on the Design page and
// lets it go with Escape, and ends the program
// through File > Exit. Each view's window is checked for controls and texts
// cut off. Each view is written to the report as "PASS <view>"
// or "FAIL <view>: <why>"; with VANTIC_TOUR_PICTURES naming a folder, each
// view is also saved there as a PNG named after it. VANTIC_TOUR_ONLY keeps
// only the views whose names begin with it (and the first and last), for
// looking at one part.
//
// Everything runs from a GLib timeout that never blocks: a modal dialog's
// own loop keeps calling it, so the walk goes on inside the dialog.

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/module.h>
#include <wx/toplevel.h>

#include "TourInput.h"
#include "channels/ChannelsTab.h"
#include "checks/SetupCheckStatusPanel.h"
#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureTab.h"
#include "design/ExportScreen.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "devices/detect/DeviceModel.h"
#include "devices/controller/DriverController.h"
#include "events/EventsTab.h"
#include "frame/AppMainFrame.h"
#include "frame/StatusBar.h"
#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/library/ScreenLibraryPanel.h"
#include "screens/pages/ScreenPage.h"
#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <setup/document/SetupModel.h>

#include "files/BrowseSetupDialog.h"
#include "files/FileBrowserToolBar.h"
#include "files/SetupFileCommands.h"
#include "logger/LoggerTab.h"
#include "logic/LogicListTab.h"
#include "panels/AppPanel.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "timers/TimersTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/model/Model.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/ScrollBarCheck.h"
#include "zarn/testing/ToolTipWindows.h"

namespace tour {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kTick{40};
// A view is pictured once it has stood this long: GTK paints on its frame clock.
constexpr milliseconds kSettle{400};
// Generous for a loaded machine; a step that takes longer has failed.
constexpr milliseconds kLimit{20000};

// Entries without an ellipsis that still open a window of their own.
const std::set<std::string> kDialogEntries{"Upload To Display", "Download From Display", "Convert Setup",
                                           "Toggle Dark Theme",   "Duplicate Screen",      "Import Screen",
                                           "Export Screen"};

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "File > Export Raw > ..." as a file name: "file-export-raw-...".
std::string pictureName(const std::string& view)
{
    std::string name;
    for (const char c : view) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!name.empty() && name.back() != '-')
            name += '-';
    }
    while (!name.empty() && name.back() == '-')
        name.pop_back();
    return name;
}

struct Point {
    int x = 0;
    int y = 0;
};

// The widget's place on the screen; false while it is not on it.
bool screenRectOf(GtkWidget* widget, ScreenRect& rect)
{
    if (widget == nullptr || !gtk_widget_get_mapped(widget))
        return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* window = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    int x = 0, y = 0, originX = 0, originY = 0;
    if (window == nullptr || !gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y))
        return false;
    gdk_window_get_origin(window, &originX, &originY);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    rect = ScreenRect{originX + x, originY + y, allocation.width, allocation.height};
    return allocation.width > 0 && allocation.height > 0;
}

Point centreOf(const ScreenRect& rect)
{
    return Point{rect.x + rect.width / 2, rect.y + rect.height / 2};
}

void clickAt(Point at)
{
    movePointer(at.x, at.y);
    pressButton();
    releaseButton();
}

// The GTK windows on the screen: the frame, dialogs, menus and tooltips.
std::vector<GtkWindow*> mappedWindows()
{
    std::vector<GtkWindow*> windows;
    GList* all = gtk_window_list_toplevels();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_mapped(GTK_WIDGET(window)))
            windows.push_back(window);
    }
    g_list_free(all);
    return windows;
}

bool isMenuPopupOpen(const wxMenu* menu)
{
    if (menu == nullptr || menu->m_menu == nullptr)
        return false;
    GtkWidget* top = gtk_widget_get_toplevel(menu->m_menu);
    return top != nullptr && gtk_widget_get_mapped(top);
}

class Tour {
public:
    Tour(AppMainFrame& frame, std::string reportPath, std::string pictures)
        : frame_(&frame), report_(reportPath, std::ios::app), pictures_(std::move(pictures))
    {
    }

    void start()
    {
        std::string why;
        if (!openInput(why)) {
            note("FAIL start: " + why);
            return;
        }
        if (!pictures_.empty() && wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        plan();
        g_timeout_add(guint(kTick.count()), &Tour::onTick, this);
    }

private:
    struct Step {
        // Said when the step fails: what did not happen.
        std::string what;
        // True once done; called each tick until then.
        std::function<bool()> poll;
        milliseconds limit = kLimit;
    };
    struct View {
        std::string name;
        std::vector<Step> steps;
        // Recovery after a failed view: no report line, no picture.
        bool quiet = false;
    };

    static gboolean onTick(gpointer self)
    {
        return static_cast<Tour*>(self)->tick() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }

    void note(const std::string& line)
    {
        report_ << line << '\n';
        report_.flush();
        std::fprintf(stderr, "tour: %s\n", line.c_str());
    }

    // What stood on the screen when a step failed.
    void noteWindows()
    {
        for (GtkWindow* window : mappedWindows()) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
            const char* title = gtk_window_get_title(window);
            note(std::string("  on the screen: ") + G_OBJECT_TYPE_NAME(window) +
                 (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP ? " (pop-up)" : "") + " holding " +
                 (child != nullptr ? G_OBJECT_TYPE_NAME(child) : "nothing") + " \"" + (title ? title : "") + "\"");
        }
    }

    // One step of the current view per tick, until the views run out.
    bool tick()
    {
        if (!frameAlive())
            return false;
        while (!views_.empty()) {
            View& view = views_.front();
            if (step_ >= view.steps.size()) {
                if (!view.quiet)
                    note("PASS " + view.name);
                nextView();
                continue;
            }
            Step& step = view.steps[step_];
            if (!stepBegun_) {
                stepBegun_ = true;
                stepStarted_ = Clock::now();
            }
            if (step.poll()) {
                ++step_;
                stepBegun_ = false;
                // Views a step planned go right after the current one; the
                // queue changes only once the step is done.
                if (!planned_.empty()) {
                    views_.insert(views_.begin() + 1, std::make_move_iterator(planned_.begin()),
                                  std::make_move_iterator(planned_.end()));
                    planned_.clear();
                }
                continue;
            }
            if (Clock::now() - stepStarted_ > step.limit) {
                const std::string name = view.name;
                const bool quiet = view.quiet;
                note("FAIL " + name + ": " + step.what);
                noteWindows();
                ++failures_;
                nextView();
                if (!quiet)
                    views_.push_front(recovery());
            }
            return true;
        }
        // File > Exit was the last view: a program still running after it
        // would keep the test waiting.
        note("FAIL File > Exit: the program did not end");
        report_.close();
        std::_Exit(3);
    }

    void nextView()
    {
        views_.pop_front();
        step_ = 0;
        stepBegun_ = false;
    }

    bool frameAlive() const
    {
        return theMainFrame() == frame_ && !frame_->IsBeingDeleted();
    }

    // --- steps ---

    static Step act(std::string what, std::function<void()> action)
    {
        return Step{std::move(what), [action = std::move(action)] {
                        action();
                        return true;
                    }};
    }
    static Step waitFor(std::string what, std::function<bool()> done, milliseconds limit = kLimit)
    {
        return Step{std::move(what), std::move(done), limit};
    }
    Step settle(milliseconds time = kSettle)
    {
        auto until = std::make_shared<Clock::time_point>();
        return Step{"settling", [this, time, until] {
                        if (*until == Clock::time_point())
                            *until = Clock::now() + time;
                        if (Clock::now() < *until)
                            return false;
                        *until = Clock::time_point();
                        return true;
                    }};
    }
    // A pause for the toolkit's painting, when pictures are taken; the
    // minimum is for the view's own sake.
    Step beforePicture(milliseconds time = kSettle, milliseconds minimum = milliseconds(0))
    {
        return settle(pictures_.empty() ? minimum : time);
    }
    Step picture(const std::string& view)
    {
        return act("the picture could not be saved", [this, view] { savePicture(view); });
    }
    Step pointerAside()
    {
        return act("moving the pointer", [] {
            const ScreenRect screen = screenArea();
            movePointer(screen.x + screen.width - 2, screen.y + screen.height - 2);
        });
    }

    // The area of every window on the screen, saved as the view's picture.
    void savePicture(const std::string& view)
    {
        if (pictures_.empty())
            return;
        int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
        for (GtkWindow* window : mappedWindows()) {
            GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
            if (gdk == nullptr)
                continue;
            GdkRectangle r;
            gdk_window_get_frame_extents(gdk, &r);
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        const ScreenRect screen = screenArea();
        left = std::max(left, screen.x);
        top = std::max(top, screen.y);
        right = std::min(right, screen.x + screen.width);
        bottom = std::min(bottom, screen.y + screen.height);
        const ScreenRect area{left, top, right - left, bottom - top};
        std::vector<uint8_t> rgb = grabScreen(area);
        if (rgb.empty()) {
            note("FAIL " + view + ": the screen could not be read for its picture");
            ++failures_;
            return;
        }
        auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
        std::copy(rgb.begin(), rgb.end(), data);
        wxImage image(area.width, area.height, data);  // takes the bytes
        const wxString file = wxString::FromUTF8(pictures_ + "/" + pictureName(view) + ".png");
        if (!image.SaveFile(file, wxBITMAP_TYPE_PNG)) {
            note("FAIL " + view + ": the picture " + utf8(file) + " could not be written");
            ++failures_;
        }
    }

    // --- what the views look at ---

    // A window of its own on the screen besides the frame: a dialog, a
    // message box, a file chooser.
    GtkWindow* openDialog() const
    {
        auto* frameWidget = GTK_WINDOW(frame_->GetHandle());
        for (GtkWindow* window : mappedWindows())
            if (window != frameWidget && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL)
                return window;
        return nullptr;
    }
    static GtkWindow* lastPopup()
    {
        GtkWindow* found = nullptr;
        for (GtkWindow* window : mappedWindows())
            if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP && GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(window))))
                found = window;
        return found;
    }
    bool anyPopupOpen() const { return lastPopup() != nullptr; }
    static wxTopLevelWindow* wxWindowOf(GtkWindow* window)
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (GTK_WINDOW(top->GetHandle()) == window)
                return dynamic_cast<wxTopLevelWindow*>(top);
        return nullptr;
    }
    static wxWindow* buttonOf(wxWindow& dialog)
    {
        // By the standard identifiers first, then by what the button says.
        for (int id : {int(wxID_CANCEL), int(wxID_NO), int(wxID_CLOSE)}) {
            wxWindow* button = dialog.FindWindow(id);
            if (button != nullptr && button != &dialog && button->IsShownOnScreen() && button->IsEnabled())
                return button;
        }
        std::vector<wxWindow*> pending(dialog.GetChildren().begin(), dialog.GetChildren().end());
        while (!pending.empty()) {
            wxWindow* window = pending.back();
            pending.pop_back();
            const std::string label = utf8(wxControl::RemoveMnemonics(window->GetLabel()));
            if ((label == "Cancel" || label == "Close" || label == "No") && window->IsShownOnScreen() &&
                window->IsEnabled() && window->GetChildren().empty())
                return window;
            pending.insert(pending.end(), window->GetChildren().begin(), window->GetChildren().end());
        }
        return nullptr;
    }

    // The dialog no other open dialog stands on: the one the user answers.
    GtkWindow* innermostDialog() const
    {
        auto* frameWidget = GTK_WINDOW(frame_->GetHandle());
        std::vector<GtkWindow*> dialogs;
        for (GtkWindow* window : mappedWindows())
            if (window != frameWidget && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL)
                dialogs.push_back(window);
        for (GtkWindow* dialog : dialogs)
            if (std::none_of(dialogs.begin(), dialogs.end(),
                             [dialog](GtkWindow* other) { return gtk_window_get_transient_for(other) == dialog; }))
                return dialog;
        return dialogs.empty() ? nullptr : dialogs.back();
    }

    void cancelDialog()
    {
        GtkWindow* window = innermostDialog();
        if (window == nullptr)
            return;
        if (wxTopLevelWindow* dialog = wxWindowOf(window))
            if (wxWindow* button = buttonOf(*dialog)) {
                const wxRect r = button->GetScreenRect();
                clickAt(Point{r.x + r.width / 2, r.y + r.height / 2});
                return;
            }
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
        GdkRectangle r;
        gdk_window_get_frame_extents(gdk, &r);
        movePointer(r.x + r.width / 2, r.y + r.height / 2);
        gdk_window_focus(gdk, GDK_CURRENT_TIME);
        tapKey("Escape");
    }

    // Cancel on the innermost dialog until none is left: a dialog that
    // opened another (a file chooser over an export window) is answered in turn.
    Step cancelDialogs()
    {
        auto last = std::make_shared<Clock::time_point>();
        auto count = std::make_shared<int>(0);
        return Step{"the dialog did not close on Cancel", [this, last, count] {
                        if (openDialog() == nullptr)
                            return true;
                        if (*count < 3 && Clock::now() - *last > milliseconds(1500)) {
                            cancelDialog();
                            ++*count;
                            *last = Clock::now();
                        }
                        return false;
                    }, milliseconds(10000)};
    }

    // After a failed view: menus closed, dialogs ended, so the next view
    // starts from the main window again.
    View recovery()
    {
        View view{"recovery", {}, true};
        view.steps.push_back(act("letting go of the pointer", [] { releaseButton(); }));
        view.steps.push_back(closeMenus());
        view.steps.push_back(act("ending dialogs", [this] {
            for (GtkWindow* window : mappedWindows()) {
                if (window == GTK_WINDOW(frame_->GetHandle()))
                    continue;
                if (wxTopLevelWindow* top = wxWindowOf(window)) {
                    if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                    else
                        top->Hide();
                } else if (GTK_IS_DIALOG(window)) {
                    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
                } else if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL) {
                    gtk_widget_hide(GTK_WIDGET(window));
                }
            }
        }));
        view.steps.push_back(settle(milliseconds(500)));
        return view;
    }

    // The open dialog shows every control and every grid text whole, with
    // no scroll bar over them, and stands on the screen: each fault is a
    // failure of the view.
    Step checkDialogLayout(const std::string& view)
    {
        return act("checking the dialog's layout", [this, view] {
            GtkWindow* window = innermostDialog();
            wxTopLevelWindow* dialog = window != nullptr ? wxWindowOf(window) : nullptr;
            // A toolkit window of its own (a file chooser) has no controls of ours.
            if (dialog == nullptr)
                return;
            std::vector<std::string> faults = zarn::test::cutControls(*dialog);
            for (std::string& cut : zarn::test::cutGridTexts(*dialog))
                faults.push_back(std::move(cut));
            for (std::string& covered : zarn::test::controlsUnderScrollBars(*dialog))
                faults.push_back(std::move(covered));
            const ScreenRect screen = screenArea();
            const wxRect area(screen.x, screen.y, screen.width, screen.height);
            if (!zarn::test::fitsOnScreen(*dialog, area)) {
                const wxRect r = dialog->GetScreenRect();
                faults.push_back("the window (" + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                 std::to_string(r.width) + "x" + std::to_string(r.height) + ") leaves the screen");
            }
            for (const std::string& fault : faults) {
                note("FAIL " + view + ": " + fault);
                ++failures_;
            }
        });
    }

    // The shown page of the configure tab cuts no control off: what does not
    // fit lies in a window that scrolls to it; and no scroll bar of the tab
    // (the page's or the page strip's) stands over what it scrolls. Each
    // fault fails the view.
    Step checkPageLayout()
    {
        return act("checking the page's layout", [this] {
            wxWindow* page = configureTab().currentPage();
            if (page == nullptr)
                return;
            std::vector<std::string> faults = zarn::test::cutControls(*page);
            for (std::string& fault : zarn::test::controlsUnderScrollBars(configureTab()))
                faults.push_back(std::move(fault));
            for (const std::string& fault : faults) {
                note("FAIL " + views_.front().name + ": " + fault);
                ++failures_;
            }
        });
    }

    // The main window shows every control whole, texts included, and no
    // scroll bar over what it scrolls: for the views whose page the
    // configure tab's own check does not see.
    Step checkFrameLayout()
    {
        return act("checking the window's layout", [this] {
            std::vector<std::string> faults = zarn::test::cutControls(*frame_);
            for (std::string& covered : zarn::test::controlsUnderScrollBars(*frame_))
                faults.push_back(std::move(covered));
            for (const std::string& fault : faults) {
                note("FAIL " + views_.front().name + ": " + fault);
                ++failures_;
            }
        });
    }

    // --- menus ---

    wxMenuBar& bar() const { return *frame_->GetMenuBar(); }

    Step clickMenuTitle(size_t index)
    {
        return Step{"its title is not on the screen", [this, index] {
                        ScreenRect title;
                        if (!screenRectOf(bar().GetMenu(index)->m_owner, title))
                            return false;
                        clickAt(centreOf(title));
                        return true;
                    }};
    }
    // Then a pause: GTK takes a click that comes within half a second of
    // the one that opened a menu as part of that one.
    void openMenu(View& view, size_t index)
    {
        view.steps.push_back(clickMenuTitle(index));
        view.steps.push_back(
            waitFor("the menu did not open", [this, index] { return isMenuPopupOpen(bar().GetMenu(index)); }));
        view.steps.push_back(settle(milliseconds(600)));
    }
    Step hoverItem(std::function<wxMenuItem*()> item)
    {
        return Step{"the entry is not on the screen", [item] {
                        ScreenRect rect;
                        if (!screenRectOf(item()->GetMenuItem(), rect))
                            return false;
                        const Point at = centreOf(rect);
                        movePointer(at.x, at.y);
                        return true;
                    }};
    }
    // The press goes to the entry the menu has under the pointer: it waits
    // until the menu has the pointer on this entry, so that a menu a loaded
    // machine still places is never clicked on another entry. A move the menu
    // missed is made again, a pixel on, so that it makes another event.
    Step clickItem(std::function<wxMenuItem*()> item)
    {
        auto moves = std::make_shared<int>(0);
        return Step{"the entry is not on the screen or never had the pointer", [item, moves] {
                        GtkWidget* widget = item()->GetMenuItem();
                        ScreenRect rect;
                        if (!screenRectOf(widget, rect))
                            return false;
                        const Point at = centreOf(rect);
                        GtkWidget* shell = gtk_widget_get_parent(widget);
                        if (*moves == 0 || !GTK_IS_MENU_SHELL(shell) ||
                            gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(shell)) != widget) {
                            movePointer(at.x + *moves % 2, at.y);
                            ++*moves;
                            return false;
                        }
                        *moves = 0;
                        clickAt(at);
                        return true;
                    }};
    }
    // Escape until no menu is open; a key that arrives while GTK still
    // settles the menu's grab can go unseen.
    Step closeMenus()
    {
        auto last = std::make_shared<Clock::time_point>();
        return Step{"the menu did not close on Escape", [this, last] {
                        if (!anyPopupOpen()) {
                            *last = Clock::time_point();
                            return true;
                        }
                        if (Clock::now() - *last > milliseconds(300)) {
                            // Keys go where the pointer is: into the open menu.
                            if (GtkWindow* popup = lastPopup()) {
                                GdkRectangle r;
                                gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(popup)), &r);
                                movePointer(r.x + r.width / 2, r.y + 4);
                            }
                            tapKey("Escape");
                            *last = Clock::now();
                        }
                        return false;
                    }, milliseconds(5000)};
    }

    std::string menuTitle(size_t index) const { return utf8(bar().GetMenuLabelText(index)); }

    // The menu's picture, its submenus' pictures and one view for each entry
    // that opens a dialog.
    void planMenu(size_t index)
    {
        const std::string title = menuTitle(index);
        auto menu = [this, index] { return bar().GetMenu(index); };
        View view{title, {}};
        openMenu(view, index);
        view.steps.push_back(beforePicture());
        view.steps.push_back(picture(title));
        view.steps.push_back(closeMenus());
        menuViews_.push_back(std::move(view));

        wxMenu* popup = menu();
        for (size_t at = 0; at < popup->GetMenuItemCount(); ++at) {
            wxMenuItem* item = popup->FindItemByPosition(at);
            if (item->IsSeparator())
                continue;
            const std::string label = utf8(item->GetItemLabelText());
            if (item->IsSubMenu()) {
                planSubmenu(index, at, title + " > " + label);
                continue;
            }
            if (opensDialog(*item))
                planEntry(index, {at}, title + " > " + label, label);
        }
    }

    static bool opensDialog(const wxMenuItem& item)
    {
        const std::string label = utf8(item.GetItemLabelText());
        return item.IsEnabled() && (endsWith(label, "...") || kDialogEntries.count(label) != 0);
    }

    void planSubmenu(size_t index, size_t at, const std::string& name)
    {
        auto menu = [this, index] { return bar().GetMenu(index); };
        auto parent = [menu, at] { return menu()->FindItemByPosition(at); };
        auto submenu = [parent] { return parent()->GetSubMenu(); };
        View view{name, {}};
        openMenu(view, index);
        view.steps.push_back(hoverItem(parent));
        view.steps.push_back(waitFor("the submenu did not open", [submenu] { return isMenuPopupOpen(submenu()); }));
        view.steps.push_back(beforePicture());
        view.steps.push_back(picture(name));
        view.steps.push_back(closeMenus());
        menuViews_.push_back(std::move(view));

        wxMenu* sub = submenu();
        for (size_t entry = 0; entry < sub->GetMenuItemCount(); ++entry) {
            wxMenuItem* item = sub->FindItemByPosition(entry);
            if (!item->IsSeparator() && !item->IsSubMenu() && opensDialog(*item))
                planEntry(index, {at, entry}, name + " > " + utf8(item->GetItemLabelText()),
                          utf8(item->GetItemLabelText()));
        }
    }

    // The entry at path (a submenu's place, then the entry's) opens a
    // window; pictured, then cancelled.
    void planEntry(size_t index, std::vector<size_t> path, const std::string& name, const std::string& label)
    {
        auto menu = [this, index] { return bar().GetMenu(index); };
        View view{name, {}};
        openMenu(view, index);
        wxMenuItem* (*first)(wxMenu*, size_t) = [](wxMenu* m, size_t p) { return m->FindItemByPosition(p); };
        std::function<wxMenuItem*()> item;
        if (path.size() == 2) {
            auto parent = [menu, first, p = path[0]] { return first(menu(), p); };
            view.steps.push_back(hoverItem(parent));
            view.steps.push_back(waitFor("the submenu did not open",
                                         [parent] { return isMenuPopupOpen(parent()->GetSubMenu()); }));
            view.steps.push_back(settle(milliseconds(600)));
            item = [parent, first, p = path[1]] { return first(parent()->GetSubMenu(), p); };
        } else {
            item = [menu, first, p = path[0]] { return first(menu(), p); };
        }
        view.steps.push_back(clickItem(item));
        view.steps.push_back(waitFor("no dialog opened", [this] { return openDialog() != nullptr; }));
        if (label == "Upload To Display")
            view.steps.push_back(waitFor("the simulated display was not listed", [this] {
                const Display::DeviceModel& devices = frame_->driverController().deviceModel();
                for (int row = 0; row < devices.rowCount(zarn::ModelIndex::invalid()); ++row)
                    if (!devices.isPlaceholder(devices.factoryAt(row)))
                        return true;
                return false;
            }));
        view.steps.push_back(pointerAside());
        view.steps.push_back(beforePicture(milliseconds(800), milliseconds(200)));
        view.steps.push_back(picture(name));
        view.steps.push_back(checkDialogLayout(name));
        view.steps.push_back(cancelDialogs());
        view.steps.push_back(settle(milliseconds(200)));
        menuViews_.push_back(std::move(view));
    }

    // --- pages ---

    vantic::configure::ConfigureTab& configureTab() const { return *frame_->configureTab(); }

    // The row's middle on the screen; false while the list is not shown.
    static bool rowPoint(zarn::gui::wx::ModelGridAuto* list, int row, Point& at)
    {
        if (list == nullptr || !list->IsShownOnScreen())
            return false;
        const wxRect cell = list->cellRect(row, 0);
        const wxPoint p = list->viewport()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        at = Point{p.x, p.y};
        return true;
    }
    // The pointer rests on the row first: the collapsed page list slides out
    // under it, and the click lands on the list that then shows.
    void clickRow(View& view, std::function<zarn::gui::wx::ModelGridAuto*()> grid, int row)
    {
        restAndClick(view, "its row is not on the screen",
                     [grid, row](Point& at) { return rowPoint(grid(), row, at); });
    }
    // The pointer rests on the place first, then clicks it; where says
    // false while the place is not on the screen.
    void restAndClick(View& view, const std::string& what, std::function<bool(Point&)> where)
    {
        view.steps.push_back(Step{what, [where] {
                                      Point at;
                                      if (!where(at))
                                          return false;
                                      movePointer(at.x, at.y);
                                      return true;
                                  }});
        view.steps.push_back(settle(milliseconds(500)));
        view.steps.push_back(Step{what, [where] {
                                      Point at;
                                      if (!where(at))
                                          return false;
                                      clickAt(at);
                                      return true;
                                  }});
        // The press is handled where the pointer is then: it stays a moment.
        view.steps.push_back(settle(milliseconds(300)));
    }

    void planPages()
    {
        auto sidebar = [this] { return configureTab().sidebar()->list(); };
        const int rows = sidebar()->model()->rowCount(zarn::ModelIndex::invalid());
        for (int row = 0; row < rows; ++row) {
            auto before = std::make_shared<const vantic::configure::ConfigureItem*>();
            View view{"Configure tab > page " + std::to_string(row + 1), {}};
            view.steps.push_back(act("noting the page shown", [this, before, row] {
                *before = row == 0 ? nullptr : configureTab().sidebar()->currentItem();
            }));
            // The first row's page already shows: the click must keep it.
            clickRow(view, sidebar, row);
            view.steps.push_back(pointerAside());
            auto label = std::make_shared<std::string>();
            view.steps.push_back(waitFor("the page did not show", [this, before, label] {
                const auto* item = configureTab().sidebar()->currentItem();
                if (item == nullptr || item == *before || configureTab().currentPage() == nullptr ||
                    !configureTab().currentPage()->IsShownOnScreen())
                    return false;
                *label = zarn::toUtf8(item->label);
                return true;
            }));
            view.steps.push_back(beforePicture(milliseconds(800)));
            view.steps.push_back(waitFor("the page's row lost its selection", [this, label] {
                const auto* item = configureTab().sidebar()->currentItem();
                return item != nullptr && zarn::toUtf8(item->label) == *label;
            }, milliseconds(1000)));
            view.steps.push_back(act("the picture could not be saved", [this, label] {
                views_.front().name = "Configure tab > " + *label;
                savePicture(views_.front().name);
            }));
            view.steps.push_back(checkPageLayout());
            views_.push_back(std::move(view));
        }
        // The Setup page's own pages.
        auto setupList = [this]() -> zarn::gui::wx::ModelGridAuto* {
            auto* tab = configureTab().setupTab();
            return tab != nullptr ? tab->pageList() : nullptr;
        };
        View open{"Configure tab > Setup, its pages", {}, true};
        open.steps.push_back(act("showing the Setup page", [this] { configureTab().showPageByKey(u"setup"); }));
        open.steps.push_back(waitFor("the Setup page did not show", [setupList] {
            return setupList() != nullptr && setupList()->IsShownOnScreen();
        }));
        open.steps.push_back(act("planning the Setup tab's pages", [this, setupList] {
            const auto* tab = configureTab().setupTab();
            std::vector<View> pages;
            // The list shows the available pages only: its rows count those.
            int shown = 0;
            for (int row = 0; row < static_cast<int>(tab->pageModel().rows().size()); ++row) {
                if (!tab->isRowAvailable(row))
                    continue;
                const std::string name = "Setup tab > " + zarn::toUtf8(tab->pageModel().rows()[size_t(row)].label);
                View page{name, {}};
                clickRow(page, setupList, shown++);
                page.steps.push_back(pointerAside());
                page.steps.push_back(waitFor("the page did not show", [this, key = tab->pageModel().rows()[size_t(row)].key] {
                    auto* shown = configureTab().setupTab();
                    return shown != nullptr && shown->currentPageKey() == key;
                }));
                page.steps.push_back(beforePicture(milliseconds(600)));
                page.steps.push_back(picture(name));
                page.steps.push_back(checkFrameLayout());
                pages.push_back(std::move(page));
            }
            planned_ = std::move(pages);
        }));
        views_.push_back(std::move(open));
    }

    // --- the LEDs page, on a new setup of a display with an LED bar ---

    void planLeds()
    {
        // A display with both LED setups and a brightness channel, shown on
        // the Setup tab only: the open demo stays as the later views need it.
        constexpr uint16_t kLedDisplay = 21;
        auto leds = std::make_shared<std::shared_ptr<SetupModel>>();
        auto setupTab = [this] { return configureTab().setupTab(); };
        View view{"Setup tab > LEDs", {}};
        view.steps.push_back(act("showing the Setup page", [this] { configureTab().showPageByKey(u"setup"); }));
        view.steps.push_back(waitFor("the Setup page did not show", [setupTab] {
            return setupTab() != nullptr && setupTab()->IsShownOnScreen();
        }));
        view.steps.push_back(act("showing a setup with an LED bar", [setupTab, leds] {
            *leds = SetupModel::createNew(kLedDisplay);
            setupTab()->setSetup(*leds);
            setupTab()->showPageByKey(u"leds");
        }));
        view.steps.push_back(pointerAside());
        view.steps.push_back(waitFor("the LEDs page did not show", [setupTab] {
            auto* tab = setupTab();
            return tab != nullptr && tab->currentPageKey() == u"leds" && tab->ledPanel() != nullptr &&
                   tab->ledPanel()->IsShownOnScreen() && tab->ledPanel()->ledModel() != nullptr;
        }));
        view.steps.push_back(beforePicture(milliseconds(600)));
        view.steps.push_back(picture("Setup tab > LEDs"));
        view.steps.push_back(checkFrameLayout());
        view.steps.push_back(act("showing the open setup again", [this, setupTab, leds] {
            setupTab()->setSetup(frame_->fileCommands().setup());
            leds->reset();
        }));
        views_.push_back(std::move(view));
    }

    // --- pages shown for a new setup of another display ---

    // The page of the configure tab shown for a new setup of the display, for
    // this view only: the open demo stays as the later views need it. Once
    // the page shows and `ready` holds, `steps` add the view's own clicks.
    void planOtherSetup(const std::string& name, uint16_t display, const zarn::String& key,
                        std::function<bool(wxWindow&)> ready, std::function<void(View&)> steps = {})
    {
        auto other = std::make_shared<std::shared_ptr<SetupModel>>();
        auto page = [this]() -> wxWindow* {
            wxWindow* shown = configureTab().currentPage();
            return shown != nullptr && shown->IsShownOnScreen() ? shown : nullptr;
        };
        View view{name, {}};
        view.steps.push_back(act("showing a setup of another display", [this, other, display, key] {
            *other = SetupModel::createNew(display);
            configureTab().setSetup(*other);
            configureTab().showPageByKey(key);
            // A page made earlier follows the open setup, not the configure tab.
            if (auto* panel = dynamic_cast<vantic::panels::AppPanel*>(configureTab().currentPage()))
                panel->setSetup(*other);
        }));
        view.steps.push_back(pointerAside());
        view.steps.push_back(waitFor("the page did not show", [this, page, key, ready] {
            wxWindow* shown = page();
            return shown != nullptr && configureTab().currentPageKey() == key && ready(*shown);
        }));
        if (steps)
            steps(view);
        view.steps.push_back(pointerAside());
        view.steps.push_back(beforePicture(milliseconds(600)));
        view.steps.push_back(picture(name));
        view.steps.push_back(checkFrameLayout());
        view.steps.push_back(act("showing the open setup again", [this, other] {
            if (auto* panel = dynamic_cast<vantic::panels::AppPanel*>(configureTab().currentPage()))
                panel->setSetup(frame_->fileCommands().setup());
            configureTab().setSetup(frame_->fileCommands().setup());
            // What the view added belongs to the setup that goes now.
            zarn::CommandHistory::instance().clear();
            other->reset();
        }));
        views_.push_back(std::move(view));
    }

    // The "+" under the page's channel list adds a channel, which the list
    // selects; the page is shown for a new setup of the display.
    template <class Tab>
    void planChannelAdded(const std::string& name, uint16_t display, const zarn::String& key)
    {
        auto list = [this]() -> channels::ChannelListPanel* {
            auto* tab = dynamic_cast<Tab*>(configureTab().currentPage());
            return tab != nullptr ? tab->channelList() : nullptr;
        };
        planOtherSetup(name, display, key, [](wxWindow& page) { return dynamic_cast<Tab*>(&page) != nullptr; },
                       [this, list](View& view) {
                           restAndClick(view, "the list's + is not on the screen", [list](Point& at) {
                               auto* panel = list();
                               if (panel == nullptr || !panel->addButton()->IsShownOnScreen() ||
                                   !panel->addButton()->IsEnabled())
                                   return false;
                               const wxRect r = panel->addButton()->GetScreenRect();
                               at = Point{r.x + r.width / 2, r.y + r.height / 2};
                               return true;
                           });
                           view.steps.push_back(waitFor("the added channel was not selected", [list] {
                               auto* panel = list();
                               return panel != nullptr && !panel->selection().isEmpty();
                           }));
                       });
    }

    void planOtherSetups()
    {
        // Displays with the pages the demo's display lacks.
        constexpr uint16_t kEventsDisplay = 1;
        constexpr uint16_t kLoggerDisplay = 8;
        auto events = [this] { return dynamic_cast<vantic::events::EventsTab*>(configureTab().currentPage()); };
        auto actions = [events]() -> zarn::gui::wx::ModelGridAuto* {
            return events() != nullptr ? events()->actionsGrid() : nullptr;
        };
        planOtherSetup("Events tab > an action's effects", kEventsDisplay, u"events",
                       [](wxWindow& page) {
                           auto* tab = dynamic_cast<vantic::events::EventsTab*>(&page);
                           return tab != nullptr && tab->actionModel().rowCount() > 0;
                       },
                       [this, events, actions](View& view) {
                           clickRow(view, actions, 0);
                           // On a loaded machine the page may still be filling
                           // its lists when the first click lands, and a list
                           // filled after it takes the selection away: as a
                           // person would, the row is clicked again.
                           auto lastClick = std::make_shared<Clock::time_point>(Clock::time_point());
                           auto clicks = std::make_shared<int>(1);
                           view.steps.push_back(waitFor("the action's effects did not follow the click",
                                                        [events, actions, lastClick, clicks] {
                               if (events() != nullptr &&
                                   events()->selectedModel().action() == events()->actionModel().action(0))
                                   return true;
                               const Clock::time_point now = Clock::now();
                               if (*lastClick == Clock::time_point())
                                   *lastClick = now;
                               Point at;
                               if (*clicks < 4 && now - *lastClick > milliseconds(3000) &&
                                   rowPoint(actions(), 0, at)) {
                                   clickAt(at);
                                   *lastClick = now;
                                   ++*clicks;
                               }
                               return false;
                           }));
                       });
        planChannelAdded<vantic::channeltab::ChannelsTab>("Channels tab > a channel added", kLoggerDisplay,
                                                          u"channels");
        planChannelAdded<vantic::logictab::LogicListTab>("Logic Channels tab > a logic channel added",
                                                         kEventsDisplay, u"logic");
        planChannelAdded<vantic::timers::TimersTab>("Timers tab > a timer added", kEventsDisplay, u"timers");
        planOtherSetup("Image Selectors tab", kEventsDisplay, u"image_selectors", [](wxWindow&) { return true; });
        planOtherSetup("Logger tab", kLoggerDisplay, u"logger", [](wxWindow& page) {
            auto* tab = dynamic_cast<vantic::logger::LoggerTab*>(&page);
            return tab != nullptr && tab->loggingSupported();
        });
        planOtherSetup("PDU tab", kLoggerDisplay, u"pdu", [](wxWindow&) { return true; });
    }

    // --- the Design page ---

    void planDrag()
    {
        auto tab = [this] { return dynamic_cast<vantic::design::ScreensTabPanel*>(configureTab().currentPage()); };
        auto from = std::make_shared<Point>();
        auto before = std::make_shared<GaugeRect>();
        View view{"Design tab > a gauge being dragged", {}};
        view.steps.push_back(act("showing the Design page", [this] { configureTab().showPageByKey(u"design"); }));
        view.steps.push_back(waitFor("the Design page did not show", [tab] {
            return tab() != nullptr && tab()->screenPanel() != nullptr && tab()->screenPanel()->IsShownOnScreen() &&
                   tab()->screenPanel()->page() != nullptr && tab()->screenPanel()->page()->gaugeModel().size() > 0;
        }));
        view.steps.push_back(settle());
        auto towards = std::make_shared<Point>();
        auto index = std::make_shared<size_t>(0);
        view.steps.push_back(act("clicking a gauge", [tab, from, before, towards, index] {
            auto* canvas = tab()->screenPanel();
            // The gauge of which most shows in the canvas (a short frame
            // shows only part of the page), pressed in the middle of what
            // shows and dragged towards the canvas's middle, so that the
            // page's edge does not stop it.
            const wxRect room(wxPoint(0, 0), canvas->GetClientSize());
            const auto& gauges = canvas->page()->gaugeModel().gauges();
            wxRect shown;
            int64_t most = 0;
            for (size_t at = 0; at < gauges.size(); ++at) {
                const GaugeRect r = gauges[at]->rect();
                const wxRect visible = canvas->view().pageToWindow(wxRect(r.x, r.y, r.width, r.height)).Intersect(room);
                if (visible.IsEmpty() || int64_t(visible.width) * visible.height <= most)
                    continue;
                most = int64_t(visible.width) * visible.height;
                shown = visible;
                *before = r;
                *index = at;
            }
            const wxPoint at = canvas->ClientToScreen(shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2));
            const wxPoint middle = canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
            *from = Point{at.x, at.y};
            *towards = Point{middle.x > at.x ? 1 : -1, middle.y > at.y ? 1 : -1};
            // A click selects it; a press on a selected gauge moves it.
            clickAt(*from);
        }));
        view.steps.push_back(settle());
        // The form beside the page shows the selected gauge's properties.
        view.steps.push_back(pointerAside());
        view.steps.push_back(beforePicture());
        view.steps.push_back(picture("Design tab > a gauge selected"));
        view.steps.push_back(checkFrameLayout());
        view.steps.push_back(act("pointing at the gauge again", [from] { movePointer(from->x, from->y); }));
        view.steps.push_back(settle());
        view.steps.push_back(act("pressing on the selected gauge", [from] { pressButton(); }));
        for (int part = 1; part <= 6; ++part) {
            view.steps.push_back(settle(milliseconds(60)));
            view.steps.push_back(act("dragging", [from, towards, part] {
                movePointer(from->x + towards->x * 8 * part, from->y + towards->y * 5 * part);
            }));
        }
        view.steps.push_back(waitFor("the gauge did not move with the pointer",
                                     [tab] { return tab()->screenPanel()->isMoving(); }, milliseconds(3000)));
        view.steps.push_back(beforePicture());
        view.steps.push_back(picture(view.name));
        view.steps.push_back(act("letting go with Escape", [] {
            tapKey("Escape");
            releaseButton();
        }));
        view.steps.push_back(settle(milliseconds(200)));
        view.steps.push_back(waitFor("Escape did not put the gauge back", [tab, before, index] {
            const GaugeRect now = tab()->screenPanel()->page()->gaugeModel().gauges()[*index]->rect();
            return now.x == before->x && now.y == before->y;
        }, milliseconds(2000)));
        view.steps.push_back(pointerAside());
        views_.push_back(std::move(view));
    }

    // --- what the program's theme draws ---

    // The colours drawn in the area: the most common one (the background),
    // and the contrast of the drawn pixel that stands out most from it.
    struct Drawn {
        wxColour background;
        double inkContrast = 0;
        bool light = false;
    };
    static bool drawnIn(const ScreenRect& area, Drawn& drawn)
    {
        const std::vector<uint8_t> rgb = grabScreen(area);
        if (rgb.empty())
            return false;
        std::map<uint32_t, int> counts;
        for (size_t at = 0; at + 2 < rgb.size(); at += 3)
            ++counts[uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2]];
        const uint32_t most =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        drawn.background = wxColour((most >> 16) & 0xFF, (most >> 8) & 0xFF, most & 0xFF);
        for (const auto& [pixel, count] : counts)
            drawn.inkContrast = std::max(drawn.inkContrast,
                                         zarn::gui::wx::contrastRatio(wxColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF,
                                                                               pixel & 0xFF),
                                                                      drawn.background));
        drawn.light = zarn::gui::wx::contrastRatio(drawn.background, *wxBLACK) >
                      zarn::gui::wx::contrastRatio(drawn.background, *wxWHITE);
        return true;
    }
    static bool windowRect(const wxWindow* window, ScreenRect& rect)
    {
        if (window == nullptr || !window->IsShownOnScreen())
            return false;
        const wxRect r = window->GetScreenRect();
        rect = ScreenRect{r.x, r.y, r.width, r.height};
        return r.width > 0 && r.height > 0;
    }
    static wxWindow* shownWithLabel(wxWindow& top, const wxString& label)
    {
        for (wxWindow* child : top.GetChildren()) {
            if (child->IsShownOnScreen() && wxControl::RemoveMnemonics(child->GetLabel()) == label)
                return child;
            if (wxWindow* found = shownWithLabel(*child, label))
                return found;
        }
        return nullptr;
    }

    // The Screens page in the program's theme, whatever theme the desktop
    // forces on its programs: the labels read on their background (4.5:1),
    // and the menu bar and the screen tiles are light in the light theme and
    // dark in the dark one.
    void planTheme()
    {
        const bool dark = zarn::gui::wx::isDarkTheme();
        const std::string theme = dark ? "dark" : "light";
        View view{"Theme > the Screens page reads in the " + theme + " theme", {}};
        auto library = [this]() -> ScreenLibraryPanel* {
            auto* tab = dynamic_cast<vantic::design::ScreensTab*>(configureTab().currentPage());
            return tab != nullptr ? tab->libraryPanel() : nullptr;
        };
        view.steps.push_back(act("showing the Screens page", [this] { configureTab().showPageByKey(u"screens"); }));
        view.steps.push_back(pointerAside());
        view.steps.push_back(waitFor("the Screens page showed no tile", [library] {
            ScreenLibraryPanel* panel = library();
            return panel != nullptr && panel->IsShownOnScreen() && panel->model().rowCount(zarn::ModelIndex::invalid()) > 0;
        }));
        view.steps.push_back(settle());
        view.steps.push_back(act("reading the colours drawn", [this, dark, library] {
            const std::string name = views_.front().name;
            const auto fail = [this, &name](const std::string& why) {
                note("FAIL " + name + ": " + why);
                ++failures_;
            };
            const auto colourText = [](const wxColour& c) { return utf8(c.GetAsString(wxC2S_HTML_SYNTAX)); };
            const auto ratioText = [](double ratio) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f:1", ratio);
                return std::string(text);
            };
            for (const char* label : {"Sorting", "Tag Filter", "Hide default pages"}) {
                ScreenRect area;
                if (!windowRect(shownWithLabel(*frame_, wxString::FromUTF8(label)), area)) {
                    fail(std::string("no label \"") + label + "\" on the screen");
                    continue;
                }
                // A check box's label only, without its box.
                if (std::string(label) == "Hide default pages") {
                    const int box = 24;
                    area.x += box;
                    area.width -= box;
                }
                Drawn drawn;
                if (!drawnIn(area, drawn))
                    fail("the screen could not be read");
                else if (drawn.inkContrast < 4.5)
                    fail(std::string("the label \"") + label + "\" reads at " + ratioText(drawn.inkContrast) + " on " +
                         colourText(drawn.background));
            }
            ScreenRect barArea;
            Drawn bar;
            if (!tour::screenRectOf(frame_->GetMenuBar()->GetHandle(), barArea))
                fail("the menu bar is not on the screen");
            else if (!drawnIn(barArea, bar))
                fail("the menu bar's place " + std::to_string(barArea.x) + "," + std::to_string(barArea.y) + " " +
                     std::to_string(barArea.width) + "x" + std::to_string(barArea.height) +
                     " could not be read from the screen");
            else if (bar.light == dark)
                fail("the menu bar is drawn " + colourText(bar.background));
            ScreenRect title;
            Drawn file;
            if (!tour::screenRectOf(this->bar().GetMenu(0)->m_owner, title) || !drawnIn(title, file))
                fail("the first menu's title is not on the screen");
            else if (file.inkContrast < 4.5)
                fail("the menu title reads at " + ratioText(file.inkContrast));
            ScreenLibraryPanel* panel = library();
            const wxRect cell = panel->grid().cellRect(0, 0);
            const wxPoint at = panel->grid().viewport()->ClientToScreen(cell.GetPosition());
            Drawn tile;
            if (!drawnIn(ScreenRect{at.x, at.y, cell.width, cell.height}, tile))
                fail("the screen could not be read");
            else if (tile.light == dark)
                fail("the screen tile is drawn " + colourText(tile.background));
        }));
        view.steps.push_back(beforePicture());
        view.steps.push_back(picture(view.name));
        view.steps.push_back(checkFrameLayout());
        views_.push_back(std::move(view));
    }

    // --- tool tips ---

    static bool programTipShown()
    {
        const zarn::gui::wx::ToolTip* tip = zarn::gui::wx::ToolTipService::instance().toolTip();
        return tip != nullptr && tip->isTipShown();
    }
    static bool windowCentre(const wxWindow* window, Point& at)
    {
        ScreenRect rect;
        if (!windowRect(window, rect))
            return false;
        at = centreOf(rect);
        return true;
    }

    // The pointer rests on the control until the program's tip shows and
    // GTK's hover time has run out; then one tip stands on the screen, the
    // program's.
    void restForTip(View& view, std::function<bool(Point&)> where)
    {
        auto asked = std::make_shared<int>(0);
        auto last = std::make_shared<Point>();
        view.steps.push_back(pointerAside());
        view.steps.push_back(waitFor("a tip stayed on the screen", [] {
            const zarn::test::ShownToolTips shown = zarn::test::shownToolTips();
            return shown.toolkit == 0 && shown.program == 0;
        }));
        view.steps.push_back(Step{"the control is not on the screen", [this, where, asked, last] {
                                      Point at;
                                      if (!where(at))
                                          return false;
                                      *asked = tipQueries_.count();
                                      movePointer(at.x, at.y);
                                      *last = at;
                                      return true;
                                  }});
        // A hand never jumps: a pixel on, the control sees the pointer move
        // over it (the tool bar names its tool from a move).
        view.steps.push_back(settle(milliseconds(80)));
        view.steps.push_back(act("moving the pointer on", [last] { movePointer(last->x + 1, last->y); }));
        view.steps.push_back(waitFor("the program's tip did not show", [] { return programTipShown(); }));
        view.steps.push_back(waitFor("GTK never asked for a tip", [this, asked] { return tipQueries_.settledSince(*asked); }));
        view.steps.push_back(act("counting the tips", [this] {
            const zarn::test::ShownToolTips shown = zarn::test::shownToolTips();
            if (shown.toolkit != 0 || shown.program != 1) {
                note("FAIL " + views_.front().name + ": " + std::to_string(shown.toolkit) + " of GTK's tips and " +
                     std::to_string(shown.program) + " of the program's on the screen");
                ++failures_;
            }
        }));
        view.steps.push_back(beforePicture(milliseconds(200)));
        view.steps.push_back(picture(view.name));
        view.steps.push_back(pointerAside());
    }

    void planToolTips()
    {
        {
            View view{"Tool tips > a tool-bar button", {}};
            restForTip(view, [this](Point& at) {
                wxAuiToolBar* tools = frame_->toolBar();
                if (tools == nullptr || !tools->IsShownOnScreen())
                    return false;
                for (size_t index = 0; index < tools->GetToolCount(); ++index) {
                    wxAuiToolBarItem* tool = tools->FindToolByIndex(int(index));
                    if (tool->GetKind() != wxITEM_NORMAL || tool->GetShortHelp().empty() ||
                        !tools->GetToolEnabled(tool->GetId()))
                        continue;
                    const wxRect r = tools->GetToolRect(tool->GetId());
                    const wxPoint p = tools->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
                    at = Point{p.x, p.y};
                    return true;
                }
                return false;
            });
            views_.push_back(std::move(view));
        }
        {
            View view{"Tool tips > the status bar's check field", {}};
            restForTip(view, [this](Point& at) {
                vantic::frame::StatusBar* bar = frame_->statusBar();
                return bar != nullptr && windowCentre(bar->setupCheckPanel(), at);
            });
            views_.push_back(std::move(view));
        }
        {
            View view{"Tool tips > a screen tile", {}};
            view.steps.push_back(act("showing the Screens page", [this] { configureTab().showPageByKey(u"screens"); }));
            restForTip(view, [this](Point& at) {
                auto* tab = dynamic_cast<vantic::design::ScreensTab*>(configureTab().currentPage());
                ScreenLibraryPanel* panel = tab != nullptr ? tab->libraryPanel() : nullptr;
                if (panel == nullptr || !panel->IsShownOnScreen() || panel->model().rowCount(zarn::ModelIndex::invalid()) == 0)
                    return false;
                const wxRect cell = panel->grid().cellRect(0, 0);
                const wxPoint p =
                    panel->grid().viewport()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
                at = Point{p.x, p.y};
                return true;
            });
            views_.push_back(std::move(view));
        }
        {
            View view{"Tool tips > the page strip", {}};
            restForTip(view, [this](Point& at) { return rowPoint(configureTab().sidebar()->list(), 1, at); });
            views_.push_back(std::move(view));
        }
        // A channel added to a new setup shows the editor with its conversion types.
        constexpr uint16_t kLoggerDisplay = 8;
        auto channels = [this] { return dynamic_cast<vantic::channeltab::ChannelsTab*>(configureTab().currentPage()); };
        planOtherSetup("Tool tips > the conversion types", kLoggerDisplay, u"channels",
                       [](wxWindow& page) { return dynamic_cast<vantic::channeltab::ChannelsTab*>(&page) != nullptr; },
                       [this, channels](View& view) {
                           restAndClick(view, "the list's + is not on the screen", [channels](Point& at) {
                               auto* tab = channels();
                               auto* list = tab != nullptr ? tab->channelList() : nullptr;
                               return list != nullptr && list->addButton()->IsEnabled() &&
                                      windowCentre(list->addButton(), at);
                           });
                           restForTip(view, [channels](Point& at) {
                               auto* tab = channels();
                               auto* editor = tab != nullptr ? tab->channelEditor() : nullptr;
                               if (editor == nullptr || editor->typeSelector() == nullptr)
                                   return false;
                               for (const auto& [type, radio] : editor->typeSelector()->types())
                                   if (!radio->GetToolTipText().empty() && windowCentre(radio, at))
                                       return true;
                               return false;
                           });
                       });
        {
            View view{"Tool tips > the favourites", {}};
            auto file = [this] { return bar().GetMenu(0); };
            openMenu(view, 0);
            view.steps.push_back(clickItem([file]() -> wxMenuItem* {
                for (size_t at = 0; at < file()->GetMenuItemCount(); ++at) {
                    wxMenuItem* item = file()->FindItemByPosition(at);
                    if (utf8(item->GetItemLabelText()).rfind("Open Setup", 0) == 0)
                        return item;
                }
                return file()->FindItemByPosition(0);
            }));
            view.steps.push_back(waitFor("no dialog opened", [this] { return openDialog() != nullptr; }));
            restForTip(view, [this](Point& at) {
                GtkWindow* window = innermostDialog();
                auto* dialog = window != nullptr ? dynamic_cast<vantic::files::BrowseSetupDialog*>(wxWindowOf(window)) : nullptr;
                return dialog != nullptr && dialog->toolBar() != nullptr &&
                       windowCentre(dialog->toolBar()->favouritesCombo(), at);
            });
            view.steps.push_back(cancelDialogs());
            view.steps.push_back(settle(milliseconds(200)));
            views_.push_back(std::move(view));
        }
    }

    // --- the whole walk ---

    void plan()
    {
        View first{"Main window", {}};
        // VANTIC_TOUR_SIZE ("1024x700") walks the program in a frame of that size.
        if (const wxSize size = frameSize(); size != wxDefaultSize) {
            // Grown from where it opened, the frame is moved back inside the
            // screen, as a person would move it to see all of it.
            const auto placed = [this, size] {
                const wxRect area = wxDisplay(frame_).GetClientArea();
                const wxPoint now = frame_->GetPosition();
                return wxRect(std::clamp(now.x, area.x, std::max(area.x, area.GetRight() + 1 - size.x)),
                              std::clamp(now.y, area.y, std::max(area.y, area.GetBottom() + 1 - size.y)), size.x,
                              size.y);
            };
            first.steps.push_back(act("sizing the frame", [this, placed] {
                frame_->Maximize(false);
                frame_->SetSize(placed());
            }));
            first.steps.push_back(waitFor("the frame did not take its size inside the screen", [this, placed] {
                return frame_->GetRect() == placed();
            }));
        }
        first.steps.push_back(waitFor("another window stayed over the main window",
                                      [this] { return openDialog() == nullptr && !anyPopupOpen(); }));
        first.steps.push_back(pointerAside());
        first.steps.push_back(beforePicture(milliseconds(1000), milliseconds(300)));
        first.steps.push_back(picture("Main window"));
        first.steps.push_back(checkFrameLayout());
        // The window opens on the Screens page, where the screen commands wait
        // for a chosen tile: the menus are seen over the Design page, where
        // they act on the page shown.
        first.steps.push_back(act("showing the Design page", [this] { configureTab().showPageByKey(u"design"); }));
        first.steps.push_back(settle(milliseconds(300)));
        // The screen library opens on the Setups folder, where the walk runs
        // in a home of its own: a screen file of the demo's page gives it a tile.
        first.steps.push_back(act("saving a screen file for the screen library", [this] {
            auto* tab = dynamic_cast<vantic::design::ScreensTabPanel*>(configureTab().currentPage());
            ScreenPage* page = tab != nullptr && tab->screenPanel() != nullptr ? tab->screenPanel()->page() : nullptr;
            const zarn::String file = zarn::joinPath(zarn::documentsSubfolder(u"Setups", true), u"Demo.zvsscreen");
            const auto save = [&file](const std::shared_ptr<SetupModel>& package) { return package->saveAs(file); };
            if (page == nullptr || !vantic::design::ExportScreen(*page, save)) {
                note("FAIL Main window: no screen file for the screen library");
                ++failures_;
            }
        }));
        // Planned once the entries are enabled as the Design page has them:
        // the screen commands come on with its first update.
        first.steps.push_back(waitFor("the Design page's screen commands did not come on", [this] {
            frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            return screenCommandsOn();
        }, milliseconds(5000)));
        first.steps.push_back(act("planning the menus", [this] {
            menuViews_.clear();
            for (size_t index = 0; index < bar().GetMenuCount(); ++index)
                planMenu(index);
            std::erase_if(menuViews_, [](const View& view) { return !wanted(view); });
            planned_ = std::move(menuViews_);
            menuViews_.clear();
        }));
        views_.push_back(std::move(first));
        planTheme();
        planToolTips();
        planPages();
        planLeds();
        planOtherSetups();
        planDrag();
        planExit();
        std::erase_if(views_, [](const View& view) { return !wanted(view); });
    }

    static wxSize frameSize()
    {
        const char* text = std::getenv("VANTIC_TOUR_SIZE");
        int width = 0, height = 0;
        if (text == nullptr || std::sscanf(text, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
            return wxDefaultSize;
        return wxSize(width, height);
    }

    // Whether the Screen menu's entries that act on the shown screen are enabled.
    bool screenCommandsOn() const
    {
        for (size_t index = 0; index < bar().GetMenuCount(); ++index) {
            wxMenu* menu = bar().GetMenu(index);
            for (size_t at = 0; at < menu->GetMenuItemCount(); ++at) {
                const wxMenuItem* item = menu->FindItemByPosition(at);
                if (utf8(item->GetItemLabelText()).rfind("Import Screen", 0) == 0)
                    return item->IsEnabled();
            }
        }
        // A menu bar without the entry has nothing to wait for.
        return true;
    }

    // All views, or with VANTIC_TOUR_ONLY those whose names begin with it.
    static bool wanted(const View& view)
    {
        const char* only = std::getenv("VANTIC_TOUR_ONLY");
        return only == nullptr || *only == '\0' || view.name == "Main window" || view.name == "File > Exit" ||
               view.name.rfind(only, 0) == 0;
    }

    void planExit()
    {
        View exit{"File > Exit", {}};
        auto file = [this] { return bar().GetMenu(0); };
        exit.steps.push_back(act("summing up", [this] {
            note(failures_ == 0 ? "DONE" : "DONE with " + std::to_string(failures_) + " failures");
        }));
        openMenu(exit, 0);
        exit.steps.push_back(clickItem([file] { return file()->FindItemByPosition(file()->GetMenuItemCount() - 1); }));
        // The frame goes, and the walk with it (tick).
        exit.steps.push_back(waitFor("the program did not end", [] { return false; }, milliseconds(30000)));
        views_.push_back(std::move(exit));
    }

    AppMainFrame* frame_;
    // GTK's questions for a tip, while the walk runs.
    zarn::test::ToolkitTipQueries tipQueries_;
    std::ofstream report_;
    std::string pictures_;
    std::deque<View> views_;
    // Views planned by the step that runs, to follow the current view.
    std::vector<View> planned_;
    // The menus' views while they are planned.
    std::vector<View> menuViews_;
    size_t step_ = 0;
    bool stepBegun_ = false;
    Clock::time_point stepStarted_;
    int failures_ = 0;
};

// Until the frame has finished its start-up (the command line's setup open).
gboolean waitForMainFrame(gpointer)
{
    static const Clock::time_point started = Clock::now();
    AppMainFrame* frame = theMainFrame();
    const char* report = std::getenv("VANTIC_TOUR_REPORT");
    if (frame != nullptr && frame->startupFinished() && frame->IsShownOnScreen()) {
        const char* pictures = std::getenv("VANTIC_TOUR_PICTURES");
        // Lives as long as the process: the frame's end is the walk's end.
        auto* walk = new Tour(*frame, report, pictures != nullptr ? pictures : "");
        walk->start();
        return G_SOURCE_REMOVE;
    }
    if (Clock::now() - started > std::chrono::minutes(2)) {
        std::ofstream(report, std::ios::app) << "FAIL start: the main frame did not finish its start-up\n";
        std::_Exit(3);
    }
    return G_SOURCE_CONTINUE;
}

// Started with the toolkit, before the application's own start-up.
class TourModule : public wxModule {
public:
    bool OnInit() override
    {
        if (std::getenv("VANTIC_TOUR_REPORT") != nullptr)
            g_timeout_add(100, &waitForMainFrame, nullptr);
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(TourModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(TourModule, wxModule);

} // namespace
} // namespace tour
