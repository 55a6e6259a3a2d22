/*
 * Runs the modal dialog that adds and removes the tag definitions of a setup and hands back the
 * selected names. The grid shows the definitions through proxy_, which adds a row for new entries,
 * so grid indexes must be mapped to the source before they address definitions_.rows(). A new name
 * passes from onAdd through createEditor and the text field's editingFinished to finishNewName,
 * which defines it and queues the next onAdd. Removal asks first when a tag is in use, then runs
 * under one undo scope.
 */
#include <screens/tags/TagNameValidator.h>
#include <screens/tags/TagsDefinitionsDialog.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/settings/SettingsProperty.h"

#include <algorithm>

namespace gw = zarn::gui::wx;

namespace {

// The constructor loads and the destructor saves under this key, so changing it drops the stored
// window placement.
constexpr char16_t kTagsDialogGeometry[] = u"TagsDefinitionsDialog/geometry";

gw::Icon tagsDialogIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(zarn::String(name)).source(), zarn::String(name));
}

} // namespace

TagsDefinitionsDialog::TagsDefinitionsDialog(wxWindow* parent, SetupModel& setup)
    : gw::Dialog(parent, zarn::translate(u"Edit Tag Definitions"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                 wxS("TagsDefinitionsDialog")),
      setup_(setup), definitions_(setup.tagDefinitionsModel()), editor_(*this)
{
    proxy_.setSource(&definitions_);
    wxBoxSizer* list = editor_.createGrid(this, gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                                    gw::GenericModelEditor::kButtonsBelow);
    editor_.setEditorFactory(this);
    editor_.setModel(&proxy_);
    okButton_ = gw::createOkButton(this);
    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(okButton_, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    SetSize(gw::scaleSizeByDpi(this, wxSize(320, 540)));
    Centre(wxBOTH);

    // The append row has no definition behind it, so a mapped row outside the list is ignored. The
    // name is emitted as a copy, which keeps it valid if a handler changes the definitions.
    grid()->activated().connect(this, [this](zarn::ModelIndex index) {
        const zarn::ModelIndex base = proxy_.mapToSource(index);
        const auto& rows = definitions_.rows();
        if (base.row() >= 0 && base.row() < static_cast<int>(rows.size()))
            tagActivated.emit(zarn::String(rows[static_cast<size_t>(base.row())].name));
    });
    // The hook sees the key before the focused control does. While a name is being typed, Delete
    // has to reach the text field to erase characters, so it removes definitions only when no name
    // editor is open.
    grid()->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE && nameEditor_ == nullptr) {
            onRemove();
            return;
        }
        event.Skip();
    });

    // Loaded after the default size and centring, so that a stored placement wins over them.
    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(kTagsDialogGeometry, this));
    geometry.loadFromApp();
}

TagsDefinitionsDialog::~TagsDefinitionsDialog()
{
    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(kTagsDialogGeometry, this));
    geometry.saveToApp();
    // The grid is a child window and is destroyed by the base class, after proxy_ is gone, so it
    // has to let go of the model here.
    editor_.setModel(nullptr);
}

