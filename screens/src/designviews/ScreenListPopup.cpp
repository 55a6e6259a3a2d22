/*
 * Shows the setup's screen pages as a check menu and turns a pick into the pageChosen signal. show
 * calls buildMenu, which takes the id and title pairs from entries, and a picked item runs choose
 * with the page id its handler holds. The pages are read afresh for each menu, so no page list is
 * kept between calls.
 */
#include "screens/designviews/ScreenListPopup.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/core/StringWx.h"

ScreenListPopup::ScreenListPopup(wxWindow* owner, std::shared_ptr<SetupModel> setup)
    : owner_(owner), setup_(std::move(setup))
{
}

ScreenListPopup::~ScreenListPopup() = default;

void ScreenListPopup::setSetup(std::shared_ptr<SetupModel> setup)
{
    setup_ = std::move(setup);
}

std::vector<std::pair<uint16_t, zarn::String>> ScreenListPopup::entries() const
{
    std::vector<std::pair<uint16_t, zarn::String>> out;
    // No setup, or a screen of another type, gives an empty list.
    Screen* screen = setup_ ? dynamic_cast<Screen*>(&setup_->screen()) : nullptr;
    if (screen == nullptr)
        return out;
    for (uint16_t id : screen->pageIds())
        out.emplace_back(id, screenTitleOfId(*setup_, id));
    return out;
}

std::unique_ptr<wxMenu> ScreenListPopup::buildMenu(uint16_t current)
{
    auto menu = std::make_unique<wxMenu>();
    for (const auto& [id, title] : entries()) {
        wxMenuItem* item = menu->AppendCheckItem(wxID_ANY, zarn::gui::wx::toWx(title));
        item->Check(id == current);
        const uint16_t page = id;
        menu->Bind(wxEVT_MENU, [this, page](wxCommandEvent&) { choose(page); }, item->GetId());
    }
    return menu;
}

void ScreenListPopup::show(uint16_t current)
{
    // The list runs its own loop: a request while it is up keeps the one list.
    if (owner_ == nullptr || showing_)
        return;
    std::unique_ptr<wxMenu> menu = buildMenu(current);
    // A pick is handled while PopupMenu runs, and a listener may destroy this popup there, so
    // showing_ is written afterwards only if the object still exists.
    const zarn::GuardedPtr<ScreenListPopup> alive(this);
    showing_ = true;
    owner_->PopupMenu(menu.get());
    if (alive)
        showing_ = false;
}

void ScreenListPopup::choose(uint16_t pageId)
{
    pageChosen.emit(pageId);
}
