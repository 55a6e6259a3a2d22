/*
 * Offers a colour from pages of groups, a swatch grid, the system chooser, or the default and
 * unset buttons. Each choice is written to colour_, which the caller reads after the dialog ends
 * with OK. groups_, sorts_ and grids_ run in parallel, with the page number as the index into
 * each. The grids show sorted rows, so an index has to pass through the page's proxy on its way
 * between a grid and its group.
 */
#include "zarn/gui/wx/colours/ColourPickerDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/colours/ColourCellColours.h"
#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/gui/wx/colours/ColourSwatchCellRenderer.h"
#include "zarn/gui/wx/colours/ColourSwatchModel.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/TabControl.h"

namespace zarn::gui::wx {

namespace {

String colourPickerDialogTitle(const String& title)
{
    return title.empty() ? translate(u"Pick Colour") : title;
}

} // namespace

ColourPickerDialog::ColourPickerDialog(wxWindow* parent, const String& title)
    : Dialog(parent, colourPickerDialogTitle(title),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    // The tabs and grids are child windows, while the models they show are members of the dialog;
    // the destructor relies on this split.
    tabs_ = new TabControl(this, TabControl::kPlainBar);
    swatches_ = std::make_unique<ColourSwatchModel>();
    swatchGrid_ = new ModelGridAuto(this, wxBORDER_THEME);
    swatchGrid_->setCellRenderer(RCPtr<GridCellRenderer>(new ColourSwatchCellRenderer(colourSwatchCellColour)));
    swatchGrid_->setModel(swatches_.get());
    swatchGrid_->activated().connect(this, &ColourPickerDialog::onSwatchActivated);
    swatchGrid_->clicked().connect(this, &ColourPickerDialog::onSwatchSelected);

    custom_ = new Button(this, translate(u"&Custom..."), 0, kCustomId);
    default_ = new Button(this, translate(u"Reset to &Default"), 0, kDefaultId);
    unset_ = new Button(this, translate(u"Unset"), 0, kUnsetId);
    auto* divider = new LabelDivider(this, String());
    auto* ok = new wxButton(this, wxID_OK);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    ok->SetDefault();

    custom_->clicked().connect(this, &ColourPickerDialog::onCustom);
    default_->clicked().connect(this, &ColourPickerDialog::onResetDefault);
    unset_->clicked().connect(this, &ColourPickerDialog::onUnset);

    buildColourGroupPages(groups_);
    for (const ColourModelGroupModelPtr& group : groups_) {
        // The chain for a page is group, sorting proxy, grid. Grid and proxy get raw pointers, so
        // sorts_ and groups_ must keep the objects alive.
        auto sort = std::make_unique<ModelProxySort>();
        sort->setSource(group.get());
        sort->setSort(0, ModelSortMode::Ascending);
        auto* grid = new ModelGridAuto(tabs_->pagePanel(), wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
        grid->setCellRenderer(RCPtr<GridCellRenderer>(new ColourGridCellRenderer(colourGroupCellColour)));
        grid->setModel(sort.get());
        // Activation needs no colour of its own: onGroupSelection() has already put the selected
        // entry into colour_.
        grid->activated().connect(this, [this] { endDialog(wxID_OK); });
        grid->selectionChanged().connect(this, &ColourPickerDialog::onGroupSelection);
        grid->Bind(wxEVT_KEY_DOWN, &ColourPickerDialog::onTabKey, this);
        auto finder = std::make_shared<GridKbdFindController>();
        finder->attach(grid);
        ClientTabInfo info;
        info.title = group->group().groupName();
        info.closable = false;
        tabs_->appendPage(grid, info);
        sorts_.push_back(std::move(sort));
        grids_.push_back(grid);
        finders_.push_back(std::move(finder));
    }
    // Connected only after the loop, so adding pages cannot call onTabChanged() while the vectors
    // are still being filled.
    tabs_->currentPageChanged.connect(this, [this] { onTabChanged(); });

    // Must come before SetSizerAndFit(), which works out the dialog size from these minimum sizes.
    applyDpiSizes();
    const int border = standardSpacing();
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(custom_, 0, wxRIGHT, border);
    actions->Add(default_, 0, wxRIGHT, border);
    actions->Add(unset_, 0, 0, 0);
    actions->AddStretchSpacer();
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(ok, 0, wxRIGHT, border);
    bottom->Add(cancel, 0, 0, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The tabs alone have a proportion, so they take all the extra height when the dialog grows.
    column->Add(tabs_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    column->Add(swatchGrid_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    column->Add(actions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    column->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    column->Add(bottom, 0, wxEXPAND | wxALL, border);
    SetSizerAndFit(column);
}

// Members are destroyed before the base class would delete the child windows, which is why the
// children are removed by hand.
ColourPickerDialog::~ColourPickerDialog()
{
    // The grids watch the models and proxies held here: they go first.
    DestroyChildren();
}

void ColourPickerDialog::applyDpiSizes()
{
    // At a scale of 1.5, swatch rows are 21 high, the swatch grid is at least 195 high and the
    // tabs at least 450 by 525.
    const double scale = static_cast<double>(percentOfDpi(GetDPI().y)) / 100.0;
    swatchGrid_->setRowHeight(static_cast<float>(14 * scale));
    swatchGrid_->SetMinSize(wxSize(-1, static_cast<int>(130 * scale)));
    tabs_->SetMinSize(wxSize(static_cast<int>(300 * scale), static_cast<int>(350 * scale)));
}

void ColourPickerDialog::setColour(const SmartColour& colour)
{
    colour_ = colour;
    // onResetDefault() falls back on this default, so it has to travel with the colour.
    colour_.copyDefault(colour);
    for (int page = 0; page < pageCount(); ++page) {
        // The recent page comes first and would often match; skipping it leads to the group the
        // colour belongs to. The first match among the others wins, and without one the current
        // tab stays.
        if (groups_[static_cast<std::size_t>(page)]->group().isRecentGroup())
            continue;
        const ModelIndex found = groups_[static_cast<std::size_t>(page)]->indexOfColour(colour_);
        if (!found.isValid())
            continue;
        tabs_->setSelection(page);
        Layout();
        ModelGridAuto* grid = grids_[static_cast<std::size_t>(page)];
        // found counts rows in the group, while the grid counts sorted rows. If the colour is
        // group row 0 but sorts third, the view index has row 2.
        const ModelIndex view = sorts_[static_cast<std::size_t>(page)]->mapFromSource(found);
        grid->select(ModelSelection(view));
        grid->ensureVisible(view);
        grid->SetFocus();
        return;
    }
}

int ColourPickerDialog::currentPage() const
{
    const int page = tabs_->selection();
    // Any selection without a matching page becomes -1, which the callers test before using it as
    // an index.
    return page >= 0 && page < pageCount() ? page : -1;
}

SmartColour ColourPickerDialog::pageColour(int page, const ModelIndex& viewIndex) const
{
    if (page < 0 || page >= pageCount() || !viewIndex.isValid())
        return SmartColour();
    const ModelIndex source = sorts_[static_cast<std::size_t>(page)]->mapToSource(viewIndex);
    return groups_[static_cast<std::size_t>(page)]->colourAt(source);
}

void ColourPickerDialog::onCustom()
{
    // The chooser starts from the current colour. Cancelling it returns to this dialog with
    // colour_ unchanged.
    Rgba chosen = colour_.rgba();
    if (!chooseSystemColour(this, chosen))
        return;
    colour_.setFixedValue(chosen);
    endDialog(wxID_OK);
}

void ColourPickerDialog::onResetDefault()
{
    colour_.resetToDefault();
    endDialog(wxID_OK);
}

void ColourPickerDialog::onUnset()
{
    // This source is the mark that isColourSet() looks for, so the caller sees the colour as unset
    // and ColourPicker does not add it to the recent list.
    colour_.setSource(&InvalidColourSource::instance());
    endDialog(wxID_OK);
}

void ColourPickerDialog::onSwatchSelected(const ModelIndex& index)
{
    const SmartColour swatch = swatches_->colourAt(index);
    // A single click only takes over the colour and shows its page; onSwatchActivated() also
    // closes the dialog. Empty swatches do nothing in either case.
    if (isColourSet(swatch))
        setColour(swatch);
}

void ColourPickerDialog::onSwatchActivated(const ModelIndex& index)
{
    const SmartColour swatch = swatches_->colourAt(index);
    if (!isColourSet(swatch))
        return;
    setColour(swatch);
    endDialog(wxID_OK);
}

void ColourPickerDialog::onGroupSelection(const ModelSelection& selection)
{
    if (selection.isEmpty())
        return;
    const SmartColour picked = pageColour(currentPage(), selection.first());
    // An equal colour is not assigned again, so colour_ keeps its own source and default. An entry
    // without a set colour cannot wipe the current choice.
    if (isColourSet(picked) && !(picked == colour_))
        colour_ = picked;
}

void ColourPickerDialog::onTabChanged()
{
    const int page = currentPage();
    // An entry still selected on the newly shown page becomes the chosen colour, so that OK
    // returns what the user sees marked.
    if (page >= 0) {
        const ModelSelection& selection = grids_[static_cast<std::size_t>(page)]->selection();
        if (!selection.isEmpty())
            onGroupSelection(selection);
    }
    GuardedPtr<ColourPickerDialog> self(this);
    // Focus moves only after the tab change has been handled, and the guard covers a dialog that
    // is destroyed before then.
    CallAfter([self] {
        if (ColourPickerDialog* dialog = self.get())
            dialog->focusCurrentGrid();
    });
}

void ColourPickerDialog::focusCurrentGrid()
{
    const int page = currentPage();
    if (page >= 0)
        grids_[static_cast<std::size_t>(page)]->SetFocus();
}

void ColourPickerDialog::onTabKey(wxKeyEvent& event)
{
    // Bound on the grid of each page. Left and Right change the page and stop at the ends without
    // wrapping: on page 0 Left does nothing, yet the key is still used up. Other keys are passed
    // on to the grid.
    const int page = currentPage();
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        endDialog(wxID_OK);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (page > 0)
            tabs_->setSelection(page - 1);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // The first test matters because a page of -1 would otherwise pass the second one and
        // select page 0.
        if (page >= 0 && page + 1 < pageCount())
            tabs_->setSelection(page + 1);
        return;
    default:
        event.Skip();
    }
}

} // namespace zarn::gui::wx
