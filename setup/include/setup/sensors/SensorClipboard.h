#pragma once
// A channel's sensor on its way through the clipboard: the store-item text of
// a store root holding a copy of the sensor item. Reading takes the text back
// into a store session of the record's own, making only items of the kinds
// the reader pastes: the channel editor a scalar, a function table or a bit
// string, the logic editor the item of any channel type.

#include <opalite/Session.h>

#include <opalite5/op5.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

#include <optional>

class Channel;

// What the editor lets the user change of the edited channel's conversion:
// anything at all, and its kind.
struct SensorPasteRights {
    bool conversionEditable = true;
    bool conversionTypeEditable = true;
};

// Which of the text's items the reading takes as the sensor.
enum class SensorClipboardKinds {
    // The first scalar, function table or bit string; text that does not
    // begin with "<" is left unread.
    Conversions,
    // The first item of the first TID that names a channel type; any text is
    // read, so text that is no store data is reported.
    ChannelTypes,
};

// The text travels through the installed clipboard (zarn::Clipboard), as
// plain text, so that it pastes into another instance of the program too.
class SensorClipboard {
public:
    // Opalite5::Exception when the store cannot make the session.
    explicit SensorClipboard(SensorPasteRights rights = {},
                             SensorClipboardKinds kinds = SensorClipboardKinds::Conversions);
    SensorClipboard(const SensorClipboard&) = delete;
    SensorClipboard& operator=(const SensorClipboard&) = delete;

    // Whether the sensor read would go onto the channel: one was found, the
    // rights allow it, the channel has a sensor, and the kinds are the same
    // unless the kind may change.
    bool fits(const Channel* channel) const;

    SensorPasteRights rights;
    SensorClipboardKinds kinds;
    Opalite5::Session session;
    // The clipboard held text, read or not.
    bool textFound = false;
    // The pasted sensor under the session's root; null when none was found.
    OP5_ITEM sensor = nullptr;
    // Why the text could not be read; empty when it could.
    zarn::String error;
};

// Puts a copy of the channel's sensor on the clipboard. False, with the
// clipboard unchanged, when the channel is gone, has no sensor, or the copy
// or the clipboard failed (the reason logged).
bool copySensorToClipboard(const zarn::GuardedPtr<Channel>& channel);

// Fills the record from the clipboard: nothing without text, or for
// Conversions a text that does not begin with "<"; the error "Clipboard does
// not appear to contain valid sensor data." for one the store cannot read;
// otherwise the first item of the first TID of the record's kinds under the
// root, in the order the root lists its TIDs (none when there is none).
void readSensorClipboard(SensorClipboard& record);

// Whether the clipboard's text begins with "<" (not read any further).
bool sensorTextOnClipboard();

// Whether pasting would change the channel now (the Paste command's state).
bool canPasteSensorFromClipboard(const zarn::GuardedPtr<Channel>& channel, SensorPasteRights rights);
// Reads the clipboard (when the conversion is editable) and pastes its sensor
// onto the channel as one step "Paste sensor on channel %0". Otherwise the
// channel is left as it was and the answer is the message to show: the read
// error, else "Can't paste sensor of this type."; empty after a paste. A
// refusal of the paste itself (zarn::Exception) goes on, the step taken back.
zarn::String pasteSensorFromClipboard(const zarn::GuardedPtr<Channel>& channel, SensorPasteRights rights);
// The second half of that: pastes the record's sensor, read already, when it
// fits the channel; otherwise the message, as above.
zarn::String pasteReadSensor(SensorClipboard& record, const zarn::GuardedPtr<Channel>& channel);
