#include "export/FileInfoTab.h"

#include <wx/app.h>
#include <wx/font.h>
#include <wx/sizer.h>

#include <export/locked/LockedSetup.h>
#include <export/locked/LockedSetupOptions.h>

#include "files/BrowseSetupDialog.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"
#include "zarn/os/Shell.h"

namespace vantic::exporting {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr int kFileInfoLockedSetupKind = 2;

gw::Label* fileInfoCaption(wxWindow* parent, const char16_t* text, const char* helpId, bool bold = false)
{
    auto* label = new gw::Label(parent, zarn::translate(text));
    gw::setHelpId(helpId, label);
    if (bold) {
        wxFont font = label->GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);
        label->SetFont(font);
    }
    return label;
}

gw::LabelSelectable* fileInfoValue(wxWindow* parent, const char* helpId, bool bold = false)
{
    auto* value = new gw::LabelSelectable(parent, String());
    gw::setHelpId(helpId, value);
    if (bold) {
        wxFont font = value->GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);
        value->SetFont(font);
    }
    return value;
}

gw::LabelDivider* fileInfoDivider(wxWindow* parent, const char16_t* text, const char* helpId)
{
    auto* divider = new gw::LabelDivider(parent, zarn::translate(text));
    gw::setHelpId(helpId, divider);
    return divider;
}

// Two columns, the values' growing.
wxFlexGridSizer* fileInfoGrid(std::initializer_list<std::pair<wxWindow*, wxWindow*>> rows)
{
    const int gap = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    for (const auto& [caption, value] : rows) {
        grid->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(value, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    }
    return grid;
}

void setFileInfoText(gw::LabelSelectable* control, const String& text)
{
    if (control->text() != text)
        control->setText(gw::toWx(text));
}

} // namespace

FileInfoCalls FileInfoCalls::standard()
{
    FileInfoCalls calls;
    calls.askPassword = [](wxWindow* parent) {
        return gw::msgbox::AppGetPasswordFromUser(parent, zarn::translate(u"Enter Password"),
                                                  zarn::findThemedResource(u"key.png"),
                                                  zarn::translate(u"Extract Setup"));
    };
    calls.askSavePath = [](wxWindow* parent, uint16_t displayType) {
        files::BrowseSetupDialog dialog(parent, zarn::translate(u"Save Downloaded Setup"),
                                        files::BrowseSetupDialog::kSaveSetup, String(), displayType);
        return dialog.ShowModal() == wxID_OK ? dialog.chosenPath() : String();
    };
    calls.explore = [](const String& path) { zarn::showInExplorer(path); };
    return calls;
}

FileInfoTab::FileInfoTab(wxWindow* parent)
    : AppPanel(parent, 0, wxS("FileInfoTab")), calls_(FileInfoCalls::standard())
{
    auto* rawDivider = fileInfoDivider(this, u"Setup Binary", "FileInfoTab/rawDiv");
    auto* checksumCaption = fileInfoCaption(this, u"Checksum", "FileInfoTab/rawChecksumLabel", true);
    rawChecksum_ = fileInfoValue(this, "FileInfoTab/rawChecksumText", true);
    auto* rawShaCaption = fileInfoCaption(this, u"SHA-1", "FileInfoTab/rawShaLabel");
    rawSha_ = fileInfoValue(this, "FileInfoTab/rawShaText");

    auto* sourceDivider = fileInfoDivider(this, u"Source Setup", "FileInfoTab/sourceDiv");
    auto* nameCaption = fileInfoCaption(this, u"Setup Name", "FileInfoTab/sourceSetupNameLabel");
    setupName_ = fileInfoValue(this, "FileInfoTab/sourceSetupNameText");
    auto* pathCaption = fileInfoCaption(this, u"File Name", "FileInfoTab/sourcePathLabel");
    sourcePath_ = fileInfoValue(this, "FileInfoTab/sourcePathText");

    explore_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Explore"), zarn::findThemedResource(u"search.png"));
    gw::setHelpId("FileInfoTab/exploreSource", explore_);
    extract_ = new gw::Button(this, wxID_ANY, zarn::translate(u"Extract Setup"),
                              zarn::findThemedResource(u"saveas.png"));
    gw::setHelpId("FileInfoTab/extractSetup", extract_);

    auto* md5Caption = fileInfoCaption(this, u"MD5", "FileInfoTab/sourceMd5Label");
    sourceMd5_ = fileInfoValue(this, "FileInfoTab/sourceMd5Text");
    auto* sourceShaCaption = fileInfoCaption(this, u"SHA-1", "FileInfoTab/sourceShaLabel");
    sourceSha_ = fileInfoValue(this, "FileInfoTab/sourceShaText");

    auto* notesDivider = fileInfoDivider(this, u"Notes", "FileInfoTab/notesDiv");
    notes_ = new gw::RichTextEdit(this, String(), wxTE_MULTILINE | wxTE_READONLY);
    gw::setHelpId("FileInfoTab/notes", notes_);

    const int gap = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(explore_, 0, wxRIGHT, gap);
    buttons->Add(extract_, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rawDivider, 0, wxEXPAND | wxALL, gap);
    sizer->Add(fileInfoGrid({{checksumCaption, rawChecksum_}, {rawShaCaption, rawSha_}}), 0, wxEXPAND | wxALL, gap);
    sizer->Add(sourceDivider, 0, wxEXPAND | wxALL, gap);
    sizer->Add(fileInfoGrid({{nameCaption, setupName_}, {pathCaption, sourcePath_}}), 0, wxEXPAND | wxALL, gap);
    sizer->Add(buttons, 0, wxALL, gap);
    sizer->Add(fileInfoGrid({{md5Caption, sourceMd5_}, {sourceShaCaption, sourceSha_}}), 0, wxEXPAND | wxALL, gap);
    sizer->Add(notesDivider, 0, wxEXPAND | wxALL, gap);
    sizer->Add(notes_, 1, wxEXPAND | wxALL, gap);
    SetSizer(sizer);

    explore_->clicked().connect(this, [this] {
        frame::CommandGuard(this, calls_.errorBox).run([this] { exploreSource(); });
    });
    extract_->clicked().connect(this, [this] {
        frame::CommandGuard(this, calls_.errorBox).run([this] { extractLockedSetup(); });
    });
    explore_->Enable(false);
    extract_->Enable(false);
}

