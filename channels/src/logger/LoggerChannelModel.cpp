#include <channels/logger/LoggerChannelModel.h>

#include <channels/logger/LogRates.h>

namespace channels {

LoggerChannelModelTraits::LoggerChannelModelTraits() = default;

const zarn::ChoicePolicy<uint8_t>& LoggerChannelModelTraits::rateChoices()
{
    return logRateChoices();
}

void LoggerChannelModelTraits::columnName(Column&) {}
void LoggerChannelModelTraits::columnRate(Column&) {}
bool LoggerChannelModelTraits::drawRateCell(const LoggerChannel&, zarn::FieldTraitsDrawParams&) const { return false; }
void LoggerChannelModelTraits::addColumn(void (LoggerChannelModelTraits::*make)(Column&))
{
    Column column;
    (this->*make)(column);
    columns.push_back(std::move(column));
}

LoggerChannelModel::LoggerChannelModel(wxWindow* owner) { traits_.owner = owner; }
LoggerChannelModel::~LoggerChannelModel() = default;

void LoggerChannelModel::setChannels(std::vector<LoggerChannel> channels) { rows() = std::move(channels); }

void LoggerChannelModel::sort(const zarn::Model*, zarn::ModelSortRows, int, zarn::ModelSortMode) {}

} // namespace channels
