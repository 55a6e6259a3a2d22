#include "files/BrowseSetupDialog.h"

#include <algorithm>

#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceFile.h>

#include <exception>
#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "files/FileBrowserPanel.h"
#include "files/FileBrowserToolBar.h"
#include "opalite/Session.h"
#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/SettingsPropertyXmlImpl.h"
#include "zarn/value/Variant.h"

namespace vantic::files {

using zarn::String;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;

namespace {

void browseAddFilterEntry(String& filter, const String& label, const String& pattern)
{
    if (!filter.empty())
        filter += u"|";
    if (pattern.find(u';') != String::npos)
        filter += label + u"|" + pattern;
    else
        filter += label + u" (" + pattern + u")|" + pattern;
}

// "vx32.zvs" of "*.vx32.zvs"; empty for "*" and for lists.
String browseFilterExtension(const String& pattern)
{
    if (pattern.size() < 3 || pattern.compare(0, 2, u"*.") != 0 || pattern.find_first_of(u";*?", 2) != String::npos)
        return String();
    return String(pattern.substr(2));
}

zarn::ISettings* browseSettingsStore()
{
    return zarn::appUserSettings();
}

} // namespace

BrowseSetupDialog::BrowseSetupDialog(wxWindow* parent, const String& title, int mode, const String& initialPath,
                                     uint16_t displayType)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      mode_(mode),
      saving_(mode == kSaveSetup || mode == kExportScreens || mode == kSaveDownloadedSetup),
      displayType_(displayType),
      filter_(buildFilter(mode, displayType))
{
    if (!saving_)
        previewSplitter_ = new zarn::gui::wx::Splitter(this);
    notesSplitter_ = new zarn::gui::wx::Splitter(previewSplitter_ ? static_cast<wxWindow*>(previewSplitter_) : this);
    auto* browserPane = new wxPanel(notesSplitter_);
    toolBar_ = new FileBrowserToolBar(browserPane);
    browser_ = new FileBrowserPanel(browserPane);
    toolBar_->setPanel(browser_);
    toolBar_->buildTools();
    auto* notesPane = new wxPanel(notesSplitter_);
    auto* notesLabel = new wxStaticText(notesPane, wxID_ANY, toWx(zarn::translate(u"Notes").str()));
    notes_ = new wxTextCtrl(notesPane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_RICH2 | (saving_ ? 0 : wxTE_READONLY));
    const int border = wxSizerFlags::GetDefaultBorder();
    // Notes of more lines than show bring GTK's scroll bar, which refuses a
    // box shorter than its least length: three lines keep room for it.
    notes_->SetMinSize(wxSize(-1, 3 * notes_->GetCharHeight() + FromDIP(12)));
    auto* notesSizer = new wxBoxSizer(wxVERTICAL);
    notesSizer->Add(notesLabel, wxSizerFlags(0).Expand().Border(wxALL, border));
    notesSizer->Add(notes_, wxSizerFlags(1).Expand().Border(wxALL, border));
    notesPane->SetSizer(notesSizer);
    auto* browserSizer = new wxBoxSizer(wxVERTICAL);
    browserSizer->Add(toolBar_, wxSizerFlags(0).Expand());
    browserSizer->Add(browser_, wxSizerFlags(1).Expand());
    browserPane->SetSizer(browserSizer);
    notesSplitter_->setPanes(browserPane, notesPane, 0);
    notesSplitter_->setSizes(-1, std::max(FromDIP(80), notesPane->GetBestSize().y));
    if (previewSplitter_ != nullptr) {
        preview_ = new ScreenLibraryPanel(previewSplitter_, kPreviewPanelFlags);
        previewSplitter_->setPanes(notesSplitter_, preview_, 1);
        previewSplitter_->setSizes(-1, FromDIP(260));
    }

    const char16_t* action = mode == kOpenSetup ? u"&Open" : mode == kExportScreens ? u"&Export" : u"&Save";
    systemButton_ = new wxButton(this, wxID_ANY, toWx(zarn::translate(u"OS File Dialog").str()));
    actionButton_ = new wxButton(this, wxID_ANY, toWx(zarn::translate(action).str()));
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(zarn::translate(u"&Cancel").str()));
    actionButton_->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(systemButton_);
    buttons->AddStretchSpacer();
    buttons->Add(actionButton_);
    buttons->AddSpacer(border);
    buttons->Add(cancel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(previewSplitter_ ? previewSplitter_ : notesSplitter_, wxSizerFlags(1).Expand());
    sizer->Add(buttons, wxSizerFlags(0).Expand().Border(wxALL, border));
    SetSizer(sizer);

    SetSize(FromDIP(wxSize(800, 600)));
    CentreOnParent(wxBOTH);

    toolBar_->setFilters(filter_);
    if (!initialPath.empty()) {
        showInitialPath(initialPath);
    } else if (auto* settings = dynamic_cast<settings::UserSettings*>(browseSettingsStore())) {
        showInitialPath(settings->lastSetupFolder());
    } else {
        showInitialPath(zarn::documentsSubfolder(u"Setups", false));
    }

    systemButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { useSystemDialog(); });
    actionButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { acceptSelection(); });
    browser_->accepted.connect(this, [this] { acceptSelection(); });
    browser_->selectionChanged.connect(this, [this](std::vector<zarn::ShellPath>) { showSelectionDetails(); });
    browser_->folderChanged.connect(this, [this](zarn::ShellPath path) { toolBar_->selectFavouriteOf(path); });
    Layout();
    loadSettings();
}

