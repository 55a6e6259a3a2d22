#pragma once
// The main window's work area: the page list at the left, and one page of the
// open setup at a time beside it. The tab hands the document to the pages it
// has made, decides from the document and its display model which pages are
// listed, and makes the heavier pages only when they are first shown.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "configure/ConfigureItem.h"
#include "panels/AppPanel.h"
#include "zarn/base/RCPtr.h"

class SetupItem;
struct DisplayTypeInfo;
class wxPanel;

namespace zarn::gui::wx {
class PageContainer;
}

namespace vantic::panels {
class MainDockPanel;
}

namespace vantic::setuptab {
class SetupTab;
}

namespace vantic::cantab {
class CanTab;
}

namespace vantic::simtab {
class SimulatorTab;
}

namespace vantic::graphics {
class GraphicBitmapPanel;
}

namespace vantic::design {
class ScreensTab;
class ScreensTabPanel;
} // namespace vantic::design

namespace vantic::configure {

class ConfigPageSidebar;

// The rows, in their order; an id is the row's place in the list.
enum ConfigureItemId : int {
    kScreensItem = 1,
    kDesignItem,
    kSimulatorItem,
    kChannelsItem,
    kLogicItem,
    kNotificationsItem,
    kTimersItem,
    kCanItem,
    kLoggerItem,
    kImagesItem,
    kImageSelectorsItem,
    kSetupItem,
    kEventsItem,
    kFileInfoItem,
    kPduItem,
};
inline constexpr int kConfigureItemCount = kPduItem;

// What the display model offers that decides whether five rows are listed.
struct ConfigureCapabilities {
    bool logger = true;
    bool events = true;
    bool timers = true;
    bool imageSelectors = true;
    // Only display type 8 has the power-distribution items.
    bool pdu = false;

    static ConfigureCapabilities of(const DisplayTypeInfo& display);
};

// Whether the row is listed for a document of the kind (-1 without one):
// a locked setup (kind 2) shows its screens and file information alone.
bool isConfigureItemListed(int id, int documentKind, const ConfigureCapabilities& capabilities);

// Makes one page with the tab as its parent.
using ConfigurePageFactory = std::function<wxWindow*(wxWindow* parent)>;
// A factory per row, by id - 1. A row without one has no page in this
// program yet and is never listed.
using ConfigurePages = std::array<ConfigurePageFactory, kConfigureItemCount>;
ConfigurePages defaultConfigurePages();

// The dock layout finds the main window's one configure tab by its class
// name "ConfigureTab"; the name never makes another.
void registerConfigureTabClass();

// The tab's typed handle on one page: the page once made, and its row's id.
template <class T>
struct ConfigurePageRef {
    T* page = nullptr;
    int id = 0;
};

class ConfigureTab : public panels::AppPanel {
public:
    // Docks itself as the document of the dock panel, when one is given.
    ConfigureTab(wxWindow* parent, panels::MainDockPanel* dock, ConfigurePages pages = defaultConfigurePages());
    ~ConfigureTab() override;

    // The one the main window holds; null while there is none.
    static ConfigureTab* instance() noexcept;

    void setSetup(std::shared_ptr<Setup> setup) override;
    // Asks the pages in order, making each, until one shows the item.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;
    // The key of the sidebar's current row; empty when none is current.
    zarn::String currentPageKey() override;
    // Shows the listed page of exactly that key.
    bool showPageByKey(const zarn::String& key) override;
    // With the keyboard in the page strip (a row just clicked), the page shown
    // takes the frame's commands, as the window's work area.
    AppPanel* workingPanel() override;
    // The same asked of the current page, when it is a panel of the program
    // (automation's "CurrentSubTabID"); empty, or false, for any other page.
    zarn::String currentSubTabId();
    bool setCurrentSubTabId(const zarn::String& key);

