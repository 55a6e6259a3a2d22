/*
 * Shows the tracks of a folder in a sorted, tickable list and exchanges them with a display. Rows
 * pass from the model through the sorting proxy to the grid, so a grid row must be mapped back
 * before it is used on the model. Model and grid signals refresh the check box, the Open File
 * button and the error field. Reading fills a separate model that is merged only on success, while
 * programming hands the task the dialog's own model. Both run in a task window, one at a time.
 */
#include "tracks/view/TrackDbDialog.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include "devices/controller/DriverController.h"
#include "tracks/model/TrackLoader.h"
#include "tracks/tasks/GetTrackDbTask.h"
#include "tracks/tasks/ProgramTrackDbTask.h"
#include "tracks/view/TrackOutlineIconSource.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/popup/HtmlPage.h"
#include "zarn/os/Shell.h"

namespace tracks {

namespace {

using zarn::String;
using zarn::gui::wx::toWx;

constexpr int kTrackDbBorder = 5;
const String kTrackDbGeometryKey = u"TrackDbDialog/geometry";

zarn::gui::wx::Icon trackDbThemedIcon(const char16_t* name)
{
    return zarn::gui::wx::Icon(zarn::findThemedResource(String(name)).source());
}

// The record is shared by name and an existing tip is kept, so opening the dialog again does not
// overwrite it.
void trackDbDeclareHelp(const std::string& name, const char16_t* tip, wxWindow* window)
{
    zarn::HelpIdData& record = zarn::gui::wx::helpId(name);
    if (record.tip.empty())
        record.tip = zarn::translate(tip).str();
    zarn::AssignHelpId(record, window);
}

// A box, or with boxes suppressed the text kept as the last message.
void trackDbMessage(const String& text, long style, wxWindow* parent)
{
    if (zarn::gui::wx::messageBoxSuppressCount() > 0) {
        zarn::gui::wx::msgbox::setAutomationLastError(text);
        return;
    }
    zarn::gui::wx::AppMessageBox(text, style, parent);
}

// The launcher could not be started at all (its later failures are told by
// the box the launch was given).
void launcherNotStarted(wxWindow* dialog, const String& failed)
{
    // Saved before anything else, since the calls that build the message may change errno.
    const int error = errno;
    trackDbMessage(zarn::gui::wx::shellFailureMessage(
                       failed, zarn::translate(u"the desktop's launcher (xdg-open) could not be started: %0")
                                   .arg(zarn::fromUtf8(std::strerror(error)))
                                   .str()),
                   wxOK | wxICON_ERROR, dialog);
}

// The desktop's icon of a track file where it shows on a button; where it
// hardly does (a white page on the light theme's grey face), the program's
// own track outline, which is drawn for either theme.
zarn::gui::wx::Icon openFileIcon()
{
    constexpr double kShown = 0.25;
    const zarn::gui::wx::Icon desktop = zarn::gui::wx::IconSourceBitmaps::create(u"kml");
    const wxColour face = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::ButtonFace);
    // Without a source or a valid bundle an empty picture is passed on, so no bitmap is asked of a
    // bundle that has none.
    const wxBitmapBundle pictures = desktop.source() ? desktop.bitmapBundle() : wxBitmapBundle();
    const wxImage shown =
        pictures.IsOk() ? pictures.GetBitmap(pictures.GetDefaultSize()).ConvertToImage() : wxImage();
    if (zarn::gui::wx::shareStandingOut(shown, face) >= kShown)
        return desktop;
    return trackDbThemedIcon(u"track.png");
}

String trackDbAppTitle()
{
    // Empty when no application object exists, so the prompts can be built without one.
    return wxTheApp != nullptr ? zarn::gui::wx::fromWx(wxTheApp->GetAppDisplayName()) : String();
}

// Draws each row's track picture beside its summary (role 10 of the model).
class TrackDbRowRenderer : public zarn::gui::wx::AbstractBitmapGridCellRenderer {
public:
    explicit TrackDbRowRenderer(TrackDbModel* model) : model_(model) {}

    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override
    {
        const wxBitmap bitmap = rowBitmap(info);
        prepare(info);
        policy_.bitmap = bitmap;
        drawParts(info, zarn::gui::wx::kPartMargins | zarn::gui::wx::kPartDecoration | zarn::gui::wx::kPartText);
    }
    void draw(zarn::gui::wx::GridCellRenderInfo& info) override { drawDefault(info); }

private:
    // Finds the picture for a grid cell and gives an empty bitmap as soon as a step fails, so the
    // row is still drawn with its text.
    wxBitmap rowBitmap(const zarn::gui::wx::GridCellRenderInfo& info) const
    {
        TrackDbModel* model = model_.get();
        if (model == nullptr || info.grid == nullptr || info.grid->cellModel() == nullptr)
            return {};
        // The grid shows sorted rows. If the model holds B in row 0 and A in row 1, grid row 0
        // shows A and has to map to model row 1.
        const zarn::ModelIndex index = info.grid->cellModel()->mapTo(info.grid->cellIndex(info.row, info.column), model);
        if (!model->isValidIndex(index))
            return {};
        zarn::gui::wx::Icon icon;
        if (!zarn::gui::wx::getIconSourceRef(model->value(index, zarn::kIconRole), icon) || icon.isEmpty())
            return {};
        return zarn::gui::wx::IconSource::bitmapForWindow(*icon.source(), info.window);
    }

