/*
 * Opens a zip archive through minizip, steps through its entries and unpacks the first one into a
 * stream, checking size and checksum on the way. open must succeed before the other calls can do
 * anything useful; they share handle_, which is null while no archive is open, and the entry
 * minizip currently has selected. open and extractFirst clear lastError_ at the start and leave a
 * readable reason there when they return false, while first, next and close report through their
 * result alone.
 */
#include "zarn/io/ZipReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/SystemPath.h"
#include "ZipFlags.h"

namespace zarn {

namespace {

constexpr unsigned kReadChunk = 2048;
constexpr uLong kStored = 0;
constexpr uLong kEncryptedFlag = 1u << 0;

// Used only to word the error for a method that cannot be read, which is why stored and deflate
// have no case.
const char16_t* methodName(uLong method)
{
    switch (method) {
    case 1: return u"shrink";
    case 2:
    case 3:
    case 4:
    case 5: return u"reduce";
    case 6: return u"implode";
    case 9: return u"deflate64";
    case 10: return u"PKWARE DCL implode";
    case 12: return u"bzip2";
    case 14: return u"LZMA";
    case 18: return u"IBM TERSE";
    case 19: return u"IBM LZ77";
    case 93: return u"Zstandard";
    case 95: return u"xz";
    case 96: return u"JPEG";
    case 97: return u"WavPack";
    case 98: return u"PPMd";
    case 99: return u"AES encryption";
    default: return u"unknown";
    }
}

} // namespace

// Any archive still open is closed first, so after a failure the reader holds none, not the
// previous one.
bool ZipReader::open(const String& path)
{
    close();
    lastError_.clear();
    if (path.empty())
        return fail(translate(u"No file was named."));
    const std::optional<std::string> narrow = systemPath(path);
    if (!narrow)
        return fail(translate(u"The file name holds a character no file name can."));
    // The reader below only says "no"; the system says why a file cannot be read.
    const int fd = ::open(narrow->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(systemErrorText(errno) + u".");
    struct stat st {};
    // Opening a folder read-only succeeds on Unix, so it has to be recognised by its mode.
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    char start[4] = {};
    // False for a file shorter than four bytes too, which keeps the signature test below from
    // looking at a partly filled buffer.
    const bool read = !folder && ::read(fd, start, sizeof start) == ssize_t(sizeof start);
    ::close(fd);
    if (folder)
        return fail(systemErrorText(EISDIR) + u".");
    handle_ = unzOpen64(narrow->c_str());
    if (handle_ != nullptr)
        return true;
    // minizip opens no archive without entries: one that starts with its end record.
    if (read && std::memcmp(start, "PK\x05\x06", 4) == 0)
        return fail(translate(u"The zip archive has no entries."));
    return fail(translate(u"The file is not a zip archive."));
}

// The handle is dropped even when unzClose reports an error, so a second call finds nothing open
// and returns true.
bool ZipReader::close()
{
    if (!handle_)
        return true;
    unzCloseCurrentFile(handle_);
    const int result = unzClose(handle_);
    handle_ = nullptr;
    return result == UNZ_OK;
}

uint64_t ZipReader::entryCount() const
{
    if (!handle_)
        return 0;
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(handle_, &info) != UNZ_OK)
        return 0;
    return info.number_entry;
}

bool ZipReader::selectFirst()
{
    if (!handle_ || entryCount() == 0)
        return false;
    return unzGoToFirstFile(handle_) == UNZ_OK;
}

bool ZipReader::first() { return handle_ && unzGoToFirstFile(handle_) == UNZ_OK; }

bool ZipReader::next() { return handle_ && unzGoToNextFile(handle_) == UNZ_OK; }

// Returns false so that callers can record the reason and leave in one statement.
bool ZipReader::fail(const String& error)
{
    lastError_ = error;
    return false;
}

// Content goes to the stream as it is unpacked, before size and checksum are known. When this
// returns false, out may already hold part of the entry or damaged data, and the caller must
// discard it.
bool ZipReader::extractFirst(std::ostream& out)
{
    lastError_.clear();
    if (!selectFirst())
        return fail(translate(handle_ ? u"The zip archive has no entries." : u"No zip archive is open."));

    // The first call only learns the length of the name; the second fills a buffer of exactly that
    // size.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(translate(u"The zip archive is damaged."));
    std::string rawName(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(handle_, &info, rawName.data(), static_cast<uLong>(rawName.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return fail(translate(u"The zip archive is damaged."));
    // The decoded name serves the error messages only; no file is created from it.
    const String name = fromCodePage(rawName, (info.flag & kZipUtf8NameFlag) != 0 ? kCodePageUtf8 : kCodePageOem);

    // minizip hands out the raw bytes of a method it cannot decode (bzip2
    // among them) as if they were the content; encrypted data would be read
    // without its key.
    if (info.compression_method != kStored && info.compression_method != Z_DEFLATED)
        return fail(translate(u"The zip entry \"%0\" uses compression method %1 (%2), which cannot be read.")
                        .arg(name)
                        .arg(static_cast<uint32_t>(info.compression_method))
                        .arg(methodName(info.compression_method)));
    // Tested after the method, so an entry marked with method 99 is reported as an unreadable
    // method, not as encrypted.
    if ((info.flag & kEncryptedFlag) != 0)
        return fail(translate(u"The zip entry \"%0\" is encrypted.").arg(name));

    if (unzOpenCurrentFile(handle_) != UNZ_OK)
        return fail(translate(u"The zip entry \"%0\" is damaged: it could not be opened.").arg(name));

    // minizip checks the CRC only when the entry was read to its declared
    // size, and a damaged or truncated entry can end early without an error:
    // the size and CRC are checked here, on what was actually read.
    String error;
    // Counted in 64 bits, as the declared size it is compared with may exceed 4 GiB.
    uint64_t size = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    char buffer[kReadChunk];
    for (;;) {
        const int n = unzReadCurrentFile(handle_, buffer, kReadChunk);
        if (n == 0)
            break;
        // Both failures leave by break instead of return, so that the entry is still closed below
        // before the error is reported.
        if (n < 0) {
            error = translate(u"The zip entry \"%0\" is damaged: it could not be read.").arg(name);
            break;
        }
        size += static_cast<unsigned>(n);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
        out.write(buffer, n);
        if (!out) {
            error = translate(u"The zip entry \"%0\" could not be written.").arg(name);
            break;
        }
    }
    const int closed = unzCloseCurrentFile(handle_);
    if (!error.empty())
        return fail(error);
    // The size is compared before the checksum because a short read would fail both, and the byte
    // counts say more. An empty entry passes with size 0 and the initial CRC.
    if (size != info.uncompressed_size)
        return fail(translate(u"The zip entry \"%0\" is damaged: %1 of %2 bytes could be read.")
                        .arg(name)
                        .arg(size)
                        .arg(static_cast<uint64_t>(info.uncompressed_size)));
    if (crc != info.crc || closed != UNZ_OK)
        return fail(translate(u"The zip entry \"%0\" is damaged: its checksum does not match.").arg(name));
    return true;
}

} // namespace zarn
