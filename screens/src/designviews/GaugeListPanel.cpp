/*
 * Shows the gauge kinds as a grid of toggle buttons and offers three ways to choose one: a click
 * makes the kind current, a double click activates it, and a press that moves far enough drags it
 * out. At most one button is left down, as setCurrentKind keeps the buttons and current_ in step
 * whether the choice comes from a click or from other code. A drag is run by the shared drag
 * handler, working on a KindDrag object that this panel owns.
 */
#include "screens/designviews/GaugeListPanel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <wx/dataobj.h>
#include <wx/settings.h>
#include <wx/tglbtn.h>

#include <screens/gauges/GaugeDropText.h>
#include <screens/gauges/GaugeFactory.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace gw = zarn::gui::wx;

// One kind dragged off the palette: the drop goes to the window under the
// pointer, which takes the kind's text or refuses it.
class GaugeListPanel::KindDrag : public zarn::GuardedObject, public gw::IDragHandler, public gw::IDragSource {
public:
    explicit KindDrag(uint16_t kind) : kind_(kind), data_(gw::toWx(GaugeDropText::forKind(kind))) {}

    uint16_t kind() const noexcept { return kind_; }

    // The palette has already seen the pointer go far enough.
    bool startsImmediately(const wxPoint&) override { return true; }
    void dragMoved(const wxPoint& point) override
    {
        const bool taken = gw::isAcceptedResult(gw::queryDropAt(point, point));
        // Over a page the cross of a kind waiting to be placed.
        showCursor(taken ? wxCURSOR_CROSS : wxCURSOR_NO_ENTRY);
    }
    bool drop(bool cancelled, const wxPoint& point) override
    {
        if (cancelled)
            return false;
        return gw::isAcceptedResult(gw::dropAt(point, gw::DragEventHandler::windowAt(point)));
    }
    // A zero kind marks the drag as over, though the object itself stays in drag_ until the next
    // drag replaces it.
    void dragFinished(bool, const wxPoint&) override
    {
        showCursor(wxCURSOR_NONE);
        kind_ = 0;
    }
    wxDataObject* dataObject() override { return &data_; }

private:
    // The cursor is set on the window that holds the pointer capture, and only when the shape
    // differs from the one last shown. wxNullCursor gives the window its default cursor back.
    void showCursor(wxStockCursor cursor)
    {
        wxWindow* window = gw::DragEventHandler::instance().captureWindow();
        if (window == nullptr || cursor == shown_)
            return;
        shown_ = cursor;
        window->SetCursor(cursor == wxCURSOR_NONE ? wxNullCursor : wxCursor(cursor));
    }

    uint16_t kind_;
    wxTextDataObject data_;
    wxStockCursor shown_ = wxCURSOR_NONE;
};

namespace {

// The group is made from a selection, never placed from the palette.
std::vector<uint16_t> gaugeListPaletteKinds()
{
    std::vector<uint16_t> kinds;
    // Code 0 is left out because it stands for no kind here. A 16-bit counter can reach 256 and so
    // end the loop.
    for (uint16_t code = 1; code < 256; ++code)
        if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
            kinds.push_back(code);
    return kinds;
}

} // namespace

GaugeListPanel::GaugeListPanel(wxWindow* parent)
    : Panel(parent, wxS("GaugeListPanel"), wxTAB_TRAVERSAL | wxNO_BORDER), kinds_(gaugeListPaletteKinds())
{
    for (uint16_t kind : kinds_) {
        const GaugeFactory::Row* row = GaugeFactory::findRow(kind);
        const zarn::String picture = zarn::fromUtf8((std::string(row->iconBase) + ".png").c_str());
        auto* button = new wxBitmapToggleButton(this, wxID_ANY, zarn::findThemedResource(picture).bitmapBundle(),
                                                wxDefaultPosition, cellSize());
        // The help resource gives each kind's tip.
        zarn::gui::wx::setHelpId(std::string(row->classKey), button);
        // A second click releases the button, which makes 0, no kind, current.
        button->Bind(wxEVT_TOGGLEBUTTON, [this, kind, button](wxCommandEvent&) {
            setCurrentKind(button->GetValue() ? kind : 0);
        });
        button->Bind(wxEVT_LEFT_DCLICK, [this, kind](wxMouseEvent&) { activate(kind); });
        // The press and release stay the button's own: a click toggles it.
        button->Bind(wxEVT_LEFT_DOWN, [this, kind, button](wxMouseEvent& event) {
            event.Skip();
            pressedKind_ = kind;
            pressedAt_ = button->ClientToScreen(event.GetPosition());
        });
        button->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            pressedKind_ = 0;
        });
        button->Bind(wxEVT_MOTION, [this, button](wxMouseEvent& event) {
            event.Skip();
            if (event.LeftIsDown())
                followPress(button->ClientToScreen(event.GetPosition()));
            else
                pressedKind_ = 0;
        });
        buttons_.push_back(button);
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        placeButtons();
        event.Skip();
    });
}

