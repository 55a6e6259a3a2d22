/*
 * Turns the ticked rows of an OBD-II tree model into receive sources and channels on one CAN port
 * of a setup document. The import walks ports, then ECUs, then PIDs, and hands each ticked PID
 * either to the definition path, which makes channels from a frame's signals, or to a fallback
 * that makes one raw byte channel. Selection counts must be taken from the model before the walk,
 * because channel names depend on them. Static helpers answer what a caller needs to ask
 * beforehand: whether another port is already in OBD-II mode and whether channels would be lost.
 */
#include <can/import/ImportObdii.h>

#include <can/import/ImportObdiiModel.h>
#include <can/records/CanDbcData.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/CanIdText.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace can {

namespace {

constexpr std::string_view kMultiFrameMarker = "MultiFrameMultiplex";

// Turns a refused insert into an exception, so an import cannot carry on with a half-written item.
// Callers spell out T because it selects the width that is stored, whatever type the argument had.
template <class T>
void store(SetupItem& item, uint16_t vid, T value)
{
    if (!item.insertValueT<T>(vid, value))
        throw zarn::InternalException(zarn::String(u"ImportObdii: the store refused a value"));
}

// A missing root or connection group gives an empty list, so callers can loop without null checks.
std::vector<zarn::RCPtr<SetupItem>> connections(const SetupModel& setup)
{
    const zarn::RCPtr<SetupItem> display = setup.rootItem();
    const zarn::RCPtr<SetupGroup> group = display ? display->group(TID_CONNECTION, 0) : nullptr;
    return group ? group->items() : std::vector<zarn::RCPtr<SetupItem>>();
}

// Upper-case hexadecimal, zero-filled to the width.
std::string upperHex(uint64_t value, int width)
{
    // A 64-bit value needs at most 16 digits and a terminator, so 24 characters are enough. The
    // width is a minimum: longer values are not cut.
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", width, static_cast<unsigned long long>(value));
    return text;
}

} // namespace

ImportObdii::ImportObdii(ImportObdiiModel& model, int port, const UserTask& task, ConflictHandler handler)
    : ImportCan(task, port, std::move(handler)), model_(model)
{
}

ImportObdii::~ImportObdii() = default;

void ImportObdii::run()
{
    // The base names its step after CAN data in general; this one is the
    // OBD-II import's own.
    SetupModel& document = setup();
    // Exactly one new undo step after the base has run can be combined under the new name. With no
    // new step, or several, the history is left as it is.
    const int start = document.undoPosition();
    ImportCan::run();
    if (start >= 0 && document.undoPosition() == start + 1)
        document.combineUndo(start, zarn::translate(u"Import OBDII").str());
}

// A connection's place in the group serves as its port number. The presence of VID_OBDII_PID is
// the mark, not its value, since importSelected stores 0 there. The given port is skipped, so
// importing again onto the same port is no conflict; -1 means no other port was found.
int ImportObdii::findObdiiPort(int port, const SetupModel& setup)
{
    const std::vector<zarn::RCPtr<SetupItem>> items = connections(setup);
    for (size_t at = 0; at < items.size(); ++at)
        if (static_cast<int>(at) != port && items[at] && items[at]->hasValue(VID_OBDII_PID))
            return static_cast<int>(at);
    return -1;
}

// An empty text means no conflict. Ports count from 0 in code and from 1 in the message, so other
// 0 and port 1 read as Port 1 and Port 2.
zarn::String ImportObdii::obdiiPortConflict(int port, const SetupModel& setup)
{
    const int other = findObdiiPort(port, setup);
    if (other < 0)
        return {};
    return zarn::translate(u"Only one CAN port can be set to OBDII mode.\n\nPort %0 is currently in OBDII mode and "
                           u"must be set to normal mode before Port %1 can be set to OBDII mode.")
        .arg(other + 1)
        .arg(port + 1)
        .str();
}

bool ImportObdii::portHasChannels(int port, const SetupModel& setup)
{
    const zarn::RCPtr<SetupItem> item = setup.canPortItem(port);
    return item && item->itemCount(TID_SOURCE) > 0;
}

zarn::String ImportObdii::removeChannelsQuestion(int port)
{
    return zarn::translate(u"Existing channels on Port %0 will be removed.\n\nContinue?").arg(port + 1).str();
}

// The digit count follows the range: 0x0C gives "PID 0C", 0x1234 gives "PID 1234" and 0x12345
// gives "PID 00012345". A negative PID is sign-extended to 64 bits, so -1 shows as sixteen F
// digits.
zarn::String ImportObdii::pidChannelName(int32_t pid)
{
    std::string digits;
    if (pid < 0)
        digits = upperHex(static_cast<uint64_t>(static_cast<int64_t>(pid)), 16);
    else if (pid < 0x100)
        digits = upperHex(static_cast<uint64_t>(pid), 2);
    else if (pid < 0x10000)
        digits = upperHex(static_cast<uint64_t>(pid), 4);
    else
        digits = upperHex(static_cast<uint64_t>(pid), 8);
    return zarn::fromUtf8("PID " + digits);
}

