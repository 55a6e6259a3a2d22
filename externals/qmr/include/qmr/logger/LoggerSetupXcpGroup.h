#pragma once
// CCP and XCP channels of one CAN bus grouped by the DTO frame they arrive
// in. A list keeps one master CAN identifier: the first channel added to an
// empty list fixes it, a channel with another one is refused.

#include <cstdint>
#include <memory>

#include "qmr/channels/LogChannelInfoModel.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

class LoggerSetupStu;
class LoggerSetupXcpGroupList;

class LoggerSetupXcpGroup : public zarn::thread::RCObjectBase {
public:
    LoggerSetupXcpGroup(LoggerSetupXcpGroupList* list, const LogChannelInfo::Ptr& first);
    ~LoggerSetupXcpGroup() override;

    // CCP channels match on the station address too; then the DTO identifier decides.
    bool matches(const LogChannelInfo& channel) const;
    // Once per channel object.
    void addChannel(const LogChannelInfo::Ptr& channel);
    void removeChannel(const LogChannelInfo::Ptr& channel);
    // "ID 291 (1)" in a CCP list, "DTO 291" in an XCP one; hexadecimal
    // with "app/hex_can_ids" on. Not translated.
    zarn::String text() const;

    LoggerSetupXcpGroupList* list = nullptr;
    uint32_t canId = 0;
    uint16_t stationId = 0;
    LogChannelInfoModel channels;
};

struct LoggerSetupXcpGroupTraits : zarn::ModelTraits<zarn::RCPtr<LoggerSetupXcpGroup>> {
    LoggerSetupXcpGroupTraits();
};

// The groups as a list model; a copy holds the same groups and declarations.
class LoggerSetupXcpGroupModel
    : public zarn::DequeModel<zarn::RCPtr<LoggerSetupXcpGroup>, LoggerSetupXcpGroupTraits> {
public:
    LoggerSetupXcpGroupModel() = default;
    LoggerSetupXcpGroupModel(const LoggerSetupXcpGroupModel& other);
};

class LoggerSetupXcpGroupList {
public:
    static constexpr int32_t kCcp = 1;
    static constexpr int32_t kXcp = 2;

    LoggerSetupXcpGroupList(LoggerSetupStu* owner, int32_t kind, int32_t bus);
    LoggerSetupXcpGroupList(const LoggerSetupXcpGroupList&) = delete;
    LoggerSetupXcpGroupList& operator=(const LoggerSetupXcpGroupList&) = delete;

    // The channel joins the first group it matches, or a new one. Throws
    // zarn::Exception "XCP: Multiple master CAN IDs not supported", the list
    // unchanged, for a master identifier other than the list's.
    void addChannel(const LogChannelInfo::Ptr& channel);
    // Whether addChannel would take the channel's master identifier.
    bool acceptsMaster(const LogChannelInfo& channel) const;
    // Out of every group; the groups stay, empty ones too.
    void removeChannel(const LogChannelInfo::Ptr& channel);

    LoggerSetupStu* owner = nullptr;
    int32_t kind = kCcp;
    int32_t bus = 0;
    uint32_t masterCanId = 0;
    LoggerSetupXcpGroupModel groups;
};

// The text of the refusal.
zarn::String multipleMasterCanIdsText();

} // namespace qmr
