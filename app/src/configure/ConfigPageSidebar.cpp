/*
 * Lists the configure items in a narrow strip that can slide open over the pages to show the
 * labels. The list and its two buttons sit in an overlay, a sibling window laid over the strip,
 * while the strip itself reserves the space in the layout. Mouse motion starts an animation that
 * widens the overlay after a hover delay; once open, an application-wide event filter watches for
 * reasons to close it. The list shows a filtered proxy, so rows are converted between proxy and
 * model. The expanded and locked states are kept in the user settings, and either one prevents the
 * slide.
 */
#include "configure/ConfigPageSidebar.h"

#include <algorithm>
#include <utility>

#include <wx/dcscreen.h>
#include <wx/app.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "configure/ConfigureItemRenderer.h"
#include "configure/TopWindowFreeze.h"
#include "configure/ConfigureTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/settings/ISettings.h"

namespace vantic::configure {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

const String kSidebarExpandedKey = u"ConfigPageSidebar/expanded";
const String kSidebarLockedKey = u"ConfigPageSidebar/locked";

// One source shared by every sidebar; while it is empty, the system's mouse position is used.
ConfigPageSidebar::MousePosition& sidebarMouseSource()
{
    static ConfigPageSidebar::MousePosition source;
    return source;
}

wxPoint sidebarMousePosition()
{
    const ConfigPageSidebar::MousePosition& source = sidebarMouseSource();
    return source ? source() : wxGetMousePosition();
}

// False both without settings and for a key never stored, so a first run starts collapsed and
// unlocked.
bool sidebarSetting(const String& key)
{
    const zarn::ISettings* settings = zarn::appUserSettings();
    return settings != nullptr && settings->value(key, zarn::Variant(false)).toBool();
}

void storeSidebarSetting(const String& key, bool value)
{
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValue(key, zarn::Variant(value));
}

gw::Icon sidebarIcon(const char16_t* name)
{
    return zarn::findThemedResource(String(name));
}

void sidebarHelp(const std::string& name, wxWindow* window)
{
    zarn::AssignHelpId(gw::helpId(name), window);
}


} // namespace

// Sees the application's events before their handlers for as long as it is installed. It returns
// Event_Skip, so normal processing goes on: a click that closes the overlay still reaches the
// window it was meant for.
class ConfigPageSidebar::OverlayFilter : public wxEventFilter {
public:
    explicit OverlayFilter(ConfigPageSidebar& sidebar) : sidebar_(sidebar) {}
    int FilterEvent(wxEvent& event) override
    {
        sidebar_.filterEvent(event);
        return Event_Skip;
    }

private:
    ConfigPageSidebar& sidebar_;
};

void ConfigPageSidebar::setMousePositionSource(MousePosition source)
{
    sidebarMouseSource() = std::move(source);
}

