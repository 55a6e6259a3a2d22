/*
 * Fills the document of one session with the built-in items of a display: screen pages, gauges on
 * page 0, outputs, sensors, scalars and function tables. createDisplayItem() appends the display
 * item and its first contents, and ensurePredefinedItems() then goes through the document and adds
 * or repairs what it lacks, so the display item has to exist before the second step. The steps
 * share the handle of page 0, kept in pageZero_, and reach the display item through a fresh
 * lookup. The find-or-create helpers hand back the item with a created flag; the output helpers
 * set links only when that flag is true, so an output already in the document keeps its own.
 */
#include <setup/predefined/PredefinedChannelBuilder.h>

#include "predefined/PredefinedItemStore.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <vector>

using namespace predefined;

namespace {

constexpr uint16_t kPageZero = 0;
// Like page 0, a page with this id gets no colours, font or label from initialiseScreenPage(). It
// is also the upper bound for the numbered pages in ensureScreenPages().
constexpr uint16_t kPageUntouched = 0x7FFF;
constexpr uint16_t kPageSplash = 253;
constexpr uint16_t kPageNoCan = 252;

// Red sits in the lowest byte: rgb(253, 184, 19) gives 0x13B8FD. Each part has to stay within 0 to
// 255, as a larger one would spill into the next colour's bits.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | g << 8 | b << 16;
}

// A plain logical font: only the face and the size are stored.
void writeFont(OP5_ITEM item, const char16_t* face, uint16_t points)
{
    if (!valid(item))
        return;
    OP5_setUtf16(item, VID_FONT, face);
    setInt(item, VID_FONT_POINT_SIZE, points);
}

void addTextGauge(OP5_ITEM gauge, int64_t x, int64_t y, uint32_t colour, const std::string& text, uint16_t points)
{
    setInt(gauge, VID_POSX, x);
    setInt(gauge, VID_POSY, y);
    setInt(gauge, VID_TEXT_RGB, colour);
    setText(gauge, VID_VARSTR, text);
    setInt(gauge, VID_DIRECTION, 0);
    writeFont(gauge, u"Arial", points);
}

} // namespace

PredefinedChannelBuilder::PredefinedChannelBuilder(OP5_SESSION session, uint16_t displayItemTid,
                                                   const DisplayTypeInfo& displayType, bool importing)
    : session_(session), displayItemTid_(displayItemTid), displayType_(displayType), importing_(importing)
{
}

// --- entry points ---

void PredefinedChannelBuilder::createDisplayItem()
{
    // Appended without a lookup, so a second call on the same session adds a second display item,
    // while displayItem() goes on returning the first.
    OP5_ITEM display = append(OP5_getRoot(session_), displayItemTid_);
    setInt(display, VID_DISPLAY_TYPE, displayType_.type);
    // When the top item is itself of the screen page type, page 0 is all it gets;
    // ensurePredefinedItems() returns at once for the same type.
    if (displayItemTid_ == TID_SCREEN_PAGES) {
        createInitialisedScreenPage(kPageZero);
        return;
    }
    // Pages come before any gauge: pageZero() only looks page 0 up and does not create it, and the
    // logger and event manager gauges below are appended to it.
    ensureScreenPages();
    ensureIntegrator();
    ensureSupportedSingleton(display, TID_IF_SENSOR, "If sensor");
    ensureSupportedSingleton(display, TID_CASE, "Case sensor");
    ensureSupportedSingleton(display, TID_HISTORY_STRING, "History string");
    if (displayType_.hasLogging)
        ensureLoggerGauge();

    // The three items form a chain: the hidden gauge on page 0 reads the output through input 1,
    // and the output reads the sensor. They are linked from the sensor upwards because each
    // reference needs its target to exist.
    OP5_ITEM sensor = append(display, TID_EVENT_MGR);
    setName(sensor, "EVENT MGR");
    OP5_ITEM output = append(display, TID_OUTPUT);
    setInt(output, VID_OUTPUT_TYPE, 1);
    setName(output, "EVENT MGR");
    reference(output, kRidSensor, sensor);
    OP5_ITEM gauge = appendGauge(pageZero(), "EVENTMGR", kGaugeHidden);
    reference(gauge, kRidInput1, output);

    if (!displayType_.analogues.empty()) {
        ensureAnalogueChannels();
        ensureScreenSelector();
    }
}

