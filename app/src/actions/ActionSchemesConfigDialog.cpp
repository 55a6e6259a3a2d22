// Configure Action Schemes.

#include "actions/ActionSchemesConfigDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "actions/ActionConfigDialog.h"
#include "settings/UserSettings.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

// Manages the installed scheme files through a list with buttons beside it. The dialog works on
// its own copy of the list, while the group model supplies the shortcuts that are saved. Handlers
// that need a scheme fetch the selected row afresh, act on the file first and change the list only
// once that has succeeded, so a failure ends in a message with the list as it was. Names typed by
// the user or found in an imported file are checked before they become a path in the schemes
// folder. Importing and exporting copy files and leave the group model's shortcuts alone.
constexpr char16_t kSchemeFolderKey[] = u"last_action_scheme";
constexpr char16_t kSchemeDefaultFolder[] = u"export";
// wxWidgets splits this at the bar into description and pattern. The whole string goes through
// translation, so a translated text must keep the bar and the pattern.
constexpr char16_t kSchemeWildcard[] = u"Action Schemes (*.zarnvsact)|*.zarnvsact";

constexpr long kSchemeWarning = wxOK | wxICON_WARNING;
// wxNO_DEFAULT makes No the preset button, so pressing Enter by habit replaces or deletes nothing.
constexpr long kSchemeYesNoWarning = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING;
constexpr long kSchemeYesNoQuestion = wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION;
constexpr long kSchemeInformation = wxOK | wxICON_INFORMATION;

String schemesText(const char16_t* text) { return zarn::translate(text).str(); }

vantic::settings::UserSettings* schemesUserSettings()
{
    // Null when there are no settings as well as when they are of another type. The callers then
    // start without a folder and remember none.
    return dynamic_cast<vantic::settings::UserSettings*>(zarn::appUserSettings());
}

// What failed, the file and the system's reason.
String schemeFileFailure(const String& what, const String& path, int error)
{
    return what + u"\n\n" + path + u"\n" + zarn::systemErrorText(error);
}

String installedSchemePath(const String& name)
{
    // The name is joined as it stands, so it must have passed isUsableSchemeName first. "Mine"
    // becomes "Mine.zarnvsact" in the schemes folder.
    return zarn::joinPath(actionSchemesFolder(), name + kActionSchemeExtension);
}

// The same file under both names (a name differing only in letter case on
// a file system that ignores case).
bool sameSchemeFile(const String& a, const String& b)
{
    std::error_code error;
    // The overload with an error code returns false instead of throwing. A comparison that fails
    // thus counts as two different files, and the rename asks before replacing.
    return std::filesystem::equivalent(std::filesystem::path(std::u16string(a)),
                                       std::filesystem::path(std::u16string(b)), error) &&
           !error;
}

String schemeStartFolder()
{
    vantic::settings::UserSettings* settings = schemesUserSettings();
    return settings != nullptr ? settings->getLastFolder(kSchemeFolderKey, kSchemeDefaultFolder) : String();
}

void keepSchemeFolder(const gw::FileDialogOptions& options)
{
    vantic::settings::UserSettings* settings = schemesUserSettings();
    if (settings == nullptr)
        return;
    // When the options hold no directory, the folder part of the chosen path is remembered
    // instead.
    settings->setLastFolder(kSchemeFolderKey,
                            options.directory.empty() ? zarn::parentPath(options.path) : options.directory);
    settings->saveAll();
}

String schemeSaveFailure(const std::exception& e)
{
    // The library's own exceptions carry their text as a String; the text of any other is taken as
    // UTF-8.
    const auto* own = dynamic_cast<const zarn::Exception*>(&e);
    return zarn::translate(u"Failed to save the scheme: %1").arg(own != nullptr ? own->message() : zarn::fromUtf8(e.what()));
}

} // namespace

