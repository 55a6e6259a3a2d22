#pragma once
// The context that the readers and writers of the XML setup exchange share,
// one per export or import: the setup, the archive positioned on
// "display_setup", the log, the enumeration texts, the sensors shared
// between channels and the channel inputs still to be bound. The sections
// are members, each in a file of its own (SetupXmlExchange*.cpp).

#include <export/exchange/SetupExchangeLog.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zarn {
class ArchiveXmlDoc;
}
class Channel;
class Gauge;
class GaugeGroup;
class GaugeModel;
class SetupItem;
class SetupModel;

namespace channels {
class LEDSetup;
}

namespace exchangenames {
class ChannelNameIndex;
class TakenChannelNames;
} // namespace exchangenames

// A fixed table of enumeration values and their texts, with its default:
// texts are looked up exactly, an absent or unknown text reads as the default.
struct ExchangeEnumTexts {
    std::vector<std::pair<int, const char16_t*>> rows;
    int fallback = 0;

    // Empty for a value the table lacks.
    zarn::String text(int value) const;
    int value(const zarn::String& text) const;
};

// Which inputs a channel record writes: ordinary channels 1 to 64, a CAN
// channel's output leaves input 1 (its signal) out; 67 and 68 follow.
enum class ExchangeInputRange { Ordinary, CanChannel };

class SetupXmlExchange {
public:
    // Gauge groups deeper than this are refused on import, so that a hostile
    // document cannot take the reader's stack.
    static constexpr int kMaxGroupDepth = 32;
    // A filter is a channel record, and a record of an ordinary kind reads
    // filters of its own: chains inside filters deeper than this are refused.
    static constexpr int kMaxFilterDepth = 32;

    SetupXmlExchange(SetupModel& setup, zarn::ArchiveXmlDoc& archive, SetupExchangeLog& log);
    SetupXmlExchange(const SetupXmlExchange&) = delete;
    SetupXmlExchange& operator=(const SetupXmlExchange&) = delete;
    ~SetupXmlExchange();

    // The screen size and sections 1 to 8, under the root element.
    void setupExchangeExport();
    // The sections into the new setup, as the one undo step "Import Setup".
    void setupExchangeImport();

    SetupModel& setup() const noexcept { return setup_; }
    zarn::ArchiveXmlDoc& archive() const noexcept { return archive_; }
    SetupExchangeLog& log() const noexcept { return log_; }

    const ExchangeEnumTexts& byteOrderTexts() const noexcept { return byteOrders_; }
    const ExchangeEnumTexts& valueTypeTexts() const noexcept { return valueTypes_; }
    const ExchangeEnumTexts& unitsModeTexts() const noexcept { return unitsModes_; }
    const std::vector<zarn::RCPtr<SetupItem>>& sharedSensors() const noexcept { return sharedSensors_; }

    // One input read from the document, bound once every channel exists.
    struct PendingInput {
        uint16_t id = 0;
        bool source = false;
        zarn::String name;
        // Input 1 only: the owner channel's input units.
        zarn::String units;
        // The channel a run bound it to; a later run leaves it while that lives.
        zarn::GuardedPtr<Channel> bound;
    };

    // --- channels and sensors (SetupXmlExchangeChannels.cpp) ---
    void writeChannels();
    void readChannels();
    void writeSharedSensors();
    void readSharedSensors();
    // The record of one channel under the element the caller entered.
    void writeChannelRecord(Channel& channel, ExchangeInputRange range);
    // The channel's items travel with a record or with what makes them.
    void noteWritten(Channel& channel);
    // One "channel" or "filter" element the caller entered: the channel it
    // names, made when it is an ordinary one; empty after a filed error.
    zarn::GuardedPtr<Channel> readChannel();
    // The rest of a record into an existing output item (a CAN signal's).
    // The record's name when the caller has read it already: read again, an
    // element gives the next of its name in the record.
    zarn::GuardedPtr<Channel> readChannelRest(const zarn::RCPtr<SetupItem>& output,
                                              const zarn::String* recordName = nullptr);

    // --- input channels, inputs, LED inputs and filters (SetupXmlExchangeInputs.cpp) ---
    // The setup's own inputs: its analogue and speed inputs by number and
    // name, the user's input channels by name, with the rates they log at.
    void writeInputChannels();
    void readInputChannels();
    void writeInputs(Channel& channel, ExchangeInputRange range);
    void readInputs(const zarn::RCPtr<SetupItem>& owner, const zarn::String& inputUnits);
    void writeInputChoices(SetupItem& output);
    void readInputChoices(const zarn::RCPtr<SetupItem>& output);
    void bindPendingInputs();
    // A predefined channel has the inputs the document gives it, no more:
    // what the new setup connected and the document does not list goes,
    // but for the GPS receiver's inputs, which the document never lists.
    void dropInputsTheDocumentLacks();
    void writeLeds();
    void readLeds();
    // The LED gauges' settings: which of them is on, their brightness and
    // flash rate, each LED's colour.
    void writeLedSettings(channels::LEDSetup& leds);
    void readLedSettings(channels::LEDSetup& leds);
    // The chain on the input; nothing without modifiers.
    void writeFilters(const zarn::RCPtr<SetupItem>& owner, uint16_t inputId);
    // Every "filters" element of the current element; a CAN channel reads
    // one and takes its chain on input 1. A predefined channel keeps the
    // modifiers the new setup gave it: the filters read go on their reader's
    // side, and a scaling step it has already is not read a second time.
    void readFilters(const zarn::RCPtr<SetupItem>& owner, bool single = false, bool predefined = false);
    const std::vector<std::pair<zarn::RCPtr<SetupItem>, std::vector<PendingInput>>>& pendingInputs() const noexcept
    {
        return pending_;
    }