// Brings an existing document up to the set this display type needs. Pages are made first, since
// later steps hang gauges on page 0, and the two passes at the end work on what the earlier steps
// left behind.
void PredefinedChannelBuilder::ensurePredefinedItems()
{
    if (displayItemTid_ == TID_SCREEN_PAGES)
        return;
    ensureScreenPages();
    ensureScreenPage(kPageZero);
    OP5_ITEM display = displayItem();
    ensureEventGaugeNames();
    if (displayType_.hasLogging)
        ensureLoggerGauge();
    ensureEventManager();
    ensureIntegrator();
    ensureSupportedSingleton(display, TID_IF_SENSOR, "If sensor");
    ensureSupportedSingleton(display, TID_CASE, "Case sensor");
    ensureSupportedSingleton(display, TID_HISTORY_STRING, "History string");
    ensureSupportedSingleton(display, TID_TOGGLE_SSR, "TOGGLE_SENSOR");
    ensureSupportedSingleton(display, TID_VALUE_OUT_OF_RANGE, "Error Text");
    ensureSupportedSingleton(display, TID_COLOUR_GRADIENT, "Colour Map Operation");
    ensureTimeoutSensor(displayType_.type == 8 ? " Operation" : " Sensor");
    ensureEtaSensor();

    // This type takes only the CAN connections from the channel steps; the shared items above and
    // the two closing passes still apply to it.
    if (displayType_.type == 0xFFFF) {
        ensureCanConnections();
    } else {
        ensureAnalogueChannels();
        ensureSpeedInputs();
        ensureLapTimingChannels();
        ensureTripChannels();
        ensureButtonChannels();
        ensureThermocoupleChannels();
        ensureInternalTemperatureChannel();
        ensureBatteryChannel();
        ensureLogMemoryChannels();
        ensureCanConnections();
        repairCanConnections();
        ensureTextMessage();
        ensureStatusFlags();
        ensureScreenSelector();
        ensureDisplayInfoChannels();
        ensureGpsChannels();
        ensureLedGauges();
        ensureAudioChannels();
        ensureLowSideDriverGauges();
        ensureMenuControl();
        if (displayType_.type == 8) {
            ensureTimeOfDay();
            ensurePageKeyEvents();
            ensureStatistics();
            // The count timers depend on the result of the trim: when it returns false they are
            // not ensured in this pass.
            if (trimPageZeroKeyEvents())
                ensureCountTimers();
            ensureInternalBatteryChannel();
            ensurePduChannels();
        }
    }
    // Both run last so that they also cover gauges and outputs added by the steps above. Moved
    // earlier, they would miss whatever a later step creates.
    ensureGaugeValueOrder();
    markPredefinedOutputs();
}

void PredefinedChannelBuilder::createAndEnsure()
{
    createDisplayItem();
    ensurePredefinedItems();
}

// The flag stays set for the rest of the builder's life. It makes initialiseScreenPage() stop
// after colours and font, so pages created here carry no number, splash or "No CAN" text gauge.
void PredefinedChannelBuilder::createAndEnsureImported()
{
    importing_ = true;
    createAndEnsure();
}

// --- shared operations ---

OP5_ITEM PredefinedChannelBuilder::displayItem() const
{
    // Takes the first item of the display's type below the root, and null if there is none.
    // Nothing is cached, so callers test the result before they search or append below it.
    return child(OP5_getRoot(session_), displayItemTid_, 0);
}

// Returns the cached handle while it is still valid and searches again otherwise, so a deleted
// page does not leave a dead handle in use. The result is null when the display item or page 0
// does not exist yet.
OP5_ITEM PredefinedChannelBuilder::pageZero()
{
    if (valid(pageZero_))
        return pageZero_;
    OP5_ITEM display = displayItem();
    if (!display)
        return nullptr;
    const uint16_t id = kPageZero;
    pageZero_ = orNull(OP5_find(display, TID_SCREEN_PAGES, VID_IDNUM, &id));
    return pageZero_;
}

