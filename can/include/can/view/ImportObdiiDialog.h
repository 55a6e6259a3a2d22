#pragma once
// The window of an OBD-II import: the ports, ECUs and PIDs of a scan log or
// an OBD-II database as a tree with tri-state check boxes, and OK / Cancel.
// OK refuses while another port is in OBD-II mode, asks before the port's
// channels are removed, asks for the identifier of an ECU that has none, and
// imports the ticked PIDs as one step. A failed import is reported and the
// window stays open. Modeless: it destroys itself when closed.

#include <can/import/ImportObdiiModel.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/settings/SettingsProperty.h"

#include <cstdint>
#include <functional>
#include <memory>

class SetupModel;

namespace zarn::gui::wx {
class Button;
class TreeGridAuto;
} // namespace zarn::gui::wx

namespace can {

class ImportObdiiDialog : public zarn::gui::wx::Dialog {
public:
    ImportObdiiDialog(wxWindow* parent, int port, std::shared_ptr<SetupModel> setup);
    ~ImportObdiiDialog() override;

    // Makes the models that the opens fill: their rows draw their icons.
    static ImportObdiiModel::Factory modelFactory();
    // The picture of a row kind (port, ECU, PID); empty for another kind or
    // without an application's resources.
    static zarn::gui::wx::Icon kindIcon(int kind);
    // Shows an open's failure in an error box over the parent (while boxes
    // are suppressed: the automation's last error).
    static ImportObdiiModel::ErrorReporter errorReporter(wxWindow* parent);

    // Takes the model and shows it; the old one goes.
    void setModel(std::unique_ptr<ImportObdiiModel> model);
    // The import behind OK; true when the window may close (done, cancelled
    // at a question, or nothing to import). Throws what the import throws.
    bool execImport();
    void onAffirmative() override;

    // True, after telling the user, when another port is in OBD-II mode.
    static bool checkObdiiPortConflict(int port, const SetupModel& setup, wxWindow* parent = nullptr);
    // Asks for an ECU's identifier in a CanIdDialog; true when the user
    // accepted, the identifier then in canId.
    static bool getCanIdFromUser(wxWindow* parent, const zarn::String& name, uint32_t& canId);

    // The questions, replaceable so that a test can answer them: the removal
    // of the port's channels (true goes on) and an ECU's identifier.
    using Question = std::function<bool(const zarn::String& text)>;
    void setQuestion(Question question) { question_ = std::move(question); }
    using CanIdQuestion = std::function<bool(const zarn::String& name, uint32_t& canId)>;
    void setCanIdQuestion(CanIdQuestion question) { canIdQuestion_ = std::move(question); }

    int port() const noexcept { return port_; }
    ImportObdiiModel* model() const noexcept { return model_.get(); }
    zarn::gui::wx::TreeGridAuto* tree() const noexcept { return tree_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

private:
    void detachModel();

    int port_;
    std::shared_ptr<SetupModel> setup_;
    std::unique_ptr<ImportObdiiModel> model_;
    zarn::gui::wx::GridCellRendererPtr renderer_;
    zarn::gui::wx::TreeGridAuto* tree_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    zarn::SettingsPropertyList settings_;
    Question question_;
    CanIdQuestion canIdQuestion_;
};

} // namespace can
