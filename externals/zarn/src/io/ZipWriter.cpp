#include "zarn/io/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "zarn/base/SystemPath.h"

namespace zarn {

namespace {

// General-purpose flag bit 11: the name is UTF-8 rather than code page 437.
constexpr uLong kUtf8NameFlag = 1u << 11;
// "Version made by": host 3 (Unix) and version 6.3 of the format, the one
// that defines bit 11. Unzip tools read the names of an MS-DOS host (0) as
// code page 437 whatever bit 11 says, and take the attributes below as Unix
// modes only from a Unix host.
constexpr uLong kMadeByUnix = (3u << 8) | 63u;
// External attributes: the Unix mode in the high word; a folder also carries
// the MS-DOS directory bit.
constexpr uLong kFileAttributes = 0100644u << 16;
constexpr uLong kFolderAttributes = (040755u << 16) | 0x10u;

std::tm dayTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm result{};
    result.tm_year = year - 1900;
    result.tm_mon = month - 1;
    result.tm_mday = day;
    result.tm_hour = hour;
    result.tm_min = minute;
    result.tm_sec = second;
    return result;
}

// A local time as an MS-DOS date (high word) and time (low word), which cover
// 1980 to 2107 in steps of two seconds; times outside are clamped.
uLong dosDateTime(std::time_t when)
{
    std::tm local{};
    if (!::localtime_r(&when, &local) || local.tm_year < 80)
        local = dayTime(1980, 1, 1, 0, 0, 0);
    if (local.tm_year > 207)
        local = dayTime(2107, 12, 31, 23, 59, 58);
    const auto date = static_cast<uLong>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto time =
        static_cast<uLong>((local.tm_hour << 11) | (local.tm_min << 5) | (std::min(local.tm_sec, 59) / 2));
    return (date << 16) | time;
}

} // namespace

bool ZipWriter::open(const String& path)
{
    close();
    if (path.empty())
        return false;
    const std::optional<std::string> narrow = systemPath(path);
    if (!narrow)
        return false;
    handle_ = zipOpen64(narrow->c_str(), APPEND_STATUS_CREATE);
    return handle_ != nullptr;
}

bool ZipWriter::addEntry(const String& name, const void* bytes, size_t count)
{
    if (!handle_)
        return false;
    const std::string narrowName = toUtf8(name);
    const bool ascii = std::all_of(narrowName.begin(), narrowName.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    zip_fileinfo info{};
    // Without a date minizip writes day 0 of January 1980, which is no date.
    info.dosDate = dosDateTime(std::time(nullptr));
    info.external_fa = !narrowName.empty() && narrowName.back() == '/' ? kFolderAttributes : kFileAttributes;
    const int zip64 = count >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip4_64(handle_, narrowName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                kMadeByUnix, ascii ? 0 : kUtf8NameFlag, zip64) != ZIP_OK)
        return false;
    bool ok = true;
    const auto* p = static_cast<const char*>(bytes);
    while (ok && count > 0) {
        const unsigned slice = count > 0x40000000u ? 0x40000000u : static_cast<unsigned>(count);
        ok = zipWriteInFileInZip(handle_, p, slice) == ZIP_OK;
        p += slice;
        count -= slice;
    }
    return zipCloseFileInZip(handle_) == ZIP_OK && ok;
}

bool ZipWriter::close()
{
    if (!handle_)
        return true;
    const int result = zipClose(handle_, nullptr);
    handle_ = nullptr;
    return result == ZIP_OK;
}

} // namespace zarn
