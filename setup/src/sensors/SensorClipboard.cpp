/*
 * Moves one sensor item between a channel and the clipboard as text. Copying puts the channel's
 * item into a temporary session and writes that session out; pasting fills a SensorClipboard
 * record from the text and then tests the record against the target channel. The record owns the
 * session its sensor handle points into, so it must outlive any use of that handle. Reading leaves
 * the channel alone: the change is made in pasteReadSensor, once fits has agreed.
 */
#include <setup/sensors/SensorClipboard.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelTypeInfo.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorItems.h>

#include <opalite/CopyData.h>
#include <opalite/ValueAccessors.h>
#include <opalite/XmlValueReader.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Clipboard.h"

#include <cstddef>
#include <exception>
#include <vector>

namespace {

// A sensor's item text is small; anything longer is not one.
constexpr std::size_t kMaxSensorClipboardText = 16u << 20;

// Used twice in readSensorText, as the filter for what the reader builds and as the test that
// picks the item, so both work from one set of kinds.
bool isPastableSensorTid(uint16_t tid) noexcept
{
    return tid == TID_SCALAR || tid == TID_FUNCTION || tid == TID_BIT_STRING;
}

} // namespace

SensorClipboard::SensorClipboard(SensorPasteRights rights, SensorClipboardKinds kinds) : rights(rights), kinds(kinds)
{
}

bool SensorClipboard::fits(const Channel* channel) const
{
    // The null test comes first so that OP5_isItemDetached gets a real handle. A record that has
    // read nothing holds no sensor and is refused here.
    if (!sensor || OP5_isItemDetached(sensor) || !rights.conversionEditable || !channel)
        return false;
    const uint16_t own = channel->getTid();
    if (own == 0)
        return false;
    // Without the right to change the type only the same kind fits: a TID_SCALAR channel then
    // takes a TID_SCALAR item and refuses a TID_FUNCTION one.
    return rights.conversionTypeEditable || OP5_getTid(sensor, nullptr) == own;
}

bool copySensorToClipboard(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* live = channel.get();
    if (!live)
        return false;
    const zarn::RCPtr<SetupItem> sensor = live->sensor();
    if (!sensor || !sensor->isValid())
        return false;
    zarn::Clipboard* clipboard = zarn::Clipboard::installed();
    if (!clipboard) {
        zarn::logging::warning("Copy sensor: there is no clipboard");
        return false;
    }
    const zarn::ClipboardBusy busy(clipboard);
    try {
        // The item is copied under a root of its own, so the text holds this sensor and nothing
        // else of the setup.
        Opalite5::Session session;
        if (!sensor->copyStoreItemTo(session.root()))
            throw zarn::Exception(zarn::String(u"the store could not copy the sensor item"));
        if (!zarn::writeClipboardText(clipboard, Opalite5::writeItemsAsText(session.root())))
            throw zarn::Exception(zarn::String(u"the clipboard could not be opened"));
    } catch (const std::exception&) {
        // current_exception is set only while the handler runs, so the text is fetched here.
        zarn::logging::warning("Copy sensor of ", live->name(), ": ", zarn::exceptionText(std::current_exception()));
        return false;
    }
    return true;
}

namespace {

void readSensorText(zarn::Clipboard* clipboard, SensorClipboard& record)
{
    const std::optional<zarn::String> text = zarn::readClipboardText(clipboard);
    if (!text || text->empty())
        return;
    // Set before parsing, so it stays true for text that turns out to hold no sensor.
    record.textFound = true;
    if (record.kinds == SensorClipboardKinds::Conversions && text->front() != u'<')
        return;
    OP5_ITEM root = record.session.root();
    // Only the kinds the reader pastes are made: a text naming others makes nothing.
    const zarn::XmlValueReader::Kinds kinds = record.kinds == SensorClipboardKinds::Conversions
                                                  ? zarn::XmlValueReader::Kinds(isPastableSensorTid)
                                                  : zarn::XmlValueReader::Kinds([](uint16_t tid) {
                                                        return ChannelTypeInfo::fromTid(tid).tid != 0;
                                                    });
    try {
        // The throw lands in the catch below, so an overlong text gives the same message as a
        // malformed one. The limit is 16 << 20, or 16,777,216 characters.
        if (text->size() > kMaxSensorClipboardText)
            throw zarn::Exception(zarn::String(u"the clipboard text is too long for a sensor"));
        readItemsFromText(root, *text, kinds);
    } catch (const zarn::Exception&) {
        record.error = zarn::translate(u"Clipboard does not appear to contain valid sensor data.").str();
        return;
    }
    if (record.kinds == SensorClipboardKinds::ChannelTypes) {
        record.sensor = findPastedSensor(root).sensor;
        return;
    }
    // The first pastable type in the list wins, with its item 0. If none matches, error stays
    // empty and pasteReadSensor falls back to its general message.
    for (const uint16_t tid : Opalite5::typeList(root)) {
        if (isPastableSensorTid(tid)) {
            record.sensor = OP5_getItem(root, tid, 0);
            return;
        }
    }
}

} // namespace

void readSensorClipboard(SensorClipboard& record)
{
    zarn::Clipboard* clipboard = zarn::Clipboard::installed();
    if (!clipboard)
        return;
    const zarn::ClipboardBusy busy(clipboard);
    readSensorText(clipboard, record);
}

bool sensorTextOnClipboard()
{
    // Looks at the first character only, so true means the text may be XML, not that a paste would
    // succeed.
    const std::optional<zarn::String> text = zarn::readClipboardText(zarn::Clipboard::installed());
    return text && !text->empty() && text->front() == u'<';
}

bool canPasteSensorFromClipboard(const zarn::GuardedPtr<Channel>& channel, SensorPasteRights rights)
{
    if (!rights.conversionEditable || !channel)
        return false;
    // Asked for the Paste command's state each time the frame refreshes its
    // commands, at idle time: no busy cursor (it is set on every window), and
    // a clipboard that offers no text is not read at all.
    zarn::Clipboard* clipboard = zarn::Clipboard::installed();
    if (!clipboard || !clipboard->offers(zarn::Clipboard::kTextFormat))
        return false;
    // The record lives for this one question; a later paste reads the clipboard afresh.
    SensorClipboard record(rights);
    readSensorText(clipboard, record);
    return record.fits(channel.get());
}

zarn::String pasteSensorFromClipboard(const zarn::GuardedPtr<Channel>& channel, SensorPasteRights rights)
{
    SensorClipboard record(rights);
    // Without the right the clipboard is left unread, and the empty record then fails fits and
    // gives the general refusal.
    if (rights.conversionEditable)
        readSensorClipboard(record);
    return pasteReadSensor(record, channel);
}

// An empty result means the sensor was pasted. A read error is returned ahead of the general
// message because it names the closer cause.
zarn::String pasteReadSensor(SensorClipboard& record, const zarn::GuardedPtr<Channel>& channel)
{
    if (Channel* live = channel.get(); record.fits(live)) {
        live->pasteSensor(record.sensor);
        return {};
    }
    if (!record.error.empty())
        return record.error;
    return zarn::translate(u"Can't paste sensor of this type.").str();
}
