/*
 * Builds the fixed list of pages, decides which of them the open setup offers, and brings one at a
 * time forward in the page container. Rows are numbered as the constructor adds them, and that id
 * picks the page factory, the listing rule and the row itself. Showing a page runs through the
 * sidebar: ensureItem makes the window if needed, selectAndFocus selects its row, the sidebar
 * emits itemActivated, and activateItem switches the container. A new setup refreshes the
 * capabilities before the list is told to reset, because visibility is computed from them on
 * demand.
 */
#include "configure/ConfigureTab.h"

#include <utility>

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "can/CanTab.h"
#include "channels/ChannelsTab.h"
#include "configure/ConfigPageSidebar.h"
#include "configure/TopWindowFreeze.h"
#include "logger/LoggerTab.h"
#include "logic/LogicChannelsTab.h"
#include "logic/NotificationsTab.h"
#include "opalite5/Identifiers.h"
#include "pdu/PduTab.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/MainDockPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "events/EventsTab.h"
#include "graphics/GraphicBitmapPanel.h"
#include "export/FileInfoTab.h"
#include "graphics/GraphicSelectorPanel.h"
#include "setuptab/SetupTab.h"
#include "simulator/SimulatorTab.h"
#include "timers/TimersTab.h"
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/document/Setup.h"
#include "setup/document/SetupNode.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"

namespace vantic::configure {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

// Set by the constructor and cleared by the destructor of the same tab; not an owner.
ConfigureTab* configureTabInstance = nullptr;

// The display model that carries the power-distribution items.
constexpr uint16_t kPduDisplayType = 8;

gw::Icon configureTabIcon(const char16_t* name)
{
    return zarn::findThemedResource(String(name));
}

} // namespace

ConfigureCapabilities ConfigureCapabilities::of(const DisplayTypeInfo& display)
{
    ConfigureCapabilities capabilities;
    capabilities.logger = display.hasLogging;
    capabilities.events = display.hasConfigurableEvents;
    capabilities.timers = display.supportsTimers();
    capabilities.imageSelectors = display.supportsChannelType(TID_BITMAP_SEL);
    capabilities.pdu = display.type == kPduDisplayType;
    return capabilities;
}

// Kind 2 is settled before the capabilities are looked at, so they have no say there. For other
// kinds File Info is hidden, five rows follow their capability, and the rest are listed if the id
// is in range: 4 is, 0 and 16 are not.
bool isConfigureItemListed(int id, int documentKind, const ConfigureCapabilities& capabilities)
{
    if (documentKind == 2)
        return id == kScreensItem || id == kFileInfoItem;
    switch (id) {
    case kFileInfoItem:
        return false;
    case kLoggerItem:
        return capabilities.logger;
    case kEventsItem:
        return capabilities.events;
    case kTimersItem:
        return capabilities.timers;
    case kImageSelectorsItem:
        return capabilities.imageSelectors;
    case kPduItem:
        return capabilities.pdu;
    default:
        return id >= kScreensItem && id <= kConfigureItemCount;
    }
}

// Slots are filled by id - 1, so the order of these assignments is free: kTimersItem is 7 and
// lands in slot 6.
ConfigurePages defaultConfigurePages()
{
    ConfigurePages pages;
    pages[kScreensItem - 1] = [](wxWindow* parent) -> wxWindow* { return new design::ScreensTab(parent); };
    pages[kDesignItem - 1] = [](wxWindow* parent) -> wxWindow* { return new design::ScreensTabPanel(parent); };
    pages[kSimulatorItem - 1] = [](wxWindow* parent) -> wxWindow* { return new simtab::SimulatorTab(parent); };
    pages[kChannelsItem - 1] = [](wxWindow* parent) -> wxWindow* { return new channeltab::ChannelsTab(parent); };
    pages[kLogicItem - 1] = [](wxWindow* parent) -> wxWindow* { return new logictab::LogicChannelsTab(parent); };
    pages[kNotificationsItem - 1] = [](wxWindow* parent) -> wxWindow* {
        return new logictab::NotificationsTab(parent);
    };
    pages[kCanItem - 1] = [](wxWindow* parent) -> wxWindow* { return new cantab::CanTab(parent); };
    pages[kLoggerItem - 1] = [](wxWindow* parent) -> wxWindow* { return new logger::LoggerTab(parent); };
    pages[kImagesItem - 1] = [](wxWindow* parent) -> wxWindow* { return new graphics::GraphicBitmapPanel(parent); };
    pages[kImageSelectorsItem - 1] = [](wxWindow* parent) -> wxWindow* {
        return new graphics::GraphicSelectorPanel(parent);
    };
    pages[kSetupItem - 1] = [](wxWindow* parent) -> wxWindow* { return new setuptab::SetupTab(parent); };
    pages[kEventsItem - 1] = [](wxWindow* parent) -> wxWindow* { return new events::EventsTab(parent); };
    pages[kTimersItem - 1] = [](wxWindow* parent) -> wxWindow* { return new timers::TimersTab(parent); };
    pages[kFileInfoItem - 1] = [](wxWindow* parent) -> wxWindow* { return new exporting::FileInfoTab(parent); };
    pages[kPduItem - 1] = [](wxWindow* parent) -> wxWindow* { return new pdu::PduTab(parent); };
    return pages;
}

