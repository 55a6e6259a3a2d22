#include "files/BrowseSetupDialog.h"

#include <exception>
#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/filectrl.h>
#include <wx/generic/filectrlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "opalite/Session.h"
#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace vantic::files {

using zarn::String;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;

// The browser until the program's own file browser exists: the generic
// control, whose file-name box and list it reaches.
class BrowseSetupFileCtrl : public wxGenericFileCtrl {
public:
    BrowseSetupFileCtrl(wxWindow* parent, const wxString& wildcard, bool saving)
        : wxGenericFileCtrl(parent, wxID_ANY, wxEmptyString, wxEmptyString, wildcard,
                            (saving ? wxFC_SAVE : wxFC_OPEN) | wxFC_NOSHOWHIDDEN)
    {
    }
    // The file-name box, the control's only text field.
    wxTextCtrl* nameBox() const
    {
        for (wxWindow* child : GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                return text;
        return nullptr;
    }

    // The item selected in the list, or null.
    const wxFileData* selectedItem()
    {
        wxFileListCtrl* list = GetFileList();
        const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (item < 0)
            return nullptr;
        return reinterpret_cast<const wxFileData*>(list->GetItemData(item));
    }
};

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

// The generic browser lists nothing for an empty pattern; it shows every
// file there instead, as the system's dialog does.
String browseSetupWildcard(const String& filter)
{
    std::u16string wildcard;
    wildcard.reserve(filter.size() + 4);
    int part = 0;
    bool partEmpty = true;
    for (const char16_t c : std::u16string_view(filter)) {
        if (c == u'|') {
            if (part % 2 == 1 && partEmpty)
                wildcard.push_back(u'*');
            ++part;
            partEmpty = true;
        } else {
            partEmpty = false;
        }
        wildcard.push_back(c);
    }
    if (part % 2 == 1 && partEmpty)
        wildcard.push_back(u'*');
    return String(std::move(wildcard));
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
    // The favourites bar and the screen preview come with the program's own
    // file browser; the generic browser stands in until then.
    notesSplitter_ = new zarn::gui::wx::Splitter(this);
    browser_ = new BrowseSetupFileCtrl(notesSplitter_, toWx(browseSetupWildcard(filter_)), saving_);
    auto* notesPane = new wxPanel(notesSplitter_);
    auto* notesLabel = new wxStaticText(notesPane, wxID_ANY, toWx(zarn::translate(u"Notes").str()));
    notes_ = new wxTextCtrl(notesPane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_RICH2 | (saving_ ? 0 : wxTE_READONLY));
    const int border = wxSizerFlags::GetDefaultBorder();
    auto* notesSizer = new wxBoxSizer(wxVERTICAL);
    notesSizer->Add(notesLabel, wxSizerFlags(0).Expand().Border(wxALL, border));
    notesSizer->Add(notes_, wxSizerFlags(1).Expand().Border(wxALL, border));
    notesPane->SetSizer(notesSizer);
    notesSplitter_->setPanes(browser_, notesPane, 0);
    notesSplitter_->setSizes(-1, FromDIP(80));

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
    sizer->Add(notesSplitter_, wxSizerFlags(1).Expand());
    sizer->Add(buttons, wxSizerFlags(0).Expand().Border(wxALL, border));
    SetSizer(sizer);

    SetSize(FromDIP(wxSize(800, 600)));
    CentreOnParent(wxBOTH);

    if (!initialPath.empty()) {
        navigateTo(initialPath);
    } else if (auto* settings = dynamic_cast<settings::UserSettings*>(browseSettingsStore())) {
        navigateTo(settings->lastSetupFolder());
    } else {
        navigateTo(zarn::documentsSubfolder(u"Setups", false));
    }

    systemButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { useSystemDialog(); });
    actionButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { acceptSelection(); });
    browser_->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { acceptSelection(); });
    // The list itself: the control reports files only, and a folder must
    // empty the notes too.
    browser_->GetFileList()->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        showSelectionDetails();
    });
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

wxGenericFileCtrl* BrowseSetupDialog::browser() const noexcept
{
    return browser_;
}

wxTextCtrl* BrowseSetupDialog::fileNameBox() const noexcept
{
    return browser_->nameBox();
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
    String path = zarn::hasRootPath(name) ? name : zarn::joinPath(currentPath(), name);
    if (saving_ && !zarn::directoryExists(path)) {
        const String leaf = zarn::fileName(path);
        const String extension =
            browseFilterExtension(zarn::gui::wx::fileDialogFilterPattern(filter_, browser_->GetFilterIndex()));
        if (leaf.find(u'.') == String::npos && !extension.empty())
            path += u"." + extension;
    }
    return path;
}

String BrowseSetupDialog::currentPath() const
{
    return fromWx(browser_->GetDirectory());
}

void BrowseSetupDialog::navigateTo(const String& path)
{
    if (zarn::directoryExists(path)) {
        browser_->SetDirectory(toWx(path));
        return;
    }
    // A file: its folder, with its name in the name box.
    browser_->SetPath(toWx(path));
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
            const String question = zarn::translate(u"\"%1\" already exists.  Overwrite?")
                                        .arg(fromWx(fileNameBox()->GetValue()))
                                        .str();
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
    auto dialog = std::make_unique<zarn::gui::wx::FileDialog>(
        this, fromWx(GetTitle()), currentPath(), String(), filter_,
        saving_ ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    dialog->SetFilterIndex(0);
    // Out of sight without ending: wxDialog::Show(false) would end the modal
    // loop with Cancel before the file dialog answered.
    wxTopLevelWindow::Show(false);
    int result = wxID_CANCEL;
    try {
        result = dialog->ShowModal();
        if (result == wxID_OK) {
            browser_->SetPath(dialog->GetPath());
            // A file shown by the browser's filter only, or a folder, still counts.
            browser_->nameBox()->ChangeValue(wxFileName(dialog->GetPath()).GetFullName());
        }
    } catch (...) {
        endDialog(result);
        throw;
    }
    endDialog(result);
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

    const wxFileData* item = browser_->selectedItem();
    const bool file = item != nullptr && !item->IsDir() && !item->IsDrive();
    if (!file) {
        notes_->Clear();
        return;
    }
    if (!saving_)
        notes_->ChangeValue(toWx(readSetupNotes(fromWx(item->GetFilePath()))));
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
}

void BrowseSetupDialog::saveSettings()
{
    zarn::ISettings* store = browseSettingsStore();
    if (store == nullptr)
        return;
    const String prefix = settingsPrefix();
    store->setValueForKey(prefix + u"show_folders", zarn::Variant(true));
    store->setValueForKey(prefix + u"geometry", zarn::Variant(zarn::gui::wx::geometryToString(this)));
    store->setValueForKey(prefix + u"splitter/notes", zarn::Variant(notesSplitter_->state()));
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