    // Guarded because the grid shares ownership of the renderer and may keep it longer than the
    // model lives.
    zarn::GuardedPtr<TrackDbModel> model_;
};

} // namespace

// The order matters: the model gets its icon maker and folder first, then the controls are built
// and the signals connected, and the loader starts last. Child windows are created with this
// dialog as parent, which deletes them, so their pointers are not owned here.
TrackDbDialog::TrackDbDialog(wxWindow* parent, Display::DriverController* controller, const zarn::String& folder)
    : Dialog(parent, zarn::translate(u"Track Database").str(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("TrackDbDialog")),
      controller_(controller), model_(std::make_shared<TrackDbModel>())
{
    model_->setIconMaker(&makeTrackOutlineIcon);
    model_->setFolder(folder);
    // The proxy only borrows the model, and the grid only borrows the proxy; the destructor undoes
    // both links.
    sort_.setSource(model_.get());
    sort_.setSort(0, zarn::ModelSortMode::Ascending);

    grid_ = new zarn::gui::wx::ModelGridAuto(this, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
    renderer_ = zarn::gui::wx::GridCellRendererPtr(new TrackDbRowRenderer(model_.get()));
    grid_->setCellRenderer(renderer_);
    grid_->setModel(&sort_);
    grid_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectSingle);
    grid_->setRowHeight(static_cast<float>(zarn::gui::wx::scaleByDpi(this, 64)));

    // The third state is for the program to set when only some tracks are ticked. Without the
    // style that allows it to users, clicks move between ticked and not ticked only.
    checkAll_ = new wxCheckBox(this, wxID_ANY, toWx(zarn::translate(u"Check All / None").str()), wxDefaultPosition,
                               wxDefaultSize, wxCHK_3STATE);
    openFile_ = new zarn::gui::wx::Button(this, wxID_ANY, zarn::translate(u"Open File").str(), openFileIcon());
    explore_ = new zarn::gui::wx::Button(this, wxID_ANY, zarn::translate(u"Explore").str(),
                                         trackDbThemedIcon(u"folder-open.png"));
    readDisplay_ = new zarn::gui::wx::Button(this, wxID_ANY, zarn::translate(u"Read Display").str(),
                                             trackDbThemedIcon(u"download.png"));
    programDisplay_ = new zarn::gui::wx::Button(this, wxID_ANY, zarn::translate(u"Program Display").str(),
                                                trackDbThemedIcon(u"upload-go.png"));
    // Without a driver there is no display to read from or program.
    readDisplay_->Enable(controller_ != nullptr);
    programDisplay_->Enable(controller_ != nullptr);

    trackDbDeclareHelp("TrackDbDialog/grid", u"The tracks in your tracks folder. Tick the ones a display shall know.",
                       grid_);
    trackDbDeclareHelp("TrackDbDialog/checkAll", u"Ticks every track, or none.", checkAll_);
    trackDbDeclareHelp("TrackDbDialog/openFile", u"Opens the selected track's file.", openFile_);
    trackDbDeclareHelp("TrackDbDialog/explore", u"Shows the tracks folder.", explore_);
    trackDbDeclareHelp("TrackDbDialog/readDisplay", u"Reads the tracks a display holds and ticks them.", readDisplay_);
    trackDbDeclareHelp("TrackDbDialog/programDisplay", u"Writes the ticked tracks into a display.", programDisplay_);

    // The last load error, whole: a long path wraps anywhere rather than
    // being cut at the edge, and can be selected and copied.
    errorView_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
    // Red as near as reads at 4.5:1 on the field's background, in either theme.
    errorView_->SetForegroundColour(zarn::gui::wx::readableOn(*wxRED, errorView_->GetBackgroundColour()));
    // Room for five lines and a small margin: at a character height of 16 and no scaling, 5 * 16 +
    // 8 gives 88 pixels. The width is left to the sizer.
    errorView_->SetMinSize(wxSize(-1, 5 * errorView_->GetCharHeight() + zarn::gui::wx::scaleByDpi(this, 8)));
    // Takes no space until showError() reveals it.
    errorView_->Hide();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid_, 1, wxEXPAND | wxALL, kTrackDbBorder);
    top->Add(errorView_, 0, wxEXPAND | wxLEFT | wxRIGHT, kTrackDbBorder);
    // Wraps on narrow screens rather than cutting buttons off.
    auto* row = new wxWrapSizer(wxHORIZONTAL);
    row->Add(checkAll_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kTrackDbBorder);
    for (wxWindow* button : {static_cast<wxWindow*>(openFile_), static_cast<wxWindow*>(explore_),
                             static_cast<wxWindow*>(readDisplay_), static_cast<wxWindow*>(programDisplay_)})
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP, kTrackDbBorder);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kTrackDbBorder);
    SetSizer(top);

    // Only the default size and place; a stored geometry loaded below replaces them.
    SetSize(zarn::gui::wx::scaleSizeByDpi(this, wxSize(480, 640)));
    Layout();
    CentreOnParent(wxBOTH);
    settings_.add(zarn::gui::wx::GeometrySetting(kTrackDbGeometryKey, this));
    settings_.loadFromApp();

    explore_->clicked().connect(this, [this] { explore(); });
    openFile_->clicked().connect(this, [this] { openFile(); });
    readDisplay_->clicked().connect(this, [this] { readDisplay(); });
    programDisplay_->clicked().connect(this, [this] { programDisplay(); });
    checkAll_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // A click on a mixed box ticks everything.
        const bool on = checkAll_->Get3StateValue() != wxCHK_UNCHECKED;
        checkAll(on);
    });
    // Closes the circle for the check box: checkAll() changes the model, and the model's signal
    // sets the box to the resulting state.
    model_->selectionChanged.connect(this, [this] { refreshCheckBox(); });
    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { refreshOpenFile(); });
    // The list's rows go and come with the folder's files: so may the current one.
    sort_.reset.connect(this, [this] { refreshOpenFile(); });
    sort_.rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { refreshOpenFile(); });
    model_->errorReported.connect(this, [this](const zarn::String& text) { showError(text); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        saveSettings();
        // Lets the normal close handling go on after the settings are stored.
        event.Skip();
    });
    // No signal has come yet, so the first state of both controls is set by hand.
    refreshCheckBox();
    refreshOpenFile();

    // Comes after all connections, so rows and errors from the first pass find their handlers in
    // place.
    model_->startLoader();
}

