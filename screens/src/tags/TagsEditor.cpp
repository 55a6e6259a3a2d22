/*
 * Edits the tags of one setup item as a picker above a wrapping row of buttons, one per tag.
 * Picked, typed and chosen names go through addTag or addTags into model_, and rebuildButtons then
 * makes the row match the model. Changes from elsewhere arrive as item events that only set
 * refreshPending_, and the next UI update does the rebuild. Message boxes run their own event loop
 * and may outlive the editor, so the methods hold a guarded pointer to themselves and test it
 * before going on.
 */
#include <screens/tags/TagsEditor.h>
#include <screens/tags/TagsEditorPolicy.h>

#include <setup/document/SetupModel.h>
#include <setup/document/TagDefinitionsModel.h>
#include <setup/document/TagText.h>

#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/model/ModelIndex.h"

namespace gw = zarn::gui::wx;

namespace {

SetupModel& tagsEditorSetup(const zarn::RCPtr<SetupItem>& item)
{
    SetupModel* setup = item ? item->setup() : nullptr;
    // The editor cannot work without the setup's definitions, so a null item and an item outside
    // any setup both end in an exception.
    if (setup == nullptr)
        throw zarn::InternalException(zarn::String(u"TagsEditor needs an item of a setup"));
    return *setup;
}

// The tags' wrapping row takes the width it is given and says it did not
// change its minimum: the box above it keeps its layout instead of asking
// for the wrapped height again while it lays out.
class WrapSizerWorkaround : public wxWrapSizer {
public:
    using wxWrapSizer::wxWrapSizer;
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override
    {
        wxWrapSizer::InformFirstDirection(direction, size, availableOtherDir);
        return false;
    }
};

} // namespace

