#pragma once
// The models a document builds from its store once it is open: screens and
// graphics, channels and unit preferences, LEDs, alarms, tags, the structure
// builder, embedded fonts and lap timing. The layers that know them register
// a SetupPartsFactory; until then the document gets the empty ones below,
// which hold nothing and change nothing, and the document's own channel list
// and tag definitions.

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupNode.h>

#include <opalite5/op5.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SetupChannel;
class SetupModel;
class UnifiedChannel;

namespace setupparts {

// A graphic source as the document hands it out (the screens layer's
// GraphicSource): the graphic model owns it, so callers keep guarded pointers.
class GraphicSourceBase : public zarn::GuardedObject {
public:
    ~GraphicSourceBase() override;
};

// A channel as the document hands it out: its owner decides its life, so
// callers keep weak references.

class Channel {
public:
    virtual ~Channel();
    virtual zarn::RCPtr<SetupItem> item() const { return nullptr; }
    // The channel's kind flags (0x100 a fixed input, 0x10000 received over CAN).
    virtual uint32_t kindFlags() const { return 0; }
    // The CAN port the channel is received on; -1 when none.
    virtual int canPort() const { return -1; }
    // Removes the channel and what only it uses, undoably.
    virtual void remove();
};

class Screen {
public:
    virtual ~Screen();
    virtual void loadPages() {}
    // The item of the page with the id; null when there is none.
    virtual zarn::RCPtr<SetupItem> pageItem(uint16_t) const { return nullptr; }
    // The page's name as the screen editor shows it; empty when there is none.
    virtual zarn::String pageName(uint16_t) const { return {}; }
    // Makes page `id` with its defaults; the empty screen cannot.
    virtual zarn::RCPtr<SetupItem> createPage(uint16_t id);
    virtual void setDocumentName(const zarn::String&) {}
};

class ScreenGraphics {
public:
    virtual ~ScreenGraphics();
};

// The stored graphics as the document asks for them; the screens layer's
// GraphicModel answers.
class GraphicModel {
public:
    virtual ~GraphicModel();
    // The source of the stored graphic of that name, compared exactly.
    virtual zarn::GuardedPtr<GraphicSourceBase> findGraphic(const zarn::String&) const { return {}; }
    // Stores the image file of that name as a new graphic; the empty model
    // has nowhere to keep one.
    virtual zarn::GuardedPtr<GraphicSourceBase> createGraphic(const zarn::String& name);
    // The one source of a TID_BITMAP item.
    virtual zarn::GuardedPtr<GraphicSourceBase> graphicForItem(const zarn::RCPtr<SetupItem>&) { return {}; }
    // Drops every source the model made; the document calls it as it closes.
    virtual void clear() {}
};

// The stored graphics and the graphic selector channels; the screens
// layer's GraphicInputModel answers.
class GraphicInputModel {
public:
    virtual ~GraphicInputModel();
    // The one input source of a channel item.
    virtual zarn::GuardedPtr<GraphicSourceBase> inputForItem(const zarn::RCPtr<SetupItem>&) { return {}; }
};

class UnitPreferencesModel {
public:
    struct Entry {
        int32_t number = 0;
        zarn::String name;
        zarn::String unit;
    };
    virtual ~UnitPreferencesModel();
    // The entry with the same number and name, or null.
    virtual const Entry* find(const Entry&) const { return nullptr; }
    // The units the user prefers for values in these units; the empty model
    // prefers them as they are.
    virtual zarn::units::UnitID preferredUnits(const zarn::units::UnitID& units) const { return units; }
    // The auto-apply switch when the preferences keep it; the empty model
    // leaves it to the document.
    virtual std::optional<bool> autoApply() const { return std::nullopt; }
    // False when the switch is not kept here.
    virtual bool setAutoApply(bool) { return false; }
};

class UnifiedChannelModel {
public:
    virtual ~UnifiedChannelModel();
    virtual void load(bool /*preview*/) {}
    virtual void refresh() {}
    virtual void clear() {}
    virtual std::weak_ptr<Channel> channelByName(const zarn::String&) const { return {}; }
    virtual std::vector<std::weak_ptr<Channel>> channelsOfType(uint32_t) const { return {}; }
    virtual std::weak_ptr<Channel> channelForItem(const zarn::RCPtr<SetupItem>&) const { return {}; }
    // Each channel takes its unit from the preferences again.
    virtual void applyUnitPreferences() {}
    // Makes a channel; the empty model cannot.
    virtual std::weak_ptr<Channel> addChannel(int kind, uint16_t tid, const zarn::String& name);
    // The unified channel that presents the setup channel; null without one.
    virtual UnifiedChannel* findUnifiedChannel(const SetupChannel&) const { return nullptr; }
    // What lists show for a source name that no channel resolves.
    virtual zarn::String labelForName(const zarn::String& name) const { return name; }
    zarn::Signal<> changed;
};

class LEDSetup {
public:
    virtual ~LEDSetup();
    // Regenerates the LED gauge's derived items and group masks before a save.
    virtual void rebuildDerivedData() {}
    // Whether rebuildDerivedData changes the store: a copy of the document is
    // then written from a clone that rebuilds it, never from the store as it
    // stands.
    virtual bool rebuildsDerivedData() const { return false; }
    // What the last rebuild had to leave out, for the user after the save.
    virtual std::vector<zarn::String> derivedDataWarnings() const { return {}; }