// Returns names in selection order, each once, skipping indexes without a definition. With three
// definitions, selected indexes that map to rows 2, 2 and -1 give just the name in row 2.
std::vector<zarn::String> TagsDefinitionsDialog::selectedNames() const
{
    std::vector<zarn::String> names;
    const zarn::ModelSelection& selection = grid()->selection();
    const auto& rows = definitions_.rows();
    for (size_t i = 0; i < selection.size(); ++i) {
        const zarn::ModelIndex base = proxy_.mapToSource(selection.at(i));
        if (base.row() < 0 || base.row() >= static_cast<int>(rows.size()))
            continue;
        const zarn::String& name = rows[static_cast<size_t>(base.row())].name;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

void TagsDefinitionsDialog::onAdd()
{
    const zarn::ModelIndex append = proxy_.appendRowIndex();
    if (!append.isValid())
        return;
    grid()->editCell(append.row(), 0, true);
}

wxWindow* TagsDefinitionsDialog::createEditor(wxWindow* parent, zarn::Model&, const zarn::ModelIndex& index,
                                              const zarn::Variant& currentValue, zarn::ModelEditorHost* host)
{
    // A definition keeps its name: only the new row takes one.
    if (!proxy_.isAppendRow(index))
        return nullptr;
    auto* edit = new gw::TextEdit(parent, currentValue.toString(), wxTE_PROCESS_ENTER);
    edit->setValidator(zarn::RCPtr<gw::Validator>(new TagNameValidator));
    // Only the latest editor may deliver a name: the handler below compares itself with
    // nameEditor_, so a late signal from an earlier field is dropped.
    nameEditor_ = edit;
    nameHost_ = host;
    zarn::GuardedPtr<gw::TextEdit> alive(edit);
    edit->editingFinished.connect([this, alive](const zarn::String& text) {
        if (alive && alive.get() == nameEditor_)
            finishNewName(text);
    });
    return edit;
}

void TagsDefinitionsDialog::finishNewName(const zarn::String& text)
{
    const zarn::String name = zarn::trim(text);
    // A blank entry returns before any state is cleared, so the editor stays current and can still
    // deliver a name.
    if (name.empty())
        return;
    // Both members are cleared before the host closes the editor, because closing can make the
    // field report editingFinished again, and that second signal must no longer match nameEditor_.
    zarn::ModelEditorHost* host = nameHost_;
    nameEditor_ = nullptr;
    nameHost_ = nullptr;
    // Closed as cancelled because the name is stored by define below and not by the grid writing
    // into the append row.
    if (host != nullptr)
        host->closeEditor(zarn::CloseEditorAction::Cancel);
    zarn::GuardedPtr<TagsDefinitionsDialog> self(this);
    if (definitions_.contains(name)) {
        gw::msgbox::AppMessageBox(zarn::translate(u"The tag '%0' has already been defined.").arg(name),
                                  wxOK | wxICON_ERROR, this);
        return;
    }
    // A true result means that define failed and the error was shown, so no further row is opened.
    // On success onAdd is deferred until this editor's signal has unwound.
    if (gw::reportExceptions(this, [&] { definitions_.define(name); }) || !self)
        return;
    // The next name goes into a fresh row.
    CallAfter([this] { onAdd(); });
}

void TagsDefinitionsDialog::onRemove()
{
    const std::vector<zarn::String> names = selectedNames();
    if (names.empty())
        return;
    std::vector<zarn::String> users;
    bool used = false;
    // isUsed stands left of the || so that it runs for each name and users gathers the items of
    // all of them; the other way round, the first tag in use would end the collecting.
    for (const zarn::String& name : names)
        used = definitions_.isUsed(name, &users) || used;
    if (used) {
        gw::TaskDialogParams description;
        description.title = zarn::translate(u"Tags are in use").str();
        description.icon = tagsDialogIcon(u"big_warning.png");
        description.instruction =
            zarn::translate(u"The tag(s) selected for removal are being used by items in the setup:").str();
        // Up to five users are listed one per line; from six on only the number is given, as in
        // "Used by 6 items".
        description.content = users.size() < 6
                                  ? zarn::String::join(users, zarn::String(u"\n"))
                                  : zarn::String(zarn::translate(u"Used by %0 items").argULong(
                                        static_cast<uint32_t>(users.size())));
        description.commandLinks.push_back({wxID_YES, zarn::translate(u"Remove tags anyway").str(), false, 0,
                                            tagsDialogIcon(u"cross.png"),
                                            zarn::translate(u"Remove the tag definitions and any references in "
                                                            u"the setup.")
                                                .str()});
        description.buttons.push_back({wxID_CANCEL, zarn::String(), true, 0, gw::Icon(), zarn::String()});
        int answer = wxID_CANCEL;
        {
            gw::TaskDialog ask(this, description);
            answer = ask.ShowModal();
        }
        if (answer != wxID_YES)
            return;
    }
    gw::reportExceptions(this, [&] {
        // One scope around the loop makes the removal a single undo step. Removing "old" and
        // "draft" is labelled "Remove Tags: old;draft". The names are copies, so the loop does not
        // depend on the rows it deletes.
        SetupUndoScope scope(setup_, zarn::translate(u"Remove Tags: %0").arg(zarn::String::join(names, zarn::String(u";"))));
        for (const zarn::String& name : names)
            definitions_.remove(name);
    });
}