BrowseSetupDialog::~BrowseSetupDialog()
{
    try {
        saveSettings();
    } catch (...) {
        // A store that cannot take the layout costs the layout only.
    }
}

String BrowseSetupDialog::buildFilter(int mode, uint16_t displayType)
{
    String filter;
    if (mode == kExportScreens)
        browseAddFilterEntry(filter, zarn::translate(u"Screen Packages"), u"*." + screenFileExtension());
    if (mode == kSaveDownloadedSetup)
        browseAddFilterEntry(filter, zarn::translate(u"Locked Setup Files"), setupPackageFilterFor(displayType));
    if (mode == kOpenSetup) {
        browseAddFilterEntry(filter, zarn::translate(u"Setup Files"), allSetupsFilter());
    } else if (mode == kSaveSetup) {
        if (displayType == 0)
            browseAddFilterEntry(filter, zarn::translate(u"Setup Files"), String());
        else if (const DisplayTypeRow* row = findDisplayTypeExtension(displayType))
            browseAddFilterEntry(filter, zarn::translate(u"%0 Setup Files").arg(row->name), setupFilterFor(displayType));
        else
            browseAddFilterEntry(filter, zarn::translate(u"Setup Files"), setupFilterFor(displayType));
    }
    if (displayType == 0)
        browseAddFilterEntry(filter, zarn::translate(u"All Files"), u"*");
    return filter;
}

String BrowseSetupDialog::settingsPrefix() const
{
    return saving_ ? u"SaveSetupDialog/" : u"OpenSetupDialog/";
}

wxTextCtrl* BrowseSetupDialog::fileNameBox() const noexcept
{
    return browser_->nameEdit();
}

zarn::gui::wx::ComboBox* BrowseSetupDialog::filterChoice() const noexcept
{
    return toolBar_->filterCombo();
}

String BrowseSetupDialog::filterPattern() const
{
    const int index = toolBar_->filterCombo()->selection();
    const std::vector<String>& patterns = toolBar_->filterPatterns();
    if (index < 0 || index >= static_cast<int>(patterns.size()))
        return String();
    return patterns[static_cast<size_t>(index)];
}

// A file shows its folder with its name in the name box, as the system's
// dialog does; a path that is gone shows the nearest folder that is there.
void BrowseSetupDialog::showInitialPath(const String& path)
{
    String folder = path;
    String leaf;
    if (!zarn::pathExists(folder)) {
        leaf = zarn::fileName(folder);
        folder = zarn::parentPath(folder);
        while (!folder.empty() && !zarn::directoryExists(folder)) {
            const String parent = zarn::parentPath(folder);
            folder = parent == folder ? String() : parent;
        }
    }
    if (folder.empty())
        return;
    browser_->navigate(zarn::ShellPath::fromPath(folder));
    if (!leaf.empty())
        browser_->setName(leaf);
}