ConfigureTab::ConfigureTab(wxWindow* parent, panels::MainDockPanel* dock, ConfigurePages pages)
    : AppPanel(parent, 0, wxS("Main")), pages_(std::move(pages))
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    configureTabInstance = this;

    container_ = new gw::PageContainer(this);
    // An empty page that belongs to no row; currentPage() reports it as null.
    blank_ = new wxPanel(container_);
    container_->addPage(blank_);

    // These calls must keep the order of ConfigureItemId. Each takes the next id from nextId_, and
    // that id selects the factory and the listing rule: Timers is the seventh call and kTimersItem
    // is 7. A row inserted in one place only would shift all later rows onto the wrong pages. The
    // container must already exist, since createItem adds its page to it at once.
    createItem(screensTab_, u"screens", zarn::translate(u"Screens").str(), configureTabIcon(u"display-all.png"));
    createItemLazy(screensTabPanel_, u"design", zarn::translate(u"Design").str(), configureTabIcon(u"display.png"));
    createItemLazy(simulatorTab_, u"simulator", zarn::translate(u"Simulator").str(),
                   configureTabIcon(u"simulator.png"));
    createItemLazy(channelsTab_, u"channels", zarn::translate(u"Channels").str(), configureTabIcon(u"channels.png"));
    createItemLazy(logicChannelsTab_, u"logic", zarn::translate(u"Logic Channels").str(),
                   configureTabIcon(u"logic.png"));
    createItemLazy(notificationsTab_, u"notifications", zarn::translate(u"Notifications").str(),
                   configureTabIcon(u"warningmsg.png"));
    createItemLazy(timersTab_, u"timers", zarn::translate(u"Timers").str(), configureTabIcon(u"timer.png"));
    createItemLazy(canTab_, u"can", zarn::translate(u"CAN").str(), configureTabIcon(u"can-bus.png"));
    createItem(loggerTab_, u"logger", zarn::translate(u"Logger").str(), configureTabIcon(u"logger.png"));
    createItemLazy(graphicBitmapPanel_, u"images", zarn::translate(u"Images").str(),
                   configureTabIcon(u"graphic-single.png"));
    createItemLazy(graphicSelectorPanel_, u"image_selectors", zarn::translate(u"Image Selectors").str(),
                   configureTabIcon(u"graphic-multi.png"));
    createItemLazy(setupTab_, u"setup", zarn::translate(u"Setup").str(), configureTabIcon(u"wrench.png"));
    createItemLazy(eventsTab_, u"events", zarn::translate(u"Events").str(), configureTabIcon(u"events.png"));
    createItemLazy(fileInfoTab_, u"file_info", zarn::translate(u"File Info").str(), configureTabIcon(u"info.png"));
    createItemLazy(pduTab_, u"pdu", zarn::translate(u"PDU").str(), configureTabIcon(u"pdu.png"));

    sidebar_ = new ConfigPageSidebar(this, &model_);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(sidebar_, 0, wxEXPAND);
    sizer->Add(container_, 1, wxEXPAND);
    SetSizer(sizer);

    // The handle is null when the row has no factory or its factory made a window of another
    // class, so the signal is connected only for a real ScreensTab.
    if (screensTab_.page != nullptr)
        screensTab_.page->pageOpenRequested.connect(this, &ConfigureTab::openScreenPage);
    sidebar_->itemActivated.connect(this, &ConfigureTab::activateItem);
    // The document fills the empty dock panel.
    if (dock != nullptr)
        dock->dockComponent(panels::DockComponentPtr(new panels::DockDocument(this)), panels::DockPosition::Inside);
}

