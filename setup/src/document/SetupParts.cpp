/*
 * Supplies the default behaviour of the setup parts for when no other factory is installed.
 * SetupPartsFactory::instance() gives the installed factory or a built-in one, whose channel and
 * tag definition models are real. The base versions of operations that would make or remove
 * graphics, pages or channels throw. StructureBuilder::create() does work: it writes a minimal
 * setup item straight to the store.
 */
#include <setup/channels/MasterChannelModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupParts.h>
#include <setup/document/TagDefinitionsModel.h>

#include "zarn/base/Exception.h"

namespace setupparts {

namespace {

constexpr uint16_t kVidDisplayType = 8017;
constexpr uint16_t kVidCompatibilityVersion = 10057;

// Returns a reference to the pointer so that install() can assign through it. Being a local
// static, it is ready even if called while other files' statics are still being initialised.
SetupPartsFactory*& installed() noexcept
{
    static SetupPartsFactory* factory = nullptr;
    return factory;
}

// Because it never returns, functions with a result type can end in this call without a return
// statement.
[[noreturn]] void unavailable(const char16_t* what)
{
    throw zarn::InternalException(zarn::String(what));
}

} // namespace

GraphicSourceBase::~GraphicSourceBase() = default;
Channel::~Channel() = default;
Screen::~Screen() = default;
ScreenGraphics::~ScreenGraphics() = default;
GraphicModel::~GraphicModel() = default;
GraphicInputModel::~GraphicInputModel() = default;
UnitPreferencesModel::~UnitPreferencesModel() = default;
UnifiedChannelModel::~UnifiedChannelModel() = default;
LEDSetup::~LEDSetup() = default;
AlarmTriggerModel::~AlarmTriggerModel() = default;
StructureBuilder::~StructureBuilder() = default;
EmbeddedFonts::~EmbeddedFonts() = default;
LapTiming::~LapTiming() = default;
DocumentTools::~DocumentTools() = default;
SetupPartsFactory::~SetupPartsFactory() = default;

std::unique_ptr<UnifiedChannelModel> SetupPartsFactory::makeChannelModel(SetupModel& setup)
{
    return std::make_unique<MasterChannelModel>(setup);
}

std::unique_ptr<TagDefinitionsModel> SetupPartsFactory::makeTagDefinitionsModel(SetupModel& setup)
{
    return std::make_unique<TagDefinitionsModel>(setup, TagDefinitionsModel::defaultPaths());
}

// The empty models refuse what they cannot do rather than pretend.
zarn::GuardedPtr<GraphicSourceBase> GraphicModel::createGraphic(const zarn::String&)
{
    unavailable(u"Graphics are not available in this build");
}

void Channel::remove()
{
    unavailable(u"Channels cannot be removed in this build");
}

zarn::RCPtr<SetupItem> Screen::createPage(uint16_t)
{
    unavailable(u"Screen pages cannot be made in this build");
}

std::weak_ptr<Channel> UnifiedChannelModel::addChannel(int, uint16_t, const zarn::String&)
{
    unavailable(u"Channels cannot be added in this build");
}

// Appends one item of type kindTid under the store root and gives it a display type and
// compatibility version 1. The last two arguments are ignored. Any store call that returns
// non-zero ends in an exception.
void StructureBuilder::create(SetupModel& setup, uint16_t kindTid, const DisplayTypeInfo& type, OP5_ITEM, bool)
{
    OP5_ITEM root = setup.storeRoot();
    if (OP5_appendItems(root, kindTid, 1) != 0)
        throw zarn::InternalException(zarn::String(u"Could not create the setup item"));
    // The new item is the last of its type: with two there before, the count is now 3 and the
    // index 2. The cast comes before the subtraction, so a count of 0 would give -1 and not wrap
    // round.
    OP5_ITEM item = OP5_getItem(root, kindTid, static_cast<int32_t>(OP5_getItemCount(root, kindTid)) - 1);
    // The store is given an address and a byte count, so the value is first copied into a variable
    // of exactly 16 bits.
    const uint16_t displayType = type.type;
    const uint32_t compatibility = 1;
    if (!item || OP5_setValue(item, kVidDisplayType, &displayType, sizeof displayType) != 0 ||
        OP5_setValue(item, kVidCompatibilityVersion, &compatibility, sizeof compatibility) != 0)
        throw zarn::InternalException(zarn::String(u"Could not create the setup item"));
}

// Callers get a usable reference even when nothing is installed; the fallback is built on the
// first call.
SetupPartsFactory& SetupPartsFactory::instance()
{
    static SetupPartsFactory empty;
    SetupPartsFactory* factory = installed();
    return factory ? *factory : empty;
}

// Ownership stays with the caller, who must keep the factory alive while it is installed. Passing
// null brings back the built-in one.
void SetupPartsFactory::install(SetupPartsFactory* factory) noexcept
{
    installed() = factory;
}

} // namespace setupparts
