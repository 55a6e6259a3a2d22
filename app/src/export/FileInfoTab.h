#pragma once
// The "File Info" page of a locked setup: the hashes of its setup binary,
// the record of the source setup it was made from and its notes, with
// "Explore" (the source's folder) and "Extract Setup" (the embedded source,
// decrypted with the author's password and saved where the user chooses).

#include <cstdint>
#include <functional>
#include <memory>

#include <setup/document/Setup.h>

#include "frame/CommandGuard.h"
#include "panels/AppPanel.h"

namespace zarn::gui::wx {
class Button;
class LabelSelectable;
class RichTextEdit;
} // namespace zarn::gui::wx

namespace vantic::exporting {

// What the page asks of the user and the desktop; tests put their own.
struct FileInfoCalls {
    // The password; empty when the user cancelled.
    std::function<zarn::String(wxWindow* parent)> askPassword;
    // Where to save the extracted setup; empty when the user cancelled.
    std::function<zarn::String(wxWindow* parent, uint16_t displayType)> askSavePath;
    // Shows the file selected in the file manager.
    std::function<void(const zarn::String& path)> explore;
    // Reports a failure of a command; the program's error box by default.
    frame::CommandGuard::ErrorBox errorBox;

    static FileInfoCalls standard();
};

class FileInfoTab : public panels::AppPanel, public SetupUpdateListener {
public:
    explicit FileInfoTab(wxWindow* parent);
    ~FileInfoTab() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    bool Show(bool show = true) override;

    // Fills the page from the open locked setup; any other document leaves
    // every control as it is.
    void refresh();
    // "Extract Setup": asks the password, decrypts the embedded source and
    // writes it where the user chooses. A wrong password or a cancelled
    // question writes nothing; the file appears only once complete.
    void extractLockedSetup();
    void exploreSource();

    void setCalls(FileInfoCalls calls);

    zarn::gui::wx::LabelSelectable* binaryChecksumText() const noexcept { return rawChecksum_; }
    zarn::gui::wx::LabelSelectable* binaryShaText() const noexcept { return rawSha_; }
    zarn::gui::wx::LabelSelectable* setupNameText() const noexcept { return setupName_; }
    zarn::gui::wx::LabelSelectable* sourcePathText() const noexcept { return sourcePath_; }
    zarn::gui::wx::LabelSelectable* sourceMd5Text() const noexcept { return sourceMd5_; }
    zarn::gui::wx::LabelSelectable* sourceShaText() const noexcept { return sourceSha_; }
    zarn::gui::wx::Button* exploreButton() const noexcept { return explore_; }
    zarn::gui::wx::Button* extractButton() const noexcept { return extract_; }
    zarn::gui::wx::RichTextEdit* notesEdit() const noexcept { return notes_; }

private:
    void updateBegun() override {}
    void updateEnded() override;
    // The open document when it is a locked setup, else null.
    Setup* lockedDocument() const;

    std::shared_ptr<Setup> setup_;
    FileInfoCalls calls_;
    zarn::gui::wx::LabelSelectable* rawChecksum_ = nullptr;
    zarn::gui::wx::LabelSelectable* rawSha_ = nullptr;
    zarn::gui::wx::LabelSelectable* setupName_ = nullptr;
    zarn::gui::wx::LabelSelectable* sourcePath_ = nullptr;
    zarn::gui::wx::LabelSelectable* sourceMd5_ = nullptr;
    zarn::gui::wx::LabelSelectable* sourceSha_ = nullptr;
    zarn::gui::wx::Button* explore_ = nullptr;
    zarn::gui::wx::Button* extract_ = nullptr;
    zarn::gui::wx::RichTextEdit* notes_ = nullptr;
};

} // namespace vantic::exporting
