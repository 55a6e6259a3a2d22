#pragma once
// List models of channel definitions and of sensor infos: one text column,
// the name. Both find rows by name and sort by it without regard to case (the
// list templates); a grid renderer comes from createRenderer() where the wx
// layer's ModelTraitsRenderer.h is included.

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/LogSensorInfo.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

// The display text is the name; every other role is empty.
struct LogChannelInfoModelTraits : zarn::ModelTraits<LogChannelInfo::Ptr> {
    LogChannelInfoModelTraits();
};

// A copy holds the same definitions, in the same order.
class LogChannelInfoModel : public zarn::DequeModel<LogChannelInfo::Ptr, LogChannelInfoModelTraits> {
public:
    LogChannelInfoModel() = default;
    LogChannelInfoModel(const LogChannelInfoModel& other);
};

struct LogSensorInfoModelTraits : zarn::ModelTraits<zarn::RCPtr<LogSensorInfo>> {
    LogSensorInfoModelTraits();
};

using LogSensorInfoModel = zarn::DequeModel<zarn::RCPtr<LogSensorInfo>, LogSensorInfoModelTraits>;

} // namespace qmr
