/*
 * Decides who may do what with a setup, from a list of groups stored in the session. A password
 * that fits a group yields a grant, whose proof is a digest over a nonce, the group name, the
 * account and the group's password record; checking a grant means computing that proof again.
 * addToSession puts grants into a process-wide list behind a mutex, and SetupAcl::hasPermission
 * asks the Everyone group first and then the grants in that list. SetupAclGroupTraits presents the
 * groups as editable rows.
 */
#include "qmr/stf/SetupAcl.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>

#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "zarn/base/Exception.h"
#include "zarn/crypto/Digest.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/io/Base64.h"

namespace qmr {

namespace {

// Base64 of the first n bytes of SHA-256 over the pieces, one after the other.
template <size_t N>
std::string digestText(std::initializer_list<std::string_view> pieces)
{
    // The pieces are hashed as one run of bytes, so callers supply any separator themselves. N may
    // be at most 32, the digest size; the 12 and 24 used here are multiples of three and encode to
    // 16 and 32 characters without padding.
    zarn::Sha256 sha;
    sha.init();
    for (std::string_view piece : pieces)
        sha.update(piece.data(), piece.size());
    std::array<uint8_t, zarn::Sha256::kDigestSize> digest{};
    sha.final(digest.data());
    return zarn::base64Encode(digest.data(), N);
}

bool itemAttached(OP5_ITEM item) { return item && !OP5_isItemDetached(item); }

// absentValue also covers a value of the wrong size. Groups pass true and permissions pass false;
// a value that cannot be read counts as false.
bool readEnabledByte(OP5_ITEM item, bool absentValue)
{
    if (!OP5_hasValue(item, VID_ENABLED) || OP5_getValueSize(item, VID_ENABLED) != 1)
        return absentValue;
    uint8_t flag = 0;
    return OP5_getValue(item, VID_ENABLED, &flag, 1) == 1 && flag != 0;
}

bool equalsNoCase(const zarn::String& a, const char16_t* b) { return zarn::toLower(a) == zarn::toLower(b); }

} // namespace

// The time taken does not depend on where the texts differ. The sizes are compared first because
// CRYPTO_memcmp takes a single length for both sides.
bool constantTimeEqual(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Hold the mutex in the returned object while reading or changing its grants.
SessionGrants& sessionGrants()
{
    static SessionGrants grants;
    return grants;
}

void SetupAclGrant::addToSession() const
{
    // groupInfo returns such an empty grant when no group fits the password, so its result can be
    // added without a test.
    if (proof.empty())
        return;
    SessionGrants& session = sessionGrants();
    std::lock_guard lock(session.mutex);
    for (const SetupAclGrant& grant : session.grants)
        if (grant == *this)
            return;
    session.grants.push_back(*this);
}

// The real user id as decimal text. It is part of the proof, so a grant made under one account
// does not verify under another.
std::string currentAccountIdentity() { return std::to_string(static_cast<unsigned long>(::getuid())); }

std::string makeGrantNonce()
{
    zarn::Uuid uuid;
    // RAND_bytes is tried only when uuidCreate fails. If both fail, an exception is thrown, so no
    // grant is made with a nonce that is not random.
    if (!zarn::uuidCreate(uuid) && RAND_bytes(uuid.bytes.data(), int(uuid.bytes.size())) != 1)
        throw zarn::Exception(u"makeGrantNonce: no random bytes");
    const std::string_view bytes(reinterpret_cast<const char*>(uuid.bytes.data()), uuid.bytes.size());
    return digestText<12>({bytes});
}

// The layout is scheme$salt$digest: scheme 0 and salt ab give 0$ab$ and 32 more characters.
// matchPasswordRecord splits at the dollar signs and drops empty pieces, so the salt must be
// neither empty nor contain one.
std::string buildPasswordRecord(std::string_view scheme, std::string_view salt, std::string_view password)
{
    std::string record(scheme);
    record += '$';
    record += salt;
    record += '$';
    record += digestText<24>({salt, ":", password});
    return record;
}

// Builds a record from the stored scheme and salt and the given password, then compares the whole
// text, so anything extra at the end of the stored record makes it fail. An empty password matches
// nothing.
bool matchPasswordRecord(std::string_view record, std::string_view password)
{
    if (record.empty() || password.empty())
        return false;
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= record.size()) {
        // For the last piece find returns npos, which min turns into the end of the record; start
        // then passes the size and the loop ends.
        const size_t end = std::min(record.find('$', start), record.size());
        if (end > start)
            pieces.push_back(record.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() < 3 || pieces[0] != "0")
        return false;
    return constantTimeEqual(buildPasswordRecord(pieces[0], pieces[1], password), record);
}

// ---------------------------------------------------------------------------

SetupAclGroup::SetupAclGroup(OP5_ITEM item, const zarn::String& fallbackName) : item_(item)
{
    // Without an item the group is a row in memory only: it counts as disabled, grants no
    // permission, and its setters throw.
    name_ = item ? Opalite5::getStringValue(item, VID_NAME) : fallbackName;
    isAdministrator_ = isAdministratorName(name_);
    isEveryone_ = isEveryoneName(name_);
}

bool SetupAclGroup::isAdministratorName(const zarn::String& name) { return equalsNoCase(name, u"Administrator"); }

bool SetupAclGroup::isEveryoneName(const zarn::String& name) { return equalsNoCase(name, u"Everyone"); }

bool SetupAclGroup::isAttached() const noexcept { return itemAttached(item_); }

zarn::String SetupAclGroup::storedName() const
{
    return isAttached() ? Opalite5::getStringValue(item_, VID_NAME) : zarn::String();
}

// An attached group without a stored flag counts as enabled.
bool SetupAclGroup::isEnabled() const { return isAttached() && readEnabledByte(item_, true); }

void SetupAclGroup::setEnabled(bool enabled)
{
    // Callers are expected to test isBuiltIn first, as the callbacks in SetupAclGroupTraits do.
    if (isBuiltIn() || !isAttached())
        throw zarn::Exception(zarn::translate(u"Invalid operation"));
    const uint8_t flag = enabled ? 1 : 0;
    OP5_setValue(item_, VID_ENABLED, &flag, 1);
}

void SetupAclGroup::setName(const zarn::String& name)
{
    if (isBuiltIn() || !isAttached())
        throw zarn::Exception(zarn::translate(u"Invalid operation"));
    name_ = name;
    OP5_setUtf16(item_, VID_NAME, name_.c_str());
}

// The administrator group needs no entries. Any other group needs an attached entry of that name
// with its flag present and set. The group's own enabled flag is not looked at here; SetupAcl
// tests it before calling.
bool SetupAclGroup::hasPermission(const char* permission) const
{
    if (!isAttached() || !permission)
        return false;
    if (isAdministrator_)
        return true;
    OP5_ITEM entry = OP5_findShallowUtf8(item_, TID_PERMISSION, VID_NAME, permission);
    return itemAttached(entry) && readEnabledByte(entry, false);
}

std::string SetupAclGroup::passwordRecord() const
{
    return isAttached() ? Opalite5::getUtf8Value(item_, VID_PASSWORD) : std::string();
}

bool SetupAclGroup::checkPassword(std::string_view password) const
{
    return isAttached() && matchPasswordRecord(passwordRecord(), password);
}

// The nonce and the name stand in front of the digest as plain text. Since the password record
// goes into the digest, changing a group's password makes its earlier grants fail.
std::string SetupAclGroup::grantProof(const std::string& nonce, const std::string& name) const
{
    return nonce + name +
           digestText<24>({nonce, ":", name, ":", currentAccountIdentity(), ":", passwordRecord()});
}

SetupAclGrant SetupAclGroup::makeGrant() const
{
    SetupAclGrant grant;
    grant.nonce = makeGrantNonce();
    grant.groupName = zarn::toUtf8(name_);
    grant.proof = grantProof(grant.nonce, grant.groupName);
    return grant;
}

bool SetupAclGroup::verifyGrant(const SetupAclGrant& grant) const
{
    return isAttached() && !grant.proof.empty() &&
           constantTimeEqual(grantProof(grant.nonce, grant.groupName), grant.proof);
}

// ---------------------------------------------------------------------------

SetupAclGroupTraits::SetupAclGroupTraits()
{
    Column name;
    name.textFn = [](const zarn::RCPtr<SetupAclGroup>& group) { return nameText(group, 5); };
    name.roleTextFns[6] = [](const zarn::RCPtr<SetupAclGroup>& group) { return nameText(group, 6); };
    name.toolTipFn = [](const zarn::RCPtr<SetupAclGroup>&) { return zarn::String(); };
    name.flagsFn = [](const zarn::RCPtr<SetupAclGroup>& group) { return groupFlags(group); };
    name.bindValue(
        9, [](const zarn::RCPtr<SetupAclGroup>& group) { return checkValue(group, 9); },
        [](zarn::RCPtr<SetupAclGroup>& group, const zarn::Variant& value) {
            // The test has to come before setEnabled, which throws for built-in groups; false
            // reports the change as refused.
            if (!group || group->isBuiltIn())
                return false;
            group->setEnabled(value.toBool());
            return true;
        });
    name.roleSetFns[5] = [](zarn::RCPtr<SetupAclGroup>& group, const zarn::Variant& value) {
        if (!group || group->isBuiltIn())
            return true; // built-in rows keep their names
        group->setName(value.toString());
        return true;
    };
    columns.push_back(name);
}

zarn::String SetupAclGroupTraits::nameText(const zarn::RCPtr<SetupAclGroup>& group, int role)
{
    return group && (role == 5 || role == 6) ? group->name() : zarn::String();
}

zarn::Variant SetupAclGroupTraits::checkValue(const zarn::RCPtr<SetupAclGroup>& group, int role)
{
    return group && role == 9 ? zarn::Variant(group->isEnabled()) : zarn::Variant();
}

zarn::ModelFlags SetupAclGroupTraits::groupFlags(const zarn::RCPtr<SetupAclGroup>& group)
{
    if (!group)
        return zarn::ModelFlags(0u);
    // Ordinary groups have one flag more than built-in ones, the bit of value 2.
    return group->isBuiltIn() ? zarn::ModelFlags(5u) : zarn::ModelFlags(7u);
}

// ---------------------------------------------------------------------------

OP5_ITEM SetupAcl::aclItemOf(OP5_SESSION session)
{
    // Only the first list item under the root is used.
    OP5_ITEM root = session ? OP5_getRoot(session) : nullptr;
    return root && OP5_getItemCount(root, TID_ACL) != 0 ? OP5_getItem(root, TID_ACL, 0) : nullptr;
}

bool SetupAcl::sessionHasAcl(OP5_SESSION session) { return itemAttached(aclItemOf(session)); }

SetupAcl::SetupAcl(OP5_SESSION session)
{
    item_ = aclItemOf(session);
    // Constructing this object on a session without a list writes a new one into it. Ask
    // sessionHasAcl first if the session must stay as it is.
    if (!itemAttached(item_)) {
        item_ = Opalite5::appendItem(OP5_getRoot(session), TID_ACL);
        initNew();
    } else {
        loadGroups();
    }
}

void SetupAcl::initNew()
{
    // Written as two bytes, the size minApiVersion insists on.
    const uint16_t zero = 0;
    OP5_setValue(item_, VID_API_VERSION, &zero, 2);
    OP5_setValue(item_, VID_MIN_API_VERSION, &zero, 2);
    addAdministratorGroup();
    addEveryoneGroup();
}

void SetupAcl::loadGroups()
{
    const uint32_t count = OP5_getItemCount(item_, TID_GROUP);
    bool administrator = false;
    bool everyone = false;
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM child = OP5_getItem(item_, TID_GROUP, int32_t(i));
        if (!itemAttached(child))
            break;
        zarn::RCPtr<SetupAclGroup> group(new SetupAclGroup(child));
        administrator = administrator || group->isAdministrator();
        everyone = everyone || group->isEveryone();
        appendRow(group);
    }
    // Rows only: the built-in groups a list lacks hold nothing and are not written.
    if (!administrator)
        appendRow(zarn::RCPtr<SetupAclGroup>(new SetupAclGroup(nullptr, u"Administrator")));
    if (!everyone)
        appendRow(zarn::RCPtr<SetupAclGroup>(new SetupAclGroup(nullptr, u"Everyone")));
}

void SetupAcl::appendRow(const zarn::RCPtr<SetupAclGroup>& group) { groups_.append(group); }

zarn::RCPtr<SetupAclGroup> SetupAcl::addGroup(const std::string& name)
{
    OP5_ITEM child = Opalite5::appendItem(item_, TID_GROUP);
    // The name must be stored before the group object is built, because its constructor reads the
    // name from the item and derives the built-in role from it.
    OP5_setUtf8(child, VID_NAME, name.c_str());
    const uint8_t one = 1;
    OP5_setValue(child, VID_ENABLED, &one, 1);
    zarn::RCPtr<SetupAclGroup> group(new SetupAclGroup(child));
    appendRow(group);
    return group;
}

uint16_t SetupAcl::minApiVersion() const
{
    uint16_t version = 0;
    // A missing value or one of another size reads as version 0.
    if (!itemAttached(item_) || OP5_getValueSize(item_, VID_MIN_API_VERSION) != 2)
        return 0;
    OP5_getValue(item_, VID_MIN_API_VERSION, &version, 2);
    return version;
}

zarn::RCPtr<SetupAclGroup> SetupAcl::findGroupFor(const SetupAclGrant& grant) const
{
    // With an unsupported list no grant finds a group, so no grant gives a permission.
    if (!isSupported() || grant.proof.empty())
        return {};
    for (const auto& group : groups_.rows())
        if (group->isEnabled() && group->verifyGrant(grant))
            return group;
    return {};
}

zarn::RCPtr<SetupAclGroup> SetupAcl::groupForPassword(std::string_view password) const
{
    if (!isSupported())
        return {};
    // Groups are tried in row order, so the first enabled one wins if two have the same password.
    // Rows without an item are passed over, since isEnabled is false for them.
    for (const auto& group : groups_.rows())
        if (group->isEnabled() && group->checkPassword(password))
            return group;
    return {};
}

SetupAclGrant SetupAcl::groupInfo(std::string_view password) const
{
    const auto group = groupForPassword(password);
    return group ? group->makeGrant() : SetupAclGrant{};
}

bool SetupAcl::isAdministratorCredential(const SetupAclGrant& grant) const
{
    const auto group = findGroupFor(grant);
    return group && group->isAdministrator();
}

// Finds a group even if the stored list lacks one, because loadGroups adds a row for it; that row
// has no item behind it.
zarn::RCPtr<SetupAclGroup> SetupAcl::administratorGroup() const
{
    for (const auto& group : groups_.rows())
        if (group->isAdministrator())
            return group;
    return {};
}

zarn::RCPtr<SetupAclGroup> SetupAcl::everyoneGroup() const
{
    for (const auto& group : groups_.rows())
        if (group->isEveryone())
            return group;
    return {};
}

bool SetupAcl::everyoneHasPermission(const char* permission) const
{
    if (!isSupported())
        return false;
    const auto group = everyoneGroup();
    // A disabled Everyone group gives nothing, and neither does the row that stands in for a
    // missing one.
    return group && group->isEnabled() && group->hasPermission(permission);
}

bool SetupAcl::grantHasPermission(const char* permission, const SetupAclGrant& grant) const
{
    const auto group = findGroupFor(grant);
    return group && group->hasPermission(permission);
}

bool SetupAcl::hasPermission(const char* permission) const
{
    SessionGrants& session = sessionGrants();
    // Held until the loop ends, so the list cannot change while it is walked. Nothing called from
    // here may use addToSession, which takes the same mutex and can grow the list.
    std::lock_guard lock(session.mutex);
    if (everyoneHasPermission(permission))
        return true;
    for (const SetupAclGrant& grant : session.grants)
        if (grantHasPermission(permission, grant))
            return true;
    return false;
}

bool SetupAcl::hasUnlockedGroup() const
{
    SessionGrants& session = sessionGrants();
    std::lock_guard lock(session.mutex);
    for (const SetupAclGrant& grant : session.grants)
        if (const auto group = findGroupFor(grant))
            return group->isAdministrator();
    return false;
}

} // namespace qmr
