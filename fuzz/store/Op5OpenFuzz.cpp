// Feeds arbitrary bytes to the store's reader as a memory image. Whatever
// opens must walk, read and save to the very same bytes (an older format
// version: to an image that saves to itself).
//
// The first byte picks the mode: even, the rest is the image as it is; odd, the
// rest is a payload region (second byte times 64 bytes) and a structure region
// that get a header (format 1.1) with valid checksums, so mutations reach the
// structure parser instead of stopping at the checksum. Bit 1 set, the image
// is opened as a file (an anonymous one, through its descriptor), so values
// are read from the file when asked for instead of from the image in memory.
// A file may open and find a damaged block only when it is read: then its
// save must fail as well, and the same bytes must not open from memory. A
// file's outline reads exactly when the file opens, and lists every item.

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "Op5Image.h"
#include "opalite5/FileOutline.h"
#include "opalite5/op5.h"

namespace {

// The image the session saves to.
std::vector<uint8_t> saved(OP5_SESSION session)
{
    const OP5_PARAMS none{};
    const uint64_t imageSize = OP5_saveSize(session, &none);
    std::vector<uint8_t> image(imageSize);
    OP5_PARAMS save{OP5_KIND_MEMORY, 0, imageSize, reinterpret_cast<uintptr_t>(image.data())};
    if (OP5_save(session, &save) != OP5_OK)
        std::abort();
    return image;
}

// False when a value could not be read because the file is damaged; items
// counts the items met.
bool walk(OP5_SESSION session, OP5_ITEM item, std::vector<uint8_t>& buffer, size_t& items)
{
    std::vector<OP5_ITEM> pending{item};
    while (!pending.empty()) {
        OP5_ITEM current = pending.back();
        pending.pop_back();
        ++items;
        const uint32_t values = OP5_getValueList(current, nullptr, 0);
        for (uint32_t v = 0; v < values; ++v) {
            const uint16_t vid = OP5_getValueListItem(current, v);
            const uint32_t size = OP5_getValueSize(current, vid);
            buffer.resize(size);
            if (OP5_getValue(current, vid, buffer.data(), size) != size) {
                if (OP5_lastError(session) != static_cast<int32_t>(OP5_E_CORRUPT))
                    std::abort();
                return false;
            }
            char16_t text[64];
            OP5_getUtf16(current, vid, text, 64);
        }
        const uint32_t groups = OP5_getTypeList(current, nullptr, 0);
        for (uint32_t g = 0; g < groups; ++g) {
            const uint16_t tid = OP5_getTypeListItem(current, g);
            const uint32_t count = OP5_getItemCount(current, tid);
            for (uint32_t i = 0; i < count; ++i)
                pending.push_back(OP5_getItem(current, tid, static_cast<int32_t>(i)));
        }
    }
    return true;
}

// The outline of the file through its descriptor: there exactly when the
// file opens.
std::unique_ptr<op5::FileOutline> outlineOf(int file, bool opened)
{
    const std::string name = "/proc/self/fd/" + std::to_string(file);
    const std::u16string path(name.begin(), name.end());
    std::unique_ptr<op5::FileOutline> outline = op5::FileOutline::read(path.c_str());
    if (!outline != !opened)
        std::abort();
    return outline;
}

// What a damaged value found on reading a file implies.
void checkDamagedFile(OP5_SESSION session, const uint8_t* data, size_t size)
{
    const OP5_PARAMS none{};
    std::vector<uint8_t> image(OP5_saveSize(session, &none));
    OP5_PARAMS save{OP5_KIND_MEMORY, 0, image.size(), reinterpret_cast<uintptr_t>(image.data())};
    if (OP5_save(session, &save) != OP5_E_CORRUPT)
        std::abort();
    OP5_SESSION fromMemory = OP5_newSession();
    OP5_addRefCount(fromMemory);
    OP5_PARAMS open{OP5_KIND_MEMORY, 0, size, reinterpret_cast<uintptr_t>(data)};
    if (OP5_open(fromMemory, &open) != OP5_E_CORRUPT)
        std::abort();
    OP5_remRefCount(fromMemory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize == 0)
        return 0;
    std::vector<uint8_t> document;
    const uint8_t* data = input + 1;
    size_t size = inputSize - 1;
    if ((input[0] & 1) && size > 0) {
        document = fuzz::op5ImageWithHeader(data, size);
        data = document.data();
        size = document.size();
    }
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_PARAMS params{OP5_KIND_MEMORY, 0, size, reinterpret_cast<uintptr_t>(data)};
    int file = -1;
    if (input[0] & 2) {
        file = ::memfd_create("op5-fuzz", MFD_CLOEXEC);
        if (file < 0 || ::write(file, data, size) != static_cast<ssize_t>(size))
            std::abort();
        params = OP5_PARAMS{OP5_KIND_HANDLE, 0, 0, static_cast<uint64_t>(file)};
    }
    const bool opened = OP5_open(session, &params) == OP5_OK;
    const std::unique_ptr<op5::FileOutline> outline = file >= 0 ? outlineOf(file, opened) : nullptr;
    if (opened) {
        std::vector<uint8_t> buffer;
        size_t items = 0;
        const bool whole = walk(session, OP5_getRoot(session), buffer, items);
        // The outline lists every item, a damaged value or not.
        if (outline && outline->itemCount() != items && whole)
            std::abort();
        if (!whole) {
            if (file < 0)
                std::abort(); // a memory image is checked whole when it opens
            checkDamagedFile(session, data, size);
            OP5_remRefCount(session);
            ::close(file);
            return 0;
        }
        const std::vector<uint8_t> image = saved(session);
        // A document that opened is canonical: it saves to the bytes it came
        // from. One of an older format version saves as the current one, and
        // that image in turn saves to itself.
        const bool sameFormat = image.size() >= 24 && size >= 24 && std::memcmp(image.data() + 16, data + 16, 8) == 0;
        if (sameFormat) {
            if (image.size() != size || std::memcmp(image.data(), data, size) != 0)
                std::abort();
        } else {
            OP5_SESSION again = OP5_newSession();
            OP5_addRefCount(again);
            OP5_PARAMS reopen{OP5_KIND_MEMORY, 0, image.size(), reinterpret_cast<uintptr_t>(image.data())};
            if (OP5_open(again, &reopen) != OP5_OK || saved(again) != image)
                std::abort();
            OP5_remRefCount(again);
        }
    } else if (OP5_lastErrorString(session)[0] == '\0') {
        std::abort(); // every failure carries a text
    }
    OP5_remRefCount(session);
    if (file >= 0)
        ::close(file);
    return 0;
}
