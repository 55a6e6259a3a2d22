#include <channels/filters/ChannelFilterListPanel.h>

#include <channels/filters/ChannelFilterParamsForm.h>
#include <channels/filters/ChannelFilterTypeModel.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/model/ModelSelection.h"

namespace gw = zarn::gui::wx;

namespace {

// Add, Remove, Up and Down in a row under the grid; the panel makes the moves.
constexpr int kListEditorOptions = 0x700F;
constexpr int kListHeader = 0x20;

} // namespace

ChannelFilterListPanel::ChannelFilterListPanel(wxWindow* parent, int mode) : Panel(parent)
{
    wxBoxSizer* editorSizer = editor_.createGrid(this, kListEditorOptions | ((mode & 1) ? 0 : kListHeader));
    gw::AbstractModelGrid* list = editor_.grid();
    list->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(this, 48)));
    list->SetMinSize(wxSize(GetTextExtent(wxS("MAXIMUM SINCE RESET XXXX")).GetWidth(), -1));
    form_ = new ChannelFilter::ParamsForm(this, (mode & 2) ? 1 : 0);
    form_->Enable(false);

    const int spacing = gw::standardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(editorSizer, 0, wxEXPAND | wxALL, spacing);
    column->Add(form_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);

    editor_.button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { onAdd(); });
    editor_.button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] { onRemove(); });
    editor_.button(gw::GenericModelEditor::Up)->clicked().connect(this, [this] { onMove(-1); });
    editor_.button(gw::GenericModelEditor::Down)->clicked().connect(this, [this] { onMove(1); });
    list->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onSelection(); });
}

ChannelFilterListPanel::~ChannelFilterListPanel()
{
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    editor_.setModel(nullptr);
    forwarding_.disconnect();
    list_.reset();
}

void ChannelFilterListPanel::setChain(const ChannelFilter::Chain& chain)
{
    if (!chain.item) {
        editor_.closeEditor(zarn::CloseEditorAction::Cancel);
        grid()->clearSelection();
        editor_.setModel(nullptr);
        forwarding_.disconnect();
        list_.reset();
        onSelection();
        return;
    }
    if (list_) {
        list_->setChain(chain);
    } else {
        list_ = std::make_unique<ChannelFilter::ListModel>(chain);
        editor_.setModel(list_.get());
        if (grid()->selection().isEmpty() && !list_->rows().empty())
            grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        // Every rebuild of the list tells the owner.
        forwarding_ = list_->selectionChanged.connect(
            this, [this](const zarn::ModelSelection&, const zarn::Model*) { changed.emit(); });
    }
    onSelection();
}

void ChannelFilterListPanel::onSelection()
{
    if (busy_)
        return;
    const zarn::ScopedFlag running(busy_);
    const zarn::ModelSelection& selection = grid()->selection();
    if (list_ && selection.size() == 1) {
        const int row = selection.first().row();
        if (row >= 0 && static_cast<size_t>(row) < list_->rows().size()) {
            const zarn::RCPtr<SetupItem>& item = list_->rows()[static_cast<size_t>(row)]->filter();
            form_->setParams(item);
            form_->Enable(item && item->isValid() && ChannelFilter::isFilterKind(item->referenceVidRef(65)));
            return;
        }
    }
    form_->Enable(false);
    form_->setParams(nullptr);
}

void ChannelFilterListPanel::onAdd()
{
    gw::reportExceptions(this, [this] {
        if (!list_)
            return;
        // Checked at each Add: the owner may set the kind after the chain.
        uint16_t kind = defaultKind;
        if (const zarn::RCPtr<SetupItem>& item = list_->chain().item; item && item->isValid())
            if (SetupModel* setup = item->setup(); setup && !setup->displayTypeInfo().supportsChannelType(kind))
                kind = setup->displayTypeInfo().defaultFilterType;
        const zarn::ModelIndex made = list_->addFilter(kind);
        if (made.isValid())
            grid()->setBaseSelection(zarn::ModelSelection(made));
    });
}

void ChannelFilterListPanel::onRemove()
{
    gw::reportExceptions(this, [this] {
        if (!list_)
            return;
        list_->removeFilters(grid()->selection());
        grid()->revalidateSelection();
    });
}

void ChannelFilterListPanel::onMove(int direction)
{
    gw::reportExceptions(this, [this, direction] {
        if (!list_)
            return;
        const zarn::ModelSelection before = grid()->selection();
        list_->moveRows(before, direction);
        // The selection follows the filter only once it has moved.
        zarn::ModelSelection after = before;
        if (after.offset(list_.get(), 0, direction < 0 ? -1 : 1))
            grid()->setBaseSelection(after);
    });
}
