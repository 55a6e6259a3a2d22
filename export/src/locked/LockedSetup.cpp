#include "export/locked/LockedSetup.h"

#include "export/locked/LockedSetupFormat.h"
#include "export/locked/LockedSetupKey.h"

#include <devices/base/FirmwareChecksum.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/crypto/Aes.h"
#include "zarn/crypto/Digest.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/io/Lzma.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace vantic::exporting;

namespace {

using LockedSalt = std::array<uint8_t, 16>;

std::string lockedHex(const uint8_t* bytes, size_t count, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

bool lockedSameHex(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string lockedSha1Text(const std::vector<uint8_t>& bytes, bool upper)
{
    const zarn::Sha1Digest digest = zarn::sha1Digest(bytes.data(), bytes.size());
    return lockedHex(digest.data(), digest.size(), upper);
}

std::string lockedReadUtf8(OP5_ITEM item, uint16_t vid)
{
    if (!item)
        return {};
    const uint32_t units = OP5_getUtf8(item, vid, nullptr, 0);
    if (units == 0)
        return {};
    std::string text(units, '\0');
    if (OP5_getUtf8(item, vid, text.data(), units) != units)
        return {};
    text.resize(std::strlen(text.c_str()));
    return text;
}

void lockedWriteUtf8(OP5_ITEM item, uint16_t vid, std::string_view text)
{
    const std::string copy(text);
    OP5_setUtf8(item, vid, copy.c_str());
}

zarn::String lockedReadUtf16(OP5_ITEM item, uint16_t vid)
{
    if (!item)
        return {};
    const uint32_t units = OP5_getUtf16(item, vid, nullptr, 0);
    if (units == 0)
        return {};
    std::u16string text(units, u'\0');
    if (OP5_getUtf16(item, vid, text.data(), units) != units)
        return {};
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return zarn::String(text);
}

uint64_t lockedReadSize64(OP5_ITEM item)
{
    uint64_t size = 0;
    if (OP5_getValueSize(item, VID_SIZE_64) != sizeof size)
        return 0;
    OP5_getValue(item, VID_SIZE_64, &size, sizeof size);
    return size;
}

bool lockedIsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The stored salt: the hyphenated UUID text, or 32 hexadecimal digits. Any
// other text is refused, so that a damaged salt is not read as zeros.
bool lockedReadSalt(OP5_ITEM item, LockedSalt& salt)
{
    const uint32_t size = OP5_getValueSize(item, VID_UUID_STR);
    if (size == 0 || size > 256)
        return false;
    std::string raw(size, '\0');
    if (OP5_getValue(item, VID_UUID_STR, raw.data(), size) != size)
        return false;
    if (size > 33) {
        raw.resize(std::strlen(raw.c_str()));
        zarn::Uuid uuid;
        if (!zarn::uuidTryFromString(uuid, raw))
            return false;
        salt = uuid.bytes;
        return true;
    }
    const size_t length = std::strlen(raw.c_str());
    if (length < 32 || !std::all_of(raw.begin(), raw.begin() + 32, lockedIsHexDigit))
        return false;
    zarn::packedToBytes(std::string_view(raw).substr(0, 32), salt.data());
    return true;
}

LockedSalt lockedNewSalt()
{
    zarn::Uuid uuid;
    if (!zarn::uuidCreate(uuid))
        throw zarn::Exception(zarn::translate(u"Could not create UUID"));
    return uuid.bytes;
}

std::string lockedSaltText(const LockedSalt& salt)
{
    return lockedHex(salt.data(), salt.size(), true);
}

// The password key: SHA-256 of the salt text and the password.
std::array<uint8_t, 32> lockedPasswordKey(const LockedSalt& salt, std::string_view password)
{
    const std::string text = lockedSaltText(salt);
    zarn::Sha256 hash;
    hash.update(text.data(), text.size());
    hash.update(password.data(), password.size());
    std::array<uint8_t, 32> key{};
    hash.final(key.data());
    return key;
}

std::vector<uint8_t> lockedCompress(const std::vector<uint8_t>& bytes)
{
    zarn::TConstMemRefStream input(bytes.data(), bytes.size());
    zarn::TDynamicMemStream output;
    zarn::LzmaEncoder(kLockedSetupLzmaPreset).compress(input, output);
    return {output.data(), output.data() + output.size()};
}

std::vector<uint8_t> lockedDecompress(const std::vector<uint8_t>& bytes)
{
    zarn::TConstMemRefStream input(bytes.data(), bytes.size());
    zarn::TDynamicMemStream output;
    zarn::lzmaDecompress(input, output);
    return {output.data(), output.data() + output.size()};
}

// Zero-filled up to whole blocks; an empty text gives no block.
std::vector<uint8_t> lockedEncrypt(const std::vector<uint8_t>& plain, const uint8_t* key, const LockedSalt& salt)
{
    std::vector<uint8_t> data(plain);
    data.resize((plain.size() + zarn::Aes::kBlockSize - 1) / zarn::Aes::kBlockSize * zarn::Aes::kBlockSize, 0);
    if (data.size() > kLockedSetupBlockLimit)
        throw zarn::EWriteError(zarn::translate(u"Resize of buffer exceeds size limit").str(), 8);
    zarn::Aes aes;
    aes.setKey(key, salt.data(), zarn::Aes::kModeAes256);
    aes.encryptCbc(data.data(), data.data(), data.size());
    return data;
}

// Decrypts in place. False when the block cannot be ciphertext of the
// stored size: not whole blocks, or shorter than the size claims.
bool lockedDecrypt(std::vector<uint8_t>& data, const uint8_t* key, const LockedSalt& salt, uint64_t size)
{
    if (data.size() % zarn::Aes::kBlockSize != 0 || size > data.size())
        return false;
    zarn::Aes aes;
    aes.setKey(key, salt.data(), zarn::Aes::kModeAes256);
    aes.prepareDecryptKeys();
    aes.decryptCbc(data.data(), data.data(), data.size());
    data.resize(static_cast<size_t>(size));
    return true;
}

void lockedInsertData(OP5_ITEM item, const std::vector<uint8_t>& bytes)
{
    OP5_PARAMS source = Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(bytes.data()), bytes.size());
    OP5_insertData(item, &source, 0);
}

// The data block, or nothing when it is absent or larger than any block the
// writers make.
bool lockedReadData(OP5_ITEM item, std::vector<uint8_t>& out)
{
    out.clear();
    if (!OP5_hasValue(item, VID_DATA))
        return false;
    const uint32_t size = OP5_getValueSize(item, VID_DATA);
    if (size > kLockedSetupBlockLimit + zarn::Aes::kBlockSize)
        return false;
    out.resize(size);
    return size == 0 || OP5_getValue(item, VID_DATA, out.data(), size) == size;
}

void lockedWipe(void* bytes, size_t count)
{
    volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
    while (count--)
        *p++ = 0;
}

} // namespace

LockedSetup::LockedSetup() = default;

LockedSetup::LockedSetup(const Opalite5::Session& opened) : session_(opened)
{
    if (OP5_ITEM root = session_.root(); root && OP5_getItemCount(root, TID_SETUP) > 0)
        setup_ = OP5_getItem(root, TID_SETUP, 0);
}

LockedSetup LockedSetup::create()
{
    LockedSetup locked;
    OP5_ITEM root = locked.session_.root();
    OP5_appendItems(root, TID_SETUP, 1);
    locked.setup_ = OP5_getItem(root, TID_SETUP, static_cast<int32_t>(OP5_getItemCount(root, TID_SETUP)) - 1);
    return locked;
}

uint32_t LockedSetup::save(const zarn::String& path)
{
    return session_.saveToFile(path);
}

uint16_t LockedSetup::displayType() const
{
    uint16_t type = 0;
    if (setup_ && OP5_getValueSize(setup_, VID_DISPLAY_TYPE) == sizeof type)
        OP5_getValue(setup_, VID_DISPLAY_TYPE, &type, sizeof type);
    return type;
}

void LockedSetup::setDisplayType(uint16_t type)
{
    OP5_setValue(setup_, VID_DISPLAY_TYPE, &type, sizeof type);
}

std::string LockedSetup::setupName() const
{
    return lockedReadUtf8(setup_, VID_SETUP_NAME);
}

void LockedSetup::setSetupName(std::string_view utf8)
{
    lockedWriteUtf8(setup_, VID_SETUP_NAME, utf8);
}

std::string LockedSetup::binarySha() const
{
    return lockedReadUtf8(setup_, VID_SHA_DIGEST);
}

std::string LockedSetup::binaryChecksum() const
{
    return lockedReadUtf8(setup_, VID_RAW_MD5);
}

void LockedSetup::setSetupBinary(const std::vector<uint8_t>& binary)
{
    lockedWriteUtf8(setup_, VID_SHA_DIGEST, lockedSha1Text(binary, true));
    lockedWriteUtf8(setup_, VID_RAW_MD5, zarn::toUtf8(setupBinaryChecksum(binary)));
    const std::vector<uint8_t> packed = lockedCompress(binary);
    lockedWriteUtf8(setup_, VID_VARSTR, lockedSha1Text(packed, false));
    const uint64_t size = packed.size();
    OP5_setValue(setup_, VID_SIZE_64, &size, sizeof size);
    const LockedSalt salt = lockedNewSalt();
    lockedWriteUtf8(setup_, VID_UUID_STR, lockedSaltText(salt));
    LockedBinaryKey key = lockedBinaryKey();
    lockedInsertData(setup_, lockedEncrypt(packed, key.data(), salt));
    lockedWipe(key.data(), key.size());
}

void LockedSetup::setThumbnails(const std::vector<LockedThumbnail>& thumbnails)
{
    OP5_deleteItems(setup_, TID_SCREEN_PAGES);
    for (const auto& thumbnail : thumbnails) {
        OP5_appendItems(setup_, TID_SCREEN_PAGES, 1);
        OP5_ITEM item =
            OP5_getItem(setup_, TID_SCREEN_PAGES, static_cast<int32_t>(OP5_getItemCount(setup_, TID_SCREEN_PAGES)) - 1);
        OP5_setValue(item, VID_IDNUM, &thumbnail.pageId, sizeof thumbnail.pageId);
        lockedInsertData(item, thumbnail.jpeg);
        OP5_setUtf16(item, VID_TAGS, thumbnail.tags.c_str());
        if (!thumbnail.name.empty())
            OP5_setUtf16(item, VID_NAME, thumbnail.name.c_str());
    }
}

std::vector<LockedThumbnail> LockedSetup::thumbnails() const
{
    std::vector<LockedThumbnail> out;
    const uint32_t count = setup_ ? OP5_getItemCount(setup_, TID_SCREEN_PAGES) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM item = OP5_getItem(setup_, TID_SCREEN_PAGES, static_cast<int32_t>(i));
        LockedThumbnail thumbnail;
        if (OP5_getValueSize(item, VID_IDNUM) == sizeof thumbnail.pageId)
            OP5_getValue(item, VID_IDNUM, &thumbnail.pageId, sizeof thumbnail.pageId);
        lockedReadData(item, thumbnail.jpeg);
        thumbnail.tags = lockedReadUtf16(item, VID_TAGS);
        thumbnail.name = lockedReadUtf16(item, VID_NAME);
        out.push_back(std::move(thumbnail));
    }
    return out;
}

