/*
 * Lets the user pick a device, runs one task on it and shows its progress, all in one window with
 * two pages. onStart() hands the selected device to the controller, has the factory build the
 * task, switches to the progress page and starts it. From then on task_ carries the state: it is
 * set while the task runs and onTaskFinished() clears it. The Cancel button and the close handler
 * both branch on it, cancelling a running task and closing an idle window.
 */
#include "tracks/view/TrackDbTaskWindow.h"

#include <wx/sizer.h>

#include "devices/DriverController.h"
#include "devices/Task.h"
#include "devices/gui/DeviceListUI.h"
#include "devices/gui/TaskProgressPage.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/tabs/PageContainer.h"

namespace tracks {

namespace {

using zarn::String;

constexpr int kTaskWindowBorder = 5;

zarn::gui::wx::Icon trackDbTaskIcon(const char16_t* name)
{
    return zarn::gui::wx::Icon(zarn::findThemedResource(String(name)).source());
}

void trackDbTaskHelp(const std::string& name, const char16_t* tip, wxWindow* window)
{
    // An existing tip is kept, so the text given here is a fallback for a record that has none. A
    // null tip leaves the record as it was found.
    zarn::HelpIdData& record = zarn::gui::wx::helpId(name);
    if (record.tip.empty() && tip != nullptr)
        record.tip = zarn::translate(tip).str();
    zarn::AssignHelpId(record, window);
}

int trackDbTaskShowPrompt(wxWindow* parent, const zarn::gui::wx::TaskDialogDescription& description)
{
    zarn::gui::wx::TaskDialog dialog(parent, description);
    return dialog.ShowModal();
}

} // namespace

TrackDbTaskWindow::TrackDbTaskWindow(wxWindow* parent, const zarn::String& title,
                                     Display::DriverController& controller, TaskFactory factory)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      controller_(controller), factory_(std::move(factory))
{
    pages_ = new zarn::gui::wx::PageContainer(this);
    options_ = new wxPanel(pages_);
    auto* heading = new zarn::gui::wx::LabelDivider(options_, zarn::translate(u"Display Selection").str());
    devices_ = new Display::DeviceListUI(options_, &controller_.deviceModel());
    auto* closing = new zarn::gui::wx::LabelDivider(options_, String());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxEXPAND | wxALL, kTaskWindowBorder);
    column->Add(devices_, 1, wxEXPAND | wxLEFT | wxRIGHT, kTaskWindowBorder);
    column->Add(closing, 0, wxEXPAND | wxALL, kTaskWindowBorder);
    options_->SetSizer(column);
    trackDbTaskHelp("DisplayTaskOptions/displayBox", u"Choose the display to work on.", heading);

    progress_ = new TaskProgressPage(pages_);
    pages_->addPage(options_);
    pages_->addPage(progress_);
    pages_->setCurrentPage(options_);

    start_ = new zarn::gui::wx::Button(this, wxID_ANY, zarn::translate(u"Start").str(), trackDbTaskIcon(u"go.png"));
    cancel_ = zarn::gui::wx::createCancelButton(this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(pages_, 1, wxEXPAND | wxALL, kTaskWindowBorder);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(start_, 0, wxRIGHT, kTaskWindowBorder);
    row->Add(cancel_, 0);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kTaskWindowBorder);
    SetSizer(top);
    SetSize(zarn::gui::wx::scaleSizeByDpi(this, wxSize(380, 320)));
    Layout();
    CentreOnScreen(wxBOTH);

    trackDbTaskHelp("DisplayTaskDialog/start", u"Starts the operation on the selected display.", start_);
    trackDbTaskHelp("DisplayTaskDialog/cancel", u"Cancels the operation, or closes the window.", cancel_);
    // The stored geometry is loaded after the default size and centring, so a saved position and
    // size can replace them. The destructor writes it back.
    settings_.add(zarn::gui::wx::GeometrySetting(u"DisplayTaskDialog/geometry", this));
    settings_.loadFromApp();
    updateStartButton();

    devices_->selectionChanged.connect(this, [this] { updateStartButton(); });
    devices_->activated.connect(this, [this] { onStart(); });
    start_->clicked().connect(this, [this] { onStart(); });
    cancel_->clicked().connect(this, [this] { onCancel(); });
    setDestroyOnClose(true);
}