TrackDbDialog::~TrackDbDialog()
{
    // Covers a dialog destroyed without a close event; after one, this call does nothing.
    saveSettings();
    readModel_.reset();
    // The loader stops before the grid and the proxy let go of the model.
    model_->selectionChanged.disconnectReceiver(this);
    // The grid is a child window and goes only with the base class, after the members. It must
    // drop the proxy now, before sort_ is destroyed.
    grid_->setModel(nullptr);
    sort_.setSource(nullptr);
}

void TrackDbDialog::saveSettings()
{
    // Only the first call saves, so the geometry stored on closing is not replaced by the one
    // found during destruction.
    if (std::exchange(settingsSaved_, true))
        return;
    settings_.saveToApp();
}

// Gives the selected track, or null when nothing usable is selected. The selection holds a row of
// the sorted list, which is checked against the current row count before it is mapped to the
// model, as rows may have gone since.
TrackPtr TrackDbDialog::currentTrack() const
{
    const zarn::ModelSelection& selected = grid_->selection();
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    if (row < 0 || row >= sort_.rowCount())
        return nullptr;
    const zarn::ModelIndex index = sort_.mapToSource(sort_.index(row, 0, zarn::ModelIndex::invalid()));
    if (!model_->isValidIndex(index))
        return nullptr;
    return model_->rows()[static_cast<size_t>(index.row())].track;
}

