// The access list of stf::File: questions forwarded to the list, or answered
// with access allowed for a file that carries none; the list copied between
// sessions as a whole item.

#include "opalite/OpaliteLocation.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"

namespace qmr::stf {

namespace {

bool attached(OP5_ITEM item) { return item && !OP5_isItemDetached(item); }

} // namespace

bool File::everyoneHasPermission(const char* permission) const
{
    return !acl_ || acl_->everyoneHasPermission(permission);
}

SetupAclGrant File::groupInfo(std::string_view password) const
{
    return acl_ ? acl_->groupInfo(password) : SetupAclGrant{};
}

bool File::grantHasPermission(const char* permission, const SetupAclGrant& grant) const
{
    return !acl_ || acl_->grantHasPermission(permission, grant);
}

bool File::isAdministratorGrant(const SetupAclGrant& grant) const
{
    return !acl_ || acl_->isAdministratorCredential(grant);
}

bool File::isAdministratorUnlocked() const { return !acl_ || acl_->hasUnlockedGroup(); }

bool File::hasPermission(const char* permission) const { return !acl_ || acl_->hasPermission(permission); }

void File::removeAcl()
{
    if (!session_)
        return;
    acl_.reset();
    OP5_deleteItems(session_->root(), TID_ACL);
}

void File::replaceAclFrom(OP5_SESSION source)
{
    acl_.reset();
    ensureSession();
    if (OP5_ITEM own = aclItemOf(session_->handle()); attached(own))
        OP5_deleteItem(own);
    OP5_ITEM from = aclItemOf(source);
    if (!attached(from))
        return;
    // The copy goes first, so it is the list the file reads.
    if (OP5_copyItem(from, session_->root()))
        loadAccessList();
}

void File::copyAclTo(OP5_SESSION target) const
{
    OP5_ITEM targetRoot = target ? OP5_getRoot(target) : nullptr;
    if (!targetRoot)
        return;
    if (OP5_ITEM theirs = aclItemOf(target); attached(theirs))
        OP5_deleteItem(theirs);
    if (OP5_ITEM own = session_ ? aclItemOf(session_->handle()) : nullptr; attached(own))
        OP5_copyItem(own, targetRoot);
}

bool File::isAclEqual(OP5_SESSION other) const
{
    OP5_ITEM own = session_ ? aclItemOf(session_->handle()) : nullptr;
    OP5_ITEM theirs = aclItemOf(other);
    if (!attached(own) || !attached(theirs))
        return false;
    return OP5_areValuesEqual(own, theirs) && Opalite5::itemsEqual(own, theirs) && Opalite5::itemsEqual(theirs, own);
}

} // namespace qmr::stf
