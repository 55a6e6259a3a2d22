/*
 * Lets the user pick a screen from a library and copies it into a page of the open setup. Both
 * constructors build the same controls, one over a ready source, the other over a picker whose
 * changes give the panel a new source; stored settings are read once the controls exist and
 * written back by the destructor. Signals of the library panel drive the OK button and the busy
 * display. Accepting the dialog runs apply through asOneStep, so the copy is one undo step that is
 * taken back on failure. ImportScreenFile uses the same step for a file, without a dialog.
 */
#include "design/ScreenLibraryDialog.h"

#include "help/HelpIdentifiers.h"

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySource.h>
#include <screens/library/ScreenLibrarySourcePicker.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/support/Throbber.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/SettingsPropertyXmlImpl.h"

#include <functional>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace gw = zarn::gui::wx;
using zarn::String;

namespace vantic::design {

namespace {

// The panel's part of the settings, in the archive form the setting keeps.
struct LibraryPanelState {
    // Borrowed, and used without a null check, so it must be set before the state is handed to a
    // settings property.
    ScreenLibraryPanel* panel = nullptr;
    void serialize(zarn::Archive& archive) { panel->serializeState(archive); }
};

// Reads one part of the settings; a damaged part is logged and skipped, so
// that the others still apply.
template <typename Apply>
void readSetting(zarn::ISettings& store, const String& key, Apply apply)
{
    // A key with no stored value falls back to an empty variant, so apply is not called and the
    // control keeps its present state.
    const zarn::Variant value = store.valueForKey(key, zarn::Variant());
    if (value.toString().empty())
        return;
    try {
        apply(value);
    } catch (const std::exception& error) {
        zarn::logging::warning("ScreenLibraryDialog: ", zarn::toUtf8(key), " was not read: ", error.what());
    }
}

// One undo step of that name around the body; a failure takes back all the
// body changed (the assignment's own step joins this one, so it cannot).
void asOneStep(ScreenPage& page, const char* undoName, const std::function<void()>& body)
{
    SetupUndoScope scope = SetupModel::UndoScope(page.setup(), undoName);
    try {
        body();
    } catch (...) {
        // Must run before the rethrow: this is the close that takes the changes back, and the
        // caller still gets the error to report.
        scope.closeWithCounter();
        throw;
    }
}

// The undo step of Import and Duplicate.
void connectApply(ScreenLibraryDialog* dialog, ScreenPage& page, const char* undoName)
{
    // The dialog is modeless, so the page can go away while it is open; the guarded pointer then
    // gives null and OK does nothing. undoName is kept as a bare pointer and must outlive the
    // dialog, which the string literals of the callers do.
    zarn::GuardedPtr<ScreenPage> target(&page);
    dialog->accepted().connect(dialog, [dialog, target, undoName] {
        ScreenPage* page = target.get();
        if (page == nullptr)
            return;
        try {
            applyAsOneStep(*dialog, *page, undoName);
        } catch (...) {
            // The handler runs from a signal, so the failure is shown to the user here. The box
            // belongs to the dialog's parent, as the dialog itself is ending.
            gw::messageBoxOrQueue(zarn::exceptionText(std::current_exception()), dialog->GetParent());
        }
    });
}

} // namespace

// cacheContext_ and sourcePicker_ stay null with this constructor; the other methods test them to
// leave out browsing and cache clearing.
ScreenLibraryDialog::ScreenLibraryDialog(wxWindow* parent, const String& title,
                                         std::shared_ptr<ScreenLibrarySource> source, const String& settingsKey)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), settingsKey_(settingsKey)
{
    buildControls();
    libraryPanel_->setSource(std::move(source));
    loadSettings();
}