OP5_ITEM LockedSetup::sourceRecord() const noexcept
{
    if (!setup_ || OP5_getItemCount(setup_, TID_EXPORT_TEMPLATE) == 0)
        return nullptr;
    return OP5_getItem(setup_, TID_EXPORT_TEMPLATE, 0);
}

OP5_ITEM LockedSetup::ensureSourceRecord()
{
    if (OP5_ITEM record = sourceRecord())
        return record;
    OP5_appendItems(setup_, TID_EXPORT_TEMPLATE, 1);
    return sourceRecord();
}

void LockedSetup::embedSource(const zarn::String& sourcePath, std::string_view password)
{
    OP5_ITEM record = ensureSourceRecord();
    std::vector<uint8_t> file;
    zarn::readFileBytes(sourcePath, file);
    lockedWriteUtf8(record, VID_SHA_DIGEST, lockedSha1Text(file, true));
    zarn::Md5 md5;
    md5.update(file.data(), file.size());
    lockedWriteUtf8(record, VID_FILE_MD5, zarn::toUtf8(zarn::Md5::hexText(md5.final().data())));
    const std::vector<uint8_t> packed = lockedCompress(file);
    lockedWriteUtf8(record, VID_VARSTR, lockedSha1Text(packed, false));
    const LockedSalt salt = lockedNewSalt();
    lockedWriteUtf8(record, VID_UUID_STR, lockedSaltText(salt));
    std::array<uint8_t, 32> key = lockedPasswordKey(salt, password);
    std::vector<uint8_t> cipher = lockedEncrypt(packed, key.data(), salt);
    lockedWipe(key.data(), key.size());
    const uint64_t size = packed.size();
    OP5_setValue(record, VID_SIZE_64, &size, sizeof size);
    lockedInsertData(record, cipher);
}

