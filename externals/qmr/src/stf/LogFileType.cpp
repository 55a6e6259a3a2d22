/*
 * Tells what kind of log a file holds from its first bytes, its extension and, for session files,
 * the items under the root. sniffLogFileType sorts by signature and passes an OPALITE file on to
 * sessionLogFileType, which looks for equipment, data and signs of the partner. The partner
 * identifier is shared by the whole process behind a mutex, and changing it affects later results.
 */
#include "qmr/stf/LogFileType.h"

#include <cstring>
#include <mutex>

#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "zarn/base/Format.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/Path.h"

namespace qmr {

namespace {

// Must cover the furthest signature, 18 bytes from offset 36, which ends after byte 53.
constexpr size_t kSniffBytes = 64;
constexpr uint16_t kLastEquipment = 33;

std::mutex& partnerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& partnerId()
{
    static std::string id = "7C2E91A04B5D48F3A6E0D19B82C47F65";
    return id;
}

bool equalsAsciiNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

// Returns a copy made under the lock, so no caller holds a reference to text that
// setPartnerApplicationId may be replacing.
std::string partnerApplicationId()
{
    std::lock_guard lock(partnerMutex());
    return partnerId();
}

void setPartnerApplicationId(const std::string& id)
{
    std::lock_guard lock(partnerMutex());
    partnerId() = id;
}

LogFileType sessionLogFileType(OP5_SESSION session)
{
    OP5_ITEM root = session ? OP5_getRoot(session) : nullptr;
    if (!root)
        return Unrecognised;
    // The last eligible type in the list wins, except that type 33 ends the search and makes the
    // session unrecognised, whatever came before it.
    uint16_t kind = 0;
    const uint32_t types = OP5_getTypeList(root, nullptr, 0);
    for (uint32_t i = 0; i < types; ++i) {
        const uint16_t tid = OP5_getTypeListItem(root, i);
        if (tid >= 1 && tid <= kLastEquipment && tid != EQUIP_EXTERNAL) {
            kind = tid;
            if (tid == kLastEquipment)
                break;
        }
    }
    if (kind == 0 || kind == kLastEquipment)
        return Unrecognised;
    OP5_ITEM equipment = OP5_getItemCount(root, kind) != 0 ? OP5_getItem(root, kind, 0) : nullptr;
    const bool hasData = equipment && OP5_getItemCount(equipment, TID_DATA) != 0;
    bool partner = false;
    OP5_ITEM access = OP5_getItemCount(root, TID_APP_ACCESS) != 0 ? OP5_getItem(root, TID_APP_ACCESS, 0) : nullptr;
    if (access && !OP5_isItemDetached(access)) {
        std::string id;
        Opalite5::getRawString(access, VID_UUID_STR, id);
        // This comparison is exact, whereas the vendor name below is matched without regard to
        // case and is enough by itself.
        partner = id.size() == 32 && id == partnerApplicationId();
    }
    if (equipment) {
        const std::string vendor = Opalite5::getUtf8Value(equipment, VID_VENDOR);
        if (!vendor.empty() && !equalsAsciiNoCase(vendor, "zarn") && equalsAsciiNoCase(vendor, "ovk"))
            partner = true;
    }
    const uint32_t base = hasData ? StfLog : StfNoData;
    // Relies on the enum order: the partner variants must directly follow StfLog and StfNoData.
    return LogFileType(base + (partner ? 1 : 0));
}

LogFileType sessionLogFileType(const Opalite5::LegacySession& session) { return sessionLogFileType(session.handle()); }

LogFileType sniffLogFileType(const zarn::String& path)
{
    // The open error names the file itself.
    zarn::TFileStream stream(path, zarn::openmode::kRead | zarn::openmode::kShare);
    char head[kSniffBytes];
    try {
        stream.read(head, sizeof head);
    } catch (const zarn::EReadError& error) {
        // The stream's reason, with the file it failed on.
        throw zarn::EReadError(zarn::translate(u"'%0': %1").arg(path).arg(error.message()).str(),
                               error.errorCode());
    }
    LogFileType type = Unrecognised;
    if (std::memcmp(head, "OPALITE", 7) == 0) {
        // The session reads through the stream's own descriptor, so the position goes back to the
        // start first. Declared in this block, the session is destroyed before the stream.
        stream.seek(0, 0);
        Opalite5::LegacySession session;
        session.close();
        const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_HANDLE, uint64_t(stream.handle().fd()));
        // A session that fails to open leaves the type unrecognised instead of raising an error.
        if (session.open(&params) == OP5_OK)
            type = sessionLogFileType(session.handle());
    } else if (std::memcmp(head + 36, "ZARN COMPOUND FILE", 18) == 0) {
        const zarn::String extension = zarn::toLower(zarn::extensionNoDot(path));
        if (extension == u"ovkvlog")
            type = CompoundOvk;
        else if (extension == u"dorvelpclog")
            type = CompoundDorvel;
        else
            type = CompoundFile;
    } else if (std::memcmp(head, "EL-L", 4) == 0 || std::memcmp(head, "L-LE", 4) == 0) {
        type = ITLog;
    }
    return type;
}

LogFileType logFileType(const zarn::String& path) { return sniffLogFileType(path); }

} // namespace qmr