ScreenLibraryDialog::ScreenLibraryDialog(wxWindow* parent, const String& title, gw::CacheContext* cacheContext,
                                         const String& settingsKey)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      cacheContext_(cacheContext),
      settingsKey_(settingsKey)
{
    // Relies on cacheContext_ from the initializer list, since the picker is built only when it is
    // set.
    buildControls();
    // The program's "Setups" folder is not made for this: until it exists
    // the nearest folder above it is shown, never an empty bar.
    String start = zarn::documentsSubfolder(u"Setups", false);
    // Climbs one folder at a time: with no "Documents/Setups" the next try is "Documents". A root
    // that is its own parent becomes an empty string, which ends the loop instead of repeating
    // forever.
    while (!start.empty() && !zarn::directoryExists(start)) {
        const String parent = zarn::parentPath(start);
        start = parent == start ? String() : parent;
    }
    sourcePicker_->setPath(start);
    loadSettings();
    // Comes after loadSettings, which may have moved the picker to a stored source. The direct
    // call gives the panel its source even when the picker has sent no signal.
    takeSource();
}

ScreenLibraryDialog::~ScreenLibraryDialog()
{
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    // The child controls still exist here; the base class destroys them later.
    try {
        saveSettings();
    } catch (const std::exception& error) {
        zarn::logging::warning("ScreenLibraryDialog: the settings were not saved: ", error.what());
    }
}

void ScreenLibraryDialog::buildControls()
{
    const int border = wxSizerFlags::GetDefaultBorder();
    int flags = 32;
    if (cacheContext_ != nullptr) {
        flags |= 1 | 8 | 16;
        // The picker exists exactly when there is a cache context, so a null sourcePicker_ later
        // means a fixed source.
        sourcePicker_ = new ScreenLibrarySourcePicker(this, cacheContext_);
    }
    // Windows are tabbed through in the order they are created: picker, library panel, then the
    // button bar.
    libraryPanel_ = new ScreenLibraryPanel(this, flags);

    auto* bar = new wxPanel(this);
    clearCacheButton_ = new wxButton(bar, wxID_ANY, gw::toWx(zarn::translate(u"Clear Cache").str()));
    busyIndicator_ = new gw::Throbber(bar, FromDIP(wxSize(24, 24)));
    // OK and Cancel get no handler of their own below; the standard ids leave them to the dialog
    // base.
    okButton_ = new wxButton(bar, wxID_OK, gw::toWx(zarn::translate(u"&Ok").str()));
    cancelButton_ = new wxButton(bar, wxID_CANCEL, gw::toWx(zarn::translate(u"&Cancel").str()));
    okButton_->SetDefault();
    // The cache is only there to clear when the dialog browses files.
    clearCacheButton_->Show(cacheContext_ != nullptr);
    auto* barSizer = new wxBoxSizer(wxHORIZONTAL);
    barSizer->Add(clearCacheButton_, wxSizerFlags(0).CentreVertical());
    // Scaled first and divided afterwards: 24 / 4 gives 6 pixels at normal scaling, 36 / 4 gives 9
    // at 150 percent.
    barSizer->AddSpacer(FromDIP(24) / 4);
    barSizer->Add(busyIndicator_, wxSizerFlags(0).CentreVertical());
    // Takes all spare width, which keeps OK and Cancel at the right edge.
    barSizer->AddStretchSpacer();
    barSizer->Add(okButton_, wxSizerFlags(0).CentreVertical());
    barSizer->AddSpacer(border);
    barSizer->Add(cancelButton_, wxSizerFlags(0).CentreVertical());
    bar->SetSizer(barSizer);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (sourcePicker_ != nullptr)
        sizer->Add(sourcePicker_, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    // Proportion 1 gives the panel all extra height when the dialog grows; picker and bar keep
    // theirs.
    sizer->Add(libraryPanel_, wxSizerFlags(1).Expand().Border(wxALL, border));
    sizer->Add(bar, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, border));
    SetSizer(sizer);
    // Only the first-time size and place: loadSettings runs later and applies a stored geometry
    // over it.
    SetSize(FromDIP(wxSize(800, 600)));
    CentreOnParent(wxBOTH);

    const auto& ids = vantic::help::registerHelpIdentifiers().screenLibraryDialog;
    gw::setHelpId(ids.libraryPanel.name, libraryPanel_);
    gw::setHelpId(ids.busyIndicator.name, busyIndicator_);
    gw::setHelpId(ids.clearCache.name, clearCacheButton_);
    gw::setHelpId(ids.ok.name, okButton_);
    gw::setHelpId(ids.cancel.name, cancelButton_);

    // The handlers reach the OK button and the busy indicator, so they are connected only after
    // both have been made.
    libraryPanel_->selectionChanged.connect(this, [this](const auto&) { updateOk(); });
    // Activating an item ends the dialog with the affirmative id, as OK does, so the same accept
    // path follows.
    libraryPanel_->itemActivated.connect(this, [this](const auto&) { endDialog(affirmativeId()); });
    libraryPanel_->busyChanged.connect(this, [this](bool) { updateBusy(); });
    if (sourcePicker_ != nullptr)
        sourcePicker_->sourceChanged.connect(this, [this] { takeSource(); });
    clearCacheButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { clearCache(); });
    // Nothing is selected yet, so OK starts disabled until the panel reports a selection.
    updateOk();
}