ConfigPageSidebar::ConfigPageSidebar(ConfigureTab* owner, ConfigureItemModel* model)
    : Panel(owner, wxS("ConfigPageSidebar")), owner_(owner), model_(model),
      animation_(kSlideMs, [this](double progress) { animationStep(progress); }),
      filter_(std::make_unique<OverlayFilter>(*this))
{
    // Visibility is asked of the tab for each row tested, so the answer follows the tab's present
    // state and is not stored here.
    proxy_.setFilter([this](const zarn::Model*, int row) {
        if (row < 0 || row >= model_->rowCount())
            return false;
        return !owner_->isItemVisible(model_->item(row).id);
    });
    proxy_.setSource(model_);

    expanded_ = sidebarSetting(kSidebarExpandedKey);
    locked_ = sidebarSetting(kSidebarLockedKey);

    // A sibling of the strip, so that it can reach over the pages.
    overlay_ = new gw::Panel(owner, wxS("ConfigPageSidebarOverlay"));
    overlay_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    list_ = new gw::ModelGridAuto(overlay_, wxBORDER_NONE);
    list_->SetFont(list_->GetFont().Bold());
    auto* renderer = new ConfigureItemRenderer(model_);
    renderer_ = zarn::RCPtr<gw::GridCellRenderer>(renderer);
    list_->setCellRenderer(renderer_);
    // The renderer's measure, not the font, sets the row height. The same value then sizes the
    // square buttons and the collapsed strip, so the icons and buttons line up.
    list_->setRowHeightFromFont(false);
    rowHeight_ = renderer->bestHeight(list_, 0, 0);
    list_->setRowHeight(static_cast<float>(rowHeight_));
    list_->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    list_->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    list_->centreVertically();
    list_->setModel(&proxy_);
    gw::SmartColour background;
    if (!gw::parseColourText(String(u"Preferences/MainTabBackground"), background))
        background = gw::SmartColour(gw::SystemColour::AppWorkspace);
    list_->setBackgroundColour(background);

    expandButton_ = new gw::Button(overlay_, wxID_ANY, String(), sidebarIcon(u"expand-right.png"));
    lockButton_ = new gw::Button(overlay_, wxID_ANY, String(), sidebarIcon(u"lock.png"));
    for (gw::Button* button : {expandButton_, lockButton_}) {
        button->setFocusable(false);
        button->SetMinSize(wxSize(rowHeight_, rowHeight_));
        button->SetMaxSize(wxSize(rowHeight_, rowHeight_));
        button->SetBackgroundColour(background.colour());
    }
    overlay_->SetBackgroundColour(background.colour());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    sizer->Add(expandButton_, 0, wxALIGN_LEFT);
    sizer->Add(lockButton_, 0, wxALIGN_LEFT);
    overlay_->SetSizer(sizer);

    expandButton_->clicked().connect(this, [this] { setExpanded(!expanded_); });
    lockButton_->clicked().connect(this, [this] { setLocked(!locked_); });
    list_->selectionChanged().connect(this, &ConfigPageSidebar::onSelectionChanged);
    // These two handlers are a pair: the first notes the current page while the old rows still
    // exist, the second finds that page among the new rows.
    model_->aboutToReset.connect(this, &ConfigPageSidebar::onModelAboutToReset);
    model_->reset.connect(this, &ConfigPageSidebar::onModelReset);
    const auto slide = [this](wxMouseEvent& event) {
        startSlide();
        event.Skip();
    };
    // Mouse events do not propagate to parent windows in wxWidgets, so a handler on the overlay
    // alone would miss motion over its children.
    for (wxWindow* window : {static_cast<wxWindow*>(list_), static_cast<wxWindow*>(list_->viewport()),
                             static_cast<wxWindow*>(expandButton_), static_cast<wxWindow*>(lockButton_)})
        if (window != nullptr)
            window->Bind(wxEVT_MOTION, slide);
    const auto place = [this](wxEvent& event) {
        placeOverlay();
        event.Skip();
    };
    Bind(wxEVT_SIZE, [this, place](wxSizeEvent& event) {
        place(event);
        // Not from inside the size event: the strip's new width lays out its parents again.
        if (!barCheckPending_) {
            // The flag folds a burst of size events, as while a window is dragged larger, into one
            // deferred check.
            barCheckPending_ = true;
            CallAfter([this] {
                barCheckPending_ = false;
                updateBarAllowance();
            });
        }
    });
    Bind(wxEVT_MOVE, place);

    sidebarHelp("ConfigPageSidebar/lock", lockButton_);
    sidebarHelp("ConfigPageSidebar/expand", expandButton_);
    // Comes last because it uses the stored states, the row height, the list and both buttons.
    applySize();
}

ConfigPageSidebar::~ConfigPageSidebar()
{
    // The animation and the filter both call back into this object, so they are stopped before the
    // list and the proxy lose their models.
    animation_.stop();
    if (filterInstalled_)
        wxEvtHandler::RemoveFilter(filter_.get());
    filterInstalled_ = false;
    list_->setModel(nullptr);
    proxy_.setSource(nullptr);
    // The overlay is the tab's child: it goes with the strip whose handlers it calls.
    overlay_->Destroy();
}