int BrowseSetupDialog::ShowModal()
{
    if (wxTextCtrl* box = fileNameBox()) {
        box->SetFocus();
        box->SelectAll();
    }
    return Dialog::ShowModal();
}

String BrowseSetupDialog::chosenPath() const
{
    const String name = zarn::trim(fromWx(fileNameBox()->GetValue()));
    if (name.empty())
        return String();
    // A name typed with an extension of its own keeps it.
    String extension;
    if (saving_ && zarn::fileName(name).find(u'.') == String::npos) {
        extension = browseFilterExtension(filterPattern());
        if (!extension.empty())
            extension = u"." + extension;
    }
    return browser_->resolvedFileName(extension);
}

String BrowseSetupDialog::currentPath() const
{
    return browser_->currentPathText();
}

void BrowseSetupDialog::navigateTo(const String& path)
{
    browser_->goToTypedPath(path, FileBrowserPanel::PathParse::Documents);
}

void BrowseSetupDialog::setPath(const String& path)
{
    if (path.empty())
        return;
    if (zarn::pathExists(path)) {
        browser_->navigate(zarn::ShellPath(path));
        return;
    }
    const String folder = zarn::directoryOf(path);
    const String name = zarn::fileName(path);
    if (!folder.empty())
        browser_->navigate(zarn::ShellPath(folder));
    if (!name.empty())
        browser_->setName(name);
}

void BrowseSetupDialog::setNameFilter(const String& filter)
{
    nameFilter_ = filter;
    browser_->setFilter(filter);
}