// Matches on type and name among the direct children of the parent. Unlike findOrCreateSingleton()
// it does not mark the item as predefined. A failed append gives a null item with created false,
// so a caller that tests created will not write to it.
PredefinedChannelBuilder::Made PredefinedChannelBuilder::findOrCreateNamed(OP5_ITEM parent, uint16_t tid,
                                                                           const std::string& name)
{
    if (!valid(parent))
        return {};
    if (OP5_ITEM found = orNull(OP5_findShallowUtf8(parent, tid, VID_NAME, name.c_str())))
        return {found, false};
    OP5_ITEM made = append(parent, tid);
    setName(made, name);
    return {made, made != nullptr};
}

// Matches on type alone: the first child of that type is taken whatever it is called, and the name
// serves only for a new item. A "Case sensor" that was renamed is therefore kept under its new
// name and not doubled. Found or made, the item is marked predefined.
PredefinedChannelBuilder::Made PredefinedChannelBuilder::findOrCreateSingleton(OP5_ITEM parent, uint16_t tid,
                                                                               const std::string& name)
{
    if (!valid(parent))
        return {};
    Made result{child(parent, tid, 0), false};
    if (!result.item) {
        result.item = append(parent, tid);
        setName(result.item, name);
        result.created = result.item != nullptr;
    }
    setIntIfChanged(result.item, VID_PREDEFINED, 1);
    return result;
}

PredefinedChannelBuilder::Made PredefinedChannelBuilder::ensureSupportedSingleton(OP5_ITEM parent, uint16_t tid,
                                                                                  const std::string& name)
{
    // A type the display does not support gives an empty result and leaves the document as it was;
    // an item of that type that is already there is not removed.
    if (!displayType_.supportsChannelType(tid))
        return {};
    return findOrCreateSingleton(parent, tid, name);
}

// Looks for the output by name, steps back from a units conversion to the channel behind it, and
// appends a new one only if neither exists. The output type is written only on creation, so an
// output that was found keeps its own type. The predefined mark goes on the item returned, which
// for a converted channel is the source and not the output bearing the name.
PredefinedChannelBuilder::Made PredefinedChannelBuilder::findOrCreateOutput(const std::string& name,
                                                                            uint16_t outputType)
{
    OP5_ITEM display = displayItem();
    if (!display)
        return {};
    Made result{findOutputByName(name), false};
    // A predefined channel shown in other units than its sensor's has given
    // its name to the channel that converts them: the predefined one is the
    // channel that one reads.
    if (OP5_ITEM converted = unitsChainSource(result.item))
        result.item = converted;
    if (!result.item) {
        result.item = append(display, TID_OUTPUT);
        setInt(result.item, VID_OUTPUT_TYPE, outputType);
        setName(result.item, name);
        result.created = result.item != nullptr;
    }
    setIntIfChanged(result.item, VID_PREDEFINED, 1);
    return result;
}

PredefinedChannelBuilder::Made PredefinedChannelBuilder::ensureOutputWithSensor(const std::string& name,
                                                                                OP5_ITEM sensor)
{
    const Made output = findOrCreateOutput(name, 1);
    // Only a new output is linked; one that was already in the document keeps the sensor it has.
    // The callers that add inputs or a gauge rely on the same flag.
    if (output.created)
        reference(output.item, kRidSensor, sensor);
    return output;
}

PredefinedChannelBuilder::Made PredefinedChannelBuilder::ensureOutputWithSensorAndInput(const std::string& name,
                                                                                        OP5_ITEM sensor,
                                                                                        OP5_ITEM input)
{
    const Made output = ensureOutputWithSensor(name, sensor);
    if (output.created)
        reference(output.item, kRidInput1, input);
    return output;
}

// Gauge and inputs are added only together with a new output. Without that test each pass would
// append one more hidden gauge, because addHiddenGauge() does not look for an existing one.
PredefinedChannelBuilder::Made PredefinedChannelBuilder::ensureGaugedOutput(const std::string& name,
                                                                            OP5_ITEM sensor, OP5_ITEM input1,
                                                                            OP5_ITEM input2)
{
    const Made output = ensureOutputWithSensor(name, sensor);
    if (output.created) {
        addHiddenGauge(output.item);
        reference(output.item, kRidInput1, input1);
        reference(output.item, kRidInput2, input2);
    }
    return output;
}