// Sets the button and its tip together for three cases: a track with a file, a track without one,
// and no selection. It has to run after each change to the selection or the rows.
void TrackDbDialog::refreshOpenFile()
{
    const TrackPtr track = currentTrack();
    // A track read from a display has no file.
    const bool hasFile = track && !track->sourcePath.empty();
    openFile_->Enable(hasFile);
    const char16_t* tip = hasFile  ? u"Opens the selected track's file."
                          : track ? u"The selected track was read from a display and has no file."
                                  : u"Select a track to open its file.";
    openFile_->SetToolTip(toWx(zarn::translate(tip).str()));
}

void TrackDbDialog::openFile()
{
    const TrackPtr track = currentTrack();
    // A track read from a display has no file.
    if (!track || track->sourcePath.empty())
        return;
    const String failed = zarn::translate(u"Failed to open file: %0").arg(track->sourcePath).str();
    // The launcher answers later, over this dialog while it is open.
    if (!zarn::openWithShell(track->sourcePath, zarn::gui::wx::shellFailureBox(this, failed)))
        launcherNotStarted(this, failed);
}

void TrackDbDialog::explore()
{
    TrackLoader* loader = model_->loader();
    // No loader means no folder to show, and the click does nothing.
    if (loader == nullptr)
        return;
    const String failed = zarn::translate(u"The tracks folder \"%0\" could not be opened.").arg(loader->folder()).str();
    if (!zarn::exploreFolder(loader->folder(), zarn::gui::wx::shellFailureBox(this, failed)))
        launcherNotStarted(this, failed);
}

void TrackDbDialog::checkAll(bool checked)
{
    // The check box is not touched here; it follows through the model's selectionChanged.
    model_->setAllChecked(checked);
}

// The model's state is used directly as an index, so it must be 0, 1 or 2: none, all or some
// ticked. Setting the value from code sends no check box event, so this does not lead back into
// checkAll().
void TrackDbDialog::refreshCheckBox()
{
    static constexpr wxCheckBoxState kStates[] = {wxCHK_UNCHECKED, wxCHK_CHECKED, wxCHK_UNDETERMINED};
    checkAll_->Set3StateValue(kStates[model_->checkState()]);
}

// Returns the id of the chosen button. If prompt_ is set it answers instead and no window opens;
// otherwise the modal dialog blocks until the user has decided.
int TrackDbDialog::prompt(const zarn::gui::wx::TaskDialogParams& description)
{
    if (prompt_)
        return prompt_(description);
    zarn::gui::wx::TaskDialog dialog(this, description);
    return dialog.ShowModal();
}

