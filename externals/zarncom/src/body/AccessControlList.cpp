#include "zarncom/body/AccessControlList.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "../archive/ZinListKey.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Aes.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/markup/JsonValue.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom {

namespace {

[[noreturn]] void corrupted() { throw zarn::ArchiveException(zarn::translate(u"Corrupted access control list")); }

bool toInt32(const zarn::JsonNumber& number, int32_t& out)
{
    switch (number.kind) {
    case zarn::JsonNumber::Double:
        if (!std::isfinite(number.d) || number.d < -2147483648.0 || number.d >= 2147483648.0)
            return false;
        out = static_cast<int32_t>(number.d);
        return true;
    case zarn::JsonNumber::Signed:
        out = static_cast<int32_t>(number.i);
        return true;
    case zarn::JsonNumber::Unsigned:
        out = static_cast<int32_t>(number.u);
        return true;
    }
    throw std::logic_error("JsonNumber: Unhandled type");
}

// A counted narrow text: 32-bit length, then the bytes unchanged.
void transferBytes(ZinArchive& archive, std::string& bytes)
{
    if (!archive.isReading()) {
        uint32_t length = static_cast<uint32_t>(bytes.size());
        archive.serialize32(&length);
        archive.write(bytes.data(), bytes.size());
        return;
    }
    uint32_t length = 0;
    archive.serialize32(&length);
    archive.requireRoom(length, 1, archive.position() - sizeof length);
    if (length > ZinArchive::kMaxTextBytes)
        throw zarn::ArchiveReadFailException();
    bytes.resize(length);
    archive.read(bytes.data(), length);
}

zarn::Aes keyed(const uint8_t iv[16])
{
    static constexpr std::array<uint8_t, 16> kKey = detail::zinListKey();
    zarn::Aes aes;
    aes.setKey(kKey.data(), iv, zarn::Aes::kModeAes128);
    return aes;
}

} // namespace

std::string AccessControlList::toJson(const AccessControlEntry& entry)
{
    zarn::JsonObject object;
    object.append("ts", zarn::JsonValue(std::to_string(entry.ts)));
    object.append("cid", zarn::JsonValue(static_cast<int64_t>(entry.cid)));
    object.append("staff", zarn::JsonValue(entry.staff));
    object.append("lk", zarn::JsonValue(entry.lk));
    return zarn::JsonValue::serializeObject(object);
}

bool AccessControlList::fromJson(const std::string& text, AccessControlEntry& out)
{
    zarn::JsonObject object;
    if (!zarn::JsonValue::parseObject(text, object).ok())
        return false;
    const zarn::JsonValue* ts = object.findMember("ts");
    const zarn::JsonValue* cid = object.findMember("cid");
    const zarn::JsonValue* staff = object.findMember("staff");
    const zarn::JsonValue* lk = object.findMember("lk");
    if (ts == nullptr || ts->kind() != zarn::JsonValue::String || cid == nullptr ||
        cid->kind() != zarn::JsonValue::Number || staff == nullptr || staff->kind() != zarn::JsonValue::Bool ||
        lk == nullptr || lk->kind() != zarn::JsonValue::String)
        return false;
    AccessControlEntry entry;
    const std::string& digits = ts->asString();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), entry.ts);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return false;
    if (!toInt32(cid->asNumber(), entry.cid))
        return false;
    entry.staff = staff->asBool();
    entry.lk = lk->asString();
    out = std::move(entry);
    return true;
}

std::string AccessControlList::encipher(const AccessControlEntry& entry, const uint8_t iv[16])
{
    std::string text = toJson(entry);
    text.append((zarn::Aes::kBlockSize - text.size() % zarn::Aes::kBlockSize) % zarn::Aes::kBlockSize, ' ');
    zarn::Aes aes = keyed(iv);
    auto* bytes = reinterpret_cast<uint8_t*>(text.data());
    aes.encryptCbc(bytes, bytes, text.size());
    return text;
}

AccessControlEntry AccessControlList::decipher(const std::string& ivText, const std::string& data)
{
    zarn::Uuid iv;
    zarn::uuidFromPacked(iv, ivText);
    std::string text = data;
    if (text.size() % zarn::Aes::kBlockSize == 0 && !text.empty()) {
        zarn::Aes aes = keyed(iv.bytes.data());
        aes.prepareDecryptKeys();
        auto* bytes = reinterpret_cast<uint8_t*>(text.data());
        aes.decryptCbc(bytes, bytes, text.size());
    }
    // The padding is spaces only; whatever else the bytes hold must read as the entry.
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    AccessControlEntry entry;
    if (text.find('\0') != std::string::npos || !fromJson(text, entry))
        corrupted();
    return entry;
}

void AccessControlList::serialize(ZinArchive& archive)
{
    if (!archive.isReading()) {
        archive.writeCount(entries.size());
        for (const AccessControlEntry& entry : entries) {
            zarn::Uuid iv;
            if (!zarn::uuidCreate(iv))
                throw zarn::ArchiveWriteFailException();
            char digits[33];
            zarn::toHex16(iv.bytes.data(), digits);
            std::string ivText(digits, 32);
            std::string data = encipher(entry, iv.bytes.data());
            transferBytes(archive, ivText);
            transferBytes(archive, data);
        }
        return;
    }
    uint32_t count = 0;
    archive.serialize32(&count);
    if (count > kMaxEntries)
        corrupted();
    // Each entry holds at least its two lengths.
    archive.requireRoom(count, 8, archive.position() - sizeof count);
    std::vector<AccessControlEntry> read;
    read.reserve(count);
    std::string ivText;
    std::string data;
    for (uint32_t i = 0; i < count; ++i) {
        transferBytes(archive, ivText);
        transferBytes(archive, data);
        read.push_back(decipher(ivText, data));
    }
    entries = std::move(read);
}

} // namespace zarncom