// The sidebar is destroyed by hand because the members, model_ among them, go before the base
// class deletes the remaining child windows. Signals are disconnected first, while both ends still
// exist.
ConfigureTab::~ConfigureTab()
{
    if (configureTabInstance == this)
        configureTabInstance = nullptr;
    sidebar_->itemActivated.disconnectReceiver(this);
    if (screensTab_.page != nullptr)
        screensTab_.page->pageOpenRequested.disconnectReceiver(this);
    // The strip and its list look at the page model: they go before it does.
    sidebar_->Destroy();
    sidebar_ = nullptr;
    createdPanels_.clear();
}

void registerConfigureTabClass()
{
    // One tab for the program: a layout naming it again moves the one there is.
    gw::registerWindowClass<ConfigureTab>(u"ConfigureTab", [](wxWindow* parent) -> wxWindow* {
        ConfigureTab* tab = ConfigureTab::instance();
        // With no dock passed, the new tab does not dock itself and stays in the parent it was
        // given.
        if (tab == nullptr)
            return new ConfigureTab(parent, nullptr);
        panels::moveToParent(tab, parent);
        return tab;
    });
}

ConfigureTab* ConfigureTab::instance() noexcept
{
    return configureTabInstance;
}

// The id is not range checked: it must lie between 1 and kConfigureItemCount.
const ConfigurePageFactory& ConfigureTab::factoryFor(int id) const
{
    return pages_[static_cast<size_t>(id - 1)];
}

// Reads nextId_ without advancing it; the callers do that once the row is complete.
ConfigureItem ConfigureTab::newItem(String key, const String& label, const gw::Icon& icon) const
{
    ConfigureItem item;
    item.icon = icon;
    item.label = label;
    item.id = nextId_;
    item.key = std::move(key);
    return item;
}

// Makes the page together with its row. The row keeps any window the factory returns, while the
// typed handle stays null if the class does not match T.
template <class T>
void ConfigureTab::createItem(ConfigurePageRef<T>& ref, String key, const String& label, const gw::Icon& icon)
{
    ConfigureItem item = newItem(std::move(key), label, icon);
    if (const ConfigurePageFactory& factory = factoryFor(nextId_)) {
        wxWindow* page = factory(this);
        ref.page = dynamic_cast<T*>(page);
        item.page = page;
        item.panel = dynamic_cast<panels::AppPanel*>(page);
    }
    model_.append(std::move(item));
    // The local item was moved from, so the work goes on with the row inside the model.
    ConfigureItem& added = model_.item(model_.rowCount() - 1);
    if (added.page != nullptr) {
        addPageToContainer(added);
        if (added.panel != nullptr)
            createdPanels_.push_back(added.panel);
    }
    // Advanced last, because newItem and factoryFor both read the same nextId_ above.
    ref.id = nextId_++;
}

// Adds the row without its page and leaves a creator for ensureItem to call. With no factory the
// creator stays empty, and isItemVisible then hides the row.
template <class T>
void ConfigureTab::createItemLazy(ConfigurePageRef<T>& ref, String key, const String& label, const gw::Icon& icon)
{
    ConfigureItem item = newItem(std::move(key), label, icon);
    if (const ConfigurePageFactory& factory = factoryFor(nextId_)) {
        // The handle is captured by reference, so it must be a member of this tab and not a local.
        // The creator fills only the handle; ensureItem stores the window in the row.
        item.creator = [this, &ref, factory]() {
            wxWindow* page = factory(this);
            ref.page = dynamic_cast<T*>(page);
            return page;
        };
    }
    model_.append(std::move(item));
    ref.id = nextId_++;
}

// The container takes wxPanel pages, so any other window class raises an exception that names the
// row's key. Callers pass only rows that have a page.
void ConfigureTab::addPageToContainer(ConfigureItem& item)
{
    auto* panel = dynamic_cast<wxPanel*>(item.page);
    if (panel == nullptr)
        throw zarn::InternalException(String(u"ConfigureTab: a page must be a panel: ") + item.key);
    container_->addPage(panel);
}

ConfigureItem* ConfigureTab::itemById(int id)
{
    for (ConfigureItem& item : model_.rows())
        if (item.id == id)
            return &item;
    return nullptr;
}

const ConfigureItem* ConfigureTab::itemById(int id) const
{
    for (const ConfigureItem& item : model_.rows())
        if (item.id == id)
            return &item;
    return nullptr;
}