void LockedSetup::embedSourceHashes(const zarn::String& sourcePath)
{
    const zarn::Md5Digest md5 = zarn::FileHash::md5(sourcePath);
    const zarn::Sha1Digest sha = zarn::FileHash::sha1(sourcePath);
    OP5_ITEM record = ensureSourceRecord();
    lockedWriteUtf8(record, VID_FILE_MD5, lockedHex(md5.data(), md5.size(), true));
    lockedWriteUtf8(record, VID_SHA_DIGEST, lockedHex(sha.data(), sha.size(), true));
}

void LockedSetup::setSourceSha(std::string_view utf8)
{
    lockedWriteUtf8(ensureSourceRecord(), VID_SHA_DIGEST, utf8);
}

void LockedSetup::setSourceMd5(std::string_view utf8)
{
    lockedWriteUtf8(ensureSourceRecord(), VID_FILE_MD5, utf8);
}

std::string LockedSetup::sourceSha() const
{
    OP5_ITEM record = sourceRecord();
    return record && !OP5_isItemDetached(record) ? lockedReadUtf8(record, VID_SHA_DIGEST) : std::string();
}

std::string LockedSetup::sourceMd5() const
{
    OP5_ITEM record = sourceRecord();
    return record && !OP5_isItemDetached(record) ? lockedReadUtf8(record, VID_FILE_MD5) : std::string();
}