// True means that a task window exists and the user has been told, so callers just return. The
// existing window is raised first, then the warning is shown.
bool TrackDbDialog::taskWindowRunning()
{
    Display::DisplayTaskDialog* window = taskWindow_.get();
    if (window == nullptr)
        return false;
    window->Raise();
    // GTK's attention request yields to pending events: only inside a running loop.
    if (wxEventLoopBase::GetActive() != nullptr)
        window->RequestUserAttention();
    trackDbMessage(zarn::translate(u"A display task is already running").str(), wxOK | wxICON_WARNING, this);
    return true;
}

// Opens a window that is not modal, so this dialog stays usable while it is up. The window
// receives a factory instead of a finished task, and a factory may return null when no task can be
// made.
void TrackDbDialog::openTaskWindow(std::function<std::shared_ptr<Display::Task>()> factory)
{
    if (controller_ == nullptr)
        return;
    // Both operations carry this title, reading included.
    auto* window = new Display::DisplayTaskDialog(this, zarn::translate(u"Program Track Database").str(), *controller_,
                                                  std::move(factory));
    // Remembered so that taskWindowRunning() can refuse a second operation while this window
    // exists.
    taskWindow_ = window;
    window->Show();
}

void TrackDbDialog::readDisplay()
{
    if (taskWindowRunning())
        return;
    // A fresh model for each read keeps the visible list untouched until the result is known to be
    // complete, and nothing from an earlier read can mix in.
    readModel_ = std::make_shared<TrackDbModel>();
    openTaskWindow([this, guard = zarn::GuardedPtr<TrackDbDialog>(this)]() -> std::shared_ptr<Display::Task> {
        // The factory runs at a time chosen by the window, so the dialog, the controller and the
        // read model are all checked again. The guard comes first, because the members may be used
        // only while the dialog exists.
        if (!guard || controller_ == nullptr || !readModel_)
            return nullptr;
        std::shared_ptr<Display::GetTrackDbTask> task = Display::makeGetTrackDbTask(*controller_, readModel_);
        if (!task)
            return nullptr;
        // The handler is stored in the task's own signal; a strong pointer in it would make the
        // task keep itself alive.
        std::weak_ptr<Display::GetTrackDbTask> weak = task;
        task->finished.connect(this, [this, weak] {
            if (const auto ended = weak.lock())
                readFinished(ended->state());
        });
        return task;
    });
}

void TrackDbDialog::readFinished(int state)
{
    // A failed or aborted read holds a part of the database or nothing;
    // merging it would untick every track the display seemed not to have.
    if (!readModel_ || state != Job::Succeeded)
        return;
    // The dialog's own model takes in the result here, and its signals then bring the controls up
    // to date.
    model_->mergeTracks(*readModel_);
}

// Lists at most nine names. With 9 conflicts all are shown and no dots follow; with 12 the first
// nine are shown and then the dots. An empty pointer gives a blank line instead of being followed.
zarn::String TrackDbDialog::conflictText(const std::vector<TrackPtr>& conflicts)
{
    constexpr size_t kShown = 9;
    String text = zarn::translate(u"The following tracks conflict with each other either by name or location:\n\n").str();
    for (size_t i = 0; i < conflicts.size() && i < kShown; ++i)
        text += (conflicts[i] ? conflicts[i]->name : String()) + u"\n";
    if (conflicts.size() > kShown)
        text += u"...";
    return text;
}

