// The "pages" section: each page's properties, keypad events, event gauges
// and tree of gauges. Pages are those the new setup has, found by id;
// gauges are made anew and take their values from their properties.

#include <export/exchange/ExchangeProperties.h>
#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeValues.h"

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/Channel.h>
#include <setup/displays/GaugeTypeNames.h>
#include <setup/document/SetupModel.h>

#include <opalite/ItemValueElementBinder.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/property/Properties.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kEventGauge = 16;
// Doubles as the starting value in readPage, so a page element with no id attribute and one that
// spells out 65535 are both reported as invalid.
constexpr uint16_t kNoPageId = 65535;
// writeGauge calls writeFilters once for each of these, in this order, while the reading side
// passes just the gauge's item to readFilters.
constexpr uint16_t kGaugeFilterInputs[] = {66, 75, 76};
// Gauge kind codes are below this.
constexpr uint16_t kGaugeKindLimit = 64;

// Null when the setup's screen is not a Screen. writePages, readPage and ImportingPages test for
// that; writePage relies on writePages having done so.
Screen* screenOf(SetupModel& setup)
{
    return dynamic_cast<Screen*>(&setup.screen());
}

// Gives 0 when the item stores no kind. That can't be mistaken for a real one, because
// gaugeKindNamed hands out kinds from 1 upwards and keeps 0 for "none".
uint16_t gaugeKindOf(const SetupItem& item)
{
    return exchangevalues::storedOr<uint16_t>(item, VID_GAUGE, 0);
}

// The kind whose name equals the text, ignoring case; 0 for none.
uint16_t gaugeKindNamed(const zarn::String& text)
{
    // Lowered once here, as the loop compares it with up to 63 names.
    const zarn::String wanted = zarn::toLower(text);
    for (uint16_t kind = 1; kind < kGaugeKindLimit; ++kind) {
        // Codes may have gaps with no name. Skipping them keeps an empty type text from matching
        // such a gap, so a gauge without a type ends up as 0 and is reported by readGauges.
        const std::string_view name = gaugeTypeName(kind);
        if (!name.empty() && zarn::toLower(zarn::String(std::string(name))) == wanted)
            return kind;
    }
    return 0;
}

// Keeps the page gauge models from reacting to each gauge the import makes.
class ImportingPages {
public:
    // Sets the importing flag on the model of each page the screen has now, and the destructor
    // takes it off again, also when an exception ends the import. A null screen gives an object
    // that does nothing.
    explicit ImportingPages(Screen* screen)
    {
        if (screen == nullptr)
            return;
        for (const auto& [id, page] : screen->pages())
            if (page) {
                // Kept as a guarded handle, not a plain pointer, since a model may be gone by the
                // time the destructor runs; the destructor passes over those.
                models_.push_back(page->gaugeModelHandle());
                page->gaugeModel().setImporting(true);
            }
    }
    ~ImportingPages()
    {
        for (const zarn::GuardedPtr<GaugeModel>& model : models_)
            if (GaugeModel* live = model.get())
                live->setImporting(false);
    }
    // A copy would clear the flags when it died, while the import guarded by the first object was
    // still running.
    ImportingPages(const ImportingPages&) = delete;
    ImportingPages& operator=(const ImportingPages&) = delete;

private:
    std::vector<zarn::GuardedPtr<GaugeModel>> models_;
};

// The output item of the output channel of that name, for a reference.
zarn::RCPtr<SetupItem> outputItemNamed(SetupModel& setup, const zarn::String& name)
{
    // Only output channels are searched, so a channel of another kind with the same name is not
    // found. The null result makes callers leave their reference unset.
    const zarn::GuardedPtr<Channel> channel = setup.findChannelAs(name, ChannelKind::Output);
    return channel ? channel->item() : nullptr;
}

} // namespace

// --- writing ---

void SetupXmlExchange::writePages()
{
    // Opened before the screen is looked up, so a setup without a Screen still gets an empty pages
    // element.
    zarn::ArchiveElementScope section(archive_, L"pages");
    Screen* screen = screenOf(setup_);
    if (screen == nullptr)
        return;
    // The ids are collected first, so the walk over the screen's pages has ended before any page
    // is written, and writePage looks each one up again.
    std::vector<uint16_t> ids;
    for (const auto& [id, page] : screen->pages())
        if (page)
            ids.push_back(id);
    for (const uint16_t id : ids)
        writePage(id);
}

