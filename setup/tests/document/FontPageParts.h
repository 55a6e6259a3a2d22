#pragma once
// Parts for tests of embedded fonts: the font page goes straight under the
// setup item, without the real screens.

#include <setup/document/SetupModel.h>
#include <setup/document/SetupParts.h>

#include <opalite5/Identifiers.h>

#include <memory>

namespace setuptest {

class FontPageScreen : public setupparts::Screen {
public:
    explicit FontPageScreen(SetupModel& model) : model_(model) {}
    zarn::RCPtr<SetupItem> pageItem(uint16_t id) const override
    {
        const zarn::RCPtr<SetupItem> display = model_.rootItem();
        return display ? display->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, id) : nullptr;
    }
    zarn::RCPtr<SetupItem> createPage(uint16_t id) override
    {
        const zarn::RCPtr<SetupItem> page = model_.rootItem()->insertItem(TID_SCREEN_PAGES, -1);
        page->insertValueT<uint16_t>(VID_IDNUM, id);
        return page;
    }

private:
    SetupModel& model_;
};

class FontPartsFactory : public setupparts::SetupPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& model) override
    {
        return std::make_unique<FontPageScreen>(model);
    }
};

} // namespace setuptest
