#pragma once
// The CAN page's receive side, a small stand-in until the full page: the
// port panel, the port's receive signals (read only) and the DBC import
// commands, which open the modeless import window for the shown port.

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/weakref.h>

class SetupItem;
class SetupModel;
class wxListBox;
class wxUpdateUIEvent;

namespace can {
class CanPortPanel;
class ImportDbcDialog;
} // namespace can

namespace zarn::gui::wx {
class Button;
struct FileDialogOptions;
} // namespace zarn::gui::wx

namespace vantic::cantab {

class CanReceiveTab : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    explicit CanReceiveTab(wxWindow* parent);
    ~CanReceiveTab() override;

    // Closes an open import window when the setup changes.
    void setSetupModel(const std::shared_ptr<SetupModel>& setup);

    // Opens the import window for the shown port over this file: Import adds
    // the ticked signals, Replace keeps only those. A file that cannot be
    // read is reported and no window stays open.
    void importDbc(const zarn::String& path, bool replace);
    // The Import and Replace commands: the file dialog, then importDbc.
    void chooseDbcFile(bool replace);
    // The file dialog's request: "Import CAN", the DBC patterns and the
    // remembered folder.
    static zarn::gui::wx::FileDialogOptions dbcFileDialogOptions();

    // Shows the file dialog; true with a file chosen. The default is the
    // system's dialog; tests answer it.
    using FileChooser = std::function<bool(zarn::gui::wx::FileDialogOptions& options)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // The OBD-II question; true to go on. The default asks with a message
    // box, which counts as No while boxes are suppressed.
    using Question = std::function<bool(const zarn::String& text)>;
    void setQuestion(Question question) { question_ = std::move(question); }

    void refresh();
    // The names the list shows.
    std::vector<zarn::String> signalNames() const;

    can::CanPortPanel* portPanel() const noexcept { return portPanel_; }
    wxListBox* signalList() const noexcept { return signals_; }
    zarn::gui::wx::Button* importButton() const noexcept { return import_; }
    zarn::gui::wx::Button* replaceButton() const noexcept { return replace_; }
    // The open import window, or none.
    can::ImportDbcDialog* importDialog() const { return dialog_.get(); }

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void onUpdateUi(wxUpdateUIEvent& event);
    void closeImportDialog();
    void detach();
    std::shared_ptr<SetupModel> setup() const { return setup_.lock(); }

    std::weak_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> listened_;
    bool dirty_ = false;
    FileChooser chooser_;
    Question question_;
    wxWeakRef<can::ImportDbcDialog> dialog_;

    can::CanPortPanel* portPanel_ = nullptr;
    wxListBox* signals_ = nullptr;
    zarn::gui::wx::Button* import_ = nullptr;
    zarn::gui::wx::Button* replace_ = nullptr;
};

} // namespace vantic::cantab