void BrowseSetupDialog::acceptSelection()
{
    if (fileNameBox()->GetValue().empty())
        return;
    const String path = chosenPath();
    if (zarn::directoryExists(path)) {
        navigateTo(path);
        return;
    }
    if (saving_) {
        if (zarn::pathExists(path)) {
            // The file it would replace, as the system dialog names it: the
            // typed text may lack the extension or hold a whole path.
            const String question =
                zarn::translate(u"\"%1\" already exists.  Overwrite?").arg(zarn::fileName(path)).str();
            if (zarn::gui::wx::AppMessageBox(question, wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
                return;
        }
        endDialog(wxID_OK);
        return;
    }
    if (zarn::pathExists(path)) {
        endDialog(wxID_OK);
        return;
    }
    const String warning = zarn::translate(u"Selected file does not exist.");
    if (zarn::gui::wx::messageBoxSuppressCount() != 0)
        zarn::gui::wx::msgbox::setAutomationLastError(warning);
    else
        zarn::gui::wx::AppMessageBox(warning, wxOK | wxICON_WARNING, nullptr);
}

void BrowseSetupDialog::useSystemDialog()
{
    zarn::gui::wx::FileDialogOptions options;
    options.message = fromWx(GetTitle());
    options.directory = currentPath();
    options.wildcard = filter_;
    options.style = saving_ ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Out of sight without ending: wxDialog::Show(false) would end the modal
    // loop with Cancel before the file dialog answered.
    geometryWhenShown_ = zarn::gui::wx::geometryToString(this);
    wxTopLevelWindow::Show(false);
    bool chosen = false;
    try {
        // A save's name comes back with its extension, its overwrite agreed.
        chosen = zarn::gui::wx::runFileDialog(options, this);
        if (chosen) {
            // A new file of a save is not there to go to: its folder is.
            browser_->navigate(zarn::ShellPath::fromPath(zarn::parentPath(options.path)));
            browser_->setName(zarn::fileName(options.path));
        }
    } catch (...) {
        endDialog(wxID_CANCEL);
        throw;
    }
    endDialog(chosen ? wxID_OK : wxID_CANCEL);
}

void BrowseSetupDialog::showSelectionDetails()
{
    wxBusyCursor busy;
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    struct Thaw {
        wxWindow* window;
        ~Thaw()
        {
            if (window != nullptr)
                window->Thaw();
        }
    } thaw{freeze ? this : nullptr};

    const std::vector<zarn::ShellPath> selected = browser_->selection();
    const bool file = !selected.empty() && selected.front().isFile();
    if (!file) {
        notes_->Clear();
        if (preview_ != nullptr)
            preview_->setSource(nullptr);
        return;
    }
    const String path = selected.front().fileSystemPath();
    if (!saving_)
        notes_->ChangeValue(toWx(readSetupNotes(path)));
    if (preview_ != nullptr)
        showPreview(path);
}

void BrowseSetupDialog::showPreview(const String& path)
{
    // The pages come from the thumbnail cache; without it there is no preview.
    zarn::gui::wx::CacheContext* cache = zarn::gui::wx::CacheContext::instance();
    if (cache == nullptr) {
        preview_->setSource(nullptr);
        return;
    }
    auto source = std::make_shared<ScreenLibrarySourceFile>(cache, path);
    preview_->setSource(source);
    try {
        source->load();
    } catch (const std::exception& error) {
        zarn::logging::warning("BrowseSetupDialog: no preview of ", zarn::toUtf8(path), ": ", error.what());
        preview_->setSource(nullptr);
    }
}

void BrowseSetupDialog::loadSettings()
{
    zarn::ISettings* store = browseSettingsStore();
    if (store == nullptr)
        return;
    const String prefix = settingsPrefix();
    const String geometry = store->valueForKey(prefix + u"geometry", zarn::Variant()).toString();
    if (!geometry.empty())
        zarn::gui::wx::applyGeometry(this, geometry);
    const String sash = store->valueForKey(prefix + u"splitter/notes", zarn::Variant()).toString();
    if (!sash.empty())
        notesSplitter_->setState(sash);
    if (previewSplitter_ != nullptr) {
        const String previewSash = store->valueForKey(prefix + u"splitter/preview", zarn::Variant()).toString();
        if (!previewSash.empty())
            previewSplitter_->setState(previewSash);
    }
    const zarn::Variant browser = store->valueForKey(prefix + u"browser", zarn::Variant());
    if (!browser.toString().empty()) {
        try {
            zarn::SettingsPropertyXmlImpl<FileBrowserPanel>(prefix + u"browser", browser_).apply(browser);
        } catch (const std::exception& error) {
            zarn::logging::warning("BrowseSetupDialog: the browser's layout was not read: ", error.what());
        }
    }
}

void BrowseSetupDialog::saveSettings()
{
    zarn::ISettings* store = browseSettingsStore();
    if (store == nullptr)
        return;
    const String prefix = settingsPrefix();
    store->setValueForKey(prefix + u"show_folders", zarn::Variant(true));
    const String geometry =
        geometryWhenShown_.empty() ? zarn::gui::wx::geometryToString(this) : geometryWhenShown_;
    store->setValueForKey(prefix + u"geometry", zarn::Variant(geometry));
    store->setValueForKey(prefix + u"splitter/notes", zarn::Variant(notesSplitter_->state()));
    if (previewSplitter_ != nullptr)
        store->setValueForKey(prefix + u"splitter/preview", zarn::Variant(previewSplitter_->state()));
    store->setValueForKey(prefix + u"browser",
                          zarn::SettingsPropertyXmlImpl<FileBrowserPanel>(prefix + u"browser", browser_).currentValue());
}

String readSetupNotes(const String& path)
{
    try {
        Opalite5::LegacySession session;
        const std::u16string wide(path);
        const OP5_PARAMS params =
            Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY, reinterpret_cast<uint64_t>(wide.c_str()));
        String notes;
        if (session.open(&params) == 0) {
            OP5_ITEM root = session.root();
            if (root != nullptr && OP5_getItemCount(root, TID_NOTES) > 0)
                Opalite5::getString(OP5_getItem(root, TID_NOTES, 0), VID_LONG_VARSTR, notes);
        }
        return notes;
    } catch (const std::exception&) {
        return zarn::translate(u"Error reading file");
    }
}

String runBrowseSetupDialog(wxWindow* parent, const String& title, int mode, const String& initialPath,
                            uint16_t displayType)
{
    BrowseSetupDialog dialog(parent, title, mode, initialPath, displayType);
    if (dialog.ShowModal() != wxID_OK)
        return String();
    return dialog.chosenPath();
}

} // namespace vantic::files