bool isUsableSchemeName(const String& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    // One refused character is enough. With a separator let through, "Work/Home" would point into
    // a folder "Work" below the schemes folder. Control characters, from 0 to 0x1f and 0x7f, are
    // refused too.
    for (const char16_t c : name)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

ActionSchemesConfigDialog::ActionSchemesConfigDialog(wxWindow* parent, const ActionSchemeModel& schemes,
                                                     ActionGroupModel& groupModel)
    : gw::Dialog(parent, schemesText(u"Configure Action Schemes"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      groupModel_(groupModel)
{
    // The rows are copied, so schemes added, renamed or deleted here do not change the list passed
    // in.
    for (const ActionScheme& scheme : schemes.rows())
        schemes_.rows().push_back(scheme);
    // The range includes its last row: three schemes give 0 to 2. An empty list would give 0 to
    // -1, hence the test.
    if (schemes_.rowCount() > 0)
        schemes_.notifyRowsInserted(zarn::ModelIndex::invalid(), 0, schemes_.rowCount() - 1);

    const int border = wxSizerFlags::GetDefaultBorder();
    auto* grid = new gw::ModelGrid(this, wxHSCROLL | wxVSCROLL);
    grid->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    grid->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    grid->setModel(&schemes_);
    grid_ = grid;

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Each call also adds the button to the column, so the order of the calls below is the order
    // on screen.
    const auto button = [&](const char16_t* label) {
        auto* made = new wxButton(this, wxID_ANY, gw::toWx(schemesText(label)));
        buttons->Add(made, wxSizerFlags(0).Expand().Border(wxBOTTOM, border));
        return made;
    };
    saveNew_ = button(u"Save New...");
    save_ = button(u"Save");
    rename_ = button(u"Rename");
    delete_ = button(u"Delete");
    import_ = button(u"Import...");
    export_ = button(u"Export...");
    ok_ = new gw::Button(this, wxID_OK, schemesText(u"&Ok"), gw::Icon(zarn::findThemedResource(u"tick.png").source()));

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(grid_, wxSizerFlags(1).Expand());
    body->AddSpacer(border);
    body->Add(buttons, wxSizerFlags(0));
    auto* okRow = new wxBoxSizer(wxHORIZONTAL);
    okRow->AddStretchSpacer();
    okRow->Add(ok_);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    outer->Add(okRow, wxSizerFlags(0).Expand().Border(wxALL, border));
    SetSizer(outer);

    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { updateButtons(); });
    // The single column follows the grid's width but never gets narrower than 48 DIP: at 96 DPI a
    // client width of 300 gives 300, and one of 20 gives 48. Skip lets the grid's own size
    // handling run as well.
    grid_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const int widths[] = {std::max(FromDIP(48), grid_->GetClientSize().x)};
        grid_->setColumnWidths(widths);
    });
    saveNew_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onSaveNew(); });
    save_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onSave(); });
    rename_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onRename(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onDelete(); });
    import_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onImport(); });
    export_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onExport(); });

    SetMinSize(FromDIP(wxSize(300, 300)));
    // Fit comes first because it sets the size from the sizers and would undo the height chosen
    // next: at 96 DPI a fitted height of 240 is raised to 300. Centring needs the final size, so
    // it comes last.
    Fit();
    SetSize(GetSize().x, std::max(GetSize().y, FromDIP(300)));
    CentreOnParent(wxBOTH);
    // Sets the first state of the buttons, before any selection signal has arrived.
    updateButtons();
}

// The grid is a child window, which the base class destroys only after this class's members are
// gone. Detaching the model here keeps the grid from pointing at a destroyed list.
ActionSchemesConfigDialog::~ActionSchemesConfigDialog() { grid_->setModel(nullptr); }

ActionScheme* ActionSchemesConfigDialog::selectedScheme() const
{
    const zarn::ModelSelection& selection = grid_->selection();
    if (selection.isEmpty())
        return nullptr;
    const int row = selection.first().row();
    // The selection holds an index, not a scheme, so the index is checked against the present rows
    // before use.
    if (row < 0 || row >= schemes_.rowCount())
        return nullptr;
    // Only this method's view of the list is const, so callers may edit the row. The pointer leads
    // into the list and must not be used after rows are added or removed.
    return const_cast<ActionScheme*>(&schemes_.rows()[static_cast<std::size_t>(row)]);
}

void ActionSchemesConfigDialog::updateButtons()
{
    // Save New and Import need no selected scheme and are left out, so they stay enabled.
    const bool selected = selectedScheme() != nullptr;
    save_->Enable(selected);
    rename_->Enable(selected);
    delete_->Enable(selected);
    export_->Enable(selected);
}

