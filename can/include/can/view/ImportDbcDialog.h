#pragma once
// The window of a DBC import: the networks, nodes, messages and signals of
// one database file as a tree with tri-state check boxes, and OK / Cancel.
// OK imports the ticked signals into the port (Import adds, Replace keeps
// only what the file brings); a failed import is reported and the window
// stays open. Modeless: it destroys itself when closed.

#include <can/import/ImportCan.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/settings/SettingsProperty.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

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

    // Shows the file's tree, and through the notice what the reader mended
    // or skipped; throws when the file cannot be read (the tree is then
    // empty).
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

    // Where a note goes: after a load, what the reader mended or skipped;
    // after a successful import, what was renamed or not imported. The
    // default is an information box, while boxes are suppressed the log.
    using Notice = std::function<void(const zarn::String& text)>;
    void setNotice(Notice notice) { notice_ = std::move(notice); }
    // The note for the CAN FD signals an import skipped; empty for none.
    static zarn::String skippedFdText(int skipped);
    // The note after an import, one line for each of: signals renamed after
    // another signal of the import, ticked messages without signals, CAN FD
    // signals skipped. Empty when there is nothing to say.
    static zarn::String summaryText(int renamed, int emptyMessages, int skippedFd);
    // The note after a load: the reader's warnings, the first kShownWarnings
    // of them and how many more the log holds. Empty for none.
    static constexpr size_t kShownWarnings = 10;
    static zarn::String warningsText(const std::vector<zarn::String>& warnings);
    // The note's lines for the unit texts an import kept as text, the first
    // kShownWarnings of them and how many more there are. Empty for none.
    static zarn::String unknownUnitsText(const std::vector<ImportCan::UnknownUnits>& units);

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
