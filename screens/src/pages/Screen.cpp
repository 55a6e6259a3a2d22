/*
 * Keeps a map from page id to ScreenPage in step with the items of the setup's TID_SCREEN_PAGES
 * group. The constructor finds the group and listens to it, loadPages() fills the map, and later
 * insert and remove events go through followPageItems(). createPage() adds an item to the setup
 * and makes sure a page stands over it. These paths end in updatePageIds(), which announces a
 * changed id list. Without a root item the group stays null and no pages are loaded.
 */
#include <screens/pages/Screen.h>

#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/predefined/PredefinedChannelBuilder.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#include <algorithm>
#include <optional>
#include <string>

Screen::Screen(SetupModel& setup) : setup_(setup)
{
    // A document without its setup item (a bare or foreign file) has no pages.
    if (const zarn::RCPtr<SetupItem> root = setup_.rootItem()) {
        pageItems_ = root->group(TID_SCREEN_PAGES, 1);
        pageItems_->addListener(this);
    }
}

Screen::~Screen()
{
    // Pages leave the item and the setup before the group forgets us.
    pages_.clear();
    if (pageItems_)
        pageItems_->removeListener(this);
}

// Loads the page before it enters the map, so a load that throws leaves the map as it was. A page
// already held under this id is replaced and destroyed.
void Screen::storePage(uint16_t id, const zarn::RCPtr<SetupItem>& item)
{
    auto page = std::make_unique<ScreenPage>(*this, id, item);
    page->load();
    pages_[id] = std::move(page);
}

void Screen::loadPages()
{
    if (!pageItems_)
        return;
    // One batch, as when the document opens: each gauge's load is a batch of
    // its own, and every batch is heard by every page's listeners.
    setup_.beginInsert();
    try {
        // If two items carry the same id, the later one's page replaces the earlier one's. An item
        // without a readable id is logged and skipped.
        for (int i = 0, count = pageItems_->size(); i < count; ++i) {
            const zarn::RCPtr<SetupItem> item = pageItems_->item(i);
            if (!item)
                continue;
            if (const std::optional<uint16_t> id = screenItemId(*item))
                storePage(*id, item);
            else
                zarn::logging::error("Screen at index ", item->index(), " does not have a VID_IDNUM");
        }
        updatePageIds();
    } catch (...) {
        // The batch has to be closed on failure too, or beginInsert() would be left without its
        // endInsert().
        setup_.endInsert();
        throw;
    }
    setup_.endInsert();
}

ScreenPage* Screen::page(uint16_t id) const
{
    const auto found = pages_.find(id);
    if (found == pages_.end())
        return nullptr;
    if (!found->second)
        throw zarn::InternalException(zarn::String(u"Screen::page: null page found in map"));
    return found->second.get();
}

// Builds a page item in a scratch session, copies it into the document group and returns the copy.
// It throws if the id is taken, if there is no page group or if the item cannot be built.
zarn::RCPtr<SetupItem> Screen::createPage(uint16_t id)
{
    if (page(id))
        throw zarn::InternalException(
            zarn::format(u"Screen::createPage(%0): screen already exists").arg(int(id)).str());
    if (!pageItems_)
        throw zarn::InternalException(zarn::String(u"Screen::createPage: Could not build screen item."));
    SetupUndoScope scope = SetupUndoScope::openOrJoin(setup_, zarn::translate(u"Create Screen %0").arg(int(id)));
    zarn::RCPtr<SetupItem> made;
    {
        // The page is built apart and copied in, so the setup sees one insertion.
        Opalite5::LegacySession scratch;
        OP5_ITEM root = Opalite5::appendItem(scratch.root(), setup_.rootItem()->tid());
        OP5_ITEM built = root ? Opalite5::appendItem(root, TID_SCREEN_PAGES) : nullptr;
        if (built) {
            OP5_setValue(built, VID_IDNUM, &id, sizeof id);
            PredefinedChannelBuilder(scratch.handle(), setup_.rootItem()->tid(), setup_.displayTypeInfo())
                .initialiseScreenPage(built, id);
        }
        if (!built || OP5_isItemDetached(built))
            throw zarn::InternalException(zarn::String(u"Screen::createPage: Could not build screen item."));
        // The copy is taken while the scratch session is alive, because the built item belongs to
        // that session and the session ends with this block.
        made = pageItems_->appendCopyOf(built);
    }
    if (!made || !made->isValid())
        throw zarn::InternalException(zarn::String(u"Screen::createPage: Could not build screen item."));
    // The insertion can reach onSetupNodeEvent() first and have the page stored there. Storing
    // again would destroy that page and load a second one, so this happens only when no page
    // stands over the new item.
    const ScreenPage* existing = page(id);
    if (!existing || existing->item().get() != made.get())
        storePage(id, made);
    updatePageIds();
    scope.close();
    return made;
}

