#include "zarn/io/ZipReader.h"

#include <unzip.h>

namespace zarn {

namespace {
constexpr unsigned kReadChunk = 2048;
}

bool ZipReader::open(const String& path)
{
    close();
    if (path.empty())
        return false;
    const std::string narrow = toAnsi(path);
    handle_ = unzOpen64(narrow.c_str());
    return handle_ != nullptr;
}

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

bool ZipReader::extractFirst(std::ostream& out)
{
    if (!selectFirst())
        return false;
    if (unzOpenCurrentFile(handle_) != UNZ_OK)
        return false;

    bool ok = true;
    char buffer[kReadChunk];
    for (;;) {
        const int n = unzReadCurrentFile(handle_, buffer, kReadChunk);
        if (n == 0)
            break;
        if (n < 0) {
            ok = false;
            break;
        }
        out.write(buffer, n);
        if (!out) {
            ok = false;
            break;
        }
    }
    // Also checks the entry's CRC once it was read to the end.
    const int closed = unzCloseCurrentFile(handle_);
    return ok && closed == UNZ_OK;
}

} // namespace zarn
