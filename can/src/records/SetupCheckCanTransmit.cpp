/*
 * Walks the transmit messages of a setup and checks each signal in them for its data layout, its
 * place within the message and its input channel. Control runs from run() through checkMessage to
 * checkSignal, which reports to the check model. A signal that lacks layout defaults is given them
 * during the check, so running it can change the setup.
 */
#include <can/records/SetupCheckCanTransmit.h>

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>

#include <setup/channels/Channel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"

#include <memory>

namespace can {

SetupCheckCanTransmit::SetupCheckCanTransmit(SetupCheckModel& model) : model_(model) {}

void SetupCheckCanTransmit::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckCanTransmit>(SetupCheck::CanTransmit);
}

void SetupCheckCanTransmit::run()
{
    SetupModel* setup = model_.setup();
    if (!setup || !setup->rootItem())
        return;
    // One undo scope spans the whole walk, because ensureDefaults in checkSignal may write to the
    // setup.
    SetupUndoScope scope(*setup, SetupUndoScope::Unnamed);
    const int ports = setup->displayTypeInfo().nCAN;
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*setup)) {
        const zarn::GuardedPtr<Channel> held(channel.get());
        // Each channel is tried against each port, and a pairing that yields an empty message is
        // skipped.
        for (int port = 0; port < ports; ++port)
            if (const CanTransmitMsg message = CanTransmitMsg::fromChannel(held, port); !message.isEmpty())
                checkMessage(message);
    }
}

void SetupCheckCanTransmit::checkMessage(const CanTransmitMsg& message)
{
    const uint16_t count = message.signalCount();
    for (uint16_t index = 0; index < count; ++index)
        checkSignal(message, index);
}

void SetupCheckCanTransmit::checkSignal(const CanTransmitMsg& message, uint16_t index)
{
    CanTransmitSignal signal(message.signalAt(index));
    if (signal.isEmpty())
        return;
    const zarn::String name = message.name();
    const zarn::String input = signal.sourceChannelName();
    // The defaults are filled in before the length test below, which then judges the completed
    // layout.
    if (signal.ensureDefaults())
        model_.addWarning(zarn::translate(u"Fixed CAN transmit signal data layout on message '%0', channel %1")
                              .arg(name)
                              .arg(input)
                              .str(),
                          signal.item(), true);
    // Byte positions count from 0: with a DLC of 8, a last byte of 7 fits and 8 is reported.
    if (signal.lastBytePosition() >= message.dlc())
        model_.addWarning(
            zarn::translate(u"CAN transmit signal exceeds DLC on message '%0', channel %1").arg(name).arg(input).str(),
            signal.item(), false);
    if (!signal.sourceChannel())
        model_.addItem(zarn::translate(u"CAN transmit signal does not have an input channel, even special values such "
                                       u"as 'version' require an input channel to be specified even if its value is "
                                       u"unused.  Message '%0', channel %1")
                           .arg(name)
                           .arg(input)
                           .str(),
                       signal.item(), false);
}

} // namespace can