FileInfoTab::~FileInfoTab()
{
    if (setup_)
        setup_->removeUpdateListener(this);
}

void FileInfoTab::setCalls(FileInfoCalls calls)
{
    const FileInfoCalls standard = FileInfoCalls::standard();
    if (!calls.askPassword)
        calls.askPassword = standard.askPassword;
    if (!calls.askSavePath)
        calls.askSavePath = standard.askSavePath;
    if (!calls.explore)
        calls.explore = standard.explore;
    calls_ = std::move(calls);
}

void FileInfoTab::setSetup(std::shared_ptr<Setup> setup)
{
    if (setup_)
        setup_->removeUpdateListener(this);
    setup_ = std::move(setup);
    if (setup_)
        setup_->addUpdateListener(this);
    refresh();
}

bool FileInfoTab::Show(bool show)
{
    if (show)
        refresh();
    return AppPanel::Show(show);
}

void FileInfoTab::updateEnded()
{
    refresh();
}

Setup* FileInfoTab::lockedDocument() const
{
    return setup_ && setup_->setupKind() == kFileInfoLockedSetupKind ? setup_.get() : nullptr;
}

void FileInfoTab::refresh()
{
    Setup* document = lockedDocument();
    if (document == nullptr)
        return;
    const String notes = document->notes();
    if (notes_->text() != notes)
        notes_->ChangeValue(gw::toWx(notes));
    const Opalite5::Session session = document->session();
    if (!session.root())
        return;
    const LockedSetup locked(session);
    const String path = locked.sourceFileName();
    setFileInfoText(sourcePath_, path);
    setFileInfoText(setupName_, zarn::fromUtf8(locked.setupName()));
    setFileInfoText(sourceMd5_, zarn::fromUtf8(locked.sourceMd5()));
    setFileInfoText(sourceSha_, zarn::fromUtf8(locked.sourceSha()));
    setFileInfoText(rawChecksum_, zarn::fromUtf8(locked.binaryChecksum()));
    setFileInfoText(rawSha_, zarn::fromUtf8(locked.binarySha()));
    explore_->Enable(!path.empty());
    extract_->Enable(locked.hasEmbeddedSource());
}

void FileInfoTab::exploreSource()
{
    const String path = sourcePath_->text();
    if (!path.empty())
        calls_.explore(path);
}

namespace {

// The questions of "Extract Setup" belong to the window the user is in.
wxWindow* extractDialogParent(wxWindow* fallback)
{
    if (wxWindow* active = wxGetActiveWindow())
        return active;
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        return top;
    return fallback;
}

} // namespace

void FileInfoTab::extractLockedSetup()
{
    Setup* document = lockedDocument();
    if (document == nullptr)
        return;
    const Opalite5::Session session = document->session();
    if (!session.root())
        return;
    wxWindow* const parent = extractDialogParent(this);
    String typed = calls_.askPassword(parent);
    if (typed.empty())
        return;
    std::string password = zarn::toUtf8(typed);
    wipeSecret(typed);
    const LockedSetup locked(session);
    // Decrypted and checked before anything is asked or written: a wrong
    // password leaves no file behind.
    std::vector<uint8_t> source;
    try {
        source = locked.decryptSource(password);
    } catch (...) {
        wipeSecret(password);
        throw;
    }
    wipeSecret(password);
    const String path = calls_.askSavePath(parent, locked.displayType());
    if (path.empty())
        return;
    // Written beside the target and renamed over it once complete, so no
    // temporary copy outlives the command and a failed write leaves the
    // target as it was.
    zarn::writeFileAtomically(
        path, [&](zarn::TStream& out) { out.write(source.data(), source.size()); },
        [&](zarn::AtomicWriteStep, const zarn::Exception& error) {
            throw zarn::Exception(zarn::translate(u"Failed to move extracted setup file to %0").arg(path).str() +
                                  u"\n\n" + error.message());
        });
}

} // namespace vantic::exporting
