#pragma once
// Small operations over sensor items (items whose TID is a sensor kind) that
// channels, editors, importers, the checks and the sensor properties share:
// channel-type lookups, new sensor items, scalar values and identity tests.

#include <setup/channels/ChannelTypeInfo.h>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <string_view>

class SetupItem;
class SetupModel;

// --- channel-type lookups; row 0 ("None") when nothing matches ---
const ChannelTypeInfo& typeInfoOfItem(const SetupItem* item) noexcept;
// Exact, case-sensitive.
const ChannelTypeInfo& typeInfoByName(std::u16string_view name) noexcept;
bool isTextSensor(const SetupItem* item) noexcept;
bool isFunctionSensor(const SetupItem* item) noexcept;
bool isScalarSensor(const SetupItem* item) noexcept;

// --- new items ---
// baseName, else baseName with 0, 1, 2 ... appended: unique among the
// parent's direct children of the TID.
zarn::String uniqueChildName(SetupItem& parent, const zarn::String& baseName, uint16_t tid);
// The setup item's plain pass-through scalar "x1 scalar", made when missing.
zarn::RCPtr<SetupItem> findOrCreateX1Scalar(SetupModel& setup);
// A new last condition (limit 0, Less, no logic); the one before it gets And.
zarn::RCPtr<SetupItem> appendCondition(SetupItem& logicSensor);
// A new bitmap-selector entry of the value, with zero timings.
zarn::RCPtr<SetupItem> appendBitmapSelectorEntry(SetupItem& item, double value);
// A new last message of a notification channel (the channel item, whose
// reference 65 is its error-string sensor): a message on the sensor with
// empty text and format, and the channel's slot whose VID_IDNUM is the
// message's place. Null, and nothing written, without a sensor.
zarn::RCPtr<SetupItem> addNotificationMessage(SetupItem& channelItem);

// --- pasted sensors ---
// What a sensor text read under a fresh root holds: the first item of the
// first TID there (in the store's order) that names a channel type. `known`
// is false when no TID does; `sensor` is null when the first known TID has
// no live item.
struct PastedSensor {
    bool known = false;
    OP5_ITEM sensor = nullptr;
};
PastedSensor findPastedSensor(OP5_ITEM root);

// --- values; absent or odd-sized values read as the default ---
double multiplierOf(const SetupItem& item);
double offsetOf(const SetupItem& item);
uint8_t gainOf(const SetupItem& item);
bool isReciprocal(const SetupItem& item);
bool isSigned(const SetupItem& item);
// The widest non-zero mask the sensor holds.
uint64_t bitMaskOf(const SetupItem& item);
zarn::String nameOf(const SetupItem& item);
uint16_t tidOf(const SetupItem* item) noexcept;
// Written only when different (NaN always writes).
void setMultiplier(SetupItem& item, double value);
void setOffset(SetupItem& item, double value);
void clearReciprocal(SetupItem& item);

// --- identity tests ---
bool isIdentityScalar(const SetupItem& sensor);
// A channel whose sensor preserves units takes its input's units; a function
// table does when it maps every point to itself (isIdentityFunctionTable).
bool sensorPreservesUnits(const SetupItem& sensor);
