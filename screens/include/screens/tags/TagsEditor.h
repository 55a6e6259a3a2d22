#pragma once
// The editor of an item's "tags" row: the tag picker above a wrapping row of
// tag buttons. A typed name is checked, offered for definition when unknown
// and added as one undo step; a button's cross removes its tag.

#include <screens/tags/TagButton.h>
#include <screens/tags/TagPicker.h>

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/TagsModel.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <memory>
#include <vector>

class wxWrapSizer;
class wxUpdateUIEvent;

namespace setupparts {
class TagDefinitionsModel;
}

class TagsEditor : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    // The setup's definitions are read on first use: a definitions file that
    // could not be read is told once, after the editor shows.
    TagsEditor(wxWindow* parent, zarn::RCPtr<SetupItem> item);
    ~TagsEditor() override;

    // A name typed or picked: trimmed; a name the item has only clears the
    // picker; an invalid one is refused with a message; an unknown one is
    // defined first when the user agrees.
    void addTag(const zarn::String& text);
    // The definitions dialog's choice: added as they are.
    void addTags(const std::vector<zarn::String>& tags);
    void rebuildButtons();

    TagPicker* picker() const noexcept { return picker_; }
    const std::vector<TagButton*>& buttons() const noexcept { return buttons_; }
    TagsModel& model() noexcept { return *model_; }
    setupparts::TagDefinitionsModel& definitions() noexcept { return *definitions_; }

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void onUpdateUi(wxUpdateUIEvent& event);
    void showLoadErrors();

    zarn::RCPtr<SetupItem> item_;
    setupparts::TagDefinitionsModel* definitions_ = nullptr;
    std::unique_ptr<TagsModel> model_;
    bool refreshPending_ = false;
    TagPicker* picker_ = nullptr;
    std::vector<TagButton*> buttons_;
    wxWrapSizer* wrap_ = nullptr;
};

// The row's editor in the property grid (a screen page's "tags").
void registerTagsEditor();
