#include "zarncom/archive/ZinArchive.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "ZinBlockKey.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"
#include "zarn/crypto/Digest.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/FileReplace.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarncom/archive/ZinArchiveException.h"

namespace zarncom {

namespace {

constexpr size_t kMaxFileSize = std::numeric_limits<uint32_t>::max();
constexpr size_t kBlockEnd = kZinHeaderSize + kZinBlockSize;

// Legacy texts: their single-byte form is Windows-1252; flag 1 marks UTF-16LE.
constexpr unsigned kLegacyCodePage = zarn::kCodePageWindows1252;

zarn::ArchiveException tooLarge(const zarn::String& file, uint64_t size)
{
    return zarn::ArchiveException(
        zarn::translate(u"ZIN file too large: \"%0\" is %1 bytes, where a ZIN file holds at most %2")
            .arg(file)
            .arg(size)
            .arg(kMaxFileSize));
}

// The integrity block of a whole file: the keyed digest of the header and
// everything after the block. None for data shorter than the block's end.
bool expectedBlock(std::span<const uint8_t> data, uint8_t out[kZinBlockSize])
{
    if (data.size() < kBlockEnd)
        return false;
    std::array<uint8_t, detail::kZinBlockKeySeed.size()> key{};
    for (uint32_t i = 0; i < key.size(); ++i)
        key[i] = detail::mixZinBlockKeyByte(detail::kZinBlockKeySeed[i], i);
    zarn::HmacSha256 mac(key.data(), key.size());
    mac.update(data.data(), kZinHeaderSize);
    mac.update(data.data() + kBlockEnd, data.size() - kBlockEnd);
    mac.finish(out);
    return true;
}

bool blockMatches(std::span<const uint8_t> data)
{
    uint8_t expected[kZinBlockSize];
    if (!expectedBlock(data, expected))
        return false;
    uint8_t difference = 0;
    for (size_t i = 0; i < kZinBlockSize; ++i)
        difference |= expected[i] ^ data[kZinHeaderSize + i];
    return difference == 0;
}

// The single-byte form of a legacy text, every character kept: the code-page
// call drops a trailing NUL, as the Windows one it stands for does.
std::string legacyBytes(const zarn::String& text)
{
    std::string bytes = zarn::wideToMultiByte(kLegacyCodePage, text.data(), text.size());
    if (!text.empty() && text.back() == u'\0')
        bytes.push_back('\0');
    return bytes;
}

bool signedFile(std::span<const uint8_t> data)
{
    return hasSignatureBlock(zinVersionIndex(data.data(), data.size()));
}

} // namespace

ZinArchive::ZinArchive(const zarn::String& fileName, uint32_t mode)
{
    open(fileName, mode);
}

ZinArchive::~ZinArchive()
{
    try {
        // Unwinding means the body was not written whole: the old file stays.
        if (std::uncaught_exceptions() > uncaughtAtOpen_)
            mode_ &= ~static_cast<uint32_t>(Write);
        finish();
    } catch (...) {
        zarn::logging::error(zarn::toUtf8(u"~ZinArchive: exception: " +
                                          zarn::exceptionText(std::current_exception())));
    }
}

void ZinArchive::open(const zarn::String& fileName, uint32_t mode)
{
    finish();
    version_ = kZinV334;
    mode_ = mode;
    textUsesCodePage_ = true;
    codePage_ = zarn::kCodePageUtf8;
    position_ = 0;
    uncaughtAtOpen_ = std::uncaught_exceptions();
    try {
        fileName_ = zarn::absolutePath(fileName);
    } catch (const std::exception&) {
        fileName_ = fileName;
    }
    if (!isReading())
        return;
    file_.open(fileName_, zarn::openmode::kReadShared);
    const int64_t size = file_.size();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) {
        file_.close();
        throw tooLarge(fileName_, static_cast<uint64_t>(size));
    }
    buffer_.resize(static_cast<size_t>(size));
    if (!buffer_.empty())
        file_.read(buffer_.data(), buffer_.size());
    readView_ = buffer_.data();
    readLength_ = buffer_.size();
}

void ZinArchive::finish()
{
    struct Reset {
        ZinArchive& archive;
        ~Reset()
        {
            archive.readView_ = nullptr;
            archive.readLength_ = 0;
            archive.position_ = 0;
            std::vector<uint8_t>().swap(archive.buffer_);
            archive.file_.close();
            archive.mode_ &= ~static_cast<uint32_t>(Write);
        }
    } reset{*this};
    if ((mode_ & Write) && !isReading())
        store();
}

