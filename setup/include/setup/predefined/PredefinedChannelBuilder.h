#pragma once
// Makes the built-in ("predefined") items a display model provides: raw
// inputs, status words, shared conversions, the event manager, LED gauges,
// timers, trip computers and the screen pages with their system gauges. It
// creates them for a new setup and repairs or upgrades them on every open.
//
// The builder works on the store session directly and raises no undo
// commands of its own: it runs inside the caller's undo handling. Every item
// is found before it is made and values the user may edit are written only
// by the call that made their item, so a second pass changes nothing.

#include <setup/displays/DisplayTypeInfo.h>

#include <opalite5/op5.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PredefinedChannelBuilder {
public:
    // An item handle and whether this call appended it.
    struct Made {
        OP5_ITEM item = nullptr;
        bool created = false;
    };

    // `displayItemTid` is the TID of the display item (23 for the setups the
    // document makes); with 105 the builder makes page 0 and nothing else.
    PredefinedChannelBuilder(OP5_SESSION session, uint16_t displayItemTid, const DisplayTypeInfo& displayType,
                             bool importing = false);

    // The display item of a brand-new setup.
    void createDisplayItem();
    // The repair and upgrade pass; idempotent.
    void ensurePredefinedItems();
    void createAndEnsure();
    // The same for a setup built from an exchange file: new pages get no labels.
    void createAndEnsureImported();
    // Appends and initialises one screen page.
    OP5_ITEM createInitialisedScreenPage(uint16_t pageId);

    bool importing() const noexcept { return importing_; }

    // Shared operations. Empty or detached handles count as missing.
    OP5_ITEM displayItem() const;
    OP5_ITEM pageZero();
    Made findOrCreateNamed(OP5_ITEM parent, uint16_t tid, const std::string& name);
    Made findOrCreateSingleton(OP5_ITEM parent, uint16_t tid, const std::string& name);
    Made ensureSupportedSingleton(OP5_ITEM parent, uint16_t tid, const std::string& name);
    Made findOrCreateOutput(const std::string& name, uint16_t outputType);
    Made ensureOutputWithSensor(const std::string& name, OP5_ITEM sensor);
    Made ensureOutputWithSensorAndInput(const std::string& name, OP5_ITEM sensor, OP5_ITEM input);
    Made ensureGaugedOutput(const std::string& name, OP5_ITEM sensor, OP5_ITEM input1 = nullptr,
                            OP5_ITEM input2 = nullptr);
    // Re-asserted on every run; writes only when the link differs.
    void linkReference(OP5_ITEM item, uint16_t rid, OP5_ITEM target);
    OP5_ITEM addHiddenGauge(OP5_ITEM output);
    void ensureHiddenGaugeFor(const std::string& name);
    OP5_ITEM findOrCreateGauge(OP5_ITEM page, const std::string& name, uint16_t kind);
    OP5_ITEM appendGauge(OP5_ITEM page, const std::string& name, uint16_t kind);
    OP5_ITEM x1Scalar();
    OP5_ITEM findOutputByName(const std::string& name) const;
    // The channel a display-units channel (an automatic one that reads the
    // channel it converts, and names it its sensor's output) converts; null
    // for any other output.
    OP5_ITEM unitsChainSource(OP5_ITEM output) const;
    // Yields the last name tried in `name`.
    OP5_ITEM findRawAnalogueOutput(unsigned n, std::string& name) const;
    OP5_ITEM findAnalogueInput(unsigned n, std::string& name) const;
    void resizeGroups(OP5_ITEM item, uint32_t n);
    void setWordFunctionTable(OP5_ITEM table, std::span<const uint16_t> inputs, std::span<const double> outputs);
    void setRealFunctionTable(OP5_ITEM table, std::span<const double> inputs, std::span<const double> outputs);

    // Renaming an item and every reference that names it.
    void renameReferences(OP5_ITEM item, uint16_t tid, const std::string& oldName, const std::string& newName);
    void renameItem(OP5_ITEM parent, uint16_t tid, const std::string& oldName, const std::string& newName);
    OP5_ITEM migrateItemName(OP5_ITEM parent, uint16_t tid, const std::string& newName, const std::string& oldName);

    // Steps of the passes, in the order the passes run them.
    void ensureScreenPages();
    OP5_ITEM ensureScreenPage(uint16_t id);
    void initialiseScreenPage(OP5_ITEM page, uint16_t id);
    void ensureEventGaugeNames();
    void ensureLoggerGauge();
    void ensureEventManager();
    void ensureIntegrator();
    void ensureTimeoutSensor(const std::string& suffix);
    void ensureEtaSensor();
    void ensureAnalogueChannels();
    void ensureSpeedInputs();
    void ensureLapTimingChannels();
    void ensureTripChannels();
    void ensureButtonChannels();
    void ensureThermocoupleChannels();
    void ensureInternalTemperatureChannel();
    void ensureBatteryChannel();
    void ensureLogMemoryChannels();
    void ensureCanConnections();
    void repairCanConnections();
    void ensureTextMessage();
    void ensureStatusFlags();
    void ensureScreenSelector();
    void ensureDisplayInfoChannels();
    void ensureGpsChannels();
    void ensureLedGauges();
    void ensureAudioChannels();
    void ensureLowSideDriverGauges();
    void ensureMenuControl();
    void ensureTimeOfDay();
    void ensurePageKeyEvents();
    void ensureStatistics();
    // True when the count timers may run; then trims page 0's key events.
    bool trimPageZeroKeyEvents();
    void ensureCountTimers();
    void ensureInternalBatteryChannel();
    void ensurePduChannels();
    void ensureGaugeValueOrder();
    void markPredefinedOutputs();
    void normaliseX1Scalars();

private:
    // An output scaled from one of the board's own analogue readings.
    void ensureBoardChannel(const std::string& outputName, const std::string& scalarName, double multiplier,
                            double offset, int32_t analogue);
    void ensureLedCanChannels(OP5_ITEM led, const DisplayLED& record);
    OP5_ITEM ensureLedCanSource(OP5_ITEM ext, const std::string& name, const LedCanSignal& signal);
    OP5_ITEM externalEquipmentItem();
    void ensureCountTimer(const char* name, uint16_t sensorTid, uint8_t firstType, uint16_t firstPriority,
                          uint8_t secondType, uint16_t secondPriority);
    bool timerEventsInPlace(OP5_ITEM page, const std::vector<OP5_ITEM>& events) const;
    std::string modelName(const char* prefix) const;

    OP5_SESSION session_;
    uint16_t displayItemTid_;
    const DisplayTypeInfo& displayType_;
    OP5_ITEM pageZero_ = nullptr;
    bool x1Normalised_ = false;
    // The count timers' key events already stand as a pass would append them.
    bool timerEventsKept_ = false;
    bool importing_;
};
