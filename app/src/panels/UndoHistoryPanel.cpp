#include "panels/UndoHistoryPanel.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"

namespace vantic::panels {

namespace {

UndoHistoryPanel* theUndoHistoryPanel = nullptr;
// The widest the list opens at, in device-independent pixels and as a share
// of its window, which keeps the rest for the page; a longer name ends in an
// ellipsis with the whole name as its tip, and the sash widens the list.
constexpr int kWidestOpening = 480;
constexpr double kWindowShare = 0.4;
// The names measured, from the newest steps back: they stand for the rest.
constexpr int kRowsMeasured = 200;

} // namespace

UndoHistoryPanel::UndoHistoryPanel(wxWindow* parent) : AppPanel(parent, wxBORDER_NONE, wxS("UndoHistoryPanel"))
{
    grid_ = new zarn::gui::wx::ModelGridAuto(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);

    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    grid_->setModel(&history);
    history.positionChanged.connect(grid_, [grid = grid_](const zarn::ModelSelection& selection) {
        grid->setBaseSelection(selection);
    });
    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection& selection) { onSelect(selection); });
    if (theUndoHistoryPanel == nullptr)
        theUndoHistoryPanel = this;
    // The grid starts on the current state.
    history.emitPosition();
}

UndoHistoryPanel::~UndoHistoryPanel()
{
    if (theUndoHistoryPanel == this)
        theUndoHistoryPanel = nullptr;
}

wxSize UndoHistoryPanel::DoGetBestSize() const
{
    wxSize size = AppPanel::DoGetBestSize();
    const int rows = grid_->rowAxis().count();
    int widest = 0;
    for (int row = std::max(0, rows - kRowsMeasured); row < rows; ++row)
        widest = std::max(widest, grid_->cellContentWidth(row, 0));
    // The grid's frame and a vertical scroll bar come on top of the names.
    const int around = grid_->GetSize().x - grid_->viewport()->GetClientSize().x;
    const int bar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 0);
    int limit = FromDIP(kWidestOpening);
    if (const wxWindow* top = wxGetTopLevelParent(const_cast<UndoHistoryPanel*>(this)); top != nullptr)
        limit = std::min(limit, static_cast<int>(top->GetSize().x * kWindowShare));
    size.x = std::max(size.x, std::min(widest + std::max(around, bar), limit));
    return size;
}

UndoHistoryPanel* UndoHistoryPanel::instance() noexcept
{
    return theUndoHistoryPanel;
}

void UndoHistoryPanel::SetFocus()
{
    grid_->SetFocus();
}

void UndoHistoryPanel::onSelect(const zarn::ModelSelection& selection)
{
    if (selection.isEmpty())
        return;
    const wxWindowUpdateLocker freeze(grid_);
    // The history announces where it went; the grid's selection follows, and
    // coming back here finds the history already there. A command that fails
    // or a macro still open is told to the user.
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const zarn::ModelIndex wanted = selection.at(0);
    if (zarn::gui::wx::reportExceptions(this, [&] { history.onViewSelection(selection); })) {
        // The list shows the state the history stayed in.
        history.emitPosition();
        return;
    }
    grid_->ensureVisible(wanted);
}

UndoHistoryPanel* createUndoHistoryPanel(wxWindow* parent)
{
    UndoHistoryPanel* panel = UndoHistoryPanel::instance();
    if (panel == nullptr)
        return new UndoHistoryPanel(parent);
    moveToParent(panel, parent);
    return panel;
}

void registerUndoHistoryPanelClass()
{
    const zarn::gui::wx::WindowFactory factory = [](wxWindow* parent) -> wxWindow* {
        return createUndoHistoryPanel(parent);
    };
    zarn::gui::wx::registerWindowClass(u"UndoHistoryPanel", u"UndoHistoryPanel", factory);
    zarn::gui::wx::registerWindowClass<UndoHistoryPanel>(u"UndoHistoryPanel", factory);
}

} // namespace vantic::panels
