/*
 * Sorts logged XCP or CCP channels into groups that share a CAN identifier, and gives each group a
 * line of text for a one-column table. A list takes channels through addChannel, which checks the
 * master identifier, offers the channel to the existing groups and opens a new one when none
 * matches. The first channel fixes the master for the list and the identifiers of its group.
 * Groups refer back to their list, whose kind decides their wording.
 */
#include "qmr/logger/LoggerSetupXcpGroup.h"

#include <algorithm>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace qmr {

namespace {

// The user's choice of hexadecimal identifiers, on unless turned off.
bool xcpGroupHexCanIds()
{
    const zarn::ISettings* settings = zarn::appUserSettings();
    return settings == nullptr || settings->valueForKey(u"app/hex_can_ids", zarn::Variant(true)).toBool();
}

uint32_t xcpChannelCanId(const LogChannelInfo& channel)
{
    return uint32_t(channel.canCode);
}

uint32_t xcpChannelMaster(const LogChannelInfo& channel)
{
    return uint32_t(channel.ecuCode);
}

uint16_t xcpChannelStation(const LogChannelInfo& channel)
{
    return uint16_t(channel.ecuIdNumber);
}

bool xcpGroupHolds(const LogChannelInfoModel& list, const LogChannelInfo::Ptr& channel)
{
    return std::find(list.rows().begin(), list.rows().end(), channel) != list.rows().end();
}

} // namespace

zarn::String multipleMasterCanIdsText()
{
    return zarn::translate(u"XCP: Multiple master CAN IDs not supported");
}

LoggerSetupXcpGroup::LoggerSetupXcpGroup(LoggerSetupXcpGroupList* owner, const LogChannelInfo::Ptr& first)
    : list(owner), canId(xcpChannelCanId(*first)), stationId(xcpChannelStation(*first))
{
    channels.append(first);
}

LoggerSetupXcpGroup::~LoggerSetupXcpGroup() = default;

// The station counts only for channels flagged kCcpSource. In a group with canId 0x700 and
// stationId 1, a flagged channel on 0x700 with station 2 is refused, while an unflagged one joins
// whatever its station.
bool LoggerSetupXcpGroup::matches(const LogChannelInfo& channel) const
{
    if (channel.hasFlag(ChannelSettings::kCcpSource) && xcpChannelStation(channel) != stationId)
        return false;
    return xcpChannelCanId(channel) == canId;
}

void LoggerSetupXcpGroup::addChannel(const LogChannelInfo::Ptr& channel)
{
    if (xcpGroupHolds(channels, channel))
        return;
    channels.append(channel);
}

void LoggerSetupXcpGroup::removeChannel(const LogChannelInfo::Ptr& channel)
{
    channels.remove(channel);
}

zarn::String LoggerSetupXcpGroup::text() const
{
    const zarn::String id = zarn::formatCanId(canId, xcpGroupHexCanIds() ? zarn::kCanIdHex : zarn::kCanIdDecimal);
    // Without a list the kind cannot be asked, and the ID form is used.
    if (list != nullptr && list->kind == LoggerSetupXcpGroupList::kXcp)
        return zarn::format(u"DTO %0").arg(id).str();
    return zarn::format(u"ID %0 (%1)").arg(id).arg(unsigned(stationId)).str();
}

LoggerSetupXcpGroupTraits::LoggerSetupXcpGroupTraits()
{
    Column name(zarn::translate(u"Name"));
    name.textFn = [](const zarn::RCPtr<LoggerSetupXcpGroup>& group) { return group ? group->text() : zarn::String(); };
    columns.push_back(name);
}

LoggerSetupXcpGroupModel::LoggerSetupXcpGroupModel(const LoggerSetupXcpGroupModel& other)
{
    // The base is default-constructed, so traits and rows are all that a copy takes over.
    traits_ = other.traits_;
    rows_ = other.rows_;
}

LoggerSetupXcpGroupList::LoggerSetupXcpGroupList(LoggerSetupStu* setup, int32_t listKind, int32_t listBus)
    : owner(setup), kind(listKind), bus(listBus)
{
}

bool LoggerSetupXcpGroupList::acceptsMaster(const LogChannelInfo& channel) const
{
    // masterCanId means something only once a group exists; an empty list takes any master.
    return groups.rows().empty() || xcpChannelMaster(channel) == masterCanId;
}

void LoggerSetupXcpGroupList::addChannel(const LogChannelInfo::Ptr& channel)
{
    // Checked before anything changes, so a refused channel leaves the list as it was.
    if (!acceptsMaster(*channel))
        throw zarn::Exception(multipleMasterCanIdsText());
    if (groups.rows().empty())
        masterCanId = xcpChannelMaster(*channel);
    for (const auto& group : groups.rows()) {
        if (group->matches(*channel)) {
            group->addChannel(channel);
            return;
        }
    }
    groups.append(zarn::RCPtr<LoggerSetupXcpGroup>(new LoggerSetupXcpGroup(this, channel)));
}

void LoggerSetupXcpGroupList::removeChannel(const LogChannelInfo::Ptr& channel)
{
    // Emptied groups stay in the list, so the master they were added under still binds later
    // channels.
    for (const auto& group : groups.rows())
        group->removeChannel(channel);
    groups.notifySelectionReset();
}

} // namespace qmr