void PredefinedChannelBuilder::linkReference(OP5_ITEM item, uint16_t rid, OP5_ITEM target)
{
    if (!valid(item) || !valid(target))
        return;
    // Compares the present target first, so a link that is already right is not written again and
    // the document does not count as altered by this call.
    if (OP5_getReference(item, rid) != target)
        OP5_createReference(item, rid, VID_NAME, target);
}

// Puts a gauge of the hidden kind on page 0, named after the output and reading it as its channel.
// It appends on each call, so use it for outputs just created; ensureHiddenGaugeFor() is the
// variant that checks first.
OP5_ITEM PredefinedChannelBuilder::addHiddenGauge(OP5_ITEM output)
{
    if (!valid(output))
        return nullptr;
    OP5_ITEM gauge = appendGauge(pageZero(), name(output), kGaugeHidden);
    setInt(gauge, VID_REL_RATE, 1);
    reference(gauge, kRidChannel, output);
    return gauge;
}

// Any gauge on page 0 that already holds a reference of this name is enough, whatever its kind and
// whichever input the reference serves. If no gauge refers to the name and no output bears it,
// nothing is added.
void PredefinedChannelBuilder::ensureHiddenGaugeFor(const std::string& outputName)
{
    OP5_ITEM page = pageZero();
    if (!page)
        return;
    const uint32_t count = childCount(page, TID_GAUGE);
    for (uint32_t i = 0; i < count; ++i)
        if (valid(OP5_findShallowUtf8(child(page, TID_GAUGE, i), OP5_TID_REFERENCE, VID_NAME, outputName.c_str())))
            return;
    if (OP5_ITEM output = findOutputByName(outputName)) {
        OP5_ITEM gauge = appendGauge(page, outputName, kGaugeHidden);
        reference(gauge, kRidChannel, output);
    }
}

OP5_ITEM PredefinedChannelBuilder::findOrCreateGauge(OP5_ITEM page, const std::string& gaugeName, uint16_t kind)
{
    const uint32_t count = childCount(page, TID_GAUGE);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM gauge = child(page, TID_GAUGE, i);
        // Kind and name must both match, so a text gauge called "LOGGER" does not stand in for the
        // logger gauge. The default of -1 lies outside the range of kind, so a gauge without a
        // stored kind cannot match.
        if (gauge && getInt(gauge, VID_GAUGE, -1) == kind && name(gauge) == gaugeName)
            return gauge;
    }
    return appendGauge(page, gaugeName, kind);
}

OP5_ITEM PredefinedChannelBuilder::appendGauge(OP5_ITEM page, const std::string& gaugeName, uint16_t kind)
{
    OP5_ITEM gauge = append(page, TID_GAUGE);
    setName(gauge, gaugeName);
    // Name first, then kind: ensureGaugeValueOrder() accepts the name ahead of the kind, so new
    // gauges need no reordering. Position, colour and other values have to be set after this call.
    setInt(gauge, VID_GAUGE, kind);
    return gauge;
}

OP5_ITEM PredefinedChannelBuilder::x1Scalar()
{
    // Comes before the search so that a scalar stored as "x1 Scalar" is renamed and then found,
    // instead of a second one being made beside it. The multiplier is written only to a new
    // scalar.
    normaliseX1Scalars();
    const Made scalar = findOrCreateNamed(displayItem(), TID_SCALAR, "x1 scalar");
    if (scalar.created)
        setReal(scalar.item, VID_MULTIPLIER, 1.0);
    return scalar.item;
}

OP5_ITEM PredefinedChannelBuilder::findOutputByName(const std::string& outputName) const
{
    OP5_ITEM display = displayItem();
    return display ? orNull(OP5_findShallowUtf8(display, TID_OUTPUT, VID_NAME, outputName.c_str())) : nullptr;
}

// Recognises an output that only converts the units of another one and returns that other output.
// VID_AUTO must be non-zero, and the cross-reference item and input 1 must both point to the same
// item of the output type. If one of these fails the result is null, which callers read as "not a
// converted channel". A null output is accepted and gives null too.
OP5_ITEM PredefinedChannelBuilder::unitsChainSource(OP5_ITEM output) const
{
    if (!valid(output) || getInt(output, VID_AUTO) == 0)
        return nullptr;
    OP5_ITEM links = child(output, TID_XREF, 0);
    OP5_ITEM source = valid(links) ? orNull(OP5_getReference(links, kRidSensorOutput)) : nullptr;
    if (!source || OP5_getTid(source, nullptr) != TID_OUTPUT || OP5_getReference(output, kRidInput1) != source)
        return nullptr;
    return source;
}