    bool isItemVisible(int id) const;
    // The row after its page was made; null for an unknown id.
    ConfigureItem* ensureItem(int id);
    void showPage(int id);
    // The first listed row (the screens, where they are offered).
    void showScreens();
    bool showPageContaining(wxWindow* window);
    ConfigureItem* findItemForWindow(wxWindow* window);
    wxWindow* currentPage() const;
    // Marks the Logger row while logging is not supported and tells the page.
    void setLoggerFlag(bool flag);
    bool loggerState() const noexcept { return loggerState_; }
    // The CAN page, made if needed; null where the program has none.
    cantab::CanTab* canTab();
    // The Channels (CAN) page shows the object, made current and focused;
    // true also for no object or one no longer valid, false when the page
    // is missing or declines it.
    bool showInChannelsTab(const zarn::RCPtr<SetupItem>& item);
    bool showInCanTab(const zarn::RCPtr<SetupItem>& item);
    // The Events page, where the open setup offers it, current and focused.
    void showEventsPage();

    const ConfigureCapabilities& capabilities() const noexcept { return capabilities_; }
    ConfigPageSidebar* sidebar() const noexcept { return sidebar_; }
    zarn::gui::wx::PageContainer* pageContainer() const noexcept { return container_; }
    ConfigureItemModel& pageModel() noexcept { return model_; }
    const std::vector<panels::AppPanel*>& createdPanels() const noexcept { return createdPanels_; }
    setuptab::SetupTab* setupTab() const noexcept { return setupTab_.page; }
    design::ScreensTab* screensTab() const noexcept { return screensTab_.page; }
    graphics::GraphicBitmapPanel* imagesPage() const noexcept { return graphicBitmapPanel_.page; }
    // The Simulator page once it was made; null before.
    simtab::SimulatorTab* simulatorTab() const noexcept { return simulatorTab_.page; }

private:
    template <class T>
    void createItem(ConfigurePageRef<T>& ref, zarn::String key, const zarn::String& label,
                    const zarn::gui::wx::Icon& icon);
    template <class T>
    void createItemLazy(ConfigurePageRef<T>& ref, zarn::String key, const zarn::String& label,
                        const zarn::gui::wx::Icon& icon);
    // A row with the next id and no page.
    ConfigureItem newItem(zarn::String key, const zarn::String& label, const zarn::gui::wx::Icon& icon) const;
    const ConfigurePageFactory& factoryFor(int id) const;
    void addPageToContainer(ConfigureItem& item);
    void activateItem(ConfigureItem* item);
    void selectAndFocus(ConfigureItem& item);
    ConfigureItem* itemById(int id);
    const ConfigureItem* itemById(int id) const;
    void announceChange();
    // A tile of the Screens page was activated: its page on the Design page.
    void openScreenPage(uint16_t pageId);

    ConfigurePages pages_;
    ConfigureItemModel model_;
    bool showInPage(int id, const zarn::RCPtr<SetupItem>& item);

    // The page classes land one by one: until then a handle holds the window.
    ConfigurePageRef<design::ScreensTab> screensTab_;
    ConfigurePageRef<design::ScreensTabPanel> screensTabPanel_;
    ConfigurePageRef<simtab::SimulatorTab> simulatorTab_;
    ConfigurePageRef<wxWindow> channelsTab_;
    ConfigurePageRef<wxWindow> logicChannelsTab_;
    ConfigurePageRef<wxWindow> notificationsTab_;
    ConfigurePageRef<wxWindow> timersTab_;
    ConfigurePageRef<wxWindow> canTab_;
    ConfigurePageRef<wxWindow> loggerTab_;
    ConfigurePageRef<graphics::GraphicBitmapPanel> graphicBitmapPanel_;
    ConfigurePageRef<wxWindow> graphicSelectorPanel_;
    ConfigurePageRef<setuptab::SetupTab> setupTab_;
    ConfigurePageRef<wxWindow> eventsTab_;
    ConfigurePageRef<wxWindow> fileInfoTab_;
    ConfigurePageRef<wxWindow> pduTab_;
    int nextId_ = 1;
    ConfigPageSidebar* sidebar_ = nullptr;
    zarn::gui::wx::PageContainer* container_ = nullptr;
    wxPanel* blank_ = nullptr;
    std::vector<panels::AppPanel*> createdPanels_;
    ConfigureCapabilities capabilities_;
    bool loggerState_ = true;
};

} // namespace vantic::configure