// Must be called only when the setup has a Screen: the lookup is used without a test. An id with
// no page, or a page with no item, writes nothing at all.
void SetupXmlExchange::writePage(uint16_t pageId)
{
    ScreenPage* page = screenOf(setup_)->page(pageId);
    if (page == nullptr || !page->item())
        return;
    zarn::ArchiveElementScope element(archive_, L"page");
    uint16_t id = pageId;
    zarn::serializeAttribute(archive_, L"id", id);
    // readPage makes the same call with the same arguments; the direction comes from the archive,
    // so one property walk serves both writing and reading.
    iterativePropertyReader(archive_, [page]() -> zarn::Properties& { return page->properties(); }, log_);
    writeKeypadEvents(*page->item());
    writeEvents(*page->item());
    if (const zarn::GuardedPtr<GaugeModel> model = page->gaugeModelHandle()) {
        zarn::ArchiveElementScope gauges(archive_, L"gauges");
        // A copy: nothing here may change the tree, but the list must not move under the walk.
        const GaugeModel::GaugeList top = model->gauges();
        for (const std::shared_ptr<Gauge>& gauge : top)
            if (gauge)
                writeGauge(*gauge);
    }
}

// Calls itself for the members of a group, so the nesting of gauges elements mirrors the tree. The
// order of attribute, properties, animation, filters and members is the one to keep in mind when
// changing readGauges.
void SetupXmlExchange::writeGauge(Gauge& gauge)
{
    const std::string_view kind = gaugeTypeName(gauge.typeCode());
    // The document identifies a gauge by its type name alone, so a gauge whose code has no name
    // could not be made again. It is left out together with its members.
    if (kind.empty())
        return;
    zarn::ArchiveElementScope element(archive_, L"gauge");
    zarn::String type = zarn::String(std::string(kind));
    zarn::serializeAttribute(archive_, L"type", type);
    iterativePropertyReader(archive_, [&gauge]() -> zarn::Properties& { return gauge.properties(); }, log_);
    writeAnimation(gauge);
    for (const uint16_t input : kGaugeFilterInputs)
        writeFilters(gauge.item(), input);
    if (GaugeGroup* group = gauge.asGroup()) {
        zarn::ArchiveElementScope members(archive_, L"gauges");
        for (int i = 0; i < group->childCount(); ++i)
            if (Gauge* child = group->child(i))
                writeGauge(*child);
    }
}

void SetupXmlExchange::writeKeypadEvents(SetupItem& page)
{
    // Without events no section is written, and readKeypadEvents takes a missing section to mean
    // that the page keeps the events it has.
    const zarn::RCPtr<SetupGroup> events = page.group(TID_KEYPAD_EVENT, 0);
    if (!events || events->size() == 0)
        return;
    zarn::ArchiveElementScope section(archive_, L"keypad_events");
    for (const zarn::RCPtr<SetupItem>& event : events->items()) {
        if (!event)
            continue;
        zarn::ArchiveElementScope element(archive_, L"keypad_event");
        itemValueElementBinder<uint8_t>(archive_, L"key_id", *event, VID_KEY_ID);
        itemValueElementBinder<uint8_t>(archive_, L"event_type", *event, VID_EVENT_TYPE);
        itemValueElementBinder<uint16_t>(archive_, L"key_type", *event, VID_IDNUM);
        itemValueElementBinder<uint16_t>(archive_, L"priority", *event, VID_PRIORITY);
        itemValueElementBinder<uint16_t>(archive_, L"screen", *event, VID_COUNT);
        // The reference is stored as the output's name, and readKeypadEvents finds the item again
        // by that name among the output channels of the setup being filled.
        if (const zarn::RCPtr<SetupItem> output = event->getReference(Gauge::kInputRid)) {
            zarn::String name = exchangevalues::name(*output);
            zarn::serializeElement(archive_, L"output", name);
        }
    }
}

// Works on the page's stored gauge items, not on the gauge model. Unlike the keypad events, the
// section element is written even when there is nothing to put in it.
void SetupXmlExchange::writeEvents(SetupItem& page)
{
    zarn::ArchiveElementScope section(archive_, L"events");
    const zarn::RCPtr<SetupGroup> gauges = page.group(TID_GAUGE, 0);
    if (!gauges)
        return;
    for (const zarn::RCPtr<SetupItem>& gauge : gauges->items()) {
        // The group holds gauges of every kind, and only those stored with the event kind belong
        // in this section.
        if (!gauge || gaugeKindOf(*gauge) != kEventGauge)
            continue;
        zarn::ArchiveElementScope element(archive_, L"event");
        zarn::String name = exchangevalues::name(*gauge);
        zarn::serializeElement(archive_, L"name", name);
        itemValueElementBinder<uint8_t>(archive_, L"rate", *gauge, VID_REL_RATE);
        itemValueElementBinder<uint8_t>(archive_, L"key_id", *gauge, VID_KEY_ID);
        if (const zarn::RCPtr<SetupItem> source = gauge->getReference(1)) {
            zarn::String text = exchangevalues::name(*source);
            zarn::serializeElement(archive_, L"source", text);
        }
    }
}