// Beside the target, read back and compared, then renamed over it.
void ZinArchive::store()
{
    if (signedFile(buffer_)) {
        uint8_t block[kZinBlockSize];
        if (expectedBlock(buffer_, block))
            std::copy(block, block + kZinBlockSize, buffer_.begin() + kZinHeaderSize);
    }
    std::string target;
    try {
        target = zarn::replacementTarget(zarn::checkedSystemPath(fileName_));
        zarn::checkReplaceable(target);
    } catch (const zarn::FileReplaceError& e) {
        throw zarn::ArchiveException(zarn::translate(u"Cannot write '%1': %2").arg(fileName_).arg(e.what()));
    }
    const zarn::String targetName = zarn::fromSystemPath(target);
    const zarn::String folder = zarn::parentPath(targetName);
    zarn::ScopedFileRemoval temporary{[&] {
        try {
            return zarn::createTemporaryFile(zarn::fileName(targetName), folder.empty() ? zarn::String(u".") : folder);
        } catch (const zarn::FileReplaceError& e) {
            throw zarn::ArchiveException(zarn::translate(u"Cannot write '%1': %2").arg(fileName_).arg(e.what()));
        }
    }()};
    {
        zarn::TFileStream out(temporary.path, zarn::openmode::kCreateWrite);
        if (!buffer_.empty())
            out.write(buffer_.data(), buffer_.size());
        if (!out.handle().flush())
            throw zarn::ArchiveWriteFailException();
        out.close();
    }
    std::vector<uint8_t> written;
    zarn::readFileBytes(temporary.path, written);
    if (written != buffer_)
        throw zarn::ArchiveException(
            zarn::translate(u"Cannot write '%1': the file written does not hold the bytes given").arg(fileName_));
    if (signedFile(written) && !blockMatches(written))
        throw ZinArchiveSignatureException();
    if (!zarn::pathExists(targetName))
        zarn::resetPermissions(temporary.path);
    try {
        zarn::replaceFile(zarn::checkedSystemPath(temporary.path), target);
    } catch (const zarn::FileReplaceError& e) {
        throw zarn::ArchiveException(zarn::translate(u"Cannot write '%1': %2").arg(fileName_).arg(e.what()));
    }
    temporary.path.clear();
}

void ZinArchive::setVersion(int32_t index)
{
    version_ = index;
    textUsesCodePage_ = usesCodePageText(index);
    if (textUsesCodePage_)
        codePage_ = zarn::kCodePageUtf8;
}

void ZinArchive::throwShort(size_t length) const
{
    throw zarn::ArchiveReadFailException(
        zarn::translate(u"\"%0\" holds %1 bytes: the %2-byte value at byte %3 goes past its end.")
            .arg(fileName_)
            .arg(uint64_t(readLength_))
            .arg(uint64_t(length))
            .arg(position_)
            .str());
}

void ZinArchive::requireRoom(uint64_t count, uint64_t bytesEach, uint32_t countAt) const
{
    if (count * bytesEach <= remaining())
        return;
    throw zarn::ArchiveReadFailException(
        zarn::translate(u"\"%0\": the count %1 at byte %2 asks for more than the %3 bytes left in the file.")
            .arg(fileName_)
            .arg(count)
            .arg(countAt)
            .arg(uint64_t(remaining()))
            .str());
}

void ZinArchive::throwTextTooLong(uint64_t bytes, bool corrupted) const
{
    // The text's count stands just before the position (and a legacy text's flag byte).
    const uint32_t at = position_ - (textUsesCodePage_ ? 4 : 5);
    if (corrupted)
        throw zarn::ArchiveException(
            zarn::translate(u"Archive appears to be corrupted").str() + u"\n" +
            zarn::translate(u"\"%0\": the text at byte %1 claims %2 bytes, more than a text may hold (%3).")
                .arg(fileName_)
                .arg(at)
                .arg(bytes)
                .arg(kMaxTextBytes)
                .str());
    throw zarn::ArchiveReadFailException(
        zarn::translate(u"\"%0\": the text at byte %1 is %2 bytes long, more than the %3 bytes left in the file.")
            .arg(fileName_)
            .arg(at)
            .arg(bytes)
            .arg(uint64_t(remaining()))
            .str());
}

void ZinArchive::read(void* destination, size_t length)
{
    if (length > remaining())
        throwShort(length);
    if (length > 0)
        std::copy_n(readView_ + position_, length, static_cast<uint8_t*>(destination));
    position_ += static_cast<uint32_t>(length);
}