// Rebuilds the sorted list of ids, leaving out kAllScreens, and emits pagesChanged only when it
// differs. With ids 1 and 3 listed, adding page 2 gives 1, 2, 3 and one signal; a second call
// finds the lists equal and stays quiet.
void Screen::updatePageIds()
{
    scratchIds_.clear();
    scratchIds_.reserve(pages_.size());
    for (const auto& [id, page] : pages_)
        if (id != screenids::kAllScreens)
            scratchIds_.push_back(id);
    std::sort(scratchIds_.begin(), scratchIds_.end());
    if (scratchIds_ == pageIds_)
        return;
    // The new list is in place before the signal, so handlers read the current ids. The swap also
    // keeps the old buffer for the next call.
    pageIds_.swap(scratchIds_);
    pagesChanged.emit();
}

Screen::Size Screen::screenSize() const
{
    const DisplayTypeInfo& type = setup_.displayTypeInfo();
    return Size{type.width, type.height};
}

bool Screen::requiresBackgroundColour() const
{
    return setup_.displayTypeInfo().requiresBackgroundColour;
}

// The name is kept on the kAllScreens page; without that page the call does nothing.
void Screen::setLocalFileName(const zarn::String& name)
{
    if (ScreenPage* zero = page(screenids::kAllScreens))
        zero->setLocalFileName(name);
}

zarn::RCPtr<SetupItem> Screen::pageItem(uint16_t id) const
{
    const ScreenPage* found = page(id);
    return found ? found->item() : nullptr;
}

zarn::String Screen::pageName(uint16_t id) const
{
    const ScreenPage* found = page(id);
    return found ? screenTitle(*found->item(), id) : zarn::String();
}

void Screen::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Undo and redo of a created page take its item away and bring it back:
    // the pages follow, so no page stands over an item that left the setup.
    if ((event.flags() & (SetupNodeEvent::Inserted | SetupNodeEvent::Removed)) == 0)
        return;
    // A group event counts only if it concerns this very group; an item event is judged by its
    // type id.
    const bool ours = (event.flags() & SetupNodeEvent::Group) != 0
                          ? event.node().get() == pageItems_.get()
                          : event.tid() == TID_SCREEN_PAGES;
    if (ours && pageItems_)
        followPageItems();
}

// Drops pages whose item is invalid or has left the group, then adds pages for items whose id has
// none. Dropping comes first because it frees the id: when an item is replaced by another with the
// same id, the second pass can then build its page.
void Screen::followPageItems()
{
    bool changed = false;
    for (auto it = pages_.begin(); it != pages_.end();) {
        const zarn::RCPtr<SetupItem>& item = it->second->item();
        if (item->isValid() && item->parentGroup().get() == pageItems_.get()) {
            ++it;
            continue;
        }
        it = pages_.erase(it);
        changed = true;
    }
    for (int i = 0, count = pageItems_->size(); i < count; ++i) {
        const zarn::RCPtr<SetupItem> item = pageItems_->item(i);
        const std::optional<uint16_t> id = item ? screenItemId(*item) : std::nullopt;
        // An id already in the map is passed over, so among duplicate ids the page already held
        // stays, in contrast to loadPages().
        if (!id || pages_.contains(*id))
            continue;
        storePage(*id, item);
        changed = true;
    }
    if (changed)
        updatePageIds();
}
