// Opens arbitrary data-store images as setup documents: the store's reader,
// then the setup's version gate, upgrade, validation and node tree. A file
// is refused with one of the program's own exceptions or opens; an open
// document walks every node and saves beside itself.
//
// The first byte picks the mode: bit 1 set, a setup is built from the rest
// (display type, then channel names split at zero bytes), so that runs reach
// validation and the node tree from a tiny seed; otherwise the rest is an
// image, as it is (even) or with a store header and valid checksums (odd,
// see Op5Image.h).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "opalite5/op5.h"
#include "zarn/base/Exception.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "setup-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return path;
}

void walk(const zarn::RCPtr<SetupItem>& top)
{
    std::vector<zarn::RCPtr<SetupItem>> pending{top};
    std::vector<uint16_t> tids;
    while (!pending.empty()) {
        const zarn::RCPtr<SetupItem> item = pending.back();
        pending.pop_back();
        tids.clear();
        item->typeIds(tids);
        for (uint16_t tid : tids) {
            const int count = item->itemCount(tid);
            for (int i = 0; i < count; ++i)
                if (zarn::RCPtr<SetupItem> child = item->item(tid, i))
                    pending.push_back(child);
        }
    }
}

// A setup item of the given display type holding one channel per name.
void builtSetup(const uint8_t* data, size_t size, const std::filesystem::path& path)
{
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_ITEM root = OP5_getRoot(session);
    OP5_appendItems(root, 23, 1);
    OP5_ITEM setup = OP5_getItem(root, 23, 0);
    const uint16_t displayType = data[0];
    OP5_setValue(setup, 8017, &displayType, sizeof displayType);
    std::string name;
    for (size_t i = 1; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            OP5_appendItems(setup, 101, 1);
            OP5_ITEM channel = OP5_getItem(setup, 101, static_cast<int32_t>(OP5_getItemCount(setup, 101)) - 1);
            OP5_setUtf8(channel, 1002, name.c_str());
            name.clear();
        } else {
            name.push_back(static_cast<char>(data[i]));
        }
    }
    const std::u16string wide = path.u16string();
    OP5_PARAMS save{OP5_KIND_PATH, 0, 0, reinterpret_cast<uintptr_t>(wide.c_str())};
    OP5_save(session, &save);
    OP5_remRefCount(session);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize < 2)
        return 0;
    const std::filesystem::path path = folder() / "input.vx24.zvs";
    if (input[0] & 2) {
        builtSetup(input + 1, inputSize - 1, path);
    } else {
        std::vector<uint8_t> image(input + 1, input + inputSize);
        if (input[0] & 1)
            image = fuzz::op5ImageWithHeader(image.data(), image.size());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    try {
        const std::shared_ptr<SetupModel> model = SetupModel::create(zarn::String(path.u16string()));
        if (const zarn::RCPtr<SetupItem> root = model->rootItem())
            walk(root);
        model->saveCopy(zarn::String((folder() / "copy.vx24.zvs").u16string()));
    } catch (const zarn::Exception&) {
        // Refused with the program's own report.
    }
    return 0;
}