// Collapsed, the strip is as wide as a row is high. Expanded, it takes the widest label plus one
// and a half row heights: with rows of 24 and a widest label of 110, that is 110 + 36 = 146
// pixels. Labels of filtered-out items are measured too, so the width does not depend on which
// rows are shown.
int ConfigPageSidebar::widthFor(bool expanded) const
{
    if (!expanded)
        return rowHeight_;
    wxScreenDC dc;
    dc.SetFont(list_->GetFont());
    int widest = 0;
    for (const ConfigureItem& item : model_->rows())
        widest = std::max(widest, dc.GetTextExtent(gw::toWx(item.label)).x);
    return widest + rowHeight_ * 3 / 2;
}

int ConfigPageSidebar::neededBarAllowance() const
{
    // The list has the strip's height less the two buttons under it.
    const int height = GetSize().y;
    // With a height of 300 and rows of 24, the list has 252 pixels: 10 rows need 240 and fit, 11
    // need 264 and call for a scroll bar.
    const int listHeight = height - 2 * rowHeight_;
    if (height <= 0 || rowHeight_ <= 0 || proxy_.rowCount() * rowHeight_ <= listHeight)
        return 0;
    // What the viewport lacks of the list's width is the bar as it stands on screen; if there is
    // none yet, the system's bar width is used.
    const int shown = list_->GetSize().x - list_->viewport()->GetClientSize().x;
    return shown > 0 ? shown : wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list_);
}

void ConfigPageSidebar::updateBarAllowance()
{
    const int needed = neededBarAllowance();
    // A new allowance changes the strip's width, which brings another size event and another
    // check. Stopping on an equal value ends that cycle.
    if (needed == barAllowance_)
        return;
    barAllowance_ = needed;
    applySize();
    layoutUp();
}

void ConfigPageSidebar::applySize()
{
    // Collapsed, only the icons show: the tips give the labels.
    list_->setCellTooltips(!expanded_);
    const int width = stripWidth();
    // Equal minimum and maximum pin the width, so the parent's sizer can only change the height.
    SetMinSize(wxSize(width + 1, -1));
    SetMaxSize(wxSize(width + 1, -1));
    expandButton_->setIcon(sidebarIcon(expanded_ ? u"collapse-left.png" : u"expand-right.png"));
    lockButton_->SetBackgroundColour(locked_ ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)
                                             : list_->backgroundColour().colour());
    lockButton_->Refresh();
    placeOverlay();
}

void ConfigPageSidebar::placeOverlay()
{
    const wxRect strip = GetRect();
    // Closed, the overlay covers the strip exactly. Open, it keeps the width the slide has reached
    // and follows only the strip's position and height.
    const int width = open_ ? overlay_->GetSize().x : strip.width;
    overlay_->SetSize(strip.x, strip.y, width, strip.height);
}

void ConfigPageSidebar::layoutUp()
{
    {
        // The freeze lasts to the end of the inner block, so the relayout of the strip and its
        // ancestors, up to the top-level window, happens within it.
        TopWindowFreeze freeze;
        for (wxWindow* window = this; window != nullptr; window = window->GetParent()) {
            window->Layout();
            if (window->IsTopLevel())
                break;
        }
    }
    // The size event may come later on some toolkits.
    placeOverlay();
}

void ConfigPageSidebar::setExpanded(bool expanded)
{
    expanded_ = expanded;
    storeSidebarSetting(kSidebarExpandedKey, expanded);
    // Closing must come before applySize: while open_ is set, placeOverlay would keep the slid-out
    // width instead of taking the strip's.
    if (expanded)
        closeOverlay();
    applySize();
    layoutUp();
}

void ConfigPageSidebar::setLocked(bool locked)
{
    locked_ = locked;
    storeSidebarSetting(kSidebarLockedKey, locked);
    // Locking also ends a slide in progress. Unlocking opens nothing by itself; the next mouse
    // motion over the list or buttons does.
    if (locked)
        closeOverlay();
    applySize();
    layoutUp();
}