// Asks up to two questions before anything is sent: one if no track is ticked, since that empties
// the display's database, and one if tracks conflict. Only the exact id of the confirming link
// goes on, so Cancel or closing the prompt leaves the display as it is.
void TrackDbDialog::programDisplay()
{
    zarn::gui::wx::TaskDialogParams base;
    base.title = trackDbAppTitle();
    const zarn::gui::wx::ButtonDescription cancel{wxID_CANCEL, String(), false, 2304, {}, String()};
    if (model_->checkedState() == 0) {
        // Each question starts from a copy of base, so it has the shared title but none of the
        // other question's buttons or text.
        zarn::gui::wx::TaskDialogParams ask = base;
        ask.instruction = zarn::translate(u"Clear Track Database?").str();
        ask.content = zarn::translate(u"There are no tracks selected - this will clear the track database.").str();
        ask.commandLinks.push_back(
            {kClearId, zarn::translate(u"Clear").str(), false, 2304, trackDbThemedIcon(u"cross.png"), String()});
        ask.buttons.push_back(cancel);
        if (prompt(ask) != kClearId)
            return;
    }
    const std::vector<TrackPtr> conflicts = model_->findConflicts();
    if (!conflicts.empty()) {
        zarn::gui::wx::TaskDialogParams ask = base;
        ask.instruction = zarn::translate(u"Conflicting Items").str();
        ask.content = conflictText(conflicts);
        ask.commandLinks.push_back({kContinueAnywayId, zarn::translate(u"Continue Anyway").str(), false, 2304,
                                    trackDbThemedIcon(u"warning.png"), String()});
        ask.buttons.push_back(cancel);
        if (prompt(ask) != kContinueAnywayId)
            return;
    }
    // Asked after the questions and right before the window opens, so it reflects the state at
    // that moment.
    if (taskWindowRunning())
        return;
    openTaskWindow([this, guard = zarn::GuardedPtr<TrackDbDialog>(this)]() -> std::shared_ptr<Display::Task> {
        if (!guard || controller_ == nullptr)
            return nullptr;
        // The task shares ownership of the live model rather than taking a copy, so it works on
        // the ticks as they are when it exports.
        return Display::makeProgramTrackDbTask(*controller_, model_);
    });
}

// Keeps only the latest error: a new text replaces the previous one in the field and in the
// notification.
void TrackDbDialog::showError(const zarn::String& text)
{
    errorText_ = text;
    // Unlike SetValue(), ChangeValue() sends no text event.
    errorView_->ChangeValue(toWx(text));
    // The sizer skips hidden windows, so a new layout is needed the first time the field appears;
    // later errors only change its text.
    if (!errorView_->IsShown()) {
        errorView_->Show();
        Layout();
    }
    notifyLoadError(zarn::gui::wx::NotificationController::instance(), text);
}

// Keeps one notification for load errors, found by its key. If two files fail in a row while the
// first notice is still up, the second text replaces the first in the same panel and its display
// time is set anew, instead of a second notice being stacked.
std::shared_ptr<zarn::gui::wx::Notification> TrackDbDialog::notifyLoadError(
    zarn::gui::wx::NotificationController& controller, const zarn::String& text)
{
    using zarn::gui::wx::Notification;
    // The notification text is treated as HTML, so characters such as & or < in a path must be
    // escaped to appear as written. The field in the dialog takes plain text and gets the
    // original.
    const zarn::String html = zarn::gui::wx::escapeHtml(text);
    if (std::shared_ptr<Notification> shown = controller.find(TrackDbModel::kErrorKey)) {
        if (shown->panel) {
            shown->text = html;
            shown->panel->refreshText();
            shown->updatePanel(TrackDbModel::kErrorDisplayMs);
            return shown;
        }
        // Hidden by its time but still listed: it would hold back every later error.
        controller.remove(shown);
    }
    auto note = std::make_shared<Notification>();
    note->level = static_cast<int32_t>(zarn::gui::wx::NotificationLevel::Error);
    note->text = html;
    // The key has to match the one searched for above, or the next error would not find this
    // notification.
    note->key = TrackDbModel::kErrorKey;
    controller.post(note);
    note->updatePanel(TrackDbModel::kErrorDisplayMs);
    return note;
}

} // namespace tracks