bool ConfigureTab::isItemVisible(int id) const
{
    const ConfigureItem* item = itemById(id);
    // A page this program does not have yet is not offered.
    if (item == nullptr || (item->page == nullptr && !item->creator))
        return false;
    // Without a setup the kind is -1 and capabilities_ keeps its last value. At the start its
    // defaults list every row that has a page or a creator, except File Info and PDU.
    const int kind = setup() ? setup()->setupKind() : -1;
    return isConfigureItemListed(id, kind, capabilities_);
}

// The rows themselves stay; the reset makes listeners read them again after their visibility or
// warning flag may have changed.
void ConfigureTab::announceChange()
{
    model_.notifyAboutToReset();
    model_.notifyReset();
}

// The base class stores the setup first, as everything below reads it back through setup(). A null
// setup ends the call early, leaving the capabilities and the shown page as they were. Otherwise
// the current page stays if its row is still listed; if not, or if the blank page is showing, the
// first listed row is opened.
void ConfigureTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(std::move(setup));
    if (!this->setup())
        return;
    // Must come before announceChange, since isItemVisible judges the rows by these capabilities.
    capabilities_ = ConfigureCapabilities::of(this->setup()->displayTypeInfo());
    announceChange();
    if (const ConfigureItem* current = findItemForWindow(container_->currentPage()))
        if (isItemVisible(current->id))
            return;
    showScreens();
}

// Returns the row even when no page could be made, so callers must test its page as well as the
// pointer. A row whose page exists comes back at once, and the creator is not run again.
ConfigureItem* ConfigureTab::ensureItem(int id)
{
    ConfigureItem* item = itemById(id);
    if (item == nullptr || item->page != nullptr || !item->creator)
        return item;
    wxBusyCursor busy;
    TopWindowFreeze frozen;
    // A creator that throws leaves the row without a page.
    wxWindow* page = item->creator();
    if (page == nullptr)
        return item;
    item->page = page;
    addPageToContainer(*item);
    if (auto* panel = dynamic_cast<panels::AppPanel*>(page)) {
        item->panel = panel;
        // A page made late has missed earlier setSetup calls, so it is given the open setup here.
        panel->setSetup(setup());
        createdPanels_.push_back(panel);
    }
    return item;
}

// A page may pass the question on to a panel inside it. The blank page, or one that is not an
// AppPanel, leaves the tab itself as the answer.
panels::AppPanel* ConfigureTab::workingPanel()
{
    auto* page = dynamic_cast<panels::AppPanel*>(currentPage());
    return page != nullptr ? page->workingPanel() : this;
}

// Runs on the sidebar's itemActivated and is where the container really changes page. ensureItem
// fills in the same model row that item points to, so the second page test sees its result.
void ConfigureTab::activateItem(ConfigureItem* item)
{
    if (item == nullptr)
        return;
    TopWindowFreeze frozen;
    if (item->page == nullptr)
        ensureItem(item->id);
    if (item->page == nullptr)
        return;
    container_->setCurrentPage(item->page);
    container_->Layout();
}

// Does not touch the container: selecting the row emits itemActivated, and activateItem does the
// switch. Focus follows after that. The page must already be made, because the sidebar looks the
// row up by its window.
void ConfigureTab::selectAndFocus(ConfigureItem& item)
{
    sidebar_->selectPage(item.page);
    if (item.page != nullptr)
        item.page->SetFocus();
}

void ConfigureTab::showPage(int id)
{
    ConfigureItem* item = ensureItem(id);
    if (item == nullptr || item->page == nullptr)
        return;
    selectAndFocus(*item);
}

// The Design page turns to the requested screen before it is brought forward.
void ConfigureTab::openScreenPage(uint16_t pageId)
{
    ConfigureItem* design = ensureItem(kDesignItem);
    if (design == nullptr || design->page == nullptr)
        return;
    if (screensTabPanel_.page != nullptr)
        screensTabPanel_.page->showPage(pageId);
    selectAndFocus(*design);
}

// Stops at the first listed row, whether or not its page could be made.
void ConfigureTab::showScreens()
{
    // Where the screens are not offered, the first listed page stands in.
    for (const ConfigureItem& item : model_.rows()) {
        if (isItemVisible(item.id)) {
            showPage(item.id);
            return;
        }
    }
}

// Climbs from the window through its parents until it meets a row's page, so any control nested in
// a page finds its row. A null window, or one outside the pages, gives null.
ConfigureItem* ConfigureTab::findItemForWindow(wxWindow* window)
{
    for (ConfigureItem& item : model_.rows()) {
        if (item.page == nullptr)
            continue;
        for (wxWindow* walk = window; walk != nullptr; walk = walk->GetParent())
            if (walk == item.page)
                return &item;
    }
    return nullptr;
}

