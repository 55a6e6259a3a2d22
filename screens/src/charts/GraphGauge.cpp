/*
 * Keeps a graph gauge's background, time base and list of lines, stores them in the setup item,
 * and draws a fixed preview of two segments per line. The lines live twice: in lines_, which the
 * getters and the drawing read, and as one TID_GROUP sub item per line, matched by index. Setters
 * change lines_ first and then write the sub item inside an undo scope, while loading goes the
 * other way through readLines. A line's input channel is not held in lines_ and is looked up in
 * the setup on each call. A changed line count must pass through structureChanged, because the
 * property set has a block per line.
 */
#include <screens/charts/GraphGauge.h>

#include <screens/gauges/GaugeInputNames.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <channels/filters/ChannelFilterProperty.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"

#include <cmath>
#include <string>

namespace {

using GraphLineColour = VidProperty<VID_LINE_RGB, zarn::Rgba>;
// Used when a line's group item holds no colour, so the line still shows as opaque red.
constexpr zarn::Rgba kGraphMissingColour{255, 0, 0, 255};

const zarn::PropInfoPtr& graphTimeBaseInfo()
{
    // Built on the first call and then shared by each graph gauge. The reference returned stays
    // valid because the static is not destroyed before program exit.
    static const zarn::PropInfoPtr info =
        makePropInfo(propcategory::data(), propHelpEntry("gauge/Graph/timeBase"), 0);
    return info;
}

const zarn::PropInfoPtr& graphLineCountInfo()
{
    static const zarn::PropInfoPtr info =
        makePropInfo(propcategory::data(), propHelpEntry("gauge/Graph/lineCount"), 0);
    return info;
}

// Per line: its own category, and names that end in the line number so that
// lines never merge when several graphs are selected.
zarn::PropInfoPtr graphLineInfo(const PropCategory& category, std::string_view key, int number)
{
    // The entry is a local copy, so the suffix does not build up between calls: number 2 appends
    // "/2" to the name from the help entry. The result depends on the number, so it is built anew
    // here rather than held in a static.
    zarn::HelpIdData entry = propHelpEntry(key);
    entry.name += "/" + std::to_string(number);
    return makePropInfo(category, entry, 0);
}

// Writes the three values that graphReadLine reads back. The two must agree on ids and value
// types, and the colour goes through the toStorage and fromStorage pair.
void graphWriteLine(SetupItem& item, const GraphGauge::Line& line)
{
    item.insertValueT<uint32_t>(VID_LINE_RGB, GraphLineColour::toStorage(line.colour));
    item.insertValueT<double>(VID_MIN, line.minimum);
    item.insertValueT<double>(VID_MAX, line.maximum);
}

// Each value falls back on its own: an item holding just a maximum of 50 gives a red line from 0
// to 50, and an item with none of the three gives red, 0 to 100.
GraphGauge::Line graphReadLine(const SetupItem& item)
{
    GraphGauge::Line line;
    uint32_t colour = 0;
    line.colour = item.getValueTP<uint32_t>(VID_LINE_RGB, &colour) ? GraphLineColour::fromStorage(colour)
                                                                   : kGraphMissingColour;
    double value = 0.0;
    line.minimum = item.getValueTP<double>(VID_MIN, &value) ? value : 0.0;
    line.maximum = item.getValueTP<double>(VID_MAX, &value) ? value : 100.0;
    return line;
}

} // namespace

GraphGauge::GraphGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : Gauge(model, std::move(item), kTypeCode) {}

std::string GraphGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-graph" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

// The gauge takes its input name from the first line; inputs of further lines play no part.
zarn::String GraphGauge::inputName() const
{
    return gaugeInputNameOf(lineItem(0), kInputRid);
}

// Only a negative index is stopped here. An index past the end is handed on to subItem, so callers
// test the result for null.
zarn::RCPtr<SetupItem> GraphGauge::lineItem(int index) const
{
    return index < 0 ? nullptr : subItem(index);
}

// --- life cycle ---

void GraphGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (!page)
        return;
    // Value and default become equal, so the background counts as unchanged until it is loaded or
    // set. Without a page both keep what they had.
    background_.value = background_.defaultValue = transformed(background_, page->defaultBgColour());
}

void GraphGauge::initNew(const GaugeRect& rect)
{
    // A gauge without an item or setup has nowhere to store, so only the members are filled and no
    // undo scope is opened.
    if (!item() || !setup()) {
        place(rect);
        background_.setCached(zarn::Rgba{238, 238, 238, 255});
        setLineCount(1);
        setLineColour(0, zarn::Rgba{255, 0, 0, 255});
        return;
    }
    // The grey is stored too, so that the display draws what the editor shows.
    SetupUndoScope scope = openUndoScope();
    placeForFirstUse(rect);
    setBackgroundColour(zarn::Rgba{238, 238, 238, 255});
    // The line must exist before it is coloured, since setLineColour returns at once for an index
    // that has no line.
    setLineCount(1);
    setLineColour(0, zarn::Rgba{255, 0, 0, 255});
    scope.close();
}

void GraphGauge::addToSetup(const GaugeRect& rect)
{
    // Has to run before the inserts below, as they store whatever background_ and timeBase_ hold
    // at that moment.
    resetDefaults();
    storeTypeAndName();
    setPosition(rect.origin());
    place(rect);
    if (!item())
        return;
    SetupItem& stored = *item();
    storeNewGaugeGeometry(*this, stored);
    timeBase_.insert(stored, timeBase_.value);
    background_.insert(stored, background_.value);
    // Creates the group item of the first line. The call does work even when lines_ already has
    // one entry, because the number of stored groups is compared as well.
    setLineCount(1);
}

void GraphGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // Must come before the loads: run afterwards, it would replace the stored background with the
    // page's colour.
    resetDefaults();
    if (!item())
        return;
    background_.load(*item());
    timeBase_.load(*item());
    // Only a different number of lines changes the structure. New colours or limits for the same
    // number of lines do not trigger structureChanged.
    const std::size_t before = lines_.size();
    readLines();
    if (lines_.size() != before)
        structureChanged();
}

void GraphGauge::readLines()
{
    lines_.clear();
    const int count = item() ? item()->itemCount(TID_GROUP) : 0;
    for (int index = 0; index < count; ++index)
        if (const zarn::RCPtr<SetupItem> line = subItem(index))
            lines_.push_back(graphReadLine(*line));
}

// With a model, the gauge is only marked and the model takes it from there; a gauge without one
// refreshes its own properties at once.
void GraphGauge::structureChanged()
{
    // The tree row and the property set follow the number of lines.
    if (model())
        model()->markPending(this, GaugeModel::kMembersChanged | GaugeModel::kValuesChanged);
    else
        refreshProperties();
}

// Compares the members with the store without changing either. False means that something differs,
// be it the base gauge, the background, the time base, the number of lines or one line's values. A
// gauge without an item has nothing to differ from and gives true once the base check passes.
bool GraphGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    if (!item())
        return true;
    if (!membersMatchItem(*item(), background_, timeBase_))
        return false;
    if (item()->itemCount(TID_GROUP) != static_cast<int>(lines_.size()))
        return false;
    for (int index = 0; index < lineCount(); ++index) {
        const zarn::RCPtr<SetupItem> line = subItem(index);
        const Line held = lines_[static_cast<std::size_t>(index)];
        const Line stored = line ? graphReadLine(*line) : Line{};
        // Limits are compared exactly, with no tolerance, so a NaN on either side counts as a
        // difference.
        if (stored.colour != held.colour || !(stored.minimum == held.minimum) || !(stored.maximum == held.maximum))
            return false;
    }
    return true;
}

// --- lines ---

