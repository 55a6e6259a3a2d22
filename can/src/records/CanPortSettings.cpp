#include <can/records/CanPortSettings.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace can {

namespace {

struct RateRow {
    uint8_t code;
    const char* key;
    uint32_t bitsPerSecond;
};
constexpr RateRow kRates[] = {
    {kCanRate160k, "160k", 160000}, {kCanRate1M, "1M", 1000000},  {kCanRate500k, "500k", 500000},
    {kCanRate250k, "250k", 250000}, {kCanRate100k, "100k", 100000}, {kCanRate125k, "125k", 125000},
};

template <class T>
bool readValue(const SetupItem& item, uint16_t vid, T& value)
{
    return item.getValue(vid, &value, sizeof value);
}

bool isCanPort(const SetupItem& item)
{
    if (item.hasValue(VID_CAN_LOAD_ENABLED))
        return true;
    uint8_t code = 0;
    if (!readValue(item, VID_CONNECTION, code))
        return false;
    return code == 255 || std::any_of(std::begin(kRates), std::end(kRates), [code](const RateRow& r) { return r.code == code; });
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

} // namespace

zarn::RCPtr<SetupItem> CanPortSettings::portItem(const SetupModel& setup, int index)
{
    zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root || index < 0 || index >= root->itemCount(TID_CONNECTION))
        return {};
    return root->item(TID_CONNECTION, index);
}

std::vector<CanPortSettings> CanPortSettings::portsOf(const SetupModel& setup)
{
    std::vector<CanPortSettings> ports;
    zarn::RCPtr<SetupItem> root = setup.rootItem();
    const int count = root ? root->itemCount(TID_CONNECTION) : 0;
    for (int i = 0; i < count; ++i) {
        zarn::RCPtr<SetupItem> item = root->item(TID_CONNECTION, i);
        if (item && isCanPort(*item))
            ports.emplace_back(item);
    }
    return ports;
}

int CanPortSettings::index() const { return port_ && port_->isValid() ? port_->index() : -1; }

std::vector<zarn::GuardedPtr<Channel>> CanPortSettings::signals() const
{
    std::vector<zarn::GuardedPtr<Channel>> found;
    const int port = index();
    SetupModel* setup = port >= 0 ? port_->setup() : nullptr;
    auto* model = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    if (!model)
        return found;
    const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> received =
        model->getFilterModel(ChannelKind::CanReceived);
    const channels::ChannelFilterModel* list = received.get();
    const int rows = list ? list->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        if (Channel* channel = list->get(row); channel && channel->canPort() == port)
            found.emplace_back(channel);
    return found;
}

uint8_t CanPortSettings::rateCode() const
{
    if (port_ && !readValue(*port_, VID_CONNECTION, rateCode_))
        rateCode_ = 0;
    return rateCode_;
}

void CanPortSettings::setRateCode(uint8_t code)
{
    rateCode_ = code;
    if (port_)
        port_->setValueT<uint8_t>(VID_CONNECTION, code);
}

std::string CanPortSettings::rateTextOf(uint8_t code)
{
    for (const RateRow& row : kRates)
        if (row.code == code)
            return row.key;
    return "?" + std::to_string(code);
}

uint32_t CanPortSettings::bitRateOf(uint8_t code)
{
    for (const RateRow& row : kRates)
        if (row.code == code)
            return row.bitsPerSecond;
    return 0;
}

std::string CanPortSettings::rateText() const { return rateTextOf(rateCode()); }
uint32_t CanPortSettings::bitRate() const { return bitRateOf(rateCode()); }

bool CanPortSettings::setRateFromText(const std::string& text)
{
    for (const RateRow& row : kRates)
        if (text == row.key) {
            setRateCode(row.code);
            return true;
        }
    return false;
}

bool CanPortSettings::termination() const
{
    uint8_t on = 0;
    if (port_)
        termination_ = readValue(*port_, VID_CAN_LOAD_ENABLED, on) && on != 0;
    return termination_;
}

void CanPortSettings::setTermination(bool on)
{
    termination_ = on;
    if (port_)
        port_->setValueT<uint8_t>(VID_CAN_LOAD_ENABLED, on ? 1 : 0);
}

uint32_t CanPortSettings::dataBitRate() const
{
    if (port_ && !readValue(*port_, VID_CANFD_DATA_BIT_RATE, dataBitRate_))
        dataBitRate_ = 0;
    return dataBitRate_;
}

void CanPortSettings::setDataBitRate(uint32_t bitsPerSecond)
{
    dataBitRate_ = bitsPerSecond;
    if (port_)
        port_->setValueT<uint32_t>(VID_CANFD_DATA_BIT_RATE, bitsPerSecond);
}

uint32_t CanPortSettings::statusWordOf(zarn::CanId v)
{
    return ((v & 0xE0000000u) << 2) | ((v >> 2) & 0x20000000u) | (v & 0x5FFFFFFFu);
}

zarn::CanId CanPortSettings::statusIdOf(uint32_t w)
{
    return (w & 0x1FFFFFFFu) | ((w >> 31) << 29) | (w & 0x40000000u) | (((w >> 29) & 1u) << 31);
}

zarn::CanId CanPortSettings::statusTxId() const
{
    uint32_t word = 0;
    if (!port_ || !readValue(*port_, VID_CAN_STATUS_TX_ID, word))
        statusTxId_ = zarn::kCanIdNone;
    else
        statusTxId_ = statusIdOf(word);
    return statusTxId_;
}

void CanPortSettings::setStatusTxId(zarn::CanId id)
{
    statusTxId_ = id;
    if (!port_)
        return;
    if (id == zarn::kCanIdNone) {
        if (port_->hasValue(VID_CAN_STATUS_TX_ID))
            port_->deleteValue(VID_CAN_STATUS_TX_ID);
        return;
    }
    port_->setValueT<uint32_t>(VID_CAN_STATUS_TX_ID, statusWordOf(id));
}

bool CanPortSettings::isObdiiMode() const { return port_ && port_->hasValue(VID_OBDII_PID); }

void CanPortSettings::setObdiiMode(bool on)
{
    if (!port_)
        return;
    if (on)
        port_->insertValueT<uint8_t>(VID_OBDII_PID, 0);
    else if (port_->hasValue(VID_OBDII_PID))
        port_->deleteValue(VID_OBDII_PID);
}

CanPortSettings::TypedRate CanPortSettings::parseDataBitRate(const std::string& typed)
{
    std::string text = trim(typed);
    double scale = 1;
    for (const auto& [end, factor] : {std::pair<const char*, double>{"mbit/s", 1e6}, {"kbit/s", 1e3}, {"bit/s", 1}})
        if (endsWith(text, end)) {
            text = trim(text.substr(0, text.size() - std::char_traits<char>::length(end)));
            scale = factor;
            break;
        }
    const zarn::String refused = zarn::translate(u"The data bit rate must be a number of bit/s from 0 to 4294967295.");
    // from_chars reads in the C locale whatever the user's is, and reports text it did not read.
    double number = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(number))
        return {std::nullopt, refused};
    const double value = std::trunc(number * scale);
    if (value < 0 || value > 4294967295.0)
        return {std::nullopt, refused};
    return {static_cast<uint32_t>(value), {}};
}

} // namespace can
