// Channel inputs, the "leds" section and filter chains. Links travel as the
// producing channel's name and are bound again once every channel exists.

#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeChannelNames.h"
#include "ExchangeValues.h"

#include <channels/model/LEDSetup.h>

#include <setup/channels/Channel.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <optional>
#include <set>
#include <vector>

namespace {

// Carries a setup's input channels, input links, LED gauge values and filter chains to and from
// the XML archive. The write methods walk the model and put out elements; the read methods store
// plain values at once but park links in pending_, grouped by the item that owns them, with
// pendingIndex_ giving an owner's place there. bindPendingInputs later turns the parked names into
// sources or references, so it has to run after the sections that make channels.
// dropInputsTheDocumentLacks compares the same parked list with the sources in the model, so that
// list must be filled first.
constexpr uint16_t kLastLedInput = 64;

// The name a producer is found under again: the channel the lists show.
zarn::String producerName(SetupChannel& producer)
{
    // The unified channel's name goes before the part's own, which serves only a producer that has
    // no unified channel.
    if (const zarn::GuardedPtr<::UnifiedChannel> unified = producer.unifiedChannel())
        return unified->name();
    return producer.name();
}

// Opens "inputs" at the first input written and closes it at the end.
class InputsElement {
public:
    explicit InputsElement(zarn::ArchiveXmlDoc& archive) : archive_(archive) {}
    // Closing here pairs the end with the begin on every way out of the caller, and an owner
    // without inputs leaves no empty element behind.
    ~InputsElement()
    {
        if (open_)
            archive_.endElement();
    }
    void write(uint16_t id, bool source, zarn::String name)
    {
        if (!open_) {
            archive_.beginElement(L"inputs");
            open_ = true;
        }
        zarn::ArchiveElementScope input(archive_, L"input");
        zarn::serializeAttribute(archive_, L"id", id);
        // Only a true flag is written. On import it picks the name index: with the flag the name
        // is looked up among input channels, without it among output channels.
        if (source) {
            bool on = true;
            zarn::serializeAttribute(archive_, L"source", on);
        }
        archive_.writeString(name);
    }

private:
    zarn::ArchiveXmlDoc& archive_;
    bool open_ = false;
};

// The record's modifier type, read on a copy of the archive's position: an
// element read from the archive itself is not found a second time.
uint8_t recordModifierType(zarn::Archive& archive)
{
    // 0 is the answer when no memento can be made or the record has no such element.
    uint8_t type = 0;
    if (const zarn::RCPtr<zarn::ArchiveMemento> ahead = archive.createMemento())
        zarn::serializeElement(*ahead, L"modifier_type", type);
    return type;
}

// The kinds of input the setup item holds, by their names in the document.
struct InputKind {
    uint16_t tid;
    const char16_t* name;
    // The model makes its inputs of this kind, each with its number.
    bool numbered;
};

// The order here is the order of the records in the document. The names are matched on import, so
// changing one makes documents written before it fail as an unknown type.
constexpr InputKind kInputKinds[] = {
    {TID_A2D, u"Analogue", true},
    {TID_SPEED_SSR, u"Speed", true},
    {TID_SOURCE, u"Input", false},
};

// What an input holds besides its name and number, by element.
constexpr exchangevalues::ElementValue kInputValues[] = {
    {L"rate", VID_ABS_RATE},
    {L"log_index", VID_LOG_INDEX},
};

// Gives a pointer into the constant table, so it stays valid; nullptr means the document names a
// kind this table lacks.
const InputKind* inputKindNamed(const zarn::String& name)
{
    for (const InputKind& kind : kInputKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

} // namespace

void SetupXmlExchange::writeInputChannels()
{
    // Opened before the root is checked, so a setup without a root item still gets an empty
    // section.
    zarn::ArchiveElementScope section(archive_, L"input_channels");
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return;
    for (const InputKind& kind : kInputKinds)
        for (int at = 0; at < root->itemCount(kind.tid); ++at) {
            const zarn::RCPtr<SetupItem> input = root->item(kind.tid, at);
            if (!input)
                continue;
            zarn::ArchiveElementScope element(archive_, L"input_channel");
            zarn::String type = kind.name;
            zarn::serializeAttribute(archive_, L"type", type);
            // An item with no stored number gets no attribute, which the reader can tell from a
            // stored 0.
            if (const std::optional<uint64_t> number = exchangevalues::storedNumber(*input, VID_IDNUM)) {
                uint32_t value = static_cast<uint32_t>(*number);
                zarn::serializeAttribute(archive_, L"number", value);
            }
            zarn::String name = exchangevalues::name(*input);
            zarn::serializeElement(archive_, L"name", name);
            // Absence carries meaning here: on import, missing units clear those of the input, and
            // the same holds for a missing rate or log index.
            if (zarn::String units = exchangevalues::text(*input, VID_UNITS); !units.empty())
                zarn::serializeElement(archive_, L"units", units);
            for (const exchangevalues::ElementValue& value : kInputValues)
                if (const std::optional<uint64_t> number = exchangevalues::storedNumber(*input, value.vid)) {
                    uint32_t written = static_cast<uint32_t>(*number);
                    zarn::serializeElement(archive_, value.element, written);
                }
        }
}

// Gives each record an input of the model, found by number or by name, or makes a new one, then
// makes its units and values agree with the record. Links from other channels are found by name
// later, so the names have to be settled here.
void SetupXmlExchange::readInputChannels()
{
    zarn::ArchiveElementScope section(archive_, L"input_channels");
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!section || !root)
        return;
    // An input of the model is the new setup's own, of its number; each is
    // taken once, in the document's order.
    std::set<const SetupItem*> taken;
    zarn::ArchiveItemIterator each(archive_, L"input_channel");
    while (each.next()) {
        zarn::String type;
        uint32_t number = 0;
        zarn::String name;
        zarn::String units;
        zarn::serializeAttribute(archive_, L"type", type);
        // Whether the attribute was there at all: number alone would read 0 both for a missing
        // number and for a written 0.
        const bool numbered = zarn::serializeAttribute(archive_, L"number", number);
        zarn::serializeElement(archive_, L"name", name);
        zarn::serializeElement(archive_, L"units", units);
        const InputKind* kind = inputKindNamed(type);
        if (kind == nullptr) {
            log_.addError(zarn::translate(u"%0: Unknown input channel type: %1").arg(name).arg(type).str());
            continue;
        }
        zarn::RCPtr<SetupItem> input;
        // The test of input in the loop condition stops the search at the first match.
        for (int at = 0; at < root->itemCount(kind->tid) && !input; ++at) {
            const zarn::RCPtr<SetupItem> candidate = root->item(kind->tid, at);
            if (!candidate || taken.contains(candidate.get()))
                continue;
            // An Analogue record with number 3 takes the item whose stored number is 3, whatever
            // either is called; the name is then put right below. A numbered kind's record without
            // a number matches nothing and gets a new item, and so does one whose number is
            // already taken.
            const bool same = kind->numbered ? numbered && exchangevalues::storedNumber(*candidate, VID_IDNUM) == number
                                             : exchangevalues::name(*candidate) == name;
            if (same)
                input = candidate;
        }
        if (!input) {
            // Reached when no free input has this name. A kind matched by name may not add a name
            // another channel holds, as links are looked up by name; numbered kinds are not tested
            // here.
            if (!kind->numbered && setup_.findChannelAs(name, ChannelKind::Input | ChannelKind::Output)) {
                log_.addError(zarn::translate(u"%0: Another channel of the same name already exists.").arg(name).str());
                continue;
            }
            if (kind->tid == TID_SOURCE) {
                // As the channel list adds an input channel: the list knows it at once.
                const std::shared_ptr<setupparts::Channel> made = setup_.addChannel(1, name).lock();
                // An expired handle from addChannel ends as a null input, and the record is passed
                // over below.
                input = made ? made->item() : nullptr;
            } else {
                input = root->insertItem(kind->tid, -1);
                if (input)
                    input->setUtf16(VID_NAME, name.c_str());
            }
            if (!input)
                continue;
            // Only a newly made input gets the number; one matched in the model keeps its own. A
            // number that does not fit costs a warning, not the input.
            if (numbered && !exchangevalues::storeNumber(*input, VID_IDNUM, number))
                log_.addWarning(zarn::translate(u"%0: Input number %1 is out of range")
                                    .arg(name)
                                    .arg(zarn::String::number(static_cast<long long>(number)))
                                    .str());
        } else if (exchangevalues::name(*input) != name) {
            // The channels the new setup made over the input follow it.
            input->setNameWithLinked(zarn::toUtf8(name));
        }
        // Matched and new inputs are both marked, so a later record cannot overwrite what this one
        // has set.
        taken.insert(input.get());
        if (units.empty()) {
            if (input->hasValue(VID_UNITS))
                input->deleteValue(VID_UNITS);
        } else {
            input->setStringIfChanged(VID_UNITS, units);
        }
        // A value the record lacks is deleted, so an input that came with the new setup keeps no
        // default the document did not have.
        for (const exchangevalues::ElementValue& value : kInputValues) {
            uint32_t read = 0;
            if (zarn::serializeElement(archive_, value.element, read)) {
                if (!exchangevalues::storeNumber(*input, value.vid, read))
                    log_.addWarning(zarn::translate(u"%0: %1 %2 is out of range")
                                        .arg(name)
                                        .arg(zarn::fromStdWString(value.element))
                                        .arg(zarn::String::number(static_cast<long long>(read)))
                                        .str());
            } else if (input->hasValue(value.vid)) {
                input->deleteValue(value.vid);
            }
        }
    }
    setup_.flushChannelChanges();
}

// Writes the connected inputs by id. The range decides only where the ids begin: a CAN channel's
// list runs from 2, leaving input 1 out, any other from 1.
void SetupXmlExchange::writeInputs(Channel& channel, ExchangeInputRange range)
{
    InputsElement inputs(archive_);
    std::vector<uint16_t> ids;
    for (uint16_t id = range == ExchangeInputRange::CanChannel ? 2 : 1; id <= ChannelRid::LastInput; ++id)
        ids.push_back(id);
    // These two ids are added by hand here and in dropInputsTheDocumentLacks. An id added in one
    // place only would either never be written or be cut on import as missing.
    ids.push_back(67);
    ids.push_back(68);
    for (const uint16_t id : ids) {
        const zarn::GuardedPtr<SetupChannel> producer = channel.source(id);
        if (!producer)
            continue;
        const zarn::RCPtr<SetupItem> item = producer->item();
        // Sources of this type are not written as links; dropInputsTheDocumentLacks passes over
        // the same type, so their absence from the document does not cut them.
        if (!item || item->tid() == TID_UBLOX_GPS_SOURCE)
            continue;
        inputs.write(id, (producer->kindFlags() & ChannelKind::Input) != 0, producerName(*producer));
    }
}

void SetupXmlExchange::writeLeds()
{
    zarn::ArchiveElementScope section(archive_, L"leds");
    // The cast gives null for another kind of LED setup; owner is then null too and the section
    // stays empty.
    auto* leds = dynamic_cast<channels::LEDSetup*>(&setup_.ledSetup());
    const zarn::RCPtr<SetupItem> owner = leds ? leds->ledGaugeItem() : nullptr;
    if (!owner)
        return;
    {
        // The block around this object matters: its end closes "inputs" before writeLedSettings
        // runs. Without it the led_gauge elements would land inside "inputs", where
        // readLedSettings does not look.
        InputsElement inputs(archive_);
        for (uint16_t id = 1; id <= kLastLedInput; ++id)
            if (const zarn::RCPtr<SetupItem> producer = owner->getReference(id)) {
                // The name the lists show, as the channel inputs write it.
                SetupChannel* channel = setup_.channelOfItem(producer).get();
                // An item the setup has no channel for is still written, under its stored name.
                inputs.write(id, producer->tid() != TID_OUTPUT,
                             channel ? producerName(*channel) : exchangevalues::name(*producer));
            }
    }
    writeLedSettings(*leds);
}

namespace {

// What the LEDs page keeps on the LED gauges of page 0, each value by element.
constexpr exchangevalues::ElementValue kLedGaugeValues[] = {
    {L"enabled", VID_ENABLED},
    {L"max_brightness", VID_MAX},
    {L"min_brightness", VID_MIN},
};

// The LED gauges of the layout: the plain one and the rule-based one.
std::vector<std::pair<const wchar_t*, zarn::RCPtr<SetupItem>>> ledGaugesOf(channels::LEDSetup& leds,
                                                                          const LEDLayout& layout)
{
    // Either gauge may be missing, so the result holds none, one or two. The first part of a pair
    // is the text of the "type" attribute, by which readLedSettings finds the gauge again.
    std::vector<std::pair<const wchar_t*, zarn::RCPtr<SetupItem>>> gauges;
    if (const zarn::RCPtr<SetupItem> plain = leds.setupTypeItem(layout.ledGaugeType))
        gauges.emplace_back(L"leds", plain);
    if (const zarn::RCPtr<SetupItem> rules = leds.ruleSetupItem())
        gauges.emplace_back(L"rules", rules);
    return gauges;
}

} // namespace

void SetupXmlExchange::writeLedSettings(channels::LEDSetup& leds)
{
    // No layout means the display type has no LED settings to write, and the section then holds
    // inputs at most.
    const std::shared_ptr<const LEDLayout>& layout = setup_.displayTypeInfo().leds;
    if (!layout)
        return;
    for (const auto& [kind, gauge] : ledGaugesOf(leds, *layout)) {
        zarn::ArchiveElementScope element(archive_, L"led_gauge");
        zarn::String type = zarn::fromStdWString(kind);
        zarn::serializeAttribute(archive_, L"type", type);
        for (const exchangevalues::ElementValue& value : kLedGaugeValues)
            exchangevalues::writeNumberElement(archive_, value.element, *gauge, value.vid);
        // A vid of 0 marks a layout without a flash rate; the reader makes the same test.
        if (layout->flashRateVid != 0)
            exchangevalues::writeNumberElement(archive_, L"flash_rate", *gauge, layout->flashRateVid);
        // Each LED's colour, as its entry of the gauge keeps it.
        for (int at = 0; at < gauge->itemCount(TID_GROUP); ++at)
            if (const zarn::RCPtr<SetupItem> entry = gauge->item(TID_GROUP, at))
                if (const std::optional<uint64_t> colour = exchangevalues::storedNumber(*entry, VID_FILL_COLOUR)) {
                    zarn::ArchiveElementScope led(archive_, L"colour");
                    // The entry's position, counted from 0. Entries without a stored colour are
                    // skipped, so the index has to travel: colours on the first and third entry
                    // give led 0 and led 2.
                    uint32_t index = static_cast<uint32_t>(at);
                    uint32_t value = static_cast<uint32_t>(*colour);
                    zarn::serializeAttribute(archive_, L"led", index);
                    zarn::serialize(archive_, value);
                }
    }
}

// Puts the values straight on the gauges that the target's own layout has. Nothing is added, so a
// document from a display with more LEDs loses the extra ones with a warning.
void SetupXmlExchange::readLedSettings(channels::LEDSetup& leds)
{
    const std::shared_ptr<const LEDLayout>& layout = setup_.displayTypeInfo().leds;
    if (!layout)
        return;
    const auto gauges = ledGaugesOf(leds, *layout);
    zarn::ArchiveItemIterator each(archive_, L"led_gauge");
    while (each.next()) {
        zarn::String type;
        zarn::serializeAttribute(archive_, L"type", type);
        zarn::RCPtr<SetupItem> gauge;
        for (const auto& [kind, item] : gauges)
            if (type == zarn::fromStdWString(kind))
                gauge = item;
        // A gauge type the target does not have is passed over without a message.
        if (!gauge)
            continue;
        const auto readNumber = [&](const wchar_t* element, uint16_t vid) {
            if (exchangevalues::readNumberElement(archive_, element, *gauge, vid) == false)
                log_.addWarning(
                    zarn::translate(u"LEDs: the %0 of the LED gauge is out of range").arg(zarn::fromStdWString(element)).str());
        };
        for (const exchangevalues::ElementValue& value : kLedGaugeValues)
            readNumber(value.element, value.vid);
        if (layout->flashRateVid != 0)
            readNumber(L"flash_rate", layout->flashRateVid);
        zarn::ArchiveItemIterator colours(archive_, L"colour");
        while (colours.next()) {
            uint32_t index = 0;
            uint32_t value = 0;
            zarn::serializeAttribute(archive_, L"led", index);
            zarn::serialize(archive_, value);
            // The index comes from the document, so it is compared as unsigned before the cast to
            // int. With 8 entries, 7 is the last accepted; 8 or a huge value gives null and not a
            // negative position.
            const zarn::RCPtr<SetupItem> entry =
                index < static_cast<uint32_t>(gauge->itemCount(TID_GROUP)) ? gauge->item(TID_GROUP, static_cast<int>(index)) : nullptr;
            // One warning covers a missing entry and a colour that cannot be stored. It counts
            // LEDs from 1, so index 0 is reported as LED 1; the sum is done in long long so the
            // largest index does not wrap.
            if (!entry || !exchangevalues::storeNumber(*entry, VID_FILL_COLOUR, value))
                log_.addWarning(zarn::translate(u"LEDs: the display has no LED %0 of colour %1")
                                    .arg(zarn::String::number(static_cast<long long>(index) + 1))
                                    .arg(zarn::String::number(static_cast<long long>(value)))
                                    .str());
        }
    }
}

// Finds or starts the owner's list of parked inputs. Use the returned reference before asking for
// another owner, as that may grow pending_.
std::vector<SetupXmlExchange::PendingInput>& SetupXmlExchange::pendingFor(const zarn::RCPtr<SetupItem>& owner)
{
    // The size before adding is the new owner's place: with two owners listed, a third gets 2,
    // while a known owner keeps its old place. The raw pointer can serve as key because pending_
    // holds the owner itself, so its address cannot pass to another item.
    const auto [at, added] = pendingIndex_.emplace(owner.get(), pending_.size());
    if (added)
        pending_.emplace_back(owner, std::vector<PendingInput>());
    return pending_[at->second].second;
}

// Parks the links only; no source is set here, since a producer may come later in the document. An
// owner whose element holds no input gets no entry in pending_.
void SetupXmlExchange::readInputs(const zarn::RCPtr<SetupItem>& owner, const zarn::String& inputUnits)
{
    zarn::ArchiveElementScope element(archive_, L"inputs");
    if (!element || !owner)
        return;
    zarn::ArchiveItemIterator each(archive_, L"input");
    while (each.next()) {
        PendingInput input;
        zarn::serializeAttribute(archive_, L"id", input.id);
        zarn::serializeAttribute(archive_, L"source", input.source);
        archive_.readString(input.name);
        // The units belong to input 1 alone; for other ids they stay empty and bindInput leaves
        // the units untouched.
        if (input.id == 1)
            input.units = inputUnits;
        pendingFor(owner).push_back(std::move(input));
    }
}

void SetupXmlExchange::writeInputChoices(SetupItem& output)
{
    // The channels a maths channel's editor keeps for the script's inputs,
    // by slot, a slot the script does not read included.
    const int count = output.itemCount(TID_CHANNEL);
    if (count == 0)
        return;
    zarn::ArchiveElementScope element(archive_, L"input_choices");
    for (int at = 0; at < count; ++at) {
        const zarn::RCPtr<SetupItem> choice = output.item(TID_CHANNEL, at);
        const zarn::RCPtr<SetupItem> chosen = choice ? choice->getReference(1) : nullptr;
        // Written for an empty slot as well, since the position is the slot number: choices for
        // slots 0 and 2 of three give three elements, the middle one empty.
        zarn::ArchiveElementScope entry(archive_, L"choice");
        if (chosen) {
            bool source = chosen->tid() != TID_OUTPUT;
            if (source)
                zarn::serializeAttribute(archive_, L"source", source);
            zarn::String name = exchangevalues::name(*chosen);
            archive_.writeString(name);
        }
    }
}

void SetupXmlExchange::readInputChoices(const zarn::RCPtr<SetupItem>& output)
{
    zarn::ArchiveElementScope element(archive_, L"input_choices");
    if (!element || !output)
        return;
    // Cleared only once the section is known to exist; a document without it leaves the choices as
    // they are.
    output->clearChildGroup(TID_CHANNEL);
    zarn::ArchiveItemIterator each(archive_, L"choice");
    while (each.next()) {
        // Made before the name is looked at, so an empty choice still takes up its slot and the
        // later ones keep their places.
        const zarn::RCPtr<SetupItem> choice = output->insertItem(TID_CHANNEL, -1);
        PendingInput input;
        // Reference 1 of the choice item is where writeInputChoices looks for the chosen channel.
        // The item itself is the owner of the link, and bindInput knows it by its TID_CHANNEL.
        input.id = 1;
        zarn::serializeAttribute(archive_, L"source", input.source);
        archive_.readString(input.name);
        if (choice && !input.name.empty())
            pendingFor(choice).push_back(std::move(input));
    }
}

void SetupXmlExchange::readLeds()
{
    zarn::ArchiveElementScope section(archive_, L"leds");
    if (!section)
        return;
    auto* leds = dynamic_cast<channels::LEDSetup*>(&setup_.ledSetup());
    if (const zarn::RCPtr<SetupItem> owner = leds ? leds->ledGaugeItem() : nullptr)
        readInputs(owner, zarn::String());
    // Runs even when there is no owner item for the links. The values need no other channel, so
    // they are stored now while the links wait.
    if (leds != nullptr)
        readLedSettings(*leds);
}

const exchangenames::ChannelNameIndex& SetupXmlExchange::channelNames(bool inputs)
{
    // Binding makes and renames no channel: the names are looked up once a
    // run, and only by a run that has an input to bind.
    if (!outputNames_) {
        outputNames_ = std::make_unique<exchangenames::ChannelNameIndex>(setup_, ChannelKind::Output);
        // Built from the output index and always together with it, so testing outputNames_ alone
        // is enough.
        inputNames_ = std::make_unique<exchangenames::ChannelNameIndex>(*outputNames_, ChannelKind::Input);
    }
    return inputs ? *inputNames_ : *outputNames_;
}

// Binds one parked link in the way its owner's type asks for: a reference on a maths choice or a
// gauge, a source on a channel. input.bound is set only on success, so a failed link is logged and
// tried again by the next run.
void SetupXmlExchange::bindInput(const zarn::RCPtr<SetupItem>& owner, PendingInput& input)
{
    // Read for a message only: every input of every channel comes here.
    const auto ownerName = [&owner] { return exchangevalues::name(*owner); };
    const zarn::GuardedPtr<Channel> found = channelNames(input.source).find(input.name);
    if (!found) {
        log_.addError(zarn::translate(u"%0: Input not found: %1").arg(ownerName()).arg(input.name).str());
        return;
    }
    // A maths channel's choice for a slot of its script names the channel by reference.
    if (owner->tid() == TID_CHANNEL) {
        // The part found itself comes first; a channel without one is stood for by its primary
        // channel.
        SetupChannel* part = found->setupChannel() ? found->setupChannel() : found->primaryChannel().get();
        if (part == nullptr || !part->item()) {
            log_.addError(zarn::translate(u"%0: Input channel '%1' could not be resolved")
                              .arg(ownerName())
                              .arg(input.name)
                              .str());
            return;
        }
        owner->setNamedReference(1, part->item());
        input.bound = found;
        return;
    }
    if (owner->tid() == TID_GAUGE) {
        SetupChannel* part = found->setupChannel();
        if (part == nullptr)
            part = found->primaryChannel().get();
        if (part == nullptr) {
            log_.addError(zarn::translate(u"%0: Input channel '%1' could not be resolved")
                              .arg(ownerName())
                              .arg(input.name)
                              .str());
            return;
        }
        // A gauge keeps its links as references under the input's own id, where a maths choice
        // always uses 1.
        owner->setOrRemoveNamedReference(input.id, part->item());
        input.bound = found;
        return;
    }
    const zarn::GuardedPtr<SetupChannel> consumer = setup_.channelOfItem(owner);
    if (!consumer) {
        log_.addError(zarn::translate(u"%0: Channel could not be bound").arg(ownerName()).str());
        return;
    }
    // A document may name inputs that loop back; such a link is refused alone.
    try {
        SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
        consumer->setSource(input.id, found);
        // A sensor another channel shares that has the units already is left
        // alone: setting them would give this channel a copy of it.
        if (!input.units.empty())
            if (const zarn::GuardedPtr<::UnifiedChannel> unified = consumer->unifiedChannel()) {
                // Units are set after the source and only when asked for. If the primary is a
                // shared sensor already in km/h and km/h is asked for, nothing happens; if mph is
                // asked for, or the sensor is not shared, the units are set.
                const zarn::units::UnitID unit(input.units);
                const zarn::GuardedPtr<SetupChannel> primary = unified->primaryChannel();
                if (!(primary && primary->isSensorShared() && primary->inputUnits() == unit))
                    unified->setInputUnits(unit);
            }
        // Reached only if neither the source nor the units threw. The link counts as bound after
        // the scope is closed, never before.
        scope.close();
        input.bound = found;
    } catch (const zarn::Exception& e) {
        // The error ends here, so the remaining inputs of this owner and of the others are still
        // bound.
        log_.addError(zarn::format(u"%0: %1").arg(ownerName()).arg(e.message()).str());
    }
}

// Can be run more than once: links already bound are passed over, so a later run only takes up
// what failed or was parked since.
void SetupXmlExchange::bindPendingInputs()
{
    // Comes before the first lookup, because the name indexes are built once and serve the whole
    // run.
    setup_.flushChannelChanges();
    for (auto& [owner, inputs] : pending_) {
        // An owner may have been removed from the setup since its inputs were read; its links are
        // dropped silently.
        if (!owner || !owner->isValid())
            continue;
        // What an earlier run bound stays bound: the names it was found by
        // name the same channels while they live. What it could not bind is
        // tried again.
        for (PendingInput& input : inputs)
            if (!input.bound)
                bindInput(owner, input);
        // Done for every valid owner in the list, whether or not its inputs could be bound.
        owner->clearChildGroup(TID_REF_TEMPLATE);
    }
    // The indexes hold for one run only. Kept longer, they would miss channels made or renamed
    // before the next.
    outputNames_.reset();
    inputNames_.reset();
    setup_.flushChannelChanges();
}

// Cuts the sources that the items in predefinedInputs_ have but the document does not list. If a
// channel has sources 1, 2 and 3 and the document names 1 and 3, only 2 is cleared.
void SetupXmlExchange::dropInputsTheDocumentLacks()
{
    for (const zarn::RCPtr<SetupItem>& item : predefinedInputs_) {
        if (!item || !item->isValid())
            continue;
        const zarn::GuardedPtr<SetupChannel> channel = setup_.channelOfItem(item);
        if (!channel)
            continue;
        std::set<uint16_t> listed;
        // A listed id counts even when its link could not be bound, so its present source stays.
        // An item with no entry in pending_ has nothing listed and loses all the sources walked
        // below, apart from the type passed over.
        if (const auto at = pendingIndex_.find(item.get()); at != pendingIndex_.end())
            for (const PendingInput& input : pending_[at->second].second)
                listed.insert(input.id);
        std::vector<uint16_t> ids;
        for (uint16_t id = 1; id <= ChannelRid::LastInput; ++id)
            ids.push_back(id);
        ids.push_back(67);
        ids.push_back(68);
        for (const uint16_t id : ids) {
            if (listed.contains(id))
                continue;
            const zarn::GuardedPtr<SetupChannel> producer = channel->source(id);
            if (!producer || !producer->item() || producer->item()->tid() == TID_UBLOX_GPS_SOURCE)
                continue;
            SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
            // An empty producer disconnects the input.
            channel->setSource(id, {});
            scope.close();
        }
    }
    setup_.flushChannelChanges();
}

// Writes the chain on one input as full channel records, which readFilters hands to readChannel
// one by one.
void SetupXmlExchange::writeFilters(const zarn::RCPtr<SetupItem>& owner, uint16_t inputId)
{
    if (!owner)
        return;
    const InputModifierChain chain(owner, inputId);
    const std::vector<zarn::RCPtr<SetupItem>> modifiers = chain.modifiers();
    if (modifiers.empty())
        return;
    zarn::ArchiveElementScope element(archive_, L"filters");
    uint16_t id = inputId;
    zarn::serializeAttribute(archive_, L"id", id);
    for (const zarn::RCPtr<SetupItem>& modifier : modifiers) {
        SetupChannel* channel = setup_.channelOfItem(modifier).get();
        // Colour gradients and modifiers without a channel are left out; if nothing else is in the
        // chain, the element stays empty.
        if (channel == nullptr || sensorKind(*modifier) == TID_COLOUR_GRADIENT)
            continue;
        zarn::ArchiveElementScope filter(archive_, L"filter");
        writeChannelRecord(*channel, ExchangeInputRange::Ordinary);
    }
}

// Reads filter records as channels and puts them into the owner's chains. With single set, only
// the first "filters" element is read, and it goes to input 1 whatever its id says.
void SetupXmlExchange::readFilters(const zarn::RCPtr<SetupItem>& owner, bool single, bool predefined)
{
    if (!owner)
        return;
    zarn::ArchiveItemIterator each(archive_, L"filters");
    // The iterator is moved once only to learn whether something is being left out, so reaching
    // the limit without further filters gives no message.
    if (filterDepth_ >= kMaxFilterDepth) {
        if (each.next())
            log_.addError(zarn::translate(u"Filters nested deeper than %0 levels were left out")
                              .arg(zarn::String::number(static_cast<long long>(kMaxFilterDepth)))
                              .str());
        return;
    }
    // Lowers the depth again on every way out, exceptions included. A copy would lower it a second
    // time, so copying is ruled out.
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    } level(filterDepth_);
    while (each.next()) {
        // Stands when the element has no id.
        uint16_t id = 1;
        zarn::serializeAttribute(archive_, L"id", id);
        InputModifierChain chain(owner, single ? uint16_t{1} : id);
        // The filter last put into a predefined channel's chain.
        zarn::RCPtr<SetupItem> placed;
        zarn::ArchiveItemIterator filters(archive_, L"filter");
        while (filters.next()) {
            // The scaling step follows the channel's units; the one the new
            // setup made stays, a second would scale twice.
            if (predefined && recordModifierType(archive_) == ModifierType::Scaling && chain.scalingModifier())
                continue;
            // The channel exists from here on, so one refused below as no modifier stays in the
            // setup outside the chain.
            const zarn::GuardedPtr<Channel> channel = readChannel();
            SetupChannel* part = channel ? channel->setupChannel() : nullptr;
            if (part == nullptr && channel)
                part = channel->primaryChannel().get();
            if (part == nullptr)
                continue;
            // Only a modifier belongs in a chain: another channel there would
            // read the input in the chain's place, and a CAN signal's channel
            // reading it would be a signal no more.
            if (modifierTypeOf(*part->item()) == 0) {
                log_.addWarning(
                    zarn::translate(u"%0: Not a filter: read as a channel of its own").arg(part->name()).str());
                continue;
            }
            if (!predefined) {
                chain.append(*part);
                continue;
            }
            // A modifier's input 1 is the rest of the chain: each filter
            // goes next to the one before it, in the document's order.
            if (placed)
                InputModifierChain(placed, 1).insertExistingModifier(*part);
            else
                chain.insertExistingModifier(*part);
            // With filters A, B and C, A goes into the owner's chain, B behind A's input 1 and C
            // behind B's. If this did not move on, C would be inserted at A again, ahead of B. It
            // is reset for each "filters" element.
            placed = part->item();
        }
        if (single)
            break;
    }
    setup_.flushChannelChanges();
}