void ScreenLibraryDialog::loadSettings()
{
    // Without a settings store the defaults from buildControls stay in force.
    zarn::ISettings* store = zarn::appUserSettings();
    if (store == nullptr)
        return;
    readSetting(*store, settingsKey_ + u"/geometry",
                [this](const zarn::Variant& value) { gw::applyGeometry(this, value.toString()); });
    if (sourcePicker_ != nullptr)
        readSetting(*store, settingsKey_ + u"/source", [this](const zarn::Variant& value) {
            zarn::SettingsPropertyXmlImpl<ScreenLibrarySourcePicker>(settingsKey_ + u"/source", sourcePicker_)
                .apply(value);
        });
    readSetting(*store, settingsKey_ + u"/library", [this](const zarn::Variant& value) {
        // The state only wraps the panel pointer and is handed on by address, so it need live no
        // longer than this one apply call.
        LibraryPanelState state{libraryPanel_};
        zarn::SettingsPropertyXmlImpl<LibraryPanelState>(settingsKey_ + u"/library", &state).apply(value);
    });
}

// Writes the keys that loadSettings reads, so a change to a name or form must be made in both. The
// prefix keeps the two uses apart: "ScreenLibraryDialog/Import/geometry" is not touched by
// Duplicate.
void ScreenLibraryDialog::saveSettings()
{
    zarn::ISettings* store = zarn::appUserSettings();
    if (store == nullptr)
        return;
    store->setValueForKey(settingsKey_ + u"/geometry", zarn::Variant(gw::geometryToString(this)));
    if (sourcePicker_ != nullptr)
        store->setValueForKey(
            settingsKey_ + u"/source",
            zarn::SettingsPropertyXmlImpl<ScreenLibrarySourcePicker>(settingsKey_ + u"/source", sourcePicker_)
                .currentValue());
    LibraryPanelState state{libraryPanel_};
    store->setValueForKey(settingsKey_ + u"/library",
                          zarn::SettingsPropertyXmlImpl<LibraryPanelState>(settingsKey_ + u"/library", &state)
                              .currentValue());
}

void ScreenLibraryDialog::updateOk() { okButton_->Enable(!libraryPanel_->selectedItems().empty()); }

void ScreenLibraryDialog::updateBusy()
{
    // Asks the panel instead of using the signal's argument, so takeSource can call this without a
    // signal.
    const bool busy = libraryPanel_->isBusy();
    if (busy)
        busyIndicator_->start();
    else
        busyIndicator_->stop();
    libraryPanel_->SetCursor(wxCursor(busy ? wxCURSOR_ARROWWAIT : wxCURSOR_ARROW));
}

void ScreenLibraryDialog::takeSource()
{
    if (sourcePicker_ == nullptr || cacheContext_ == nullptr)
        return;
    libraryPanel_->setSource(sourcePicker_->createSource());
    // Both displays are read afresh, so neither is left showing the state of the previous source.
    updateBusy();
    updateOk();
}