// Documents hold either spelling, so both are tried: 3 looks for "A3 Raw" and then "A03 Raw",
// while 12 looks for "A12 Raw" only. outputName is left at the last spelling tried, also when
// nothing was found, so the return value alone tells whether the output exists.
OP5_ITEM PredefinedChannelBuilder::findRawAnalogueOutput(unsigned n, std::string& outputName) const
{
    outputName = "A" + std::to_string(n) + " Raw";
    OP5_ITEM found = findOutputByName(outputName);
    if (!found && n < 10) {
        outputName = "A0" + std::to_string(n) + " Raw";
        found = findOutputByName(outputName);
    }
    return found;
}

// Same two spellings as for the raw outputs, here for the "A/D" items. Without a display item
// inputName is left untouched.
OP5_ITEM PredefinedChannelBuilder::findAnalogueInput(unsigned n, std::string& inputName) const
{
    OP5_ITEM display = displayItem();
    if (!display)
        return nullptr;
    inputName = "A" + std::to_string(n) + " A/D";
    OP5_ITEM found = orNull(OP5_findShallowUtf8(display, TID_A2D, VID_NAME, inputName.c_str()));
    if (!found && n < 10) {
        inputName = "A0" + std::to_string(n) + " A/D";
        found = orNull(OP5_findShallowUtf8(display, TID_A2D, VID_NAME, inputName.c_str()));
    }
    return found;
}

// Brings the number of groups to n while keeping the leading ones and their contents. New groups
// are appended and surplus ones are deleted from the end: with 5 groups and n = 3, index 4 goes
// first and then index 3, so no remaining index shifts during the loop.
void PredefinedChannelBuilder::resizeGroups(OP5_ITEM item, uint32_t n)
{
    if (!valid(item))
        return;
    uint32_t count = OP5_getItemCount(item, TID_GROUP);
    if (n == 0) {
        if (count != 0)
            OP5_deleteItems(item, TID_GROUP);
        return;
    }
    if (count < n)
        OP5_appendItems(item, TID_GROUP, n - count);
    while (count > n)
        OP5_deleteItem(OP5_getItem(item, TID_GROUP, static_cast<int32_t>(--count)));
}

namespace {

// Makes the rows of a function table exactly n, all new when the count differs.
void resizeRows(OP5_ITEM table, size_t n)
{
    // With the right number of rows the table is left alone, and the callers then rewrite only the
    // values that differ. An unchanged table thus causes no change to the document.
    if (OP5_getItemCount(table, TID_FT_IOPAIR) == n)
        return;
    OP5_deleteItems(table, TID_FT_IOPAIR);
    if (n != 0)
        OP5_appendItems(table, TID_FT_IOPAIR, static_cast<uint32_t>(n));
}

} // namespace

void PredefinedChannelBuilder::setWordFunctionTable(OP5_ITEM table, std::span<const uint16_t> inputs,
                                                    std::span<const double> outputs)
{
    if (!valid(table))
        return;
    // The shorter list sets the number of rows, so an input without an output, or the reverse, is
    // dropped. Two empty lists empty the table.
    const size_t n = std::min(inputs.size(), outputs.size());
    resizeRows(table, n);
    for (size_t i = 0; i < n; ++i) {
        OP5_ITEM row = child(table, TID_FT_IOPAIR, static_cast<uint32_t>(i));
        setIntIfChanged(row, VID_FTI_WORD, inputs[i]);
        setRealIfChanged(row, VID_FTO_DOUBLE, outputs[i]);
    }
}

