/*
 * Checks the received CAN signals and the CAN ports of a setup and reports findings to the check
 * model. For each source it first repairs a missing multiplexor position, then tests that the bits
 * fit the message, and on one display type also tests the identifier against the permitted values.
 * Ports are checked only for the relation between their two bit rates. The repair changes the
 * setup; the other tests only read it.
 */
#include <can/records/SetupCheckCan.h>

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>
#include <can/records/CanSignalFit.h>

#include <setup/channels/CanItemId.h>
#include <setup/channels/Channel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <memory>
#include <string>

namespace can {

namespace {

// The display whose regulations allow only some identifiers.
constexpr uint16_t kRegulatedDisplayType = 7;
// The flag is the bit just above the 29 that the mask keeps: 0x20000103 is extended identifier
// 0x103.
constexpr uint32_t kCanExtendedFlag = 0x20000000;
constexpr uint32_t kCanIdMask = 0x1FFFFFFF;
constexpr uint32_t kRegulatedExtendedId = 0x103;
constexpr uint32_t kRegulatedFirstId = 0x400;
constexpr uint32_t kRegulatedIdSpan = 0xFF;

zarn::String canCheckName(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return zarn::String(name);
}

} // namespace

SetupCheckCan::SetupCheckCan(SetupCheckModel& model, SetupModel* setup) : model_(model), setup_(setup) {}

void SetupCheckCan::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckCan>(SetupCheck::Can);
}

void SetupCheckCan::run()
{
    // checkSource and checkPort use setup_ without testing it, so this guard has to stay ahead of
    // both.
    if (!setup_ || !setup_->rootItem())
        return;
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*setup_, ChannelKind::CanReceived))
        if (channel->kindFlags() & ChannelKind::CanReceived)
            checkSource(*channel);
    for (int index = 0; index < setup_->displayTypeInfo().nCAN; ++index)
        checkPort(index);
}

void SetupCheckCan::checkSource(Channel& source)
{
    CanSetupSignal signal(source);
    const zarn::RCPtr<SetupItem> item = signal.sourceItem();
    if (!item || !item->isValid())
        return;
    if (signal.lacksMultiplexorPosition()) {
        {
            // The inner block closes the undo scope around the repair before the warning is added.
            SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
            signal.refreshMultiplexorPosition();
        }
        model_.addWarning(
            zarn::translate(u"Fixed multiplex setup on CAN source '%0'").arg(canCheckName(*item)).str(), item, true);
    }
    // The display reads what lies in the message; bits outside it are no
    // part of any message, so the value read would be wrong.
    const CanSignalFit fit = canSignalFit(signal.bitOffset(), signal.bitLength(),
                                          signal.byteOrder() == zarn::CanEndian::Motorola, signal.payloadBytes());
    // A misfit does not end the check, so one source can be reported for its layout and for its
    // identifier.
    if (!fit.fits())
        model_.addItem(zarn::translate(u"CAN Source '%0' lies outside its message: %1.")
                           .arg(canCheckName(*item))
                           .arg(fit.outsideText())
                           .str(),
                       item, false);
    if (setup_->displayTypeInfo().type != kRegulatedDisplayType)
        return;
    const uint32_t id = readItemCanId(*item);
    const uint32_t number = id & kCanIdMask;
    if (id & kCanExtendedFlag) {
        // Only one extended value is allowed, so equality is enough; the return below keeps
        // extended identifiers away from the standard range test.
        if (number != kRegulatedExtendedId)
            model_.addWarning(zarn::translate(u"CAN Source '%0' Extended CAN ID is not in the range 0x103-0x103 "
                                              u"allowed by regulations.")
                                  .arg(canCheckName(*item))
                                  .str(),
                              item, true);
        return;
    }
    // The unsigned subtraction tests both ends at once. 0x4FF gives 0xFF and passes, 0x500 gives
    // 0x100 and is reported, and 0x3FF wraps round to 0xFFFFFFFF and is reported too.
    if (number - kRegulatedFirstId > kRegulatedIdSpan)
        model_.addWarning(
            zarn::translate(u"CAN Source '%0' CAN ID is not in the range 0x400-0x4FF allowed by regulations.")
                .arg(canCheckName(*item))
                .str(),
            item, true);
}

void SetupCheckCan::checkPort(int index)
{
    if (!setup_->displayTypeInfo().hasCANFD)
        return;
    const CanPortSettings port(*setup_, index);
    const uint32_t data = port.dataBitRate();
    // A data rate of 0 is not compared, and equal rates pass. With a bit rate of 500000, a data
    // rate of 250000 is reported.
    if (data == 0 || data >= port.bitRate())
        return;
    // The index counts from 0, while the message numbers ports from 1.
    model_.addItem(zarn::translate(u"CAN Port %0: Data Bit Rate should match or exceed Bit Rate.").arg(index + 1).str(),
                   port.item(), false);
}

} // namespace can
