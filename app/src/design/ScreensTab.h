#pragma once
// The Screens page: the pages of the open setup as tiles of a screen library
// panel over the setup itself. Activating a tile asks for that page on the
// Design page; the screen commands of the main window and the page's context
// menu act on the page of the selected tile. A hidden page keeps its tiles
// as they were and reloads them once when it is shown again.

#include <cstdint>
#include <memory>

#include "panels/AppPanel.h"
#include "setup/document/Setup.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/tabs/TabBar.h"

class ScreenLibraryItem;
class ScreenLibraryPanel;
class ScreenPage;

namespace vantic::design {

class ScreensTab : public panels::AppPanel,
                   public zarn::gui::wx::TabBarTransformer,
                   public SetupUpdateListener {
public:
    explicit ScreensTab(wxWindow* parent);
    ~ScreensTab() override;

    // The page of the first selected tile; null without a setup, a selected
    // tile or such a page.
    ScreenPage* currentPage() const;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void screenClear() override;
    void screenDuplicate() override;
    void screenImport() override;
    void screenExport() override;
    void screenEnable() override;
    bool canScreenClear() override;
    bool canScreenDuplicate() override;
    bool canScreenImport() override;
    bool canScreenExport() override;
    bool canScreenEnable() override;
    // A locked setup offers nothing; otherwise the four page commands, and
    // "Enable %0" or "Disable %0" for a page that can be switched.
    void fillContextMenu(zarn::gui::wx::MenuPopup& menu, int flags, wxContextMenuEvent& event) override;
    // Showing the page first brings its tiles up to date.
    bool Show(bool show = true) override;
    // The tiles are the page's work area: the keyboard goes there, not to the sort selector.
    void SetFocus() override;

    // A batch of document changes ended; changed tells whether it changed anything.
    void updateFinished(bool changed);
    bool isReloadPending() const noexcept { return reloadPending_; }

    // A design page's tab reads its shown page's title; tool tips are the window's own.
    zarn::String label(wxWindow* page, const zarn::String& text) override;
    zarn::String tooltip(wxWindow* page, const zarn::String& text) override;

    ScreenLibraryPanel* libraryPanel() const noexcept { return libraryPanel_; }

    // The page number of an activated tile.
    zarn::Signal<uint16_t> pageOpenRequested;

private:
    void updateBegun() override {}
    void updateEnded() override;
    void onItemActivated(const std::shared_ptr<ScreenLibraryItem>& item);
    void reloadIfPending();
    bool isLockedSetup() const;
    // The selected tile's page where it may be changed; null on a locked setup.
    ScreenPage* editablePage() const;

    ScreenLibraryPanel* libraryPanel_ = nullptr;
    bool reloadPending_ = false;
    // The document's change count at the end of the last batch.
    uint64_t seenChanges_ = 0;
};

} // namespace vantic::design
