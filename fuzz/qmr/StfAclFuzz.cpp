// Takes arbitrary bytes as a protected stf file: the access list of whatever
// opens is read, every group's flags and permissions asked, and passwords
// taken from the input's last bytes tried; a grant is only ever made by a
// group whose record the password matches, and only a matched record is
// accepted. The bytes also go through the password-record matcher as record
// and password. Nothing may crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qmr/stf/File.h"
#include "qmr/stf/SetupAcl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t cut = bytes.find('\n');
    if (cut != std::string_view::npos)
        (void)qmr::matchPasswordRecord(bytes.substr(0, cut), bytes.substr(cut + 1));

    qmr::stf::File file;
    if (!file.openFromMemory(data, size) || !file.hasAcl())
        return 0;
    qmr::SetupAcl& acl = *file.acl();
    for (size_t row = 0; row < acl.groupCount(); ++row) {
        const auto& group = acl.groupAt(row);
        (void)group->isEnabled();
        (void)group->hasPermission("view_log");
        (void)group->storedName();
        (void)acl.groups().flags(acl.groups().index(int(row), 0, {}));
    }
    const std::string password(bytes.substr(size > 16 ? size - 16 : 0));
    for (const std::string& tried : {password, std::string("secret"), std::string()}) {
        const qmr::SetupAclGrant grant = file.groupInfo(tried);
        if (grant.empty())
            continue;
        const auto group = acl.groupForPassword(tried);
        if (!group || !group->checkPassword(tried) || !group->verifyGrant(grant))
            std::abort();
        (void)file.grantHasPermission("view_log", grant);
        (void)file.isAdministratorGrant(grant);
    }
    (void)file.hasPermission("view_log");
    (void)file.everyoneHasPermission("extract_setup");
    (void)file.isAdministratorUnlocked();
    return 0;
}