TagsEditor::TagsEditor(wxWindow* parent, zarn::RCPtr<SetupItem> item) : gw::Panel(parent), item_(std::move(item))
{
    // Takes the member because the parameter has already been moved from. This also proves item_
    // non-null for the rest of the constructor and for the destructor.
    SetupModel& setup = tagsEditorSetup(item_);
    definitions_ = &setup.tagDefinitionsModel();
    model_ = std::make_unique<TagsModel>(item_);

    picker_ = new TagPicker(this, setup);
    picker_->SetName(wxS("TagsEditor/tagPicker"));
    picker_->setModel(definitions_);
    wrap_ = new WrapSizerWorkaround(wxHORIZONTAL);
    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(picker_, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(wrap_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    picker_->picked.connect(this, [this](const zarn::ModelIndex& index) {
        const auto& rows = definitions_->rows();
        if (index.row() >= 0 && index.row() < static_cast<int>(rows.size()))
            addTag(rows[static_cast<size_t>(index.row())].name);
    });
    picker_->textEntered.connect(this, [this](const zarn::String& text) { addTag(text); });
    picker_->tagsChosen.connect(this, [this](const std::vector<zarn::String>& tags) { addTags(tags); });
    rebuildButtons();
    // When the application limits UI update events to windows that ask for them, this style is
    // what keeps onUpdateUi being called.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &TagsEditor::onUpdateUi, this);
    item_->addListener(this);
    // Deferred so that the message boxes, with their nested event loop, open after construction
    // has finished.
    if (!definitions_->loadErrors().empty())
        CallAfter([this] { showLoadErrors(); });
}

TagsEditor::~TagsEditor()
{
    // Pairs with addListener in the constructor; the item may live longer than the editor and must
    // not call into it afterwards.
    item_->removeListener(this);
}

void TagsEditor::showLoadErrors()
{
    for (const zarn::String& error : definitions_->takeLoadErrors())
        gw::msgbox::AppMessageBox(error, wxOK | wxICON_ERROR, this);
}

// Adds one typed or picked name, offering to define it first if it is unknown. Whatever the
// outcome, the field is cleared as long as the editor survives: a tag already present, an invalid
// name and a declined question all end that way.
void TagsEditor::addTag(const zarn::String& text)
{
    const zarn::String name = zarn::trim(text);
    zarn::GuardedPtr<TagsEditor> self(this);
    if (name.empty()) {
        picker_->clearText();
        return;
    }
    if (!model_->hasTag(name)) {
        if (!tagtext::isValidName(name)) {
            gw::msgbox::AppMessageBox(
                zarn::translate(u"The tag name \"%0\" is not valid - it may only contain alphanumeric characters, "
                                u"spaces, or any of '+-._', with a maximum of 32 characters.")
                    .arg(name),
                wxOK | wxICON_ERROR, this);
        } else {
            bool add = true;
            if (!definitions_->contains(name)) {
                const int answer = gw::msgbox::AppMessageBox(
                    zarn::translate(u"The tag '%0' has not been defined.  Create a new tag definition?").arg(name),
                    wxYES_NO | wxICON_QUESTION, this);
                add = answer == wxID_YES;
                // A failed define has already been reported, so it turns add off and the item does
                // not get a tag without a definition.
                if (add && self)
                    add = !gw::reportExceptions(this, [&] { definitions_->define(name); });
            }
            if (add && self)
                gw::reportExceptions(this, [&] { model_->addTag(name); });
        }
    }
    if (!self)
        return;
    picker_->clearText();
    rebuildButtons();
}

void TagsEditor::addTags(const std::vector<zarn::String>& tags)
{
    zarn::GuardedPtr<TagsEditor> self(this);
    gw::reportExceptions(this, [&] { model_->addTags(tags); });
    if (self)
        rebuildButtons();
}

// Reuses buttons by position instead of matching them to tags. Going from a, b, c to b, c relabels
// the first two buttons and drops the third, whichever one was clicked.
void TagsEditor::rebuildButtons()
{
    const std::vector<zarn::String> tags = model_->tags();
    const int border = gw::scaleByDpi(this, 5);
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i < buttons_.size()) {
            buttons_[i]->setText(tags[i]);
            continue;
        }
        auto* button = new TagButton(this, tags[i]);
        button->removeClicked.connect(this, [this](TagButton* clicked) {
            zarn::GuardedPtr<TagsEditor> self(this);
            // Copied before the removal, since the rebuild may give the clicked button another
            // tag's text.
            const zarn::String tag = clicked->text();
            gw::reportExceptions(this, [&] { model_->removeTag(tag); });
            if (self)
                rebuildButtons();
        });
        wrap_->Add(button, 0, wxRIGHT | wxBOTTOM, border);
        buttons_.push_back(button);
    }
    // Surplus buttons leave the list and the sizer at once, but are destroyed later because a
    // click handler may still be running on one.
    while (buttons_.size() > tags.size()) {
        TagButton* last = buttons_.back();
        buttons_.pop_back();
        wrap_->Detach(last);
        // It may be the one whose click runs now.
        last->Hide();
        gw::destroyLater(last);
    }
    refreshPending_ = false;
    Layout();
    // The row may now wrap onto more or fewer lines, so the parent has to share out its space
    // again.
    if (wxWindow* parent = GetParent())
        parent->Layout();
}

void TagsEditor::onSetupNodeEvent(const SetupNodeEvent& event)
{
    constexpr uint32_t kValueOfItem = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    // Both bits must be set; an item event without a value change, or a value change of something
    // else, is ignored. Several events before the next UI update cost a single rebuild.
    if ((event.flags() & kValueOfItem) == kValueOfItem)
        refreshPending_ = true;
}

void TagsEditor::onUpdateUi(wxUpdateUIEvent& event)
{
    event.Skip();
    if (refreshPending_)
        rebuildButtons();
}

// Found through ADL: the policy is in the global namespace.
template <typename P>
wxWindow* createPolicyEditor(const TagsEditorPolicy& policy, zarn::Model*, P*, wxWindow* parent, const zarn::String&,
                             long)
{
    // Returning no editor here avoids the exception that the TagsEditor constructor throws for a
    // null item.
    if (!policy.item)
        return nullptr;
    return new TagsEditor(parent, policy.item);
}

void registerTagsEditor()
{
    gw::registerPolicyEditor<zarn::String, TagsEditorPolicy>();
}