void GraphGauge::setLineCount(uint16_t count)
{
    // Both counts are tested, because the store and lines_ can differ, for instance while a new
    // gauge has a line in memory but no group yet.
    const int held = item() ? item()->itemCount(TID_GROUP) : 0;
    if (held == count && lines_.size() == count)
        return;
    // Resized before the store is touched, since the loop below copies the new entries of lines_
    // into the new groups.
    lines_.resize(count);
    if (item() && setup()) {
        SetupUndoScope scope = openUndoScope();
        for (int index = held; index < count; ++index)
            graphWriteLine(*item()->appendChild(TID_GROUP), lines_[static_cast<std::size_t>(index)]);
        // Removes from the end, so the lines that remain keep their indexes and still match
        // lines_.
        while (item()->itemCount(TID_GROUP) > count)
            item()->removeItem(TID_GROUP, item()->itemCount(TID_GROUP) - 1);
        scope.close();
    }
    structureChanged();
    notifyChanged();
}

zarn::Rgba GraphGauge::lineColour(int index) const
{
    return hasLine(index) ? lines_[static_cast<std::size_t>(index)].colour : zarn::Rgba{0, 0, 0, 255};
}

double GraphGauge::lineMinimum(int index) const
{
    return hasLine(index) ? lines_[static_cast<std::size_t>(index)].minimum : 0.0;
}

double GraphGauge::lineMaximum(int index) const
{
    return hasLine(index) ? lines_[static_cast<std::size_t>(index)].maximum : 0.0;
}

// Shared tail of the line setters, which have already updated lines_. The write runs before this
// returns, so their lambdas may capture by reference. Listeners are notified whether or not
// anything was stored.
template <class Write>
void GraphGauge::editLine(int index, Write&& write)
{
    // Without its item (a drawing on its own) the line keeps the value.
    if (const zarn::RCPtr<SetupItem> stored = lineItem(index); stored && setup()) {
        SetupUndoScope scope = openUndoScope();
        write(*stored);
        scope.close();
    }
    notifyChanged();
}

void GraphGauge::setLineColour(int index, const zarn::Rgba& colour)
{
    // The index test must stay first, as the comparison after it indexes lines_. An equal colour
    // returns early and so makes no undo step and no notification.
    if (!hasLine(index) || lines_[static_cast<std::size_t>(index)].colour == colour)
        return;
    lines_[static_cast<std::size_t>(index)].colour = colour;
    editLine(index, [&](SetupItem& stored) {
        stored.insertValueT<uint32_t>(VID_LINE_RGB, GraphLineColour::toStorage(colour));
    });
}

void GraphGauge::setLineMinimum(int index, double value)
{
    if (!hasLine(index) || lines_[static_cast<std::size_t>(index)].minimum == value)
        return;
    lines_[static_cast<std::size_t>(index)].minimum = value;
    editLine(index, [&](SetupItem& stored) { stored.insertValueT<double>(VID_MIN, value); });
}

void GraphGauge::setLineMaximum(int index, double value)
{
    if (!hasLine(index) || lines_[static_cast<std::size_t>(index)].maximum == value)
        return;
    lines_[static_cast<std::size_t>(index)].maximum = value;
    editLine(index, [&](SetupItem& stored) { stored.insertValueT<double>(VID_MAX, value); });
}

// Follows the modifier chain to its source, so the result is the channel behind any filters. It is
// empty when the line, its item or the setup is missing.
zarn::GuardedPtr<SetupChannel> GraphGauge::lineInput(int index) const
{
    const zarn::RCPtr<SetupItem> stored = hasLine(index) ? lineItem(index) : nullptr;
    SetupModel* document = setup();
    if (!stored || !document)
        return {};
    return document->channelOfItem(InputModifierChain(stored, kInputRid).sourceItem());
}

void GraphGauge::setLineInput(int index, const zarn::GuardedPtr<SetupChannel>& channel)
{
    const zarn::RCPtr<SetupItem> stored = hasLine(index) ? lineItem(index) : nullptr;
    // Choosing the channel that is already set is ignored, which avoids an empty undo step.
    if (!stored || !setup() || lineInput(index).get() == channel.get())
        return;
    SetupUndoScope scope = openUndoScope();
    // The line's filters stay; only the channel they read changes.
    InputModifierChain(stored, kInputRid).setSourceChannel(channel);
    if (index == 0)
        ensureName();
    scope.close();
    notifyChanged();
}