    // --- pages, gauges, properties and keypad events (SetupXmlExchangePages.cpp) ---
    void writePages();
    void readPages();

    // --- the order of the setup's channels, inputs, sensors, pages and
    // gauges (SetupXmlExchangeOrder.cpp); read with the sections, applied
    // once the checks after the import have made what they make ---
    // Names, once each, the channels and sensors no section carried: they
    // are in no list of the setup and nothing reads them.
    void nameWhatDoesNotTravel();
    // A sensor holds the units its record gives, or none: setting a
    // channel's unit gives its sensor, shared or not, that unit too.
    void restoreSensorUnits();
    void writeStoreOrder();
    void readStoreOrder();
    void applyStoreOrder();

    // --- unit preferences (SetupXmlExchangePreferences.cpp) ---
    void writeUnitPreferences();
    void readUnitPreferences();

    // --- graphics (SetupXmlExchangeGraphics.cpp) ---
    void writeGraphics();
    void readGraphics();
    // An animation gauge's GIF file, inside its "gauge" element; nothing
    // for other gauges. Read before the gauge's properties.
    void writeAnimation(Gauge& gauge);
    void readAnimation(Gauge& gauge);
    // An earlier document's animation gauge names its file only: the file
    // is read from beside the document; the name stays when it cannot be.
    void readAnimationFromDisk(class AnimationGauge& animation);

    // --- CAN ports and CAN channels (SetupXmlExchangeCan.cpp) ---
    void writeCanPorts();
    void readCanPorts();
    // The power-distribution units in use: each one's CAN port and mode,
    // which make its channels.
    void writePdus();
    void readPdus();
    // A transmit message's or a request's item, made as the CAN pages make it.
    zarn::RCPtr<SetupItem> makeCanPageChannel(uint16_t tid, const zarn::String& name);

private:
    void writeSensorRecord(SetupItem& sensor);
    zarn::RCPtr<SetupItem> readSensorRecord();
    void noteSharedSensor(const zarn::RCPtr<SetupItem>& sensor);
    zarn::GuardedPtr<Channel> readPredefinedChannel(const zarn::String& name, const zarn::String& type);
    zarn::RCPtr<SetupItem> makePredefinedChannel(const zarn::String& name, bool& shiftLightAlarmFound);
    void readChannelSensor(const zarn::RCPtr<SetupItem>& output, uint16_t kindTid);
    std::vector<PendingInput>& pendingFor(const zarn::RCPtr<SetupItem>& owner);
    void bindInput(const zarn::RCPtr<SetupItem>& owner, PendingInput& input);
    const exchangenames::ChannelNameIndex& channelNames(bool inputs);

    void writePage(uint16_t pageId);
    // The gauges the import made keep the sizes they show once their inputs are bound.
    void storeMadeGaugeSizes();
    void writeGauge(Gauge& gauge);
    void readPage();
    void readGauges(GaugeModel& model, GaugeGroup* group, int depth);
    void writeKeypadEvents(SetupItem& page);
    void readKeypadEvents(SetupItem& page);
    void writeEvents(SetupItem& page);
    void readEvents(SetupItem& page);

    void writeLedRules();
    void readLedRules();
    void serializeLoggerSetup();

    SetupModel& setup_;
    zarn::ArchiveXmlDoc& archive_;
    SetupExchangeLog& log_;
    ExchangeEnumTexts byteOrders_;
    ExchangeEnumTexts valueTypes_;
    ExchangeEnumTexts unitsModes_;
    std::vector<zarn::RCPtr<SetupItem>> sharedSensors_;
    // The sensors "shared_sensors" made: dropped once the import is done when
    // nothing uses them (a library sensor's entry, the sensor of a
    // predefined channel that keeps the new setup's own).
    std::vector<zarn::RCPtr<SetupItem>> documentSensors_;
    // In the order the owners were first met; the owner's entries in document order.
    std::vector<std::pair<zarn::RCPtr<SetupItem>, std::vector<PendingInput>>> pending_;
    std::map<const SetupItem*, size_t> pendingIndex_;
    // The channel names taken while the channels are read, and the
    // setup's channels by name while inputs are bound.
    std::unique_ptr<exchangenames::TakenChannelNames> takenNames_;
    std::unique_ptr<exchangenames::ChannelNameIndex> outputNames_;
    std::unique_ptr<exchangenames::ChannelNameIndex> inputNames_;
    // The names of the document's predefined channels read so far.
    std::set<zarn::String> predefinedRead_;
    // Scaling channels the import made that a record of their name was read into.
    std::set<const SetupItem*> scalingRead_;
    // The gauges the pages' records made.
    std::vector<zarn::GuardedPtr<Gauge>> madeGauges_;
    // The predefined channels whose inputs the document gave.
    std::vector<zarn::RCPtr<SetupItem>> predefinedInputs_;
    // The order the document gives a group: of the setup item's items of a
    // type, or of a page's gauges.
    struct StoreOrder {
        uint16_t tid = 0;
        uint16_t page = 0;
        // A CAN port's sources; -1 for the other groups.
        int port = -1;
        std::vector<zarn::String> keys;
    };
    std::vector<StoreOrder> storeOrder_;
    // Each sensor read from a record, with the units the record gave it.
    std::vector<std::pair<zarn::RCPtr<SetupItem>, zarn::String>> sensorUnits_;
    // The outputs the export wrote a record of, or that what it wrote makes.
    std::set<const SetupItem*> writtenOutputs_;
    // What the document cannot carry, each named once in the log.
    std::set<const SetupItem*> notTravelling_;
    // How many "filters" elements the reader is inside.
    int filterDepth_ = 0;
};