bool ImportObdii::isProtected() const { return model_.definitionsProtected(); }

void ImportObdii::importSelected()
{
    // Inside the base's step: a cancel or failure leaves through run, which
    // takes the whole import back.
    SetupUndoScope scope(setup(), zarn::translate(u"Import OBDII").str());
    // Must come before the walk: ecuSuffix, reached through createPid, reads these counts to
    // decide whether a name needs an ECU suffix.
    model_.countSelectedPids();
    setup().clearCanReceive(port());
    setup().setCanPortMode(port(), 2);

    int selectedEcus = 0;
    // Stays 4 if no port row passes the filter below. A port at 500 kHz gives 4 and one at another
    // speed gives 6; with several ticked ports the last one walked decides.
    uint8_t rateCode = 4;
    const ImportObdiiModel::Node* root = model_.root();
    for (const zarn::RCPtr<ImportObdiiModel::Node>& portNode : root->children()) {
        const ImportObdiiNode& portValue = portNode->value;
        if (portValue.kind != ImportObdiiNode::Port || portValue.port == nullptr || portValue.port->hasEcus == 0 ||
            portValue.checkState == 0)
            continue;
        // Unticked ECUs are counted too, so a suffix reflects the ECU's place under its port and
        // does not shift with the ticks.
        int ecuIndex = 0;
        for (const zarn::RCPtr<ImportObdiiModel::Node>& ecuNode : portNode->children()) {
            const ImportObdiiNode& ecuValue = ecuNode->value;
            if (ecuValue.checkState != 0 && ecuValue.ecu != nullptr) {
                ++selectedEcus;
                // An identifier of 0 means none is known. It has to be asked for before the PIDs
                // are created, as their sources are built from it.
                if (ecuNode->childCount() > 0 && ecuValue.ecu->canId == 0)
                    askCanId(*ecuValue.ecu, ecuValue.label);
                for (const zarn::RCPtr<ImportObdiiModel::Node>& pidNode : ecuNode->children())
                    if (pidNode->value.checkState == 1)
                        createPid(ecuIndex, *ecuValue.ecu, pidNode->value.pidInfo);
            }
            ++ecuIndex;
        }
        rateCode = portValue.port->busSpeedKhz == 500 ? 4 : 6;
    }

    if (const zarn::RCPtr<SetupItem> connection = setup().rootItem()->childItem(TID_CONNECTION, port())) {
        store<uint8_t>(*connection, VID_CONNECTION, rateCode);
        // Present marks the port as OBD-II.
        store<uint8_t>(*connection, VID_OBDII_PID, 0);
        store<uint8_t>(*connection, VID_CAN_LOAD_ENABLED, 0);
        // The mark is for exactly one ticked ECU. Otherwise it is deleted, so that one left by an
        // earlier import does not survive.
        if (selectedEcus == 1)
            store<uint8_t>(*connection, VID_SINGLE_OBDII_ECU, 1);
        else
            connection->deleteValue(VID_SINGLE_OBDII_ECU);
    }
    scope.close();
}

// Takes the record by non-const reference, so an identifier the handler writes lands where
// createPid reads it. A missing handler counts as a refusal and aborts the import.
void ImportObdii::askCanId(ObdiiEcuRecord& ecu, const zarn::String& fallbackName)
{
    // A scan log's ECUs have no name of their own: the prompt names the row.
    const zarn::String name = ecu.name.empty() ? fallbackName : zarn::fromUtf8(std::string_view(ecu.name));
    if (!canIdHandler_ || !canIdHandler_(name, ecu.canId))
        throw zarn::OperationAbortedException();
}

void ImportObdii::createPid(int ecuIndex, const ObdiiEcuRecord& ecu, const ObdiiPidInfo& pid)
{
    if (model_.hasDefinitions())
        createDefinedPid(ecuIndex, ecu, pid);
    else
        createPidChannel(ecuIndex, ecu, pid);
}

// Keeps names apart when several ECUs answer the same PID. With a PID ticked under three ECUs,
// index 0 gets no suffix and index 1 gets "_E2"; a PID ticked once gets none.
zarn::String ImportObdii::ecuSuffix(int ecuIndex, const ObdiiPidInfo& pid) const
{
    if (model_.pidSelectionCount(pid.pid) >= 2 && ecuIndex > 0)
        return zarn::fromUtf8("_E" + std::to_string(ecuIndex + 1));
    return {};
}

