#include "zarn/gui/wx/grid/GenericModelEditor.h"

#include <algorithm>
#include <stdexcept>

#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridColumnsSetting.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/io/Archive.h"
#include "zarn/model/GridAxisVariableResize.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn::gui::wx {

namespace {

struct ButtonSpec {
    int flag;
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

// Add, Remove, Up and Down; the help button has no default.
std::array<Icon, GenericModelEditor::RoleCount>& defaultIcons()
{
    static std::array<Icon, GenericModelEditor::RoleCount> icons;
    return icons;
}

constexpr const wchar_t* kStateElement = L"ge";
constexpr const wchar_t* kColumnsSection = L"gridcols";

} // namespace

GenericModelEditor::GenericModelEditor() : icons_(defaultIcons())
{
    icons_[Help] = Icon();
}

GenericModelEditor::~GenericModelEditor() = default;

void GenericModelEditor::setDefaultAddRemoveIcons(const Icon& add, const Icon& remove)
{
    defaultIcons()[Add] = add;
    defaultIcons()[Remove] = remove;
}

void GenericModelEditor::setDefaultUpDownIcons(const Icon& up, const Icon& down)
{
    defaultIcons()[Up] = up;
    defaultIcons()[Down] = down;
}

void GenericModelEditor::setAddRemoveIcons(const Icon& add, const Icon& remove)
{
    icons_[Add] = add;
    icons_[Remove] = remove;
}

void GenericModelEditor::setHelpIcon(const Icon& icon)
{
    icons_[Help] = icon;
}

wxBoxSizer* GenericModelEditor::createGrid(wxWindow* parent, int options)
{
    constexpr long kStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;
    AbstractModelGrid* grid = nullptr;
    if ((options & (kStretchLastColumn | kResizableColumns)) != 0) {
        ModelGrid* modelGrid = (options & kResizableColumns) != 0
                                   ? new ModelGrid(parent, new gui::GridAxisVariableResize(), nullptr, kStyle)
                                   : new ModelGrid(parent, kStyle);
        if ((options & kStretchLastColumn) != 0)
            modelGrid->setStretchLastColumn(true);
        grid = modelGrid;
    } else {
        grid = new ModelGridAuto(parent, kStyle);
    }
    options_ = options;
    grid_ = grid;
    grid->selectionChanged().connect(this, &GenericModelEditor::onGridSelectionChanged);
    grid->setCellTooltips(true);

    if ((options & kColumnHeader) != 0) {
        auto* adapter = dynamic_cast<HeaderViewGridAdapter*>(GridHeader::create(*grid));
        header_ = adapter != nullptr ? adapter->header() : nullptr;
        if ((options & kSortProxy) != 0) {
            sortProxy_ = std::make_unique<ModelProxySort>();
            grid->setModel(sortProxy_.get());
            if (adapter != nullptr)
                adapter->tieSort(*sortProxy_);
            if (header_ != nullptr) {
                // A fresh header shows no mark: this announces nothing.
                header_->setSortIndicator(0, ModelSortMode::None);
                header_->sortModeChanged.connect(this, [this] { updateButtons(); });
            }
            // After the grid's own connection, made by setModel: the grid has
            // handled the re-sort when the editor looks at its selection.
            sortProxy_->selectionChanged.connect(this, &GenericModelEditor::onProxySelection);
        }
    } else if ((options & kSortProxy) != 0) {
        sortProxy_ = std::make_unique<ModelProxySort>();
        grid->setModel(sortProxy_.get());
        sortProxy_->setSort(0, ModelSortMode::Ascending);
    }

    if ((options & kTypingEdits) != 0)
        grid->setEditTriggers(grid->editTriggers() | AbstractGrid::kEditOnTyping);
    else if ((options & kTypeToFind) != 0)
        findController_.attach(grid);

    createButtons(parent);
    const bool below = (options & kButtonsBelow) != 0;
    const bool above = !below && (options & kButtonsAbove) != 0;
    sizer_ = new wxBoxSizer(below || above ? wxVERTICAL : wxHORIZONTAL);
    sizer_->Add(grid, 1, wxEXPAND, 0);
    layoutButtons();
    updateButtons();
    return sizer_;
}

void GenericModelEditor::createButtons(wxWindow* parent)
{
    for (int role = 0; role < RoleCount; ++role) {
        const ButtonSpec& spec = kButtons[role];
        if ((options_ & spec.flag) == 0)
            continue;
        Button* button = nullptr;
        if (role == Help) {
            button = icons_[Help].source() ? new Button(parent, wxID_ANY, String(), icons_[Help])
                                           : new Button(parent, String(spec.label));
            // The owner connects the help button itself.
            buttons_[role] = button;
            continue;
        }
        const String label = translate(spec.label).str();
        if (icons_[role].source())
            button = new Button(parent, wxID_ANY, (options_ & kButtonLabels) != 0 ? label : String(), icons_[role]);
        else
            button = new Button(parent, label);
        button->SetToolTip(toWx(translate(spec.toolTip).str()));
        switch (role) {
        case Add: button->clicked().connect(this, [this] { onAdd(); }); break;
        case Remove: button->clicked().connect(this, [this] { onRemove(); }); break;
        case Up: button->clicked().connect(this, [this] { onUp(); }); break;
        case Down: button->clicked().connect(this, [this] { onDown(); }); break;
        default: break;
        }
        buttons_[role] = button;
    }
}

void GenericModelEditor::layoutButtons()
{
    if (std::none_of(buttons_.begin(), buttons_.end(), [](Button* b) { return b != nullptr; }))
        return;
    const int gap = grid_->FromDIP(5);
    const bool below = (options_ & kButtonsBelow) != 0;
    const bool above = !below && (options_ & kButtonsAbove) != 0;
    auto* buttons = new BoxSizer(below || above ? wxHORIZONTAL : wxVERTICAL, standardSpacing());
    if (below)
        buttons->Add(0, 0, 1, wxEXPAND);
    for (Button* button : buttons_)
        if (button != nullptr)
            buttons->Add(button, 0, wxEXPAND, 0);
    if (above)
        buttons->Add(0, 0, 1, wxEXPAND);
    buttonSizer_ = buttons;
    if (below) {
        sizer_->AddSpacer(gap);
        sizer_->Add(buttons, 0, wxEXPAND);
    } else if (above) {
        sizer_->Insert(0, gap, gap);
        sizer_->Insert(0, buttons, 0, wxEXPAND);
    } else {
        sizer_->AddSpacer(gap);
        sizer_->Add(buttons, 0, 0);
    }
}

void GenericModelEditor::setModel(Model* model)
{
    if (sortProxy_)
        sortProxy_->setSource(model);
    else if (grid_ != nullptr)
        grid_->setModel(model);
}

Model* GenericModelEditor::baseModel() const
{
    if (grid_ == nullptr || grid_->model() == nullptr)
        return nullptr;
    return grid_->model()->baseModel(ModelIndex::invalid());
}

bool GenericModelEditor::anyColumnSorted() const
{
    if (header_ == nullptr)
        return false;
    for (int i = 0; i < static_cast<int>(header_->GetItemCount()); ++i)
        if (header_->GetSortIndicator(i) != ZARNWX_HEADER_SORT_NONE)
            return true;
    return false;
}

void GenericModelEditor::updateButtons()
{
    bool upDown = enabled_;
    if (upDown && (buttons_[Up] != nullptr || buttons_[Down] != nullptr) && anyColumnSorted())
        upDown = false;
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

const ModelSelection& GenericModelEditor::selection() const
{
    return grid_->selection();
}

const ModelSelection& GenericModelEditor::baseSelection() const
{
    return grid_->secondarySelection();
}

void GenericModelEditor::setEditorFactory(ModelEditorFactory* factory)
{
    grid_->setEditorFactory(factory);
}

void GenericModelEditor::closeEditor(CloseEditorAction action)
{
    if (grid_ != nullptr)
        grid_->closeEditor(action);
}

void GenericModelEditor::setCellRenderer(GridCellRendererPtr renderer)
{
    grid_->setCellRenderer(std::move(renderer));
}

void GenericModelEditor::sortBySecondColumn()
{
    sortProxy_->setSort(1, ModelSortMode::Ascending);
}

void GenericModelEditor::saveTaggedWidths()
{
    if (grid_ != nullptr)
        taggedWidths_.collect(*grid_);
}

void GenericModelEditor::restoreTaggedWidths()
{
    if (grid_ != nullptr)
        taggedWidths_.apply(*grid_);
}

void GenericModelEditor::addRow()
{
    if (Model* base = baseModel())
        base->addRow(grid_->secondarySelection());
}

void GenericModelEditor::removeSelected()
{
    if (Model* base = baseModel())
        base->removeRows(grid_->secondarySelection());
}

void GenericModelEditor::onAdd()
{
    closeEditor(CloseEditorAction::Commit);
    if ((options_ & kAddsRows) != 0)
        addRow();
}

void GenericModelEditor::onRemove()
{
    closeEditor(CloseEditorAction::Commit);
    if ((options_ & kRemovesRows) != 0)
        removeSelected();
}

void GenericModelEditor::onUp()
{
    moveSelected(-1);
}

void GenericModelEditor::onDown()
{
    moveSelected(1);
}

void GenericModelEditor::moveSelected(int offset)
{
    if ((options_ & kNoMoves) != 0)
        return;
    closeEditor(CloseEditorAction::Commit);
    // In a sorted view the rows would not show where they went.
    if (grid_ == nullptr || anyColumnSorted())
        return;
    Model* model = grid_->model();
    if (model == nullptr)
        return;
    const GuardedPtr<AbstractModelGrid> alive(grid_);
    // The selection follows only rows that moved: after a refused move it
    // would land on other items.
    if (model->moveRows(grid_->selection(), offset) && alive)
        grid_->moveCursor(0, offset);
}

void GenericModelEditor::onGridSelectionChanged(const ModelSelection&)
{
    if (sortProxy_)
        savedBaseSelection_ = grid_->secondarySelection();
}

void GenericModelEditor::onProxySelection(const ModelSelection&, const Model*)
{
    // A re-sort leaves the view selection on rows that now show other items;
    // rather than let it move silently, it is dropped.
    if (grid_ == nullptr || savedBaseSelection_ == grid_->secondarySelection())
        return;
    grid_->clearSelection();
}

std::shared_ptr<SettingsPropertyLambda> GenericModelEditor::stateSetting(const String& key)
{
    return std::make_shared<SettingsPropertyLambda>(
        key, [this] { return Variant(stateText()); },
        [this](const Variant& value) { setStateText(value.toString()); });
}

String GenericModelEditor::stateText()
{
    try {
        ArchiveXmlDoc archive(archiveflags::kWrite);
        serializeState(archive);
        return archive.toString();
    } catch (const std::exception&) {
        return String();
    }
}

void GenericModelEditor::setStateText(const String& text)
{
    try {
        ArchiveXmlDoc archive(archiveflags::kRead);
        archive.parse(toUtf8(text));
        serializeState(archive);
    } catch (const std::exception&) {
        // A damaged text keeps what was applied before.
    }
}

void GenericModelEditor::serializeState(Archive& archive)
{
    if (grid_ == nullptr)
        return;
    ArchiveElementScope scope(archive, kStateElement);
    if (!scope)
        return;
    const bool sorts = sortProxy_ && header_ != nullptr;
    if (!archive.isReading()) {
        taggedWidths_.collect(*grid_);
        serializeGridColumns(kColumnsSection, *grid_, archive);
        taggedWidths_.serializeAttributes(TaggedGridColumnWidths::kEditorSection, *grid_, archive);
        if (sorts) {
            for (int i = 0; i < static_cast<int>(header_->GetItemCount()); ++i) {
                const ZarnWxHeaderSort mark = header_->GetSortIndicator(i);
                if (mark != ZARNWX_HEADER_SORT_ASCENDING && mark != ZARNWX_HEADER_SORT_DESCENDING)
                    continue;
                int column = i;
                ModelSortMode mode = toModelSortMode(mark);
                serializeAttribute(archive, L"sortcol", column);
                serializeEnumAttribute(archive, L"sortmode", mode, sortModeNames());
                break;
            }
        }
        return;
    }
    serializeGridColumns(kColumnsSection, *grid_, archive);
    if (archive.hasElement(TaggedGridColumnWidths::kEditorSection))
        taggedWidths_.serializeAttributes(TaggedGridColumnWidths::kEditorSection, *grid_, archive);
    if (sorts) {
        int column = -1;
        ModelSortMode mode = ModelSortMode::None;
        serializeAttribute(archive, L"sortcol", column);
        serializeEnumAttribute(archive, L"sortmode", mode, sortModeNames());
        if (column == -1) {
            column = 0;
            mode = ModelSortMode::None;
        }
        // A changed mark sorts the proxy and updates the buttons.
        header_->setSortIndicator(column, mode);
    }
    grid_->relayout();
}

} // namespace zarn::gui::wx