void LockedSetup::setSourceFileName(const zarn::String& name)
{
    OP5_setUtf16(ensureSourceRecord(), VID_FILE_NAME, name.c_str());
}

zarn::String LockedSetup::sourceFileName() const
{
    return lockedReadUtf16(sourceRecord(), VID_FILE_NAME);
}

bool LockedSetup::hasEmbeddedSource() const
{
    if (!setup_ || OP5_isItemDetached(setup_))
        return false;
    OP5_ITEM record = sourceRecord();
    return record && !OP5_isItemDetached(record) && OP5_hasValue(record, VID_DATA);
}

std::vector<uint8_t> LockedSetup::decryptSource(std::string_view password) const
{
    OP5_ITEM record = sourceRecord();
    if (!record || OP5_isItemDetached(record))
        throw zarn::Exception(zarn::translate(u"Locked setup does not contain an embedded source setup."));
    const std::string sha = lockedReadUtf8(record, VID_SHA_DIGEST);
    const uint64_t size = lockedReadSize64(record);
    LockedSalt salt{};
    if (!lockedReadSalt(record, salt))
        throw zarn::Exception(zarn::translate(u"Could not read setup salt parameter."));
    std::array<uint8_t, 32> key = lockedPasswordKey(salt, password);
    std::vector<uint8_t> data;
    const bool read = lockedReadData(record, data);
    const bool decrypted = read && lockedDecrypt(data, key.data(), salt, size);
    lockedWipe(key.data(), key.size());
    // A stored size past the ciphertext would hand made-up bytes to the
    // decoder; the record is damaged.
    if (!decrypted)
        throw zarn::Exception(zarn::translate(u"File appears to be corrupted (verificaton failure)."));
    const std::string packedSha = lockedReadUtf8(record, VID_VARSTR);
    if (!packedSha.empty() && !lockedSameHex(packedSha, lockedSha1Text(data, false)))
        throw zarn::Exception(zarn::translate(u"Invalid password."));
    std::vector<uint8_t> source = lockedDecompress(data);
    if (!lockedSameHex(sha, lockedSha1Text(source, true)))
        throw zarn::Exception(zarn::translate(u"File appears to be corrupted (verificaton failure)."));
    return source;
}