// The counterpart of setWordFunctionTable() for inputs stored as doubles; this one also marks the
// table as predefined.
void PredefinedChannelBuilder::setRealFunctionTable(OP5_ITEM table, std::span<const double> inputs,
                                                    std::span<const double> outputs)
{
    if (!valid(table))
        return;
    const size_t n = std::min(inputs.size(), outputs.size());
    resizeRows(table, n);
    setIntIfChanged(table, VID_PREDEFINED, 1);
    for (size_t i = 0; i < n; ++i) {
        OP5_ITEM row = child(table, TID_FT_IOPAIR, static_cast<uint32_t>(i));
        // A row that was kept may still carry a 16-bit input from an earlier form of the table. It
        // is removed so that the row holds one kind of input only.
        deleteIfPresent(row, VID_FTI_WORD);
        setRealIfChanged(row, VID_FTI_DOUBLE, inputs[i]);
        setRealIfChanged(row, VID_FTO_DOUBLE, outputs[i]);
    }
}

// --- renaming ---

void PredefinedChannelBuilder::renameReferences(OP5_ITEM item, uint16_t tid, const std::string& oldName,
                                                const std::string& newName)
{
    // Walked with a stack: a document's depth is the file's to choose.
    std::vector<OP5_ITEM> pending{item};
    // One buffer serves all items. That works because children are only pushed here and are
    // visited after the loop over tids has ended, so the list is not overwritten while it is being
    // read.
    std::vector<uint16_t> tids;
    while (!pending.empty()) {
        OP5_ITEM current = pending.back();
        pending.pop_back();
        if (!valid(current))
            continue;
        Opalite5::getTypeList(current, tids);
        for (const uint16_t groupTid : tids) {
            const uint32_t count = OP5_getItemCount(current, groupTid);
            for (uint32_t i = 0; i < count; ++i) {
                OP5_ITEM member = child(current, groupTid, i);
                if (groupTid != OP5_TID_REFERENCE) {
                    pending.push_back(member);
                    continue;
                }
                // A reference record stores the type of its target beside the name. Both are
                // compared, so a reference to an output called "Speed" stays as it is when a
                // sensor called "Speed" is renamed.
                if (getInt(member, OP5_VID_REF, -1) == tid && name(member) == oldName)
                    setName(member, newName);
            }
        }
    }
}

// Renames the item and then each matching reference in the whole document, as references carry the
// name of their target. The references are rewritten even when no item of the old name is found
// under the parent.
void PredefinedChannelBuilder::renameItem(OP5_ITEM parent, uint16_t tid, const std::string& oldName,
                                          const std::string& newName)
{
    if (!valid(parent))
        return;
    if (OP5_ITEM item = orNull(OP5_findShallowUtf8(parent, tid, VID_NAME, oldName.c_str())))
        setName(item, newName);
    renameReferences(OP5_getRoot(session_), tid, oldName, newName);
}

// Note the order of the names: new before old, the reverse of renameItem(). With no item under the
// old name it falls back to findOrCreateSingleton(). With only the old one, that item is renamed.
// With both, the old item is deleted and its references are renamed so that they lead to the one
// that stays.
OP5_ITEM PredefinedChannelBuilder::migrateItemName(OP5_ITEM parent, uint16_t tid, const std::string& newName,
                                                   const std::string& oldName)
{
    if (!valid(parent))
        return nullptr;
    OP5_ITEM current = orNull(OP5_findShallowUtf8(parent, tid, VID_NAME, newName.c_str()));
    OP5_ITEM old = orNull(OP5_findShallowUtf8(parent, tid, VID_NAME, oldName.c_str()));
    if (!old)
        return findOrCreateSingleton(parent, tid, newName).item;
    if (current) {
        OP5_deleteItem(old);
        renameReferences(OP5_getRoot(session_), tid, oldName, newName);
    } else {
        renameItem(parent, tid, oldName, newName);
        current = old;
    }
    // Marked now as the next pass would, so the upgrade is the only change.
    setIntIfChanged(current, VID_PREDEFINED, 1);
    return current;
}

void PredefinedChannelBuilder::normaliseX1Scalars()
{
    // Done once per builder, as x1Scalar() may be called by many steps and each run reads all
    // scalars.
    if (x1Normalised_)
        return;
    x1Normalised_ = true;
    OP5_ITEM display = displayItem();
    if (!display)
        return;
    if (valid(OP5_findShallowUtf8(display, TID_SCALAR, VID_NAME, "x1 Scalar")))
        renameItem(display, TID_SCALAR, "x1 Scalar", "x1 scalar");
    // The last one in store order stays.
    bool kept = false;
    // Counting down keeps the indices still to come valid after a deletion. With matching scalars
    // at 1, 4 and 6, number 6 is met first and kept, then 4 and 1 are deleted. The rename above
    // comes first so that both spellings count as duplicates here.
    for (uint32_t i = childCount(display, TID_SCALAR); i-- > 0;) {
        OP5_ITEM scalar = child(display, TID_SCALAR, i);
        if (name(scalar) != "x1 scalar")
            continue;
        if (kept)
            OP5_deleteItem(scalar);
        kept = true;
    }
}