// The drag handler was given a plain pointer to drag_, so a drag still running is cancelled before
// the object goes.
GaugeListPanel::~GaugeListPanel()
{
    if (drag_ && gw::DragEventHandler::instance().isDragging(drag_.get()))
        gw::DragEventHandler::instance().endDrag(true);
}

uint16_t GaugeListPanel::draggedKind() const noexcept
{
    return drag_ && gw::DragEventHandler::instance().isDragging(drag_.get()) ? drag_->kind() : 0;
}

void GaugeListPanel::followPress(const wxPoint& screenPoint)
{
    if (pressedKind_ == 0 || gw::DragEventHandler::instance().isActive())
        return;
    // GetMetric answers -1 for a metric the platform lacks; the absolute value and the fixed
    // minimum still give a usable distance then.
    const auto distance = [this](wxSystemMetric metric) {
        return std::max(std::abs(wxSystemSettings::GetMetric(metric, this)), gw::DragEventHandler::kMinDragDistance);
    };
    // Reaching the distance on either axis is enough: both must fall short of it for the press to
    // remain a click.
    if (std::abs(screenPoint.x - pressedAt_.x) < distance(wxSYS_DRAG_X) &&
        std::abs(screenPoint.y - pressedAt_.y) < distance(wxSYS_DRAG_Y))
        return;
    // Clearing pressedKind_ lets one press start one drag only; later moves return at the top.
    const uint16_t kind = std::exchange(pressedKind_, uint16_t{0});
    drag_ = std::make_unique<KindDrag>(kind);
    gw::DragEventHandler::instance().startDrag(drag_.get(), wxMOUSE_BTN_LEFT, pressedAt_, drag_.get());
}

void GaugeListPanel::setSetup(std::shared_ptr<SetupModel>)
{
    clearCurrent();
}

wxSize GaugeListPanel::cellSize() const
{
    return FromDIP(wxSize(30, 30));
}

// Rounds the row count up: with cells of 30 pixels, 7 kinds in a width of 100 give 3 columns, (7 +
// 2) / 3 = 3 rows and a height of 90. A width below one cell still counts as one column. The
// column formula must match the one in placeButtons, or the height will not fit the grid.
int GaugeListPanel::heightForWidth(int width) const
{
    const wxSize cell = cellSize();
    const int columns = std::max(1, width / std::max(1, cell.x));
    const int rows = (int(kinds_.size()) + columns - 1) / columns;
    return std::max(1, rows) * cell.y;
}

void GaugeListPanel::placeButtons()
{
    const wxSize cell = cellSize();
    const int columns = std::max(1, GetClientSize().x / std::max(1, cell.x));
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetSize(int(i % size_t(columns)) * cell.x, int(i / size_t(columns)) * cell.y, cell.x, cell.y);
}

// kinds_ and buttons_ are filled in the same order, so an index into one serves the other.
wxBitmapToggleButton* GaugeListPanel::buttonOf(uint16_t kind) const
{
    const auto at = std::find(kinds_.begin(), kinds_.end(), kind);
    return at == kinds_.end() ? nullptr : buttons_[size_t(at - kinds_.begin())];
}

void GaugeListPanel::setCurrentKind(uint16_t kind)
{
    if (kind != 0 && buttonOf(kind) == nullptr)
        kind = 0;
    // SetValue sends no toggle event, so the click handler is not entered again. Kind 0 matches no
    // entry and releases every button.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetValue(kinds_[i] == kind);
    if (kind == current_)
        return;
    current_ = kind;
    currentKindChanged.emit(kind);
}

void GaugeListPanel::activate(uint16_t kind)
{
    if (buttonOf(kind) != nullptr)
        kindActivated.emit(kind);
}