void ConfigPageSidebar::startSlide()
{
    if (expanded_ || locked_ || open_)
        return;
    const wxRect strip = GetRect();
    // Both ends are computed before the running check, so motion during a slide updates its target
    // if the strip has moved or the labels have changed.
    slideStart_ = wxRect(strip.x, strip.y, strip.width + 1, strip.height);
    slideEnd_ = wxRect(strip.x, strip.y, widthFor(true) + barAllowance_ + 1, strip.height);
    if (animation_.isRunning())
        return;
    animation_.start();
}

void ConfigPageSidebar::animationStep(double progress)
{
    // Checked on every step, so a mouse that leaves during the hover delay cancels the slide
    // before anything has opened.
    if (!mouseOver(overlay_) && !mouseOver(this)) {
        closeOverlay();
        return;
    }
    // The hover delay is part of the animation's run time; this is its share of the whole, and
    // steps below it change nothing.
    constexpr double delay = double(kHoverDelayMs) / double(kSlideMs);
    if (progress < delay)
        return;
    // Progress after the delay is rescaled to run from 0 to 1, then squared so that the slide
    // starts slowly. From width 25 to 165, t = 0.5 gives 25 + 140 * 0.25 = 60, and t = 1 gives the
    // full 165.
    const double t = (progress - delay) / (1.0 - delay);
    const int width = slideStart_.width + static_cast<int>((slideEnd_.width - slideStart_.width) * t * t);
    overlay_->SetSize(slideStart_.x, slideStart_.y, width, slideStart_.height);
    openOverlay();
}

void ConfigPageSidebar::openOverlay()
{
    overlay_->Raise();
    // Every step of the slide comes through here, but the filter may be added only once: wxWidgets
    // chains filters through the filter object itself, and a second entry would corrupt that
    // chain.
    if (open_)
        return;
    wxEvtHandler::AddFilter(filter_.get());
    filterInstalled_ = true;
    open_ = true;
}

void ConfigPageSidebar::closeOverlay()
{
    if (animation_.isRunning())
        animation_.stop();
    // Also called when nothing is open, for example during the hover delay; the flag then prevents
    // the removal of a filter that was never added.
    if (filterInstalled_)
        wxEvtHandler::RemoveFilter(filter_.get());
    filterInstalled_ = false;
    // Cleared before placeOverlay, which otherwise would leave the overlay at its open width.
    open_ = false;
    placeOverlay();
}

bool ConfigPageSidebar::mouseOver(const wxWindow* window) const
{
    // Compares rectangles only: another window lying over the sidebar still counts as the sidebar.
    return window->GetScreenRect().Contains(sidebarMousePosition());
}

void ConfigPageSidebar::filterEvent(wxEvent& event)
{
    if (!open_)
        return;
    overlay_->Raise();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN) {
        auto* pressed = dynamic_cast<wxWindow*>(event.GetEventObject());
        bool onStrip = false;
        // Looks for the strip among the pressed window's ancestors. The overlay is the strip's
        // sibling, so presses on the list or the buttons do not match here and are settled by the
        // overlay's rectangle below.
        for (wxWindow* window = pressed; window != nullptr && !onStrip; window = window->GetParent())
            onStrip = window == this;
        if (!onStrip) {
            // The position is relative to the pressed window and must be in screen coordinates for
            // the comparison; without a window it is taken as it is.
            const wxPoint at = static_cast<wxMouseEvent&>(event).GetPosition();
            const wxPoint screen = pressed != nullptr ? pressed->ClientToScreen(at) : at;
            if (!overlay_->GetScreenRect().Contains(screen)) {
                closeOverlay();
                return;
            }
        }
    } else if (type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive()) {
        // A top-level window losing activation closes the overlay wherever the mouse is.
        closeOverlay();
        return;
    }
    const wxPoint mouse = sidebarMousePosition();
    // Runs for any kind of event, but acts only once the mouse has really moved, so paints or
    // timers under a still mouse do not close the overlay.
    if (mouse != lastMouse_) {
        lastMouse_ = mouse;
        if (!overlay_->GetScreenRect().Contains(mouse))
            closeOverlay();
    }
}