// --- screen pages ---

void PredefinedChannelBuilder::ensureScreenPages()
{
    // The range includes nScreens: a display with 4 screens gets pages 0 to 4, then the splash
    // page and, where supported, the "No CAN" page. The 32-bit counter cannot wrap at the end of
    // the 16-bit page numbers.
    for (uint32_t id = 0; id <= displayType_.nScreens && id < kPageUntouched; ++id)
        ensureScreenPage(static_cast<uint16_t>(id));
    ensureScreenPage(kPageSplash);
    if (displayType_.hasNoCANScreen)
        ensureScreenPage(kPageNoCan);
}

// A page that is already there is returned as found, so colours and fonts set in the document
// survive; only a new page is initialised.
OP5_ITEM PredefinedChannelBuilder::ensureScreenPage(uint16_t id)
{
    OP5_ITEM display = displayItem();
    if (!display)
        return nullptr;
    if (OP5_ITEM page = orNull(OP5_findShallow(display, TID_SCREEN_PAGES, VID_IDNUM, &id)))
        return page;
    return createInitialisedScreenPage(id);
}

OP5_ITEM PredefinedChannelBuilder::createInitialisedScreenPage(uint16_t pageId)
{
    OP5_ITEM page = append(displayItem(), TID_SCREEN_PAGES);
    setInt(page, VID_IDNUM, pageId);
    initialiseScreenPage(page, pageId);
    // Stores the handle at once, so the gauges that follow reach the new page through pageZero()
    // without a search.
    if (pageId == kPageZero && page)
        pageZero_ = page;
    return page;
}

// Gives a new page its colours and font and, unless the builder is importing, a text gauge that
// tells what the page is. Pages 0 and 0x7FFF are left bare.
void PredefinedChannelBuilder::initialiseScreenPage(OP5_ITEM page, uint16_t id)
{
    if (!valid(page) || id == kPageZero || id == kPageUntouched)
        return;
    setInt(page, VID_SCREEN_RGB, rgb(0, 0, 0));
    setInt(page, VID_BK_RGB, rgb(22, 29, 31));
    setInt(page, VID_LINE_RGB, rgb(192, 192, 192));
    setInt(page, VID_FILL_RGB, rgb(253, 184, 19));
    setInt(page, VID_TEXT_RGB, rgb(192, 192, 192));
    setInt(page, VID_WARNING_RGB, rgb(255, 0, 0));
    writeFont(page, u"Arial", 18);
    if (importing_)
        return;
    // Tested before the two special ids, so an id within the display's screen count is labelled as
    // a numbered screen even if it equals one of them.
    if (id <= displayType_.nScreens) {
        const std::string label = std::to_string(id) + ".";
        // Room for two digits and the stop, one digit's more for each further
        // digit: a label that overhangs the display is moved by the gauges'
        // check, and a new setup would open changed.
        const int64_t extraDigits = std::max<int64_t>(0, static_cast<int64_t>(label.size()) - 3);
        addTextGauge(appendGauge(page, label, kGaugeText), int64_t{displayType_.width} - 22 - 8 * extraDigits,
                     int64_t{displayType_.height} - 15, rgb(192, 192, 192), label, 14);
    } else if (id == kPageSplash) {
        addTextGauge(appendGauge(page, "Splash", kGaugeText), 10, 10, rgb(255, 0, 0),
                     "Set the splash screen Duration property to a non-zero value to display", 18);
    } else if (id == kPageNoCan) {
        addTextGauge(appendGauge(page, "No CAN", kGaugeText), 40, 40, rgb(255, 0, 0), "NO CAN DATA RECEIVED", 36);
    }
}

// --- system gauges on page 0 ---

