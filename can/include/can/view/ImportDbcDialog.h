#pragma once
// The window of a DBC import: the networks, nodes, messages and signals of
// one database file as a tree with tri-state check boxes, and OK / Cancel.
// OK imports the ticked signals into the port (Import adds, Replace keeps
// only what the file brings); a failed import is reported and the window
// stays open. Modeless: it destroys itself when closed.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/settings/SettingsProperty.h"

#include <functional>
#include <memory>

class SetupModel;

namespace zarn::gui::wx {
class Button;
class TreeGridAuto;
} // namespace zarn::gui::wx

namespace can {

class ImportDbcModel;

class ImportDbcDialog : public zarn::gui::wx::Dialog {
public:
    enum Mode : int { ImportMode = 0, ReplaceMode = 1 };

    // Throws std::domain_error for a mode other than Import or Replace.
    ImportDbcDialog(wxWindow* parent, int port, std::shared_ptr<SetupModel> setup, int mode);
    ~ImportDbcDialog() override;

    // "Import CAN" or "Replace CAN", translated.
    static zarn::String importTitle(int mode);
    // The user-settings key of the mode's geometry, without "/geometry".
    static zarn::String settingsKey(int mode);

    // Shows the file's tree; throws when the file cannot be read (the tree
    // is then empty).
    void loadFile(const zarn::String& path);
    // Imports the ticked signals; nothing without a loaded file. Throws what
    // the import throws.
    void runImport();
    void onAffirmative() override;

    int port() const noexcept { return port_; }
    int mode() const noexcept { return mode_; }
    ImportDbcModel* model() const noexcept { return model_.get(); }
    zarn::gui::wx::TreeGridAuto* tree() const noexcept { return tree_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

    // Where a note after a successful import goes (what was renamed or not
    // imported); the default is an information box, while boxes are
    // suppressed the log.
    using Notice = std::function<void(const zarn::String& text)>;
    void setNotice(Notice notice) { notice_ = std::move(notice); }
    // The note for the CAN FD signals an import skipped; empty for none.
    static zarn::String skippedFdText(int skipped);
    // The note after an import, one line for each of: signals renamed after
    // another signal of the import, ticked messages without signals, CAN FD
    // signals skipped. Empty when there is nothing to say.
    static zarn::String summaryText(int renamed, int emptyMessages, int skippedFd);

private:
    void detachModel();

    int port_;
    int mode_;
    std::shared_ptr<SetupModel> setup_;
    std::unique_ptr<ImportDbcModel> model_;
    zarn::gui::wx::GridCellRendererPtr renderer_;
    zarn::gui::wx::TreeGridAuto* tree_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    zarn::SettingsPropertyList settings_;
    Notice notice_;
};

} // namespace can
