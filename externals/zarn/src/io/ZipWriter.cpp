#include "zarn/io/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

namespace zarn {

bool ZipWriter::open(const String& path)
{
    close();
    if (path.empty())
        return false;
    const std::string narrow = toAnsi(path);
    handle_ = zipOpen64(narrow.c_str(), APPEND_STATUS_CREATE);
    return handle_ != nullptr;
}

bool ZipWriter::addEntry(const String& name, const void* bytes, size_t count)
{
    if (!handle_)
        return false;
    const std::string narrowName = toUtf8(name);
    zip_fileinfo info{};
    const int zip64 = count >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip64(handle_, narrowName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK)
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