// --- reading ---

void SetupXmlExchange::readPages()
{
    zarn::ArchiveElementScope section(archive_, L"pages");
    if (!section)
        return;
    // Has to outlive the loop: the flags are cleared when this goes out of scope, after the last
    // page has been read.
    const ImportingPages importing(screenOf(setup_));
    zarn::ArchiveItemIterator each(archive_, L"page");
    while (each.next())
        readPage();
}

void SetupXmlExchange::readPage()
{
    uint16_t id = kNoPageId;
    zarn::serializeAttribute(archive_, L"id", id);
    if (id == kNoPageId) {
        log_.addError(zarn::translate(u"Invalid page ID").str());
        return;
    }
    Screen* screen = screenOf(setup_);
    // A page the setup does not have is skipped without a log entry; pages are not created here.
    ScreenPage* page = screen ? screen->page(id) : nullptr;
    if (page == nullptr || !page->item())
        return;
    // Setting properties can have side effects that destroy the page. The plain pointer may be
    // used again only once this guard has been tested.
    const zarn::GuardedPtr<ScreenPage> alive(page);
    iterativePropertyReader(archive_, [page]() -> zarn::Properties& { return page->properties(); }, log_);
    if (!alive)
        return;
    readKeypadEvents(*page->item());
    readEvents(*page->item());
    zarn::ArchiveElementScope gauges(archive_, L"gauges");
    if (gauges)
        if (const zarn::GuardedPtr<GaugeModel> model = page->gaugeModelHandle())
            readGauges(*model, nullptr, 0);
}

// Reads the gauges of the element that is open now: the page's top gauges when group is null,
// otherwise the members of that group. depth is 0 for the top gauges and grows by one with each
// group entered. A gauge that fails is logged and the walk goes on with the next.
void SetupXmlExchange::readGauges(GaugeModel& model, GaugeGroup* group, int depth)
{
    const zarn::GuardedPtr<GaugeModel> alive(&model);
    zarn::ArchiveItemIterator each(archive_, L"gauge");
    // The model is tested before every gauge, as applying the previous one may have ended it.
    while (each.next() && alive) {
        zarn::String type;
        zarn::serializeAttribute(archive_, L"type", type);
        const uint16_t kind = gaugeKindNamed(type);
        if (kind == 0) {
            // The continue leaves the whole element unread, so the members of a group of unknown
            // type are lost with it.
            log_.addError(zarn::translate(u"Gauge type not handled: %1").arg(type).str());
            continue;
        }
        std::shared_ptr<Gauge> gauge;
        try {
            // The rectangle is only a starting size; the properties read below supply the gauge's
            // own values.
            gauge = model.addGauge(kind, GaugeRect{0, 0, 10, 10}, group);
        } catch (const zarn::Exception& e) {
            // A failure to create one gauge must not end the import. The message is logged here,
            // and the null gauge then adds the general error below.
            log_.addError(zarn::format(u"%0: %1").arg(type).arg(e.message()).str());
        }
        if (!gauge) {
            log_.addError(zarn::translate(u"Gauge could not be created: %1").arg(type).str());
            continue;
        }
        const zarn::GuardedPtr<Gauge> held(gauge.get());
        // Remembered for storeMadeGaugeSizes, which runs over these once the import has bound
        // their inputs. Recorded before the properties are read, so that a gauge which is skipped
        // further down is still on the list.
        madeGauges_.push_back(held);
        readAnimation(*gauge);
        iterativePropertyReader(archive_, [&gauge]() -> zarn::Properties& { return gauge->properties(); }, log_);
        if (!held)
            continue;
        readFilters(gauge->item());
        GaugeGroup* asGroup = gauge->asGroup();
        if (asGroup == nullptr)
            continue;
        zarn::ArchiveElementScope members(archive_, L"gauges");
        if (!members)
            continue;
        // Bounds the recursion for any document. With a limit of 3, groups at depth 0 and 1 get
        // their members, while a group at depth 2 is kept but its members are dropped, as 2 + 1
        // reaches the limit.
        if (depth + 1 >= kMaxGroupDepth) {
            log_.addError(zarn::translate(u"Gauge groups nested deeper than %0 levels were left out")
                              .arg(zarn::String::number(static_cast<long long>(kMaxGroupDepth)))
                              .str());
            continue;
        }
        // Members come before updateGeometry, and inner groups finish first, so an outer group
        // measures members whose own bounds are already settled.
        readGauges(model, asGroup, depth + 1);
        // The group's bounds are its members' while the page does not follow them.
        if (held)
            asGroup->updateGeometry();
    }
}