void ActionSchemesConfigDialog::onSaveNew()
{
    const String name = gw::msgbox::AppGetTextFromUser(schemesText(u"Please provide a name for the new scheme"), String(), {},
                                                       this, schemesText(u"New Scheme"));
    if (name.empty())
        return;
    if (!isUsableSchemeName(name)) {
        askUnlessSuppressed(zarn::translate(u"\"%1\" cannot be the name of a scheme file.").arg(name), kSchemeWarning, this);
        return;
    }
    const String path = installedSchemePath(name);
    try {
        // The new name is passed along because an empty one would store the model's current scheme
        // name in the file.
        groupModel_.saveScheme(path, name);
    } catch (const std::exception& e) {
        // The previous file, if any, is as it was and the list unchanged.
        askUnlessSuppressed(schemeSaveFailure(e), kSchemeWarning, this);
        return;
    }
    schemes_.rows().push_back(ActionScheme{name, path});
    const int row = schemes_.rowCount() - 1;
    schemes_.notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    // The selection names the row by index, so the row has to be in the list and announced before
    // this.
    grid_->select(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
    grid_->selectionDone();
    updateButtons();
}

void ActionSchemesConfigDialog::onSave()
{
    ActionScheme* scheme = selectedScheme();
    if (scheme == nullptr)
        return;
    if (gw::AppMessageBox(schemesText(u"Overwrite selected scheme?"), kSchemeYesNoQuestion, this) != wxID_YES)
        return;
    try {
        groupModel_.saveScheme(scheme->path, scheme->name);
    } catch (const std::exception& e) {
        askUnlessSuppressed(schemeSaveFailure(e), kSchemeWarning, this);
        return;
    }
    // The file now holds the model's shortcuts, so the model takes the scheme's name. After a
    // failed save this is not reached and the old name stays.
    groupModel_.setCurrentSchemeName(scheme->name);
}

void ActionSchemesConfigDialog::onRename()
{
    ActionScheme* scheme = selectedScheme();
    if (scheme == nullptr)
        return;
    const String oldName = scheme->name;
    const String name = gw::msgbox::AppGetTextFromUser(schemesText(u"Please provide a new name for the scheme"), oldName, {},
                                                       this, schemesText(u"New Scheme"));
    // An unchanged name ends here, before the file would be moved onto itself.
    if (name.empty() || name == oldName)
        return;
    if (!isUsableSchemeName(name)) {
        askUnlessSuppressed(zarn::translate(u"\"%1\" cannot be the name of a scheme file.").arg(name), kSchemeWarning, this);
        return;
    }
    const String path = installedSchemePath(name);
    // Another scheme's file is replaced only when the user agrees; the same
    // file under a name differing in case is not another.
    if (zarn::pathExists(path) && !sameSchemeFile(path, scheme->path)) {
        const String question = zarn::translate(u"A scheme called \"%1\" already exists.  Overwrite?").arg(name);
        if (askUnlessSuppressed(question, kSchemeYesNoWarning, this) != wxID_YES)
            return;
    }
    // Cleared so that an error left by an earlier call is not reported as the reason for this one.
    errno = 0;
    // Only the file moves; the name stored inside it stays the same. loadNamedScheme takes the
    // list's name, so choosing the scheme later still gives the new one.
    if (!zarn::moveFile(scheme->path, path, zarn::kMoveResetPermissions)) {
        // Kept at once, since translating and building the message may change errno.
        const int error = errno;
        askUnlessSuppressed(schemeFileFailure(schemesText(u"Failed to rename the scheme"), scheme->path, error), kSchemeWarning, this);
        return;
    }
    // The model follows the rename only when this scheme is its current one; otherwise it would
    // take the name of a scheme it does not hold.
    if (groupModel_.currentSchemeName() == oldName)
        groupModel_.setCurrentSchemeName(name);
    scheme->name = name;
    scheme->path = path;
    grid_->Refresh();
}

void ActionSchemesConfigDialog::onDelete()
{
    ActionScheme* scheme = selectedScheme();
    if (scheme == nullptr)
        return;
    if (gw::AppMessageBox(schemesText(u"This will permanently delete the selected scheme.  Continue?"), kSchemeYesNoQuestion, this) !=
        wxID_YES)
        return;
    errno = 0;
    if (zarn::deleteFile(scheme->path)) {
        const int row = static_cast<int>(scheme - &schemes_.rows()[0]);
        // From here on scheme no longer points at the deleted entry and must not be used.
        schemes_.rows().erase(schemes_.rows().begin() + row);
        schemes_.notifyRowsRemoved(zarn::ModelIndex::invalid(), row, row);
        // Selections go by index: with row 1 of three deleted, index 1 would now mean the former
        // third scheme.
        schemes_.notifySelectionReset();
    } else {
        const int error = errno;
        askUnlessSuppressed(schemeFileFailure(schemesText(u"Failed to delete the scheme"), scheme->path, error), kSchemeWarning, this);
    }
    updateButtons();
}

void ActionSchemesConfigDialog::onImport()
{
    gw::FileDialogOptions options;
    options.message = schemesText(u"Import Action Scheme");
    options.directory = schemeStartFolder();
    options.wildcard = schemesText(kSchemeWildcard);
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!gw::runFileDialog(options, this))
        return;
    keepSchemeFolder(options);
    const String& chosen = options.path;
    try {
        // The file is read into a model of its own, which shows that it can be read and yields its
        // name. Since that model's shortcuts are never applied to the actions, neither they nor
        // the shortcuts being edited change.
        ActionGroupModel scheme(groupModel_.table());
        if (!scheme.loadScheme(chosen)) {
            errno = ENOENT;
            askUnlessSuppressed(schemeFileFailure(schemesText(u"Failed to open the file"), chosen, ENOENT), kSchemeWarning, this);
            return;
        }
        // The name inside the file chooses the target: it must stay a file
        // name in the schemes folder.
        const String name = scheme.currentSchemeName();
        // A file that stores no name is refused here too: the fresh model starts without one, and
        // an empty name is not usable.
        if (!isUsableSchemeName(name)) {
            askUnlessSuppressed(
                zarn::translate(u"Failed to import the file\n\n%1\nThe scheme's name \"%2\" cannot be the name of a scheme file.")
                    .arg(chosen)
                    .arg(name),
                kSchemeWarning, this);
            return;
        }
        // The target is named after the scheme, not the chosen file: "download.zarnvsact" holding
        // the name "Work" is installed as "Work.zarnvsact".
        const String target = installedSchemePath(name);
        if (zarn::pathExists(target)) {
            if (askUnlessSuppressed(schemesText(u"A scheme with the same name is already installed.  Overwite?"), kSchemeYesNoWarning,
                                    this) != wxID_YES)
                return;
        }
        errno = 0;
        // The chosen file is copied rather than the model saved, so groups and actions this
        // program does not know survive the import.
        if (zarn::copyFile(chosen, target, true)) {
            gw::AppMessageBox(schemesText(u"Scheme has been imported."), kSchemeInformation, this);
        } else {
            const int error = errno;
            askUnlessSuppressed(schemeFileFailure(schemesText(u"Failed to import the file"), target, error), kSchemeWarning, this);
        }
    } catch (const zarn::Exception& e) {
        askUnlessSuppressed(zarn::translate(u"Failed to import scheme: %1").arg(e.message()), kSchemeWarning, this);
    }
}

void ActionSchemesConfigDialog::onExport()
{
    ActionScheme* scheme = selectedScheme();
    if (scheme == nullptr)
        return;
    if (scheme->path.empty()) {
        askUnlessSuppressed(schemesText(u"The selected scheme is empty - nothing to export."), kSchemeWarning, this);
        return;
    }
    // Copied before the file dialog opens, so the pointer into the list is not needed once it has
    // run.
    const String from = scheme->path;
    gw::FileDialogOptions options;
    options.message = schemesText(u"Export Action Scheme");
    options.directory = schemeStartFolder();
    options.wildcard = schemesText(kSchemeWildcard);
    // The file dialog itself asks before an existing file is replaced, which is why the copy below
    // may overwrite without another question.
    options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!gw::runFileDialog(options, this))
        return;
    keepSchemeFolder(options);
    errno = 0;
    // This copies the scheme as last saved; edits in the group model that were not saved to it are
    // not exported.
    if (!zarn::copyFile(from, options.path, true)) {
        const int error = errno;
        askUnlessSuppressed(schemeFileFailure(schemesText(u"Failed to export the scheme"), options.path, error), kSchemeWarning, this);
    }
}