void LockedSetup::extractSource(const zarn::String& destination, std::string_view password) const
{
    const std::vector<uint8_t> source = decryptSource(password);
    zarn::writeFileAtomically(
        destination, [&](zarn::TStream& out) { out.write(source.data(), source.size()); },
        [](zarn::AtomicWriteStep, const zarn::Exception&) {});
}

zarn::String LockedSetup::notes() const
{
    OP5_ITEM root = session_.root();
    if (!root || OP5_getItemCount(root, TID_NOTES) == 0)
        return {};
    return lockedReadUtf16(OP5_getItem(root, TID_NOTES, 0), VID_LONG_VARSTR);
}

void LockedSetup::setNotes(const zarn::String& text)
{
    OP5_ITEM root = session_.root();
    if (OP5_getItemCount(root, TID_NOTES) == 0)
        OP5_appendItems(root, TID_NOTES, 1);
    OP5_setUtf16(OP5_getItem(root, TID_NOTES, 0), VID_LONG_VARSTR, text.c_str());
}

void verifyLockedSetupIntegrity(const LockedSetup& locked, std::vector<uint8_t>& out)
{
    out.clear();
    OP5_ITEM setup = locked.setupItem();
    if (!setup || OP5_isItemDetached(setup))
        return;
    const std::string sha = lockedReadUtf8(setup, VID_SHA_DIGEST);
    const uint64_t size = lockedReadSize64(setup);
    LockedSalt salt{};
    if (!lockedReadSalt(setup, salt))
        return;
    std::vector<uint8_t> data;
    LockedBinaryKey key = lockedBinaryKey();
    const bool decrypted = lockedReadData(setup, data) && lockedDecrypt(data, key.data(), salt, size);
    lockedWipe(key.data(), key.size());
    if (!decrypted)
        throw zarn::Exception(zarn::translate(u"Could not verify setup data integrity (1)."));
    const std::string packedSha = lockedReadUtf8(setup, VID_VARSTR);
    if (!packedSha.empty() && !lockedSameHex(packedSha, lockedSha1Text(data, false)))
        throw zarn::Exception(zarn::translate(u"Could not verify setup data integrity (1)."));
    std::vector<uint8_t> binary = lockedDecompress(data);
    if (!lockedSameHex(sha, lockedSha1Text(binary, true)))
        throw zarn::Exception(zarn::translate(u"Could not verify setup data integrity (2)."));
    out = std::move(binary);
}

zarn::String setupBinaryChecksum(const uint8_t* bytes, size_t count)
{
    zarn::Md5 md5;
    const std::array<uint8_t, 64>& block = Display::firmwareFiaPrefix();
    md5.update(block.data(), block.size());
    md5.update(bytes, count);
    return zarn::Md5::hexText(md5.final().data());
}
