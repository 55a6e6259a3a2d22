#include "zarn/gui/wx/support/GenericModelEditor.h"

#include <wx/button.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/io/Archive.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

struct ButtonSpec {
    unsigned flag;
    const char16_t* label;
    const char16_t* toolTip;
};

// In the order the buttons are laid out.
constexpr ButtonSpec kButtons[GenericModelEditor::RoleCount] = {
    {GenericModelEditor::kAddButton, u"&Add", u"Add"},
    {GenericModelEditor::kRemoveButton, u"&Remove", u"Remove"},
    {GenericModelEditor::kUpButton, u"&Up", u"Up"},
    {GenericModelEditor::kDownButton, u"&Down", u"Down"},
    {GenericModelEditor::kHelpButton, u"?", nullptr},
};

} // namespace

GenericModelEditor::GenericModelEditor(unsigned options, int gap) : options_(options), gap_(gap) {}

GenericModelEditor::~GenericModelEditor() = default;

void GenericModelEditor::createButtons(wxWindow* parent)
{
    GuardedPtr<GenericModelEditor> self(this);
    for (int role = 0; role < RoleCount; ++role) {
        const ButtonSpec& spec = kButtons[role];
        if ((options_ & spec.flag) == 0)
            continue;
        const String label = role == Help ? String(spec.label) : translate(spec.label).str();
        auto* button = new wxButton(parent, wxID_ANY, toWx(label));
        if (spec.toolTip != nullptr)
            button->SetToolTip(toWx(translate(spec.toolTip).str()));
        buttons_[role] = button;
        // The owner connects the help button itself.
        if (role == Help)
            continue;
        button->Bind(wxEVT_BUTTON, [self, role](wxCommandEvent&) {
            GenericModelEditor* editor = self.get();
            if (editor == nullptr)
                return;
            switch (role) {
            case Add: editor->onAdd(); break;
            case Remove: editor->onRemove(); break;
            case Up: editor->onUp(); break;
            case Down: editor->onDown(); break;
            default: break;
            }
        });
    }
}

void GenericModelEditor::addButtons(wxSizer* sizer)
{
    for (wxButton* button : buttons_)
        if (button != nullptr)
            sizer->Add(button, 0, wxEXPAND, 0);
}

wxSizer* GenericModelEditor::buttonsBelow()
{
    auto* row = new BoxSizer(wxHORIZONTAL, standardSpacing());
    row->Add(0, 0, 1, wxEXPAND);
    addButtons(row);
    return row;
}

wxSizer* GenericModelEditor::buttonsAbove()
{
    auto* row = new BoxSizer(wxHORIZONTAL, standardSpacing());
    addButtons(row);
    row->Add(0, 0, 1, wxEXPAND);
    return row;
}

wxSizer* GenericModelEditor::buttonsBeside()
{
    if (besideSizer_ == nullptr) {
        besideSizer_ = new BoxSizer(wxVERTICAL, gap_ == -1 ? standardSpacing() : gap_);
        addButtons(besideSizer_);
    }
    return besideSizer_;
}

wxBoxSizer* GenericModelEditor::createLayout(wxWindow* parent, wxWindow* grid)
{
    createButtons(parent);
    const bool below = (options_ & kButtonsBelow) != 0;
    const bool above = !below && (options_ & kButtonsAbove) != 0;
    auto* outer = new wxBoxSizer(below || above ? wxVERTICAL : wxHORIZONTAL);
    outer->Add(grid, 1, wxEXPAND, 0);

    const bool anyButton = std::any_of(buttons_.begin(), buttons_.end(), [](wxButton* b) { return b != nullptr; });
    if (anyButton) {
        const int gap = wxWindow::FromDIP(5, grid);
        if (below) {
            outer->AddSpacer(gap);
            outer->Add(buttonsBelow(), 0, wxEXPAND);
        } else if (above) {
            outer->Insert(0, buttonsAbove(), 0, wxEXPAND);
            outer->Insert(1, gap, gap);
        } else {
            outer->AddSpacer(gap);
            outer->Add(buttonsBeside(), 0, 0);
        }
    }
    updateButtons();
    return outer;
}

void GenericModelEditor::connectHeader(const Signal<int, ModelSortMode>& headerSort, wxWindow* grid)
{
    headerSort.connect(this, &GenericModelEditor::onHeaderSort);
    // The grid may go before the header does.
    wxWeakRef<wxWindow> weakGrid(grid);
    headerSort.connect([weakGrid] {
        if (weakGrid)
            weakGrid->Refresh();
    });
}

void GenericModelEditor::connectSortProxy(const Signal<>& proxyChanged)
{
    proxyChanged.connect(this, &GenericModelEditor::onSortChanged);
}

void GenericModelEditor::onHeaderSort(int column, ModelSortMode mode)
{
    sortColumn_ = column;
    sortMode_ = mode;
    updateButtons();
}

void GenericModelEditor::updateButtons()
{
    const bool upDown = enabled_ && sortMode_ == ModelSortMode::None;
    const bool states[RoleCount] = {enabled_ && addEnabled_, enabled_ && removeEnabled_, upDown, upDown,
                                    enabled_ && helpEnabled_};
    for (int role = 0; role < RoleCount; ++role)
        if (buttons_[role] != nullptr)
            buttons_[role]->Enable(states[role]);
}

void GenericModelEditor::setEnabled(bool on)
{
    enabled_ = on;
    updateButtons();
}

void GenericModelEditor::setAddEnabled(bool on)
{
    addEnabled_ = on;
    updateButtons();
}

void GenericModelEditor::setRemoveEnabled(bool on)
{
    removeEnabled_ = on;
    updateButtons();
}

void GenericModelEditor::setHelpEnabled(bool on)
{
    helpEnabled_ = on;
    updateButtons();
}

bool GenericModelEditor::serializeSortMode(Archive& archive)
{
    const bool present = serializeEnumAttribute(archive, L"sortmode", sortMode_, sortModeNames());
    updateButtons();
    return present;
}

} // namespace zarn::gui::wx