void PredefinedChannelBuilder::ensureLoggerGauge()
{
    findOrCreateGauge(pageZero(), "LOGGER", kGaugeLogger);
}

// Brings gauge names on page 0 back in line with the items they refer to, so gauges follow an
// output that was renamed. The names come from the reference records; a gauge without a matching
// record keeps its name.
void PredefinedChannelBuilder::ensureEventGaugeNames()
{
    OP5_ITEM page = pageZero();
    const uint32_t count = childCount(page, TID_GAUGE);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM gauge = child(page, TID_GAUGE, i);
        const int64_t kind = getInt(gauge, VID_GAUGE, -1);
        if (kind == kGaugeHidden) {
            // The channel reference takes precedence, and input 1 is used only when there is none;
            // the break stops at the first record found.
            for (const uint16_t rid : {kRidChannel, kRidInput1}) {
                if (OP5_ITEM record = referenceRecord(gauge, rid)) {
                    setTextIfChanged(gauge, VID_NAME, name(record));
                    break;
                }
            }
        } else if (kind == 16) {
            if (OP5_ITEM record = referenceRecord(gauge, kRidInput1)) {
                const std::string target = name(record);
                const std::string current = name(gauge);
                // Either form is accepted as it stands. For the target "Oil", gauges named "Oil"
                // or "Event: Oil" are left alone, and one named "Fuel" becomes "Event: Oil".
                if (current != target && current != "Event: " + target)
                    setName(gauge, "Event: " + target);
            }
        }
    }
}

// --- last steps of the pass ---

void PredefinedChannelBuilder::ensureGaugeValueOrder()
{
    OP5_ITEM display = displayItem();
    std::vector<uint16_t> vids;
    const uint32_t pages = childCount(display, TID_SCREEN_PAGES);
    for (uint32_t p = 0; p < pages; ++p) {
        OP5_ITEM page = child(display, TID_SCREEN_PAGES, p);
        const uint32_t gauges = childCount(page, TID_GAUGE);
        for (uint32_t g = 0; g < gauges; ++g) {
            OP5_ITEM gauge = child(page, TID_GAUGE, g);
            Opalite5::getValueList(gauge, vids);
            const auto kind = std::find(vids.begin(), vids.end(), VID_GAUGE);
            if (kind == vids.end())
                continue;
            const bool misplaced = std::any_of(vids.begin(), kind, [](uint16_t vid) {
                return vid != VID_NAME && vid != VID_REL_RATE;
            });
            if (!misplaced)
                continue;
            std::vector<uint16_t> order{VID_GAUGE};
            std::copy_if(vids.begin(), vids.end(), std::back_inserter(order),
                         [](uint16_t vid) { return vid != VID_GAUGE; });
            // The values are parked in a separate session while the gauge is emptied and refilled.
            // The gauge is cleared only after the copy has succeeded, so a failed copy leaves it
            // with all its values. The copy lives no longer than scratch, so it must be used
            // within this pass of the loop.
            Opalite5::Session scratch;
            OP5_ITEM copy = append(scratch.root(), TID_GAUGE);
            if (!copy || OP5_copyValues(gauge, copy) != OP5_OK)
                continue;
            for (const uint16_t vid : vids)
                OP5_deleteValue(gauge, vid);
            // Refilling one value at a time sets the new order; copying them all back in one go
            // would bring the old order with them.
            for (const uint16_t vid : order)
                OP5_copyValue(vid, copy, gauge);
        }
    }
}

// Marks outputs by name alone, including ones the document already had and ones made by steps that
// do not mark them. It only sets the mark and does not clear it from outputs with other names.
void PredefinedChannelBuilder::markPredefinedOutputs()
{
    OP5_ITEM display = displayItem();
    const uint32_t count = childCount(display, TID_OUTPUT);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM output = child(display, TID_OUTPUT, i);
        if (output && displayType_.isPredefinedChannel(name(output)))
            setIntIfChanged(output, VID_PREDEFINED, 1);
    }
}

// The prefix has to bring the opening bracket, as only the closing one is added: "Battery Volts ("
// with a display named VX34 gives "Battery Volts (VX34)".
std::string PredefinedChannelBuilder::modelName(const char* prefix) const
{
    return prefix + displayType_.name + ")";
}
