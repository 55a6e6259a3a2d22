// Feeds arbitrary bytes to the model selection's text reader, without a model
// and against a small tree. A text that was taken is written again and must
// read back to a selection holding every index of the first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/BranchTreeModel.h"

using namespace zarn;

namespace {

void readBack(std::string_view text, const Model* model)
{
    ModelSelection selection(ModelIndex(7, 7));
    const ModelSelection before = selection;
    try {
        if (!selection.fromText(text, model).success) {
            if (!selection.isEmpty())
                fuzz::fail("a refused text left indexes behind");
            return;
        }
    } catch (const JsonParserException&) {
        if (!(selection == before))
            fuzz::fail("a structural error changed the selection");
        return;
    }
    // An index of a missing tree row is invalid and has no path to write.
    if (model != nullptr && selection.hasInvalid(*model))
        return;
    const std::string written = selection.toText(model);
    ModelSelection again;
    if (!again.fromText(written, model).success)
        fuzz::fail("written text is refused: " + written);
    for (const ModelIndex& index : selection)
        if (!again.contains(index))
            fuzz::fail("an index was lost on the way back: " + written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Three levels of three rows.
    static test::BranchTreeModel tree;
    static const bool grown = (tree.root()->grow(3, 3), true);
    static_cast<void>(grown);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readBack(text, nullptr);
    readBack(text, &tree);
    return 0;
}
