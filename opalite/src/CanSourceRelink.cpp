#include <opalite/CanSource.h>

#include <opalite5/Identifiers.h>

namespace {

struct CanRelinkVids {
    uint16_t littleEndian;
    uint16_t startBit;
    uint16_t length;
    uint16_t dataType;
};

constexpr CanRelinkVids kCanRelinkPlain{VID_LITTLE_ENDIAN, VID_CAN_DBC_START_BIT, VID_CAN_DBC_LENGTH,
                                        VID_CAN_DBC_DATA_TYPE};
constexpr CanRelinkVids kCanRelinkProtected{VID_PROTECTED_LITTLE_ENDIAN, VID_PROTECTED_CAN_DBC_START_BIT,
                                            VID_PROTECTED_CAN_DBC_LENGTH, VID_PROTECTED_CAN_DBC_DATA_TYPE};

bool relinkCanOutput(const CanBusMessages& buses, SetupItemAdaptor& sourceItem, SetupItemAdaptor& output,
                     bool (*readMessage)(CanSource&, const SetupItemAdaptor&), const CanRelinkVids& vids)
{
    CanSource source;
    if (!readMessage(source, sourceItem) || source.rate == CanSource::kNoRate)
        return false;
    // The bus is the external item's position among the external items, in
    // the document and in the export's raw copy alike.
    const int bus = sourceItem.parent().indexInGroup();
    if (bus != 0 && bus != 1)
        return false;
    const CanSource* message = findMatchingCanMessage(buses[static_cast<size_t>(bus)], source);
    if (!message || message->signals.empty())
        return true;
    const CanSignalSource& signal = source.signals.front();
    const uint8_t littleEndian = signal.littleEndian ? 1 : 0;
    sourceItem.setValueT<uint8_t>(vids.littleEndian, littleEndian);
    output.setValueT<uint8_t>(vids.startBit, static_cast<uint8_t>(signal.startBit));
    output.setValueT<uint8_t>(vids.length, static_cast<uint8_t>(signal.length));
    output.setValueT<uint8_t>(vids.dataType, signal.dataType);
    output.setValueT<uint8_t>(vids.littleEndian, littleEndian);
    output.setReference(1, VID_NAME, message->signals.front().item);
    return true;
}

} // namespace

bool relinkCanOutputPlain(const CanBusMessages& buses, SetupItemAdaptor& source, SetupItemAdaptor& output)
{
    return relinkCanOutput(buses, source, output, &readCanSourcePlainMessage, kCanRelinkPlain);
}

bool relinkCanOutputProtected(const CanBusMessages& buses, SetupItemAdaptor& source, SetupItemAdaptor& output)
{
    return relinkCanOutput(buses, source, output, &readCanSourceProtectedMessage, kCanRelinkProtected);
}
