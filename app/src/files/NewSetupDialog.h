#pragma once
// Asks for the display model of a new setup, or the model an open setup is
// converted to: a sortable list of the display types offered for new setups.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "setup/document/NewSetupItem.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"

class wxButton;
class wxCheckBox;
class wxKeyEvent;
class wxStaticText;

namespace zarn {
class ModelProxySort;
}
namespace zarn::gui::wx {
class HeaderView;
class ModelGrid;
} // namespace zarn::gui::wx

namespace vantic::files {

class NewSetupDialog : public zarn::gui::wx::Dialog {
public:
    // offeredTypes: the display types to list, in order; empty takes the
    // program's list (offeredDisplayTypes).
    NewSetupDialog(wxWindow* parent, const zarn::String& title, std::vector<uint16_t> offeredTypes = {});
    ~NewSetupDialog() override;

    // Makes the type's row current; nothing when no row has it.
    void selectType(uint16_t displayType);
    // The type of the current row, 0 when there is none.
    uint16_t selectedType() const;
    // Shows the information line and the resize option.
    void showConversionOptions();
    void setInformation(const zarn::String& text);
    bool resizeGaugesAndFonts() const;

    void fillDisplayTypes();
    void updateOkButton();
    void onGridKey(wxKeyEvent& event);
    void onRowActivated();
    // Ends with OK when a row is selected.
    bool acceptSelection();
    bool hasSelection() const;
    // OK without a current row does nothing.
    void onAffirmative() override;

    zarn::gui::wx::ModelGrid* grid() const noexcept { return grid_; }
    zarn::gui::wx::HeaderView* header() const noexcept { return header_; }
    wxButton* okButton() const noexcept { return ok_; }
    wxCheckBox* resizeCheckBox() const noexcept { return resize_; }
    wxStaticText* information() const noexcept { return information_; }
    const NewSetupItemModel& model() const noexcept { return *model_; }

private:
    void loadSettings();
    void saveSettings();

    std::vector<uint16_t> offeredTypes_;
    std::unique_ptr<NewSetupItemModel> model_;
    std::unique_ptr<zarn::ModelProxySort> proxy_;
    wxStaticText* information_ = nullptr;
    zarn::gui::wx::ModelGrid* grid_ = nullptr;
    zarn::gui::wx::HeaderView* header_ = nullptr;
    wxCheckBox* resize_ = nullptr;
    wxButton* ok_ = nullptr;
};

// What the user chose in the new-setup dialog.
struct NewSetupChoice {
    uint16_t displayType = 0;
    bool resizeGaugesAndFonts = true;
};

// Shows the dialog modally with the type preselected; nothing when cancelled.
// With conversion the information line (when not empty) and the resize
// option are shown.
std::optional<NewSetupChoice> runNewSetupDialog(wxWindow* parent, const zarn::String& title,
                                                uint16_t preselectedType, bool conversion = false,
                                                const zarn::String& information = {});

} // namespace vantic::files
