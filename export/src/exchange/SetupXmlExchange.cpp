/*
 * Carries a setup's sections to and from one XML archive, in a fixed order for each direction. The
 * import reads units, graphics and shared sensors first, then the sections that make channels, and
 * binds inputs once those channels exist; clean-up and the stored order come last. LED rules and
 * logger settings use one serialize call for both directions and need the setup to be held by a
 * shared pointer.
 */
#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeChannelNames.h"

#include <channels/logger/LoggerSetup.h>
#include <leds/rules/LEDRulesModel.h>
#include <screens/graphics/GraphicModel.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <memory>

zarn::String ExchangeEnumTexts::text(int value) const
{
    for (const auto& [number, text] : rows)
        if (number == value)
            return zarn::String(text);
    return {};
}

// The text must match a row exactly. An empty or unknown one gives the fallback: with unitsModes_,
// Override gives 1 and a misspelt text gives 2.
int ExchangeEnumTexts::value(const zarn::String& text) const
{
    for (const auto& [number, name] : rows)
        if (text == name)
            return number;
    return fallback;
}

// The number after each table is its fallback. The texts are part of the file format: after
// changing one, documents already written read as the fallback. The setup, archive and log are
// kept by reference and must outlive this object.
SetupXmlExchange::SetupXmlExchange(SetupModel& setup, zarn::ArchiveXmlDoc& archive, SetupExchangeLog& log)
    : setup_(setup), archive_(archive), log_(log),
      byteOrders_{{{1, u"msb_first"}, {0, u"lsb_first"}}, 0},
      valueTypes_{{{0, u"signed"}, {1, u"unsigned"}, {2, u"float"}, {3, u"double"}}, 1},
      unitsModes_{{{0, u"Disallowed"}, {1, u"Override"}, {2, u"Preferences"}, {3, u"MatchOutput"}}, 2}
{
}

SetupXmlExchange::~SetupXmlExchange() = default;

namespace {

// The count is taken at 16 bits, so a list of 65536 LEDs would count as 0 and get no section.
bool hasLedCount(const DisplayTypeInfo& type)
{
    return type.leds && !type.leds->leds.empty() && static_cast<uint16_t>(type.leds->leds.size()) != 0;
}

bool hasLedRules(const DisplayTypeInfo& type)
{
    return type.leds && type.leds->supportsLedRules;
}

} // namespace

void SetupXmlExchange::setupExchangeExport()
{
    const DisplayTypeInfo& type = setup_.displayTypeInfo();
    uint32_t width = type.width;
    uint32_t height = type.height;
    zarn::serializeAttribute(archive_, L"screen_width", width);
    zarn::serializeAttribute(archive_, L"screen_height", height);
    writeUnitPreferences();
    writePdus();
    writeCanPorts();
    writeInputChannels();
    writeChannels();
    writePages();
    writeSharedSensors();
    if (dynamic_cast<GraphicModel*>(&setup_.graphicModel()) != nullptr)
        writeGraphics();
    if (hasLedCount(type))
        writeLeds();
    if (hasLedRules(type))
        writeLedRules();
    serializeLoggerSetup();
    nameWhatDoesNotTravel();
    writeStoreOrder();
}

void SetupXmlExchange::setupExchangeImport()
{
    setup_.setupCheckModel().setEnabled(false);
    SetupUndoScope scope(setup_, zarn::translate(u"Import Setup").str());
    const DisplayTypeInfo& type = setup_.displayTypeInfo();
    // The channels are made under the setup's own preferences.
    readUnitPreferences();
    if (dynamic_cast<GraphicModel*>(&setup_.graphicModel()) != nullptr)
        readGraphics();
    readSharedSensors();
    // The PDUs make their channels here, and the channel records are then read into them, so this
    // must stay ahead of readChannels.
    readPdus();
    readCanPorts();
    readInputChannels();
    readChannels();
    bindPendingInputs();
    readPages();
    if (hasLedCount(type))
        readLeds();
    if (hasLedRules(type))
        readLedRules();
    serializeLoggerSetup();
    // The LED inputs are bound now; the channels' inputs once more with them.
    bindPendingInputs();
    storeMadeGaugeSizes();
    dropInputsTheDocumentLacks();
    restoreSensorUnits();
    readStoreOrder();
    // Runs after the inputs are bound; earlier, a sensor still waiting for its reference could be
    // taken for unused and removed.
    for (const zarn::RCPtr<SetupItem>& entry : documentSensors_)
        if (entry && entry->isValid())
            entry->removeIfUnreferenced();
    scope.close();
}

namespace {

std::shared_ptr<SetupModel> sharedSetup(SetupModel& setup)
{
    // A setup not held by a shared pointer raises std::bad_weak_ptr here.
    return std::static_pointer_cast<SetupModel>(setup.shared_from_this());
}

} // namespace

void SetupXmlExchange::writeLedRules()
{
    leds::LEDRulesModel rules(sharedSetup(setup_));
    zarn::ArchiveElementScope element(archive_, L"led_rules");
    rules.serialize(archive_);
}

void SetupXmlExchange::readLedRules()
{
    leds::LEDRulesModel rules(sharedSetup(setup_));
    zarn::ArchiveElementScope element(archive_, L"led_rules");
    if (element)
        rules.serialize(archive_);
}

// The archive's mode decides whether this reads or writes, so export and import call the same
// method.
void SetupXmlExchange::serializeLoggerSetup()
{
    if (!setup_.displayTypeInfo().hasLogging)
        return;
    channels::LoggerSetup logger(sharedSetup(setup_));
    logger.serialize(archive_);
}