bool ConfigureTab::showPageContaining(wxWindow* window)
{
    ConfigureItem* item = findItemForWindow(window);
    if (item == nullptr)
        return false;
    // A page already in front counts as success, and the keyboard focus stays where it is.
    if (item->page != container_->currentPage())
        selectAndFocus(*item);
    return true;
}

wxWindow* ConfigureTab::currentPage() const
{
    wxWindow* page = container_->currentPage();
    return page == blank_ ? nullptr : page;
}

bool ConfigureTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    wxBusyCursor busy;
    TopWindowFreeze frozen;
    // Screen pages and gauges go to the Design page first; otherwise the loop below would ask the
    // Screens page, row 1, before it. If Design declines, the item goes through the general round
    // like any other.
    if (item && (item->tid() == TID_SCREEN_PAGES || item->tid() == TID_GAUGE)) {
        ConfigureItem* design = ensureItem(kDesignItem);
        if (design != nullptr && design->panel != nullptr && design->panel->navigateTo(item)) {
            selectAndFocus(*design);
            return true;
        }
    }
    // A page has to exist before it can be asked, so an item that no page accepts ends up making
    // every page that has a creator. Rows are only changed in place here, never added, while the
    // loop walks them.
    for (const ConfigureItem& row : model_.rows()) {
        ConfigureItem* made = ensureItem(row.id);
        if (made == nullptr || made->panel == nullptr)
            continue;
        if (made->panel->navigateTo(item)) {
            selectAndFocus(*made);
            return true;
        }
    }
    return false;
}

String ConfigureTab::currentPageKey()
{
    const ConfigureItem* item = sidebar_->currentItem();
    return item != nullptr ? item->key : String();
}

// Visibility is tested before ensureItem, so asking for an unlisted page neither shows nor makes
// it.
bool ConfigureTab::showPageByKey(const String& key)
{
    for (const ConfigureItem& row : model_.rows()) {
        if (row.key != key || !isItemVisible(row.id))
            continue;
        ConfigureItem* item = ensureItem(row.id);
        if (item == nullptr || item->page == nullptr)
            return false;
        selectAndFocus(*item);
        return true;
    }
    return false;
}

// On the blank page currentPage() is null and the cast stays null, which gives the empty key.
String ConfigureTab::currentSubTabId()
{
    auto* page = dynamic_cast<panels::AppPanel*>(currentPage());
    return page != nullptr ? page->currentPageKey() : String();
}

bool ConfigureTab::setCurrentSubTabId(const String& key)
{
    auto* page = dynamic_cast<panels::AppPanel*>(currentPage());
    return page != nullptr && page->showPageByKey(key);
}

// The creator stores the page in canTab_ as a plain window, hence the cast; it gives null if there
// is no page or it has another class.
cantab::CanTab* ConfigureTab::canTab()
{
    ensureItem(kCanItem);
    return dynamic_cast<cantab::CanTab*>(canTab_.page);
}

bool ConfigureTab::showInPage(int id, const zarn::RCPtr<SetupItem>& item)
{
    ConfigureItem* row = ensureItem(id);
    if (row == nullptr || row->page == nullptr)
        return false;
    // Without a valid item the page has been made, but the current page is left alone.
    if (!item || !item->isValid())
        return true;
    // The page is asked before it is selected, so a refusal leaves the current page in front.
    if (row->panel == nullptr || !row->panel->navigateTo(item))
        return false;
    selectAndFocus(*row);
    return true;
}

bool ConfigureTab::showInChannelsTab(const zarn::RCPtr<SetupItem>& item)
{
    return showInPage(kChannelsItem, item);
}

bool ConfigureTab::showInCanTab(const zarn::RCPtr<SetupItem>& item)
{
    return showInPage(kCanItem, item);
}

void ConfigureTab::showEventsPage()
{
    if (isItemVisible(kEventsItem))
        showPage(kEventsItem);
}

// The flag says that logging is supported, and the row's warning is its opposite: false puts the
// overlay on the Logger icon. The page is made before the handle is read, so it hears the new
// state too, and the reset comes last so that the list picks up the changed warning.
void ConfigureTab::setLoggerFlag(bool state)
{
    loggerState_ = state;
    if (ConfigureItem* logger = itemById(kLoggerItem)) {
        logger->warning = !state;
        ensureItem(kLoggerItem);
    }
    if (auto* tab = dynamic_cast<logger::LoggerTab*>(loggerTab_.page))
        tab->setLoggingSupported(state);
    announceChange();
}

} // namespace vantic::configure