void SetupXmlExchange::readKeypadEvents(SetupItem& page)
{
    zarn::ArchiveElementScope section(archive_, L"keypad_events");
    if (!section)
        return;
    // Cleared only after the section was found, so the document's events replace the page's own,
    // while a document without the section leaves them alone.
    page.clearChildGroup(TID_KEYPAD_EVENT);
    zarn::ArchiveItemIterator each(archive_, L"keypad_event");
    while (each.next()) {
        const zarn::RCPtr<SetupItem> event = page.insertItem(TID_KEYPAD_EVENT, -1);
        if (!event)
            continue;
        itemValueElementBinder<uint8_t>(archive_, L"key_id", *event, VID_KEY_ID);
        itemValueElementBinder<uint8_t>(archive_, L"event_type", *event, VID_EVENT_TYPE);
        itemValueElementBinder<uint16_t>(archive_, L"key_type", *event, VID_IDNUM);
        itemValueElementBinder<uint16_t>(archive_, L"priority", *event, VID_PRIORITY);
        itemValueElementBinder<uint16_t>(archive_, L"screen", *event, VID_COUNT);
        zarn::String output;
        zarn::serializeElement(archive_, L"output", output);
        // A name that matches no output channel leaves the event without an output and logs
        // nothing. The channels therefore have to be in the setup before the pages are read.
        if (!output.empty())
            if (const zarn::RCPtr<SetupItem> item = outputItemNamed(setup_, output))
                event->setReference(Gauge::kInputRid, VID_NAME, item);
    }
}

// Adds to the page's event gauges instead of replacing them, which is why each new one is checked
// against those already there.
void SetupXmlExchange::readEvents(SetupItem& page)
{
    zarn::ArchiveElementScope section(archive_, L"events");
    if (!section)
        return;
    zarn::ArchiveItemIterator each(archive_, L"event");
    while (each.next()) {
        // Inserted before the duplicate check, because the key id is compared between stored
        // items; a duplicate is taken out again.
        const zarn::RCPtr<SetupItem> event = page.insertItem(TID_GAUGE, -1);
        if (!event)
            continue;
        zarn::String name;
        zarn::serializeElement(archive_, L"name", name);
        event->setUtf16(VID_NAME, name.c_str());
        event->setValueT<uint16_t>(VID_GAUGE, kEventGauge);
        itemValueElementBinder<uint8_t>(archive_, L"rate", *event, VID_REL_RATE);
        itemValueElementBinder<uint8_t>(archive_, L"key_id", *event, VID_KEY_ID);
        bool duplicate = false;
        // Two events are the same when name and key id agree; the rate does not count. If the page
        // has "Start" with key 3 and rate 1, a document's "Start" with key 3 and rate 5 is dropped
        // and rate 1 stays. The check also catches repeats within the document, as earlier entries
        // are in the group by then.
        if (const zarn::RCPtr<SetupGroup> gauges = page.group(TID_GAUGE, 0))
            for (const zarn::RCPtr<SetupItem>& other : gauges->items())
                if (other && other != event && gaugeKindOf(*other) == kEventGauge && exchangevalues::name(*other) == name &&
                    other->isValueEqual(VID_KEY_ID, *event)) {
                    duplicate = true;
                    break;
                }
        if (duplicate) {
            event->remove();
            continue;
        }
        zarn::String source;
        zarn::serializeElement(archive_, L"source", source);
        if (!source.empty())
            if (const zarn::RCPtr<SetupItem> item = outputItemNamed(setup_, source))
                event->setReference(1, VID_NAME, item);
    }
}

void SetupXmlExchange::storeMadeGaugeSizes()
{
    // A gauge reloads, and sizes itself anew, when the import binds its input
    // in the store; it keeps that size as when its input is picked.
    for (const zarn::GuardedPtr<Gauge>& gauge : madeGauges_)
        if (Gauge* alive = gauge.get(); alive && alive->item() && alive->item()->isValid())
            alive->storeSizeIfChanged();
    // Emptied so that a later call does not go over the same gauges again.
    madeGauges_.clear();
}
