// Reads arbitrary bytes as both clipboard file-list forms: the reader never
// refuses by throwing, keeps within its bounds, and every path it gives is
// absolute, holds no NUL and reads back unchanged once written again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/gui/wx/files/ClipboardFileList.h"

#include "FuzzSupport.h"

namespace {

void check(const zarn::gui::wx::ClipboardFileList& list)
{
    if (list.paths.size() > zarn::gui::wx::kMaxClipboardFiles)
        fuzz::fail("more entries than the bound");
    if (!list.problem.empty() && !list.paths.empty())
        fuzz::fail("a refused list with entries");
    for (const std::string& path : list.paths)
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
            fuzz::fail("an entry that is no absolute path: " + path);
    const zarn::gui::wx::ClipboardFileList again = zarn::gui::wx::readUriList(zarn::gui::wx::writeUriList(list.paths));
    if (again.paths != list.paths)
        fuzz::fail("a written list that reads back otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(zarn::gui::wx::readUriList(text));
    check(zarn::gui::wx::readGnomeCopiedFiles(text));
    return 0;
}