void ScreenLibraryDialog::clearCache()
{
    if (cacheContext_ == nullptr)
        return;
    // Shows the wait cursor until the method is left, also when clearing throws.
    wxBusyCursor busy;
    cacheContext_->clear();
    // Must follow the clearing, so that the panel loads against the emptied cache.
    libraryPanel_->reload();
}

void ScreenLibraryDialog::apply(ScreenPage& page)
{
    const auto& selected = libraryPanel_->selectedItems();
    if (selected.empty())
        return;
    if (!confirmScreenOverwrite(page, this))
        return;
    // Only the first item counts, however many are selected.
    selected.front()->assignTo(page);
}

void applyAsOneStep(ScreenLibraryDialog& dialog, ScreenPage& page, const char* undoName)
{
    // Capturing by reference is enough: the body has finished before asOneStep returns.
    asOneStep(page, undoName, [&] { dialog.apply(page); });
}

bool confirmScreenOverwrite(ScreenPage& page, wxWindow* parent)
{
    // An empty page or one with default content has nothing to lose, so no question is asked.
    if (page.isEmpty() || page.isDefaultContent())
        return true;
    const String question =
        zarn::translate(u"The contents of \"%0\" will be overwritten.\n\nContinue?").arg(screenTitle(*page.item(), page.pageId()));
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(question);
        return false;
    }
    // Any result other than Yes counts as a refusal.
    return gw::AppMessageBox(question, wxYES_NO | wxICON_WARNING, parent) == wxID_YES;
}

bool ImportScreenFile(wxWindow* parent, ScreenPage& page, const String& path)
{
    zarn::logging::info("Screen Library: import screen file: ", zarn::toUtf8(path));
    std::shared_ptr<SetupModel> package = SetupModel::create(path);
    auto source = std::make_shared<ScreenLibrarySourceSetup>(nullptr, package);
    source->setOwnsDocument(true);
    source->load();
    // The count is tested before item 0 is asked for; an empty file and a null item both end in
    // the error below.
    const std::shared_ptr<ScreenLibraryItem> first = source->count() > 0 ? source->getItem(0) : nullptr;
    // Thrown ahead of the question, so the user is not asked to give up a page for a file with
    // nothing to import.
    if (!first)
        throw zarn::Exception(zarn::translate(u"\"%0\" holds no screen to import.").arg(zarn::fileName(path)));
    // Asked before the undo step opens, so a No returns without having started one.
    if (!confirmScreenOverwrite(page, parent))
        return false;
    asOneStep(page, "Import screen", [&] { first->assignTo(page); });
    return true;
}

ScreenLibraryDialog* ImportScreen(wxWindow* parent, ScreenPage& page, gw::CacheContext* cacheContext)
{
    auto* dialog = new ScreenLibraryDialog(parent, zarn::translate(u"Import Screen").str(), cacheContext,
                                           ScreenLibraryDialog::kImportKey);
    // Nothing here deletes the dialog; it destroys itself on closing, so the returned pointer is
    // good only until then.
    dialog->setDestroyOnClose(true);
    connectApply(dialog, page, "Import screen");
    // Returns at once, as the dialog is modeless. The copying happens later in the handler from
    // connectApply, which is therefore connected first.
    dialog->Show();
    return dialog;
}

ScreenLibraryDialog* DuplicateScreen(wxWindow* parent, ScreenPage& page, gw::CacheContext* cacheContext)
{
    // The page's setup must still be there: a gone one throws bad_weak_ptr.
    std::shared_ptr<Setup> setup = std::shared_ptr<Setup>(page.setup().weak_from_this());
    auto source = std::make_shared<ScreenLibrarySourceSetup>(cacheContext, setup);
    source->load();
    // The cache context went to the source, not to the dialog, so this one has no picker and hides
    // Clear Cache.
    auto* dialog = new ScreenLibraryDialog(parent, zarn::translate(u"Duplicate Screen").str(), source,
                                           ScreenLibraryDialog::kDuplicateKey);
    dialog->setDestroyOnClose(true);
    connectApply(dialog, page, "Duplicate screen");
    dialog->Show();
    return dialog;
}

} // namespace vantic::design