    // The two LEDs of the display that logic channels can switch.
    enum OvkLedId : int { OvkLedLeft = 0, OvkLedRight = 1 };
    // Whether the display has the LED; the empty part has none.
    virtual bool hasOvkLed(OvkLedId) const { return false; }
    // Whether the channel switches the LED on.
    virtual bool isOvkLedTrigger(OvkLedId, const Channel&) const { return false; }
    // Makes the channel a trigger of the LED or not, as one undo step "Edit
    // LED Triggers", and emits `changed`; false when nothing was written (the
    // empty part has no LEDs to write to).
    virtual bool setOvkLedTrigger(OvkLedId, const Channel&, bool) { return false; }
    // Any change of the LEDs' triggers.
    zarn::Signal<> changed;
};

class AlarmTriggerModel {
public:
    virtual ~AlarmTriggerModel();
};

// The merged tag definitions (setup/document/TagDefinitionsModel.h).
class TagDefinitionsModel;

// Builds a setup's default items: `create` makes the setup item and all of
// them, `ensure` adds those a setup lacks.
class StructureBuilder {
public:
    virtual ~StructureBuilder();
    // The empty builder makes the bare setup item with its display type.
    virtual void create(SetupModel& setup, uint16_t kindTid, const DisplayTypeInfo& type, OP5_ITEM source,
                        bool newDocument);
    virtual void ensure(SetupModel&, uint16_t /*kindTid*/, const DisplayTypeInfo&, OP5_ITEM /*source*/,
                        bool /*newDocument*/)
    {
    }
};

class EmbeddedFonts {
public:
    virtual ~EmbeddedFonts();
    virtual void load() {}
    // Every character the document's texts use, for the device fonts.
    virtual void collectUsedCharacters(std::vector<char32_t>&) const {}
};

class LapTiming {
public:
    virtual ~LapTiming();
    // Makes sure the data collator channel and the lap-timing outputs exist
    // and the inputs are chosen; the empty part changes nothing.
    virtual void ensureDataCollator() {}
};

// Whole-document reshaping that belongs to other layers.
class DocumentTools {
public:
    virtual ~DocumentTools();
    // Moves the gauges' group references of files from before 2.20 to their
    // cross-reference items.
    virtual void fixGaugeGroupReferences() {}
};

class SetupPartsFactory {
public:
    virtual ~SetupPartsFactory();
    virtual std::unique_ptr<Screen> makeScreen(SetupModel&) { return std::make_unique<Screen>(); }
    virtual std::shared_ptr<ScreenGraphics> makeScreenGraphics(SetupModel&)
    {
        return std::make_shared<ScreenGraphics>();
    }
    virtual std::unique_ptr<GraphicModel> makeGraphicModel(SetupModel&) { return std::make_unique<GraphicModel>(); }
    virtual std::unique_ptr<GraphicInputModel> makeGraphicInputModel(SetupModel&)
    {
        return std::make_unique<GraphicInputModel>();
    }
    virtual std::shared_ptr<UnitPreferencesModel> makeUnitPreferences(SetupModel&)
    {
        return std::make_shared<UnitPreferencesModel>();
    }
    // The document's own channel list (one setup channel per channel item)
    // until the channel layer installs its unified model.
    virtual std::unique_ptr<UnifiedChannelModel> makeChannelModel(SetupModel& setup);
    virtual std::unique_ptr<LEDSetup> makeLedSetup(SetupModel&) { return std::make_unique<LEDSetup>(); }
    virtual std::unique_ptr<AlarmTriggerModel> makeAlarmTriggerModel(SetupModel&)
    {
        return std::make_unique<AlarmTriggerModel>();
    }
    // Over the user's and the shared "tags.xml" of defaultPaths().
    virtual std::unique_ptr<TagDefinitionsModel> makeTagDefinitionsModel(SetupModel& setup);
    virtual std::unique_ptr<StructureBuilder> makeStructureBuilder() { return std::make_unique<StructureBuilder>(); }
    virtual std::unique_ptr<EmbeddedFonts> makeEmbeddedFonts(SetupModel&) { return std::make_unique<EmbeddedFonts>(); }
    virtual std::unique_ptr<LapTiming> makeLapTiming(SetupModel&) { return std::make_unique<LapTiming>(); }
    virtual std::unique_ptr<DocumentTools> makeDocumentTools(SetupModel&)
    {
        return std::make_unique<DocumentTools>();
    }

    // The factory documents use; the empty one until another is installed.
    static SetupPartsFactory& instance();
    // Null puts the empty one back. Not owned.
    static void install(SetupPartsFactory* factory) noexcept;
};

} // namespace setupparts
