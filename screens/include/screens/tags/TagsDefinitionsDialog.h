#pragma once
// "Edit Tag Definitions": the setup's merged tag definitions with a row to
// type new ones into, Add and Remove. A definition keeps its name; removing
// definitions that items use asks first and takes their references too, as
// one undo step.

#include <setup/document/TagDefinitionsModel.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelProxyBackInserter.h"

#include <memory>
#include <vector>

class SetupModel;

namespace zarn::gui::wx {
class Button;
class TextEdit;
} // namespace zarn::gui::wx

class TagsDefinitionsDialog : public zarn::gui::wx::Dialog, public zarn::ModelEditorFactory {
public:
    TagsDefinitionsDialog(wxWindow* parent, SetupModel& setup);
    ~TagsDefinitionsDialog() override;

    // The name editor on a fresh row at the end.
    void onAdd();
    // The selected definitions, asked about first when items use them.
    void onRemove();
    // The names of the selected rows, in selection order.
    std::vector<zarn::String> selectedNames() const;
    // Ends the name editor of the new row with its text: an empty one does
    // nothing, a defined one is told, any other is defined and a fresh
    // editor opens for the next.
    void finishNewName(const zarn::String& text);

    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

    zarn::gui::wx::AbstractModelGrid* grid() const noexcept { return editor_.grid(); }
    zarn::gui::wx::TextEdit* nameEditor() const noexcept { return nameEditor_; }
    setupparts::TagDefinitionsModel& definitions() noexcept { return definitions_; }

    zarn::Signal<const zarn::String&> tagActivated;

private:
    class Editor : public zarn::gui::wx::GenericModelEditor {
    public:
        explicit Editor(TagsDefinitionsDialog& dialog) : dialog_(dialog) {}

    protected:
        void onAdd() override { dialog_.onAdd(); }
        void onRemove() override { dialog_.onRemove(); }

    private:
        TagsDefinitionsDialog& dialog_;
    };

    SetupModel& setup_;
    setupparts::TagDefinitionsModel& definitions_;
    zarn::ModelProxyBackInserter proxy_;
    Editor editor_;
    zarn::gui::wx::TextEdit* nameEditor_ = nullptr;
    zarn::ModelEditorHost* nameHost_ = nullptr;
    wxWindow* okButton_ = nullptr;
};
