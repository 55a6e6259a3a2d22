/*
 * Shows a document's screens in a pop-up over the design page and reports the chosen page through
 * pageChosen. An application-wide event filter and the focus signal watch for reasons to close:
 * Escape, a press outside, deactivation, or focus going to another window. Enter and the panel's
 * itemChosen go to choose(), which reports the page first and then closes. The filter is
 * registered with a plain pointer to the pop-up, so the destructor has to remove it.
 */
#include <screens/library/ScreenListPopup.h>

#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceSetup.h>

#include <setup/document/Setup.h>

#include <wx/event.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/io/Archive.h"

namespace gw = zarn::gui::wx;

namespace {

constexpr int kInset = 32;

bool isPress(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN;
}

} // namespace

ScreenListPopup::ScreenListPopup(wxWindow* designPage, std::shared_ptr<Setup> document)
    : document_(std::move(document))
{
    Create(designPage, gw::toWx(zarn::translate(u"Screens").str()), wxS("ScreensFrame"));
    SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));

    libraryPanel_ = new ScreenLibraryPanel(this, ScreenLibraryPanel::kHideDefaultPages);
    source_ = std::make_shared<ScreenLibrarySourceSetup>(gw::CacheContext::instance(), document_);
    libraryPanel_->setSource(source_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(libraryPanel_, wxSizerFlags(1).Expand());
    SetSizer(sizer);

    if (gw::App* app = gw::App::instance()) {
        app->addEventFilter(this, &ScreenListPopup::filterThunk);
        filterInstalled_ = true;
        app->focusChanged().connect(this, &ScreenListPopup::onFocusChange);
    }
    SetSize(placementOver(designPage));
    Layout();
    libraryPanel_->itemChosen.connect(this, [this](const std::shared_ptr<ScreenLibraryItem>&) { choose(); });
    libraryPanel_->grid().SetFocus();

    settings_.addXml(u"ScreenListPopup/options", [this](zarn::Archive& archive) {
        if (zarn::ArchiveElementScope scope(archive, L"opt"); scope)
            libraryPanel_->serializeState(archive);
    });
    settings_.loadFromApp();
}

ScreenListPopup::~ScreenListPopup()
{
    if (gw::App* app = gw::App::instance()) {
        app->focusChanged().disconnectReceiver(this);
        if (filterInstalled_)
            app->removeEventFilter(this, &ScreenListPopup::filterThunk);
    }
    // The options callback from the constructor uses libraryPanel_, so saving happens while the
    // panel still exists and has its source.
    settings_.saveToApp();
    // The panel goes with the window's children; it lets go of the source then.
    libraryPanel_->setSource(nullptr);
    source_.reset();
    document_.reset();
}

// The inset comes off each side: at a scale of 1, a 1000 by 700 page gives a pop-up of 936 by 636.
wxRect ScreenListPopup::placementOver(const wxWindow* designPage)
{
    const int inset = gw::scaleByDpi(designPage, kInset);
    wxRect rect(designPage->GetScreenPosition(), designPage->GetSize());
    rect.Deflate(inset, inset);
    return rect;
}

// A page without a row, such as page 0, leaves the selection as it is.
void ScreenListPopup::selectPage(uint16_t pageNumber)
{
    const int row = source_->rowFromPageId(pageNumber);
    if (row >= 0)
        libraryPanel_->selectItem(source_->getItem(row));
}

void ScreenListPopup::choose()
{
    if (closing_)
        return;
    // A pageChosen handler may move the focus; with the signal cut, onFocusChange() does not close
    // the pop-up in the middle of the emit.
    if (gw::App* app = gw::App::instance())
        app->focusChanged().disconnectReceiver(this);
    // A handler may also destroy the pop-up, so the guard is checked before any member is touched
    // again.
    const zarn::GuardedPtr<ScreenListPopup> alive(this);
    const int page = libraryPanel_->firstSelectedPageNumber();
    // With no page number of 1 or more selected nothing is reported, but the pop-up still closes.
    if (page >= 1)
        pageChosen.emit(page);
    if (alive)
        closePopup();
}

void ScreenListPopup::forwardPageChosen(int pageNumber)
{
    if (pageNumber > 0)
        pageChosen.emit(pageNumber);
}

bool ScreenListPopup::Show(bool show)
{
    const bool changed = ShadowFrame::Show(show);
    if (show) {
        Refresh(true);
        Update();
    }
    return changed;
}

void ScreenListPopup::closePopup()
{
    if (closing_)
        return;
    // Set before Close(), since closing can itself bring focus and activation events that would
    // lead back here.
    closing_ = true;
    Close(false);
}

int ScreenListPopup::filterThunk(void* object, wxEvent& event)
{
    return static_cast<ScreenListPopup*>(object)->filterEvent(event);
}

// Every event of the program passes here while the pop-up lives; none is
// consumed.
int ScreenListPopup::filterEvent(wxEvent& event)
{
    // -1 is wxEventFilter's Event_Skip, which lets the event go on to its usual handlers.
    if (closing_)
        return -1;
    const wxEventType type = event.GetEventType();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (type == wxEVT_KEY_DOWN) {
        const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
        if (key == WXK_ESCAPE)
            closePopup();
        else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
            choose();
    } else if (isPress(type)) {
        // Mouse positions are relative to the window that was hit, while the pop-up's rectangle is
        // in screen coordinates. A press at (10, 10) in a window whose client area starts at (500,
        // 300) is tested as (510, 310).
        wxPoint point = static_cast<wxMouseEvent&>(event).GetPosition();
        if (window != nullptr)
            point = window->ClientToScreen(point);
        if (!GetScreenRect().Contains(point))
            closePopup();
    } else if (type == wxEVT_ACTIVATE || type == wxEVT_ACTIVATE_APP) {
        // The owner goes inactive as the pop-up comes up: only the pop-up's
        // own deactivation, or the program's, counts.
        const bool own = type == wxEVT_ACTIVATE_APP || window == this;
        if (own && !static_cast<wxActivateEvent&>(event).GetActive())
            closePopup();
    } else if (type == wxEVT_SET_FOCUS) {
        if (window != nullptr && !IsDescendant(window))
            closePopup();
    }
    return -1;
}

void ScreenListPopup::onFocusChange(wxWindow*, wxWindow* current)
{
    // IsDescendant() also accepts the pop-up itself. A null window means that no window of the
    // program gained the focus, which does not count as leaving.
    if (current == nullptr || IsDescendant(current))
        return;
    closePopup();
}
