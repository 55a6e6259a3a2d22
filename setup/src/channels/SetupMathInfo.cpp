/*
 * Builds one math info object at construction, from the ready-made constants and function model
 * plus a name-and-units entry for each channel of the setup, and hands that same object to
 * callers. The setup is held weakly: if it is already gone, the object carries constants and
 * functions but no channels. The channel list is a snapshot, because asking for the object does
 * not rebuild it.
 */
#include <setup/channels/SetupMathInfo.h>

#include <setup/channels/Channel.h>
#include <setup/document/Setup.h>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/setupmaths/SetupMaths.h"

#include <utility>

namespace {

// The filter word that leaves no channel out, hidden ones included.
constexpr uint32_t kEveryChannel = ChannelKind::Output | ChannelKind::Input | ChannelKind::Hidden;

} // namespace

SetupMathInfo::SetupMathInfo(std::weak_ptr<Setup> setup) : setup_(std::move(setup))
{
    build();
}

SetupMathInfo::~SetupMathInfo() = default;

qmr::MathInfoRef& SetupMathInfo::getMathInfo(qmr::MathInfoRef& out) const
{
    out = info_;
    return out;
}

void SetupMathInfo::collectLogFiles(std::vector<qmr::LogFile*>&) {}

void SetupMathInfo::build()
{
    const zarn::RCPtr<qmr::MathInfo> info(new qmr::MathInfo);
    info->constants = qmr::OpaliteMath::setupConstants();
    info->functions = qmr::OpaliteMath::setupFunctionModel();
    info->channels.clear();
    if (const std::shared_ptr<Setup> setup = setup_.lock()) {
        for (const std::weak_ptr<setupparts::Channel>& weak : setup->channelsOfType(kEveryChannel)) {
            // The lock keeps the channel alive while it is read; an expired one gives null, which
            // the cast passes on to the check below.
            const std::shared_ptr<setupparts::Channel> held = weak.lock();
            const auto* channel = dynamic_cast<const Channel*>(held.get());
            if (!channel)
                continue;
            const qmr::LogChannelInfo::Ptr definition = qmr::LogChannelInfo::create();
            definition->name = channel->name();
            definition->sourceUnits = channel->effectiveUnits();
            info->channels.push_back(definition);
        }
    }
    info_ = info;
}