// The result points into the model's rows, so it is for immediate use and must not be kept across
// a model reset.
ConfigureItem* ConfigPageSidebar::itemAtProxyRow(int row)
{
    if (row < 0 || row >= proxy_.rowCount())
        return nullptr;
    const zarn::ModelIndex source = proxy_.mapToSource(proxy_.index(row, 0, zarn::ModelIndex::invalid()));
    if (!model_->isValidIndex(source))
        return nullptr;
    return &model_->item(source.row());
}

int ConfigPageSidebar::proxyRowOf(const ConfigureItem* item) const
{
    const auto& rows = model_->rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        // Items are matched by address: the argument must be an element of the model's rows, not a
        // copy. Null matches nothing, and an item the proxy leaves out has no valid index; both
        // give -1.
        if (&rows[row] != item)
            continue;
        const zarn::ModelIndex shown = proxy_.mapFromSource(model_->index(int(row), 0, zarn::ModelIndex::invalid()));
        return shown.isValid() ? shown.row() : -1;
    }
    return -1;
}

void ConfigPageSidebar::onSelectionChanged(const zarn::ModelSelection& selection)
{
    // During a model reset the selection is only being restored, so it must not activate a page.
    if (refiltering_ || selection.isEmpty())
        return;
    ConfigureItem* item = itemAtProxyRow(selection.first().row());
    if (item == nullptr)
        return;
    itemActivated.emit(item);
    // A listener may have brought a page to the front, so the overlay is raised again. It then
    // stays open only if the mouse is over the strip; a click on a label beyond the strip's edge
    // closes it.
    overlay_->Raise();
    if (!mouseOver(this))
        closeOverlay();
}

void ConfigPageSidebar::onModelAboutToReset()
{
    refiltering_ = true;
    const ConfigureItem* current = currentItem();
    // The page window is remembered, not the row or the item, because rows can shift and items can
    // be replaced in a reset.
    pageBeforeReset_ = current != nullptr ? current->page : nullptr;
}

void ConfigPageSidebar::onModelReset()
{
    // The list keeps its row numbers; they are made to name the same page again.
    const int row = pageBeforeReset_ != nullptr ? proxyRowOf(itemForWindow(pageBeforeReset_)) : -1;
    if (row >= 0)
        list_->select(zarn::ModelSelection(proxy_.index(row, 0, zarn::ModelIndex::invalid())));
    else
        list_->clearSelection();
    pageBeforeReset_ = nullptr;
    // Cleared only after the selection is settled, so restoring it emits no itemActivated.
    refiltering_ = false;
    list_->Refresh();
}

void ConfigPageSidebar::selectPage(wxWindow* page)
{
    const int row = proxyRowOf(itemForWindow(page));
    // A page without a shown row leaves the present selection alone.
    if (row < 0)
        return;
    const zarn::ModelSelection wanted(proxy_.index(row, 0, zarn::ModelIndex::invalid()));
    const zarn::ModelSelection& selection = list_->selection();
    // Already selected: the list says nothing, but the row is chosen again.
    if (!selection.isEmpty() && selection.first().row() == row) {
        onSelectionChanged(selection);
        return;
    }
    list_->select(wanted);
}

ConfigureItem* ConfigPageSidebar::itemForWindow(const wxWindow* page)
{
    // Without this check, null would match the first item that has no page.
    if (page == nullptr)
        return nullptr;
    for (ConfigureItem& item : model_->rows())
        if (item.page == page)
            return &item;
    return nullptr;
}

ConfigureItem* ConfigPageSidebar::itemById(int id)
{
    for (ConfigureItem& item : model_->rows())
        if (item.id == id)
            return &item;
    return nullptr;
}

ConfigureItem* ConfigPageSidebar::currentItem()
{
    const zarn::ModelSelection& selection = list_->selection();
    return selection.isEmpty() ? nullptr : itemAtProxyRow(selection.first().row());
}

} // namespace vantic::configure
