// Feeds the locked setup readers (the binary and the embedded source) with
// damaged documents. Even first byte: the rest is a store image opened as it
// is. Odd: a valid locked setup is made and its stored size, salt, packed
// hash and data block are replaced by fields cut from the rest, so that
// mutations reach the decryption and decompression instead of the store's
// checksums. Readers may refuse with zarn::Exception; nothing else may escape.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"

#include <export/locked/LockedSetup.h>
#include <export/locked/LockedSetupFormat.h>
#include <opalite5/Identifiers.h>

namespace {

struct LockedFuzzInput {
    const uint8_t* data;
    size_t size;

    std::string take(size_t count)
    {
        count = std::min(count, size);
        std::string out(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return out;
    }
};

void readBoth(const LockedSetup& locked)
{
    fuzz::attempt<zarn::Exception>([&] {
        std::vector<uint8_t> binary;
        verifyLockedSetupIntegrity(locked, binary);
    });
    fuzz::attempt<zarn::Exception>([&] { (void)locked.decryptSource("pw"); });
    (void)locked.hasEmbeddedSource();
    (void)locked.sourceFileName();
    (void)locked.notes();
}

void damage(OP5_ITEM item, LockedFuzzInput& in)
{
    const uint8_t which = in.size ? uint8_t(in.take(1)[0]) : 0;
    if (which & 1) {
        std::string size = in.take(8);
        OP5_setValue(item, vantic::exporting::VID_SIZE_64, size.data(), uint32_t(size.size()));
    }
    if (which & 2)
        OP5_setUtf8(item, VID_UUID_STR, in.take(40).c_str());
    if (which & 4)
        OP5_setUtf8(item, VID_VARSTR, in.take(41).c_str());
    if (which & 8) {
        std::string block = in.take(in.size / 2);
        OP5_setValue(item, VID_DATA, block.data(), uint32_t(block.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LockedFuzzInput in{data + 1, size - 1};
    if ((data[0] & 1) == 0) {
        Opalite5::Session session;
        if (session.openFromMemory(in.data, in.size) == 0)
            readBoth(LockedSetup(session));
        return 0;
    }
    // Made once: compressing for every run would leave little time to fuzz.
    static const zarn::ByteBuffer image = [] {
        const std::vector<uint8_t> plain(300, 0x5a);
        const auto path = fuzz::scratchFolder("locked-setup") / "source.bin";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(plain.data(), 1, plain.size(), file);
        std::fclose(file);
        LockedSetup made = LockedSetup::create();
        made.setSetupBinary(plain);
        made.embedSource(zarn::fromUtf8(path.string()), "pw");
        zarn::ByteBuffer bytes;
        if (made.session().saveToBuffer(bytes) != 0)
            fuzz::fail("cannot save the locked setup");
        return bytes;
    }();
    Opalite5::Session session;
    if (session.openFromMemory(image.data(), image.size()) != 0)
        fuzz::fail("cannot open the locked setup");
    LockedSetup locked(session);
    damage(locked.setupItem(), in);
    damage(OP5_getItem(locked.setupItem(), vantic::exporting::TID_EXPORT_TEMPLATE, 0), in);
    readBoth(locked);
    return 0;
}
