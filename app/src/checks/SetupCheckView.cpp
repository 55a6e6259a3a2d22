/*
 * Shows the setup check's messages in a grid beside a refresh button, inside a panel that the dock
 * layout can create or move. The panel passes the setup's check model down to the view; an
 * activated row is mapped back to its model row, and that message's location goes to the handler
 * set on the view. A static pointer names the live panel: the constructor sets it, the destructor
 * clears it, and the factory reads it to choose between making and moving. The grid's state text
 * is read from the user settings on construction and written back on destruction.
 */
#include "checks/SetupCheckView.h"

#include "checks/SetupCheckStatusPanel.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/Setup.h>

#include <wx/sizer.h>

#include "help/HelpIdentifiers.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"

namespace vantic::checks {
namespace {

namespace gw = zarn::gui::wx;

// Column header, sorting by a header click and type-to-find; no buttons.
constexpr int kCheckGridOptions = gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy |
                                  gw::GenericModelEditor::kTypeToFind | gw::GenericModelEditor::kStretchLastColumn;

// Returned by reference, so that the panel's constructor and destructor can write the pointer that
// instance() and live() read.
SetupCheckFrame*& liveCheckFrame()
{
    static SetupCheckFrame* frame = nullptr;
    return frame;
}

} // namespace

SetupCheckView::SetupCheckView(wxWindow* parent)
    : gw::Panel(parent, "SetupCheckView"), editor_(std::make_unique<gw::GenericModelEditor>())
{
    wxBoxSizer* gridPart = editor_->createGrid(this, kCheckGridOptions);
    gw::AbstractModelGrid* modelGrid = editor_->grid();
    modelGrid->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(this, 120)));
    modelGrid->setDefaultColumnWidth(static_cast<float>(gw::scaleByDpi(this, 120)));

    refreshButton_ = new gw::Button(this, wxID_REFRESH, zarn::String(), setupCheckIcon(u"refresh.png"));
    const auto& ids = help::registerHelpIdentifiers();
    gw::setHelpId(ids.setupCheckView.grid.name, modelGrid);
    gw::setHelpId(ids.setupCheckView.refresh.name, refreshButton_);
    if (!ids.setupCheckView.refresh.tip.empty())
        refreshButton_->SetToolTip(gw::toWx(ids.setupCheckView.refresh.tip));

    // The stretch spacer takes the column's spare height and keeps the button at the top, while
    // the grid, with proportion 1, takes the spare width of the row.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(refreshButton_, 0);
    column->AddStretchSpacer(1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(gridPart, 1, wxEXPAND);
    row->Add(column, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 1, wxEXPAND | wxALL, 0);
    SetSizer(outer);

    // Double click and Enter both activate a row of the grid.
    modelGrid->activated().connect(this, [this](zarn::ModelIndex index) {
        // The index is in view order, which sorting can make differ from the model's. If model row
        // 4 is sorted to the top, activating the top row must pass 4, not 0.
        if (const gw::AbstractModelGrid* at = grid())
            activateRow(at->mapFromView(index).row());
    });
    refreshButton_->clicked().connect(this, [this] { refresh(); });
}

SetupCheckView::~SetupCheckView()
{
    // The grid lets go of the model before the editor is destroyed; the view only borrows the
    // model.
    editor_->setModel(nullptr);
}

gw::AbstractModelGrid* SetupCheckView::grid() const
{
    return editor_->grid();
}

void SetupCheckView::setModel(SetupCheckModel* model)
{
    // A borrowed pointer: the model has to live until another one, or null, is set here.
    model_ = model;
    editor_->setModel(model);
    // The message column takes the width the severity column leaves.
    if (model)
        grid()->fitFirstColumn();
}

void SetupCheckView::activateRow(int row)
{
    // The row is checked against the list as it is now: with three messages, row 2 passes and row
    // 3 does nothing.
    if (!model_ || !locationHandler_ || row < 0 || row >= static_cast<int>(model_->rows().size()))
        return;
    // The handler may change the list: it gets its own copy of the place.
    const SetupLocation location = model_->rows()[static_cast<size_t>(row)]->location();
    locationHandler_(location);
}

void SetupCheckView::refresh()
{
    if (model_)
        model_->refresh();
}

SetupCheckFrame::SetupCheckFrame(wxWindow* parent) : panels::AppPanel(parent, wxTAB_TRAVERSAL, "SetupCheckFrame")
{
    setTitle(zarn::translate(u"Setup Check"));
    view_ = new SetupCheckView(this);
    gw::setHelpId(help::registerHelpIdentifiers().setupCheckFrame.view.name, view_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND | wxALL, gw::scaleByDpi(this, 5));
    SetSizer(sizer);
    setBestSize(wxSize(gw::scaleByDpi(this, 480), gw::scaleByDpi(this, 480)));
    if (zarn::ISettings* settings = zarn::appUserSettings()) {
        // With nothing stored, the null default comes back and the grid keeps the column widths
        // that the view gave it.
        const zarn::Variant state = settings->valueForKey(zarn::String(kSettingKey), zarn::Variant());
        if (!state.isNull() && !state.isEmpty())
            view_->editor().setStateText(state.toString());
    }
    liveCheckFrame() = this;
}

SetupCheckFrame::~SetupCheckFrame()
{
    // The view is a child window, destroyed only later by the base class, so its grid can still be
    // asked for its state here.
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValueForKey(zarn::String(kSettingKey), zarn::Variant(view_->editor().stateText()));
    // The constructor is public, so a newer panel may have taken the pointer; only the panel it
    // still names clears it.
    if (liveCheckFrame() == this)
        liveCheckFrame() = nullptr;
}

SetupCheckFrame* SetupCheckFrame::instance(wxWindow* parent)
{
    SetupCheckFrame* frame = liveCheckFrame();
    if (frame == nullptr)
        return new SetupCheckFrame(parent);
    // The live panel is moved, not rebuilt, so it keeps its model, location handler and grid
    // state.
    panels::moveToParent(frame, parent);
    return frame;
}

void registerSetupCheckFrameClass()
{
    // The factory calls instance() and not new, so a layout that asks for the class again gets the
    // live panel.
    gw::registerWindowClass<SetupCheckFrame>(
        u"SetupCheckFrame", [](wxWindow* parent) -> wxWindow* { return SetupCheckFrame::instance(parent); });
}

SetupCheckFrame* SetupCheckFrame::live() noexcept
{
    return liveCheckFrame();
}

void SetupCheckFrame::setSetup(std::shared_ptr<Setup> setup)
{
    // Only a raw pointer into the setup is kept; the shared pointer ends with this call and does
    // not keep the setup alive for the view.
    view_->setModel(setup ? &setup->setupCheckModel() : nullptr);
}

void SetupCheckFrame::setLocationHandler(SetupCheckView::LocationHandler handler)
{
    view_->setLocationHandler(std::move(handler));
}

} // namespace vantic::checks
