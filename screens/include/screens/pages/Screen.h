#pragma once
// The document-side view of all pages of one setup: one ScreenPage per page
// item of the display, keyed by the 16-bit page id. It makes new pages and
// tells listeners when a page, a gauge or the set of pages changed. The
// setup document builds exactly one, through the screens' parts factory.

#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Gauge;
class ScreenPage;
class SetupGroup;
class SetupModel;

class Screen : public zarn::GuardedObject, public setupparts::Screen, public SetupNodeListener {
public:
    struct Size {
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // Gets (making it when missing) the display's page group.
    explicit Screen(SetupModel& setup);
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A page for every item of the group that has an id; items without one
    // are logged and skipped.
    void loadPages() override;
    // Null when there is no page of that id.
    ScreenPage* page(uint16_t id) const;
    // Makes the page item with the setup's default content and its page, as
    // the undo step "Create Screen %0"; zarn::InternalException when the id
    // is taken or no item could be made.
    zarn::RCPtr<SetupItem> createPage(uint16_t id) override;
    // Rebuilds pageIds(); emits pagesChanged when they changed.
    void updatePageIds();
    // Ascending, without page 0: the ids pagesChanged last announced.
    const std::vector<uint16_t>& pageIds() const noexcept { return pageIds_; }
    const std::map<uint16_t, std::unique_ptr<ScreenPage>>& pages() const noexcept { return pages_; }

    Size screenSize() const;
    bool requiresBackgroundColour() const;
    // VID_LOCAL_FILENAME of page 0, when there is a page 0.
    void setLocalFileName(const zarn::String& name);

    SetupModel& setup() const noexcept { return setup_; }
    const zarn::RCPtr<SetupGroup>& pageItems() const noexcept { return pageItems_; }

    // setupparts::Screen
    zarn::RCPtr<SetupItem> pageItem(uint16_t id) const override;
    zarn::String pageName(uint16_t id) const override;
    void setDocumentName(const zarn::String& name) override { setLocalFileName(name); }

    zarn::Signal<Gauge*> gaugeChanged;
    zarn::Signal<uint16_t> pageChanged;
    zarn::Signal<> pagesChanged;

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void storePage(uint16_t id, const zarn::RCPtr<SetupItem>& item);
    // Drops pages whose items left the group and makes pages for new items.
    void followPageItems();

    SetupModel& setup_;
    zarn::RCPtr<SetupGroup> pageItems_;
    std::map<uint16_t, std::unique_ptr<ScreenPage>> pages_;
    std::vector<uint16_t> pageIds_;
    std::vector<uint16_t> scratchIds_;
};
