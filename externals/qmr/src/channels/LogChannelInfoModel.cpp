/*
 * Gives the channel and sensor list models one name column each, made of a function for the
 * display text and one for the tool tip. A null record shows as empty text.
 */
#include "qmr/channels/LogChannelInfoModel.h"

namespace qmr {

LogChannelInfoModelTraits::LogChannelInfoModelTraits()
{
    Column name;
    name.textFn = [](const LogChannelInfo::Ptr& info) { return info ? info->name : zarn::String(); };
    // The tool tip would otherwise repeat the display text.
    name.toolTipFn = [](const LogChannelInfo::Ptr&) { return zarn::String(); };
    columns.push_back(name);
}

LogChannelInfoModel::LogChannelInfoModel(const LogChannelInfoModel& other)
{
    // Only the rows are taken over from the other model.
    rows_ = other.rows_;
}

LogSensorInfoModelTraits::LogSensorInfoModelTraits()
{
    Column name;
    name.textFn = [](const zarn::RCPtr<LogSensorInfo>& info) { return info ? info->name : zarn::String(); };
    name.toolTipFn = [](const zarn::RCPtr<LogSensorInfo>&) { return zarn::String(); };
    columns.push_back(name);
}

} // namespace qmr
