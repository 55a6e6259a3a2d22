#pragma once
// Access lists of protected setups and logs: named groups under the root's
// TID_ACL item, each with a salted password record and named permissions.
// A typed password that matches a group becomes a grant, a token bound to the
// group's record and to the account running the program, kept process-wide
// for the rest of the run so one password unlocks every file of that group.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "opalite5/op5.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

struct SetupAclGrant {
    std::string nonce;
    std::string groupName;
    std::string proof;

    bool empty() const noexcept { return proof.empty(); }
    friend bool operator==(const SetupAclGrant&, const SetupAclGrant&) = default;

    // Appended to the session grants unless empty or already listed.
    void addToSession() const;
    void remember() const { addToSession(); }
};
using AclCredential = SetupAclGrant;

// The process-wide list of grants and its mutex; never shrinks while the program runs.
struct SessionGrants {
    std::mutex mutex;
    std::vector<SetupAclGrant> grants;
};
SessionGrants& sessionGrants();
inline SessionGrants& sessionCredentials() { return sessionGrants(); }

// The account the grants are bound to: the decimal real user id.
std::string currentAccountIdentity();

// 16 characters: Base64 of the first 12 SHA-256 bytes of 16 fresh random bytes.
std::string makeGrantNonce();

// scheme "$" salt "$" Base64 of the first 24 SHA-256 bytes of salt ":" password.
std::string buildPasswordRecord(std::string_view scheme, std::string_view salt, std::string_view password);
// Only scheme "0"; empty records and passwords never match; compared in constant time.
bool matchPasswordRecord(std::string_view record, std::string_view password);

// Equal length and bytes, without an early exit.
bool constantTimeEqual(std::string_view a, std::string_view b) noexcept;

class SetupAclGroup : public zarn::thread::RCObjectBase {
public:
    // Null item: a built-in group the file does not store (reads hold nothing).
    explicit SetupAclGroup(OP5_ITEM item, const zarn::String& fallbackName = {});

    const zarn::String& name() const noexcept { return name_; }
    zarn::String storedName() const;
    bool isAdministrator() const noexcept { return isAdministrator_; }
    bool isEveryone() const noexcept { return isEveryone_; }
    bool isBuiltIn() const noexcept { return isAdministrator_ || isEveryone_; }
    OP5_ITEM item() const noexcept { return item_; }
    bool isAttached() const noexcept;

    // Absent or not one byte reads as enabled; a missing item as disabled.
    bool isEnabled() const;
    // User groups only, attached; "Invalid operation" otherwise.
    void setEnabled(bool enabled);
    void setName(const zarn::String& name);

    bool hasPermission(const char* permission) const;
    std::string passwordRecord() const;
    bool checkPassword(std::string_view password) const;

    SetupAclGrant makeGrant() const;
    std::string grantProof(const std::string& nonce, const std::string& name) const;
    bool verifyGrant(const SetupAclGrant& grant) const;

    static bool isAdministratorName(const zarn::String& name);
    static bool isEveryoneName(const zarn::String& name);

private:
    zarn::String name_;
    bool isAdministrator_ = false;
    bool isEveryone_ = false;
    OP5_ITEM item_ = nullptr;
};

// One column, the group name; the check value (role 9) is the enabled flag.
struct SetupAclGroupTraits : zarn::ModelTraits<zarn::RCPtr<SetupAclGroup>> {
    SetupAclGroupTraits();
    static zarn::String nameText(const zarn::RCPtr<SetupAclGroup>& group, int role);
    static zarn::Variant checkValue(const zarn::RCPtr<SetupAclGroup>& group, int role);
    static zarn::ModelFlags groupFlags(const zarn::RCPtr<SetupAclGroup>& group);
    using zarn::ModelTraits<zarn::RCPtr<SetupAclGroup>>::flags;
};
using SetupAclGroupModel = zarn::DequeModel<zarn::RCPtr<SetupAclGroup>, SetupAclGroupTraits>;

class SetupAcl {
public:
    // The session's first TID_ACL item with its groups; a session without one
    // gets a new list (Administrator, Everyone). Built-in groups a stored list
    // lacks are added in memory only: reading never changes the file.
    explicit SetupAcl(OP5_SESSION session);
    SetupAcl(const SetupAcl&) = delete;
    SetupAcl& operator=(const SetupAcl&) = delete;

    static bool sessionHasAcl(OP5_SESSION session);
    static OP5_ITEM aclItemOf(OP5_SESSION session);
    static const char* viewLogPermission() noexcept { return "view_log"; }
    static const char* extractSetupPermission() noexcept { return "extract_setup"; }

    OP5_ITEM item() const noexcept { return item_; }
    uint16_t minApiVersion() const;
    bool isSupported() const { return minApiVersion() == 0; }

    SetupAclGroupModel& groups() noexcept { return groups_; }
    const SetupAclGroupModel& groups() const noexcept { return groups_; }
    size_t groupCount() const { return groups_.rows().size(); }
    const zarn::RCPtr<SetupAclGroup>& groupAt(size_t row) const { return groups_.rows().at(row); }

    // Enabled groups only.
    zarn::RCPtr<SetupAclGroup> findGroupFor(const SetupAclGrant& grant) const;
    zarn::RCPtr<SetupAclGroup> groupForPassword(std::string_view password) const;
    SetupAclGrant groupInfo(std::string_view password) const;
    bool isAdministratorCredential(const SetupAclGrant& grant) const;
    zarn::RCPtr<SetupAclGroup> administratorGroup() const;
    zarn::RCPtr<SetupAclGroup> everyoneGroup() const;
    bool everyoneHasPermission(const char* permission) const;
    bool everyoneGrants(const char* permission) const { return everyoneHasPermission(permission); }
    bool grantHasPermission(const char* permission, const SetupAclGrant& grant) const;
    bool credentialGrants(const char* permission, const SetupAclGrant& grant) const
    {
        return grantHasPermission(permission, grant);
    }
    bool hasPermission(const char* permission) const;
    bool hasUnlockedGroup() const;

    zarn::RCPtr<SetupAclGroup> addGroup(const std::string& name);
    void addAdministratorGroup() { addGroup("Administrator"); }
    void addEveryoneGroup() { addGroup("Everyone"); }

private:
    void initNew();
    void loadGroups();
    void appendRow(const zarn::RCPtr<SetupAclGroup>& group);

    OP5_ITEM item_ = nullptr;
    SetupAclGroupModel groups_;
};

// What the rest of the program asks of a protected file. Without an access
// list every question is answered with access allowed.
class SetupAclInterface {
public:
    virtual ~SetupAclInterface() = default;
    virtual bool hasAcl() const = 0;
    virtual bool everyoneHasPermission(const char* permission) const = 0;
    virtual SetupAclGrant groupInfo(std::string_view password) const = 0;
    virtual bool grantHasPermission(const char* permission, const SetupAclGrant& grant) const = 0;
    virtual bool isAdministratorGrant(const SetupAclGrant& grant) const = 0;
    virtual bool isAdministratorUnlocked() const = 0;
    virtual bool hasPermission(const char* permission) const = 0;
    virtual void removeAcl() = 0;
    virtual void replaceAclFrom(OP5_SESSION source) = 0;
    virtual void copyAclTo(OP5_SESSION target) const = 0;
    virtual bool isAclEqual(OP5_SESSION other) const = 0;

    SetupAclGrant credentialFor(std::string_view password) const { return groupInfo(password); }
    bool credentialGrants(const char* permission, const SetupAclGrant& grant) const
    {
        return grantHasPermission(permission, grant);
    }
};

} // namespace qmr
