#pragma once
// List models of channel definitions and of sensor infos: one text column,
// the name.

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/LogSensorInfo.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

// The display text is the name; every other role is empty.
struct LogChannelInfoModelTraits : zarn::ModelTraits<LogChannelInfo::Ptr> {
    LogChannelInfoModelTraits();
};

using LogChannelInfoModel = zarn::DequeModel<LogChannelInfo::Ptr, LogChannelInfoModelTraits>;

struct LogSensorInfoModelTraits : zarn::ModelTraits<zarn::RCPtr<LogSensorInfo>> {
    LogSensorInfoModelTraits();
};

using LogSensorInfoModel = zarn::DequeModel<zarn::RCPtr<LogSensorInfo>, LogSensorInfoModelTraits>;

} // namespace qmr