TrackDbTaskWindow::~TrackDbTaskWindow()
{
    // This runs in the destructor body because the geometry setting was given this window, whose
    // base parts still exist at this point.
    settings_.saveToApp();
    task_.reset();
}

void TrackDbTaskWindow::updateStartButton()
{
    // Once the progress page shows, the window runs its one task.
    if (pages_->currentPage() != options_)
        return;
    start_->Enable(devices_->hasSelection());
}

void TrackDbTaskWindow::onStart()
{
    // Activating a list entry gets here without passing through the Start button, so disabling the
    // button is not enough. The page is the guard: no code switches back to options_, so a second
    // task cannot start.
    if (pages_->currentPage() != options_)
        return;
    std::shared_ptr<Display::DriverFactory> device = devices_->selectedDevice();
    task_.reset();
    if (!device)
        return;
    // The controller learns the selection before factory_ runs, so a factory that asks the
    // controller sees the new choice. The pointer is moved from here, which is why it is tested
    // for null first.
    controller_.setSelectedFactory(std::move(device));
    // An empty factory_, or one that returns null, leaves the window on the options page with
    // Start still enabled, so the user can try again.
    if (factory_)
        task_ = factory_();
    if (!task_)
        return;
    // Connecting, and handing the task to the progress page, come before start(), so that even a
    // task that ends at once is noticed and shown.
    task_->finished.connect(this, [this] { onTaskFinished(); });
    start_->Enable(false);
    progress_->setJob(task_);
    pages_->setCurrentPage(progress_);
    task_->start();
}

void TrackDbTaskWindow::onTaskFinished()
{
    if (!task_)
        return;
    // The state is read before the reset, which may release the last reference to the task.
    const int state = task_->state();
    task_.reset();
    // Every end state other than Succeeded gets the error icon and the closeError help entry.
    const bool ok = state == Job::Succeeded;
    cancel_->setIcon(trackDbTaskIcon(ok ? u"tick.png" : u"error.png"));
    trackDbTaskHelp(ok ? "DisplayTaskDialog/closeOk" : "DisplayTaskDialog/closeError", nullptr, cancel_);
}

void TrackDbTaskWindow::onCancel()
{
    // Cancelling leaves the window open. Once onTaskFinished() has cleared task_, the same button
    // closes the window.
    if (task_)
        task_->cancel();
    else
        Close();
}

void TrackDbTaskWindow::onEscape()
{
    // Escape is a close request like any other: it asks while a task runs.
    Close();
}

void TrackDbTaskWindow::onCloseWindow(wxCloseEvent& event)
{
    if (isEnding()) {
        Dialog::onCloseWindow(event);
        return;
    }
    if (!task_) {
        // The base's own escape: this class's one would ask to close again.
        Dialog::onEscape();
        return;
    }
    // The close request is refused before the prompt opens, so the paths below that do want to
    // close must call Close() again. That second request finds task_ empty and takes the branch
    // above.
    event.Veto();
    zarn::gui::wx::TaskDialogDescription description;
    description.title = zarn::gui::wx::fromWx(GetTitle());
    description.icon = trackDbTaskIcon(u"warning.48x48.png");
    description.mainInstruction = zarn::translate(u"Abort Task?").str();
    description.content =
        zarn::translate(u"Task is currently in progress.\r\nClosing the upload window will abort it.").str();
    description.commandLinks.push_back({kAbortTaskId, zarn::translate(u"Abort Task").str(), false, 0,
                                        trackDbTaskIcon(u"cross.png"),
                                        zarn::translate(u"The operation will be terminated.").str()});
    description.buttons.push_back({wxID_CANCEL, zarn::translate(u"Cancel").str(), false, 2304, {}, String()});
    // The prompt runs its own event loop, in which this window may be destroyed. The guard must
    // therefore be tested before any member is touched, and it comes first in the condition below.
    const zarn::GuardedPtr<TrackDbTaskWindow> self(this);
    const int answer = prompt_ ? prompt_(description) : trackDbTaskShowPrompt(this, description);
    if (!self || answer != kAbortTaskId)
        return;
    // Aborting ends the task; the user closes the window once it has ended,
    // unless it ended while the prompt was up.
    if (task_)
        task_->cancel();
    else
        Close();
}

} // namespace tracks