void GraphGauge::setBackgroundColour(const zarn::Rgba& colour)
{
    background_.set(*this, colour);
}

// --- drawing ---

void GraphGauge::render(GaugeRenderer& renderer)
{
    const GaugeSize s = size();
    const int32_t w = s.width;
    const int32_t h = s.height;
    renderer.setLineColour(background_.value, 0);
    renderer.setFillColour(background_.value);
    renderer.fillRectangle({0, 0, w, h});
    // A count of zero skips the loop, so the divisions by n below never see zero.
    const auto n = static_cast<int32_t>(lines_.size());
    for (int32_t index = 0; index < n; ++index) {
        renderer.setLineColour(lines_[static_cast<std::size_t>(index)].colour, 1);
        const int32_t f = (index + 1) * h;
        // The lines fan out by index and ignore their limits and inputs. With a height of 120 and
        // two lines, the first has f = 120 and runs through y = 105, 90 and 40; the second has f =
        // 240 and runs through 90, 60 and 0.
        const GaugePoint p0{0, h - f / (4 * n)};
        const GaugePoint p1{w / 2, h - f / (2 * n)};
        const GaugePoint p2{w, 2 * h / 3 - 2 * f / (3 * n)};
        renderer.drawLine(p0, p1);
        renderer.drawLine(p1, p2);
    }
}

// --- properties ---

void GraphGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addPositionProperties(set);
    addSizeProperties(set);
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, background_, colour, propinfo::gauge::backgroundColour());
    zarn::BoundedIntPolicy timeBase;
    timeBase.minimum = 0;
    timeBase.maximum = 65535;
    addVidProperty(set, timeBase_, timeBase, graphTimeBaseInfo());
    // Archived always; edited in place without a border.
    zarn::BoundedIntPolicy count;
    count.saveMode = 1;
    count.editorStyle = zarn::kEditorBorderNone;
    count.minimum = 1;
    count.maximum = kMaxLines;
    set.addAccessorProperty(*this, &GraphGauge::lineCount, &GraphGauge::setLineCount, count, graphLineCountInfo());
    // Limits the input choice to numeric output channels of this gauge's setup.
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = ChannelKind::NumericOutput;
    const zarn::RealPropertyPolicy real;
    for (int index = 0; index < lineCount(); ++index) {
        const int number = index + 1;
        const PropCategory category = makePropCategory(zarn::fromUtf8("line_" + std::to_string(index) + "_"),
                                                       zarn::translate("Line %0").argULong(static_cast<uint32_t>(number)).str());
        // The index is captured by value because the accessors are called long after the loop
        // variable is gone. They go through the public getters and setters, so edits made here get
        // the same undo and notification handling.
        set.addAccessorProperty([this, index] { return lineInput(index); },
                                [this, index](const zarn::GuardedPtr<SetupChannel>& c) { setLineInput(index, c); },
                                input, graphLineInfo(category, "gauge/Graph/input", number));
        ChannelFilter::addInputFilterProperty(
            set, [this, index] { return ChannelFilter::Chain{lineItem(index), kInputRid}; },
            [this](const ChannelFilter::Chain&) {
                // The picker edited the chain in the store: read it back.
                load();
                notifyChanged();
            },
            graphLineInfo(category, "gauge/Graph/inputFilter", number));
        set.addAccessorProperty([this, index] { return lineMinimum(index); },
                                [this, index](const double& v) { setLineMinimum(index, v); }, real,
                                graphLineInfo(category, "gauge/Graph/minimum", number));
        set.addAccessorProperty([this, index] { return lineMaximum(index); },
                                [this, index](const double& v) { setLineMaximum(index, v); }, real,
                                graphLineInfo(category, "gauge/Graph/maximum", number));
        set.addAccessorProperty([this, index] { return lineColour(index); },
                                [this, index](const zarn::Rgba& c) { setLineColour(index, c); }, colour,
                                graphLineInfo(category, "gauge/Graph/colour", number));
    }
}