// Mode 1 is written as a single PID byte. Other modes need the 16-bit PID together with its size
// and mode, under separate value ids.
void ImportObdii::writePidValues(SetupItem& source, const ObdiiPidInfo& pid)
{
    if (pid.mode == 1) {
        store<uint8_t>(source, VID_OBDII_PID, static_cast<uint8_t>(pid.pid & 0xFF));
        return;
    }
    store<uint16_t>(source, VID_EXTENDED_OBDII_PID, static_cast<uint16_t>(pid.pid));
    store<uint8_t>(source, VID_EXTENDED_OBDII_SIZE, pid.size);
    store<uint8_t>(source, VID_OBDII_MODE, pid.mode);
}

// The fallback for a PID without a definition: a source named like "PID 0C_raw" feeding a channel
// "PID 0C". Identifiers are stored left-aligned, 29 bits shifted by 3 in a 32-bit value and 11
// bits by 5 in a 16-bit one, so 0x7E8 becomes 0xFD00.
void ImportObdii::createPidChannel(int ecuIndex, const ObdiiEcuRecord& ecu, const ObdiiPidInfo& pid)
{
    const zarn::String name = pidChannelName(pid.pid) + ecuSuffix(ecuIndex, pid);
    const zarn::RCPtr<SetupItem> port = portItem();
    const zarn::RCPtr<SetupItem> source = port ? port->appendChild(TID_SOURCE) : nullptr;
    if (!source)
        throw zarn::InternalException(zarn::String(u"ImportObdii: the store refused an item"));
    if (!source->setUtf16(VID_NAME, (name + zarn::String(u"_raw")).c_str()))
        throw zarn::InternalException(zarn::String(u"ImportObdii: the store refused a text"));
    // The raw byte is always stored in the plain form.
    if ((ecu.canId & zarn::kCanIdExtended) != 0)
        store<uint32_t>(*source, VID_EXT_CAN_OUTPUT, ecu.canId << 3);
    else
        store<uint16_t>(*source, VID_CAN_OUTPUT, static_cast<uint16_t>(ecu.canId << 5));
    writePidValues(*source, pid);
    // The first data byte behind the answer's mode and PID bytes.
    CanDbcData layout;
    // Bit 24 is the start of byte 3, since bytes 0 to 2 take 8 bits each.
    layout.startBit = 24;
    layout.bitLength = 8;
    layout.dataType = 1;
    store<uint8_t>(*source, VID_CAN_DBC_START_BIT, static_cast<uint8_t>(layout.startBit));
    store<uint8_t>(*source, VID_CAN_DBC_LENGTH, static_cast<uint8_t>(layout.bitLength));
    store<uint8_t>(*source, VID_CAN_DBC_DATA_TYPE, layout.dataType);
    layout.insertCompatibleCanMask(*source);
    createPlainChannel(source, name, zarn::String());
}

// The first frame whose parsed PID matches decides, and the search ends there even if it has no
// signals. The raw byte fallback is reached when no frame matches or there are no frames.
void ImportObdii::createDefinedPid(int ecuIndex, const ObdiiEcuRecord& ecu, const ObdiiPidInfo& pid)
{
    const sdb::network* frames = model_.definitionFrames();
    for (size_t f = 0; frames != nullptr && f < frames->frame_count(); ++f) {
        const sdb::frame& frame = *frames->frame_at(f);
        if (parseObdiiPidName(frame.name(), frame.id()).info.pid != pid.pid)
            continue;
        // A definition without signals gives nothing.
        for (size_t s = 0; s < frame.signal_count(); ++s)
            createDefinedSignal(ecuIndex, *frame.signal_at(s), ecu, pid);
        return;
    }
    createPidChannel(ecuIndex, ecu, pid);
}

void ImportObdii::createDefinedSignal(int ecuIndex, const sdb::signal& signal, const ObdiiEcuRecord& ecu,
                                      const ObdiiPidInfo& pid)
{
    std::string narrow = signal.info().name;
    // A frame-sequence multiplexor: one per PID, so the PID tells them apart.
    const bool sequence = narrow.find(kMultiFrameMarker) != std::string::npos;
    // The PID is added in hexadecimal without padding, so for PID 0x1A the signal name gains "1A"
    // at its end.
    if (sequence) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(pid.pid));
        narrow += digits;
    }
    zarn::String name = zarn::fromUtf8(std::string_view(narrow)) + ecuSuffix(ecuIndex, pid);
    const zarn::RCPtr<SetupItem> source = createSource(name, signal, ecu.canId);
    // No source means this signal is left out; the frame's other signals are still tried.
    if (!source)
        return;
    writePidValues(*source, pid);
    const zarn::RCPtr<SetupItem> channel = createChannel(source, name, signal);
    // The channel is still created, since a hidden channel stays in the setup while a skipped one
    // would be missing from it.
    if (sequence && channelKind(signal) == 0)
        store<uint8_t>(*channel, VID_HIDDEN, 1);
}

} // namespace can
