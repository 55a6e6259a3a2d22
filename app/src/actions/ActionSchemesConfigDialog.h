#pragma once
// Configure Action Schemes: the installed scheme files saved from the working
// shortcuts, renamed, deleted, imported and exported. The files change at
// once; the working shortcuts never do.

#include "actions/ActionGroupModel.h"
#include "zarn/gui/wx/core/Dialog.h"

class wxButton;

namespace zarn::gui::wx {
class AbstractModelGrid;
class Button;
} // namespace zarn::gui::wx

class ActionSchemesConfigDialog : public zarn::gui::wx::Dialog {
public:
    // The list is copied: the two lists go their own ways afterwards.
    ActionSchemesConfigDialog(wxWindow* parent, const ActionSchemeModel& schemes, ActionGroupModel& groupModel);
    ~ActionSchemesConfigDialog() override;

    ActionSchemeModel& schemes() noexcept { return schemes_; }
    zarn::gui::wx::AbstractModelGrid* schemeGrid() const noexcept { return grid_; }
    wxButton* saveNewButton() const noexcept { return saveNew_; }
    wxButton* saveButton() const noexcept { return save_; }
    wxButton* renameButton() const noexcept { return rename_; }
    wxButton* deleteButton() const noexcept { return delete_; }
    wxButton* importButton() const noexcept { return import_; }
    wxButton* exportButton() const noexcept { return export_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    // The selected row; null with none.
    ActionScheme* selectedScheme() const;

    void updateButtons();
    void onSaveNew();
    void onSave();
    void onRename();
    void onDelete();
    void onImport();
    void onExport();

private:
    ActionGroupModel& groupModel_;
    ActionSchemeModel schemes_;
    zarn::gui::wx::AbstractModelGrid* grid_ = nullptr;
    wxButton* saveNew_ = nullptr;
    wxButton* save_ = nullptr;
    wxButton* rename_ = nullptr;
    wxButton* delete_ = nullptr;
    wxButton* import_ = nullptr;
    wxButton* export_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
};

// Whether a name may become a scheme file in the schemes folder: not empty,
// no folder separator, not "." or "..", no control characters.
bool isUsableSchemeName(const zarn::String& name);