void ZinArchive::write(const void* source, size_t length)
{
    const uint64_t end = uint64_t(position_) + length;
    if (end > kMaxFileSize)
        throw tooLarge(fileName_, end);
    if (end > buffer_.size()) {
        if (end > buffer_.capacity())
            buffer_.reserve(std::max<size_t>(2 * buffer_.capacity(), static_cast<size_t>(end)));
        buffer_.resize(static_cast<size_t>(end));
    }
    if (length > 0)
        std::copy_n(static_cast<const uint8_t*>(source), length, buffer_.begin() + position_);
    position_ = static_cast<uint32_t>(end);
}

std::span<const uint8_t> ZinArchive::data() const noexcept
{
    if (!buffer_.empty())
        return buffer_;
    return {readView_, readLength_};
}

size_t ZinArchive::remaining() const noexcept
{
    return position_ < readLength_ ? readLength_ - position_ : 0;
}

void ZinArchive::readHeader()
{
    position_ = 0;
    uint8_t header[kZinHeaderSize];
    read(header, kZinHeaderSize);
    setVersion(zinVersionIndex(header, kZinHeaderSize));
    if (hasSignatureBlock(version_) && !(mode_ & IdentityOnly))
        checkBlock();
    position_ = kZinHeaderSize;
}

void ZinArchive::checkBlock() const
{
    if (!blockMatches(data()))
        throw ZinArchiveSignatureException();
}

void ZinArchive::writeHeader()
{
    const auto name = zinVersionName(version_);
    if (!name)
        refuseVersion(zarn::String::number(static_cast<long long>(version_)));
    uint8_t header[kZinHeaderSize];
    std::fill(std::begin(header), std::end(header), uint8_t(' '));
    std::copy(name->begin(), name->end(), header);
    write(header, kZinHeaderSize);
}

void ZinArchive::rawHeader(std::string& bytes) const
{
    const std::span<const uint8_t> all = data();
    bytes.assign(reinterpret_cast<const char*>(all.data()), std::min(all.size(), kZinHeaderSize));
}

void ZinArchive::refuseVersion(const zarn::String& text) const
{
    if (isReading())
        throw ZinArchiveVersionNotSupportedException(
            text, zarn::translate(u"\"%0\" does not begin with the header of a ZIN version this program reads.")
                      .arg(fileName_)
                      .str());
    // V3.14 has no header text of its own, being refused both ways; index n
    // of the others stands for V3.(n-1).
    const auto name = zinVersionName(version_);
    zarn::String version;
    if (name)
        version = zarn::fromUtf8(std::string(*name));
    else if (version_ > 0 && version_ <= kZinV334)
        version = zarn::format(u"ZARN INI File V3.%0").arg(version_ - 1, 2, 10, u'0').str();
    else
        version = zarn::String::number(static_cast<long long>(version_));
    throw ZinArchiveVersionNotSupportedException(
        text, zarn::translate(u"\"%0\" cannot be written as %1: this program writes no file of that version.")
                  .arg(fileName_)
                  .arg(version)
                  .str());
}

