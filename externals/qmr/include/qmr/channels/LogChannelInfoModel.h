#pragma once
// A list model of channel definitions: one text column, the definition's name.

#include "qmr/channels/LogChannelInfo.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

// The display text is the name; every other role is empty.
struct LogChannelInfoModelTraits : zarn::ModelTraits<LogChannelInfo::Ptr> {
    LogChannelInfoModelTraits();
};

using LogChannelInfoModel = zarn::DequeModel<LogChannelInfo::Ptr, LogChannelInfoModelTraits>;

} // namespace qmr
