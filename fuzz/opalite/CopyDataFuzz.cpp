// Takes arbitrary bytes as another program's clipboard content: the first
// byte chooses copy data under a format (read as a store image) or item text
// (read into a session root, taking only two kinds). A read either refuses
// its input, leaving no copy-data root to paste from, or gives one live copy-
// data root; a text makes no top-level item of a kind it did not ask for, and
// nothing nested past the reader's bound.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "opalite/CopyData.h"
#include "opalite/ValueAccessors.h"
#include "opalite/XmlValueReader.h"
#include "opalite5/Identifiers.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/MemoryClipboard.h"

namespace {

const std::string kCopyDataFuzzFormat = "CopyDataFuzz-0001";

bool copyDataFuzzKind(uint16_t tid)
{
    return tid == TID_SCALAR || tid == TID_FUNCTION;
}

// The depth of the deepest item below the root.
int copyDataFuzzDepth(OP5_ITEM root)
{
    int deepest = 0;
    std::vector<std::pair<OP5_ITEM, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const uint16_t tid : Opalite5::typeList(item))
            for (uint32_t i = 0; i < OP5_getItemCount(item, tid); ++i)
                pending.emplace_back(OP5_getItem(item, tid, static_cast<int32_t>(i)), depth + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 1)
        return 0;
    Opalite5::setCopyDataReporter([](const zarn::String&) {});
    const std::string content(reinterpret_cast<const char*>(input + 1), size - 1);
    if ((input[0] & 1) == 0) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.hold(kCopyDataFuzzFormat, content);
        Opalite5::Session session = Opalite5::makeCopyDataSession();
        const bool read = Opalite5::readCopyDataFromClipboard(session, kCopyDataFuzzFormat);
        OP5_ITEM root = Opalite5::copyDataRoot(session);
        if (read && (!root || OP5_isItemDetached(root)))
            fuzz::fail("copy data read without a live copy-data root");
        if (read) {
            // What was read copies out again and saves.
            Opalite5::Session again = Opalite5::makeCopyDataSession();
            for (const uint16_t tid : Opalite5::typeList(root))
                for (uint32_t i = 0; i < OP5_getItemCount(root, tid); ++i)
                    Opalite5::addItemToCopyData(again, OP5_getItem(root, tid, static_cast<int32_t>(i)));
            if (!Opalite5::writeCopyDataToClipboard(again, kCopyDataFuzzFormat))
                fuzz::fail("copy data read back could not be written again");
        }
    } else {
        Opalite5::Session session;
        fuzz::attempt<zarn::Exception>([&] {
            readItemsFromText(session.root(), zarn::fromUtf8(content), copyDataFuzzKind);
        });
        for (const uint16_t tid : Opalite5::typeList(session.root()))
            if (!copyDataFuzzKind(tid) && OP5_getItemCount(session.root(), tid) > 0)
                fuzz::fail("the text made an item of a kind it did not ask for");
        if (copyDataFuzzDepth(session.root()) > zarn::XmlValueReader::kMaxNesting + 1)
            fuzz::fail("the text nested items past the reader's bound");
        (void)Opalite5::writeItemsAsText(session.root());
    }
    Opalite5::setCopyDataReporter({});
    return 0;
}
