#pragma once
// Configure > Keyboard Shortcuts: the grouped actions with their working
// shortcuts, a shortcut captured from the keyboard, the installed schemes to
// choose from. Modeless; OK gives the actions the shortcuts and writes the
// user's own file, Cancel drops them.

#include <memory>
#include <vector>

#include <wx/accel.h>

#include "actions/ActionGroupModel.h"
#include "zarn/gui/wx/core/Dialog.h"

class wxButton;
class wxComboBox;
class wxStaticText;

namespace zarn::gui::wx {
class AbstractModelGrid;
class Button;
class Label;
class Splitter;
} // namespace zarn::gui::wx

class ActionConfigDialog : public zarn::gui::wx::Dialog {
public:
    ActionConfigDialog(wxWindow* parent, IActionTable& table);
    ~ActionConfigDialog() override;

    ActionGroupModel& groupModel() noexcept { return *groupModel_; }
    ActionSchemeModel& schemes() noexcept { return schemes_; }
    wxComboBox* schemeCombo() const noexcept { return schemeCombo_; }
    zarn::gui::wx::AbstractModelGrid* groupsGrid() const noexcept { return groupsGrid_; }
    zarn::gui::wx::AbstractModelGrid* actionsGrid() const noexcept { return actionsGrid_; }
    wxButton* configureSchemesButton() const noexcept { return configureSchemes_; }
    wxButton* setupButton() const noexcept { return setup_; }
    wxButton* clearButton() const noexcept { return clear_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }
    zarn::gui::wx::Label* shortcutLabel() const noexcept { return shortcutLabel_; }
    // The "Waiting For Key Sequence" box while it waits; null otherwise.
    wxDialog* captureDialog() const noexcept { return capture_; }

    // The group whose rows the actions grid shows; null with none selected.
    ActionGroup* selectedGroup() const;
    // The selected action row; null with none.
    ActionInfo* selectedAction() const;

    void fillSchemes();
    void onSchemeSelected(int index);
    void onGroupSelected();
    void onActionSelected();
    void onSetup();
    void onClear();
    void refreshActions();
    void onConfigureSchemes();

    void onAffirmative() override;
    void onEscape() override;

private:
    // Selects the combo entry with the text (none when no entry has it) and,
    // as the user's choice would, handles a changed selection.
    void showSchemeText(const zarn::String& text);
    void layoutColumns();

    IActionTable& table_;
    std::unique_ptr<ActionGroupModel> groupModel_;
    ActionSchemeModel schemes_;
    zarn::String custom_;
    zarn::String default_;
    int shownIndex_ = -1;
    ActionGroup* shownGroup_ = nullptr;

    wxComboBox* schemeCombo_ = nullptr;
    wxButton* configureSchemes_ = nullptr;
    zarn::gui::wx::Splitter* splitter_ = nullptr;
    zarn::gui::wx::AbstractModelGrid* groupsGrid_ = nullptr;
    zarn::gui::wx::AbstractModelGrid* actionsGrid_ = nullptr;
    zarn::gui::wx::Label* shortcutLabel_ = nullptr;
    wxButton* setup_ = nullptr;
    wxButton* clear_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    wxDialog* capture_ = nullptr;
};

// Shows a question or an error box, or while boxes are held back on this
// thread keeps the text as the automation's last error and answers Cancel.
int askUnlessSuppressed(const zarn::String& text, long style, wxWindow* parent);