void ZinArchive::checkReadableVersion() const
{
    if (version_ == kZinOpaliteContainer)
        throw ZinArchiveOpaliteNotSupportedException();
    if (!isReadableZinVersion(version_)) {
        std::string header;
        rawHeader(header);
        refuseVersion(zinHeaderText(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    }
}

void ZinArchive::transfer(void* value, size_t size)
{
    if (isReading())
        read(value, size);
    else
        write(value, size);
}

void ZinArchive::serialize128(void* value)
{
    auto* bytes = static_cast<uint8_t*>(value);
    serialize64(bytes);
    serialize64(bytes + 8);
}

void ZinArchive::serializeFixedText(std::string& text, int width)
{
    if (width <= 0)
        return;
    const size_t n = static_cast<size_t>(width);
    scratch_.assign(n, 0);
    if (isReading()) {
        read(scratch_.data(), n);
        const auto end = std::find(scratch_.begin(), scratch_.end(), uint8_t(0));
        text.assign(scratch_.begin(), end);
    } else {
        std::copy_n(text.begin(), std::min(n, text.size()), scratch_.begin());
        write(scratch_.data(), n);
    }
}

void ZinArchive::serializeFixedText(zarn::String& text, int width)
{
    if (isReading()) {
        std::string narrow;
        serializeFixedText(narrow, width);
        text = zarn::multiByteToWideN(zarn::kCodePageOem, narrow.data(), narrow.size());
    } else {
        std::string narrow = zarn::wideToMultiByte(zarn::kCodePageOem, text.data(), text.size());
        serializeFixedText(narrow, width);
    }
}

void ZinArchive::serializeFiller(int width)
{
    if (width <= 0)
        return;
    scratch_.assign(static_cast<size_t>(width), 0);
    transfer(scratch_.data(), scratch_.size());
}

uint32_t ZinArchive::readCount(size_t elementBytes)
{
    uint8_t bytes[4];
    read(bytes, 4);
    const uint32_t count = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    // Never make room for more than the file can still hold.
    requireRoom(count, elementBytes, position_ - 4);
    return count;
}

void ZinArchive::writeCount(size_t count)
{
    const uint32_t value = zarn::narrow_cast<uint32_t>(count);
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    write(bytes, 4);
}

void ZinArchive::readString(zarn::String& text)
{
    text.clear();
    if (textUsesCodePage_) {
        const uint32_t count = readCount(0);
        if (count > kMaxTextBytes)
            throwTextTooLong(count, true);
        if (count > remaining())
            throwTextTooLong(count, false);
        scratch_.resize(count);
        read(scratch_.data(), count);
        zarn::DecodeString(scratch_.data(), count, codePage_, text);
        return;
    }
    const uint32_t count = readCount(0);
    uint8_t wide = 0;
    read(&wide, 1);
    const uint64_t bytes = wide ? uint64_t(count) * 2 : count;
    if (bytes > remaining())
        throwTextTooLong(bytes, false);
    scratch_.resize(static_cast<size_t>(bytes));
    read(scratch_.data(), scratch_.size());
    if (wide)
        zarn::DecodeString(scratch_.data(), scratch_.size(), zarn::kCodePageUtf16Le, text);
    else
        text = zarn::fromCodePage(std::string(scratch_.begin(), scratch_.end()), kLegacyCodePage);
}

void ZinArchive::writeString(const zarn::String& text)
{
    if (textUsesCodePage_) {
        zarn::EncodeString(text, scratch_, codePage_);
        // The encoder ends the bytes with a terminator, which the file does not hold.
        const size_t terminator = scratch_.empty() ? 0 : codePage_ == zarn::kCodePageUtf16Le ? 2 : 1;
        scratch_.resize(scratch_.size() - terminator);
        writeCount(scratch_.size());
        write(scratch_.data(), scratch_.size());
        return;
    }
    const std::string bytes = legacyBytes(text);
    writeCount(bytes.size());
    const uint8_t flag = 0;
    write(&flag, 1);
    write(bytes.data(), bytes.size());
}

void ZinArchive::serializeString(zarn::String& text)
{
    if (isReading())
        readString(text);
    else
        writeString(text);
}

void ZinArchive::readUtf8String(std::string& text)
{
    zarn::String wide;
    readString(wide);
    text = zarn::toUtf8(wide);
}

void ZinArchive::writeUtf8String(const std::string& text)
{
    writeString(zarn::fromUtf8(std::string_view(text)));
}

void ZinArchive::serializeUtf8String(std::string& text)
{
    if (isReading())
        readUtf8String(text);
    else
        writeUtf8String(text);
}

void ZinArchive::serializeStringList(std::vector<zarn::String>& list)
{
    if (!isReading()) {
        writeCount(list.size());
        for (const zarn::String& text : list)
            writeString(text);
        return;
    }
    list.clear();
    const uint32_t count = readCount(4);
    list.resize(count);
    for (zarn::String& text : list)
        readString(text);
}

void ZinArchive::serializeStringLists(std::vector<std::vector<zarn::String>>& lists)
{
    if (!isReading()) {
        writeCount(lists.size());
        for (std::vector<zarn::String>& list : lists)
            serializeStringList(list);
        return;
    }
    lists.clear();
    lists.resize(readCount(4));
    for (std::vector<zarn::String>& list : lists)
        serializeStringList(list);
}

void ZinArchive::serializeIntList(std::vector<int32_t>& list)
{
    if (!isReading()) {
        writeCount(list.size());
        for (int32_t& value : list)
            serialize32(&value);
        return;
    }
    list.assign(readCount(4), 0);
    for (int32_t& value : list)
        serialize32(&value);
}

void ZinArchive::serializeStringMap(std::map<zarn::String, zarn::String>& map)
{
    if (!isReading()) {
        writeCount(map.size());
        for (const auto& [key, value] : map) {
            writeString(key);
            writeString(value);
        }
        return;
    }
    map.clear();
    const uint32_t count = readCount(8);
    for (uint32_t i = 0; i < count; ++i) {
        zarn::String key, value;
        readString(key);
        readString(value);
        map[std::move(key)] = std::move(value);
    }
}

void ZinArchive::serializeByteList(std::vector<uint8_t>& list)
{
    if (!isReading()) {
        writeCount(list.size());
        write(list.data(), list.size());
        return;
    }
    list.resize(readCount(1));
    read(list.data(), list.size());
}

} // namespace zarncom
