/*
 * Shows the pages of the open setup in a library panel and turns what the user does with a tile
 * into signals or edits of a page. setSetup ties the tab to a document: it registers as update
 * listener, notes the change count and gives the panel a new source. When a batch of changes ends,
 * updateEnded compares counts, updateFinished marks a reload as due, and reloadIfPending runs it
 * at once on a shown tab or at the next Show(true). The screen commands and their can checks all
 * go through editablePage.
 */
#include "design/ScreensTab.h"

#include <wx/sizer.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceNull.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/ActionTable.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

// The kind of a locked setup, whose pages are shown but not edited.
constexpr int kLockedSetupKind = 2;

} // namespace

ScreensTab::ScreensTab(wxWindow* parent) : AppPanel(parent, 0, wxS("ScreensTab"))
{
    libraryPanel_ = new ScreenLibraryPanel(this, ScreenLibraryPanel::kHideDefaultPages);
    libraryPanel_->itemActivated.connect(this, &ScreensTab::onItemActivated);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(libraryPanel_, 1, wxEXPAND);
    SetSizer(sizer);
}

ScreensTab::~ScreensTab()
{
    // The document is shared and can outlive this tab, so a listener left registered would be
    // called on a destroyed object.
    if (setup())
        setup()->removeUpdateListener(this);
    libraryPanel_->itemActivated.disconnectReceiver(this);
}

void ScreensTab::SetFocus()
{
    libraryPanel_->grid().SetFocus();
}

bool ScreensTab::isLockedSetup() const
{
    return setup() && setup()->setupKind() == kLockedSetupKind;
}

ScreenPage* ScreensTab::currentPage() const
{
    if (!setup())
        return nullptr;
    const int number = libraryPanel_->firstSelectedPageNumber();
    auto* screen = dynamic_cast<Screen*>(&setup()->screen());
    // The sign is tested before the cast below: a number of -1 would otherwise become page 65535.
    if (number < 0 || screen == nullptr)
        return nullptr;
    return screen->page(static_cast<uint16_t>(number));
}

void ScreensTab::setSetup(std::shared_ptr<Setup> setup)
{
    // Until the base call below, setup() still returns the old document; afterwards it could no
    // longer be reached here to unregister.
    if (this->setup())
        this->setup()->removeUpdateListener(this);
    AppPanel::setSetup(std::move(setup));
    if (const std::shared_ptr<Setup>& document = this->setup()) {
        document->addUpdateListener(this);
        // Changes made before the tab got the document don't count: with 7 noted here, a batch
        // that ends at 7 reloads nothing and one that ends at 8 does.
        seenChanges_ = document->changeCount();
        libraryPanel_->setSource(std::make_shared<ScreenLibrarySourceSetup>(gw::CacheContext::instance(), document));
    } else {
        libraryPanel_->setSource(std::make_shared<ScreenLibrarySourceNull>());
    }
}

void ScreensTab::onItemActivated(const std::shared_ptr<ScreenLibraryItem>& item)
{
    if (!item || isLockedSetup())
        return;
    pageOpenRequested.emit(item->pageNumber());
}

// --- the screen commands, on the page of the selected tile ---

void ScreensTab::screenClear()
{
    // The page is looked up again when the command runs, so without a selected tile or on a locked
    // setup nothing happens, even if the can check was not asked first.
    if (ScreenPage* page = editablePage())
        page->clear();
}

void ScreensTab::screenDuplicate()
{
    if (ScreenPage* page = editablePage())
        runScreenDuplicate(this, *page, gw::CacheContext::instance());
}

void ScreensTab::screenImport()
{
    if (ScreenPage* page = editablePage())
        runScreenImport(this, *page, gw::CacheContext::instance());
}

void ScreensTab::screenExport()
{
    if (ScreenPage* page = editablePage())
        runScreenExport(this, *page);
}

void ScreensTab::screenEnable()
{
    if (ScreenPage* page = editablePage())
        page->toggleEnabled();
}

bool ScreensTab::canScreenClear() { return editablePage() != nullptr; }
bool ScreensTab::canScreenDuplicate() { return editablePage() != nullptr; }
bool ScreensTab::canScreenImport() { return editablePage() != nullptr; }
bool ScreensTab::canScreenExport() { return editablePage() != nullptr; }

bool ScreensTab::canScreenEnable()
{
    const ScreenPage* page = editablePage();
    return page != nullptr && page->supportsEnable();
}

ScreenPage* ScreensTab::editablePage() const
{
    // A locked setup's pages are shown, never changed or taken out.
    return isLockedSetup() ? nullptr : currentPage();
}

void ScreensTab::fillContextMenu(gw::MenuPopup& menu, int, wxContextMenuEvent&)
{
    if (isLockedSetup())
        return;
    static constexpr const char* kPageCommands[] = {"actions/screenClear", "actions/screenDuplicate",
                                                    "actions/screenImport", "actions/screenExport"};
    frame::appendActionEntries(menu, kPageCommands);
    frame::ActionTable* table = frame::ActionTable::instance();
    if (table == nullptr)
        return;
    // currentPage is enough here, since a locked setup has already returned above.
    ScreenPage* page = currentPage();
    gw::Action* enable = table->find("actions/screenEnable");
    if (page == nullptr || !page->supportsEnable() || enable == nullptr)
        return;
    gw::MenuItem* item = enable->appendToMenu(&menu);
    const zarn::String title = page->item() ? screenTitle(*page->item(), page->pageId()) : zarn::String();
    wxString label = gw::toWx(zarn::translate(page->isEnabled() ? u"Disable %0" : u"Enable %0").arg(title).str());
    // The action's shortcut stays beside the new text.
    const wxString shortcut = item->GetItemLabel().AfterFirst('\t');
    // The shortcut follows a tab in the item's label: "Enable\tF8" gives "F8". Without a tab
    // AfterFirst returns an empty string, and the new label gets no stray tab.
    if (!shortcut.empty())
        label << '\t' << shortcut;
    item->SetItemLabel(label);
}

// --- keeping the tiles current ---

bool ScreensTab::Show(bool show)
{
    if (show)
        reloadIfPending();
    return AppPanel::Show(show);
}

void ScreensTab::updateEnded()
{
    // A batch that changed nothing leaves the document's change count as it was.
    const uint64_t changes = setup() ? setup()->changeCount() : seenChanges_;
    const bool changed = changes != seenChanges_;
    // Noted even while the tab is hidden, so the next batch is measured from here; the reload
    // still owed is kept in reloadPending_.
    seenChanges_ = changes;
    updateFinished(changed);
}

void ScreensTab::updateFinished(bool changed)
{
    if (!changed)
        return;
    reloadPending_ = true;
    if (IsShown())
        reloadIfPending();
}

void ScreensTab::reloadIfPending()
{
    if (!reloadPending_)
        return;
    // Cleared before the reload, so that a change reported while it runs sets the flag anew
    // instead of having it wiped afterwards.
    reloadPending_ = false;
    libraryPanel_->reload();
}

// --- tab texts ---

zarn::String ScreensTab::label(wxWindow* page, const zarn::String& text)
{
    if (auto* design = dynamic_cast<ScreensTabPanel*>(page))
        return design->screenPanel()->pageTitle();
    return text;
}

zarn::String ScreensTab::tooltip(wxWindow* page, const zarn::String&)
{
    return page != nullptr ? gw::fromWx(page->GetToolTipText()) : zarn::String();
}

} // namespace vantic::design
