/*
 * Lets the user pick one graphic source from a grid, optionally narrowed to graphics of one exact
 * size. The constructor builds the controls and ends in applyFilter(), which chooses between the
 * offered model and the filtered list and records the choice in shown_. setCurrent(), updateOk()
 * and accept() read shown_, so a selection is looked up in the list that is on screen. accept()
 * leaves the result in chosen_ and closes the dialog with wxID_OK.
 */
#include <screens/graphics/GraphicPickerDialog.h>

#include <screens/graphics/GraphicListModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicModelRenderer.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ReflowGrid.h"

namespace gw = zarn::gui::wx;
using zarn::String;

GraphicPickerDialog::GraphicPickerDialog(wxWindow* parent, GraphicSourceModel* model, const String& title,
                                         std::pair<int, int> sizeFilter)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("GraphicPickerDialog")),
      offered_(model), sizeFilter_(sizeFilter)
{
    // The filtered list is built over the model's graphicModel() where there is one, otherwise
    // over the model itself. Without a model there is no filtered list, which applyFilter() checks
    // for.
    GraphicSourceModel* listed = model ? model->graphicModel() : nullptr;
    if (listed == nullptr)
        listed = model;
    if (listed != nullptr)
        filtered_ = std::make_unique<GraphicListModel>(*listed);

    // Both sizes must be non-zero: a filter such as {0, 32} gets no checkbox, and applyFilter()
    // then shows the whole offer.
    if (sizeFilter_.first != 0 && sizeFilter_.second != 0) {
        filterBox_ = new wxCheckBox(this, wxID_ANY,
                                    gw::toWx(zarn::translate(u"Show %0x%1 only")
                                                 .arg(int64_t(sizeFilter_.first))
                                                 .arg(int64_t(sizeFilter_.second))));
        filterBox_->SetValue(true);
        filterBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { applyFilter(); });
    }
    grid_ = new gw::ReflowGrid(this);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    setAffirmativeId(wxID_OK);

    const int space = FromDIP(6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxRIGHT, space);
    buttons->Add(cancel_, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (filterBox_)
        column->Add(filterBox_, 0, wxBOTTOM, space);
    column->Add(grid_, 1, wxEXPAND | wxBOTTOM, space);
    column->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(10));
    SetSizer(outer);

    // A double click or Enter in the grid and a click on OK end in the same accept(), so the
    // choice is read in one place.
    grid_->selectionChanged().connect([this](const zarn::ModelSelection&) { updateOk(); });
    grid_->activated().connect([this](zarn::ModelIndex) { accept(); });
    ok_->clicked().connect([this] { accept(); });

    SetSize(FromDIP(wxSize(560, 480)));
    CentreOnParent();
    // Loaded after the default size and centring, so that a saved geometry has the last word.
    settings().loadFromApp();
    applyFilter();
}

GraphicPickerDialog::~GraphicPickerDialog()
{
    settings().saveToApp();
    // The grid lets go of the lists before they die.
    grid_->setModel(nullptr);
}

zarn::SettingsPropertyList GraphicPickerDialog::settings()
{
    zarn::SettingsPropertyList list;
    list.add(gw::GeometrySetting(u"GraphicPickerDialog/geometry", this));
    return list;
}

GraphicSourceModel* GraphicPickerDialog::shownModel() const
{
    return shown_.get();
}

void GraphicPickerDialog::applyFilter()
{
    GraphicSourceModel* offered = offered_.get();
    GraphicSourceModel* shown = offered;
    if (filterBox_ && filterBox_->GetValue() && filtered_ && offered) {
        // The list is filled on first use and kept when the box is toggled later. If nothing
        // matched it is still empty, so the next pass scans the offer again.
        if (filtered_->rowCount(zarn::ModelIndex()) == 0) {
            const int rows = offered->rowCount(zarn::ModelIndex());
            for (int row = 0; row < rows; ++row) {
                const zarn::GuardedPtr<GraphicSource> source = offered->sourceAt(row);
                if (source.get() == nullptr)
                    continue;
                // Only the source's first graphic is measured, and both sides must match exactly:
                // with a filter of 32x32, a 32x48 graphic is left out.
                const zarn::GuardedPtr<Graphic> graphic = source->graphicAt(0);
                const Graphic* g = graphic.get();
                if (g && g->width() == sizeFilter_.first && g->height() == sizeFilter_.second)
                    filtered_->append(source);
            }
        }
        shown = filtered_.get();
    }
    // Recorded before updateOk() below, which asks the grid for the selection in this list.
    shown_ = zarn::GuardedPtr<GraphicSourceModel>(shown);
    grid_->setModel(shown);
    // The renderer is made for one particular list, so each switch of lists needs a new one.
    auto* renderer = new GraphicModelRenderer(shown);
    renderer->setShowNames(true);
    grid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(renderer));
    const int tile = gw::scaleByDpi(this, kTileSize);
    grid_->setRowHeightFromFont(false);
    grid_->setRowHeight(float(tile));
    grid_->setCellWidth(tile);
    // The horizontal scroll step is kept as the grid set it, but at least 1; the vertical step
    // becomes half a tile.
    int across = 0;
    grid_->GetScrollPixelsPerUnit(&across, nullptr);
    grid_->SetScrollRate(std::max(1, across), gw::scaleByDpi(this, kTileSize / 2));
    updateOk();
}

void GraphicPickerDialog::setCurrent(const zarn::GuardedPtr<GraphicSource>& source)
{
    GraphicSourceModel* shown = shown_.get();
    if (shown == nullptr || source.get() == nullptr)
        return;
    // A source that the size filter has hidden has no index here, and the present selection then
    // stays as it is.
    const zarn::ModelIndex index = shown->indexOfSource(source);
    if (!index.isValid())
        return;
    grid_->setSelectionFrom(zarn::ModelSelection(index), shown);
    grid_->ensureBaseIndexVisible(index);
    updateOk();
}

void GraphicPickerDialog::updateOk()
{
    GraphicSourceModel* shown = shown_.get();
    ok_->Enable(shown != nullptr && !grid_->selectionIn(shown).isEmpty());
}

void GraphicPickerDialog::accept()
{
    // Cleared first, so that accepting with nothing selected yields an empty pointer and not an
    // earlier choice.
    chosen_ = zarn::GuardedPtr<GraphicSource>();
    if (GraphicSourceModel* shown = shown_.get()) {
        const zarn::ModelSelection selected = grid_->selectionIn(shown);
        if (!selected.isEmpty())
            chosen_ = shown->sourceAt(selected.first().row());
    }
    endDialog(wxID_OK);
}
