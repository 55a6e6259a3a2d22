/*
 * Moves dropped files into a folder and explains which ones stayed behind. planFileDrop sorts out
 * paths that cannot sensibly move, dropFilesInto transfers the rest and joins both kinds of
 * refusal, and fileDropRefusalText turns them into a short message.
 */
#include "zarn/gui/wx/files/FileDrop.h"

#include <exception>
#include <string>

#include "zarn/os/Path.h"

namespace zarn::gui::wx {

namespace {

String quoted(const String& path)
{
    // A path without a last part is shown whole, so the message never has empty quotes.
    const String name = fileName(path);
    return u"\"" + (name.empty() ? path : name) + u"\"";
}

// Paths that name nothing compare unequal instead of throwing.
bool samePath(const String& a, const String& b)
{
    try {
        return equivalentPaths(a, b);
    } catch (const std::exception&) {
        return false;
    }
}

// A failed check counts as "does not hold", so the path stays in the plan and goes on to the
// transfer.
bool holds(const String& folder, const String& path)
{
    try {
        return isSameOrParentOf(folder, path);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

FileDropPlan planFileDrop(const String& targetFolder, const std::vector<String>& dropped)
{
    FileDropPlan plan;
    for (const String& path : dropped) {
        // With target /a/b, dropping /a or /a/b is refused here, /a/b/c is refused below as
        // already there, and /x/y is moved.
        if (holds(path, targetFolder))
            plan.leftOut.push_back({path, quoted(path) + u" cannot go into itself."});
        else if (samePath(parentPath(path), targetFolder))
            plan.leftOut.push_back({path, quoted(path) + u" is already in " + quoted(targetFolder) + u"."});
        else
            plan.moves.push_back(path);
    }
    return plan;
}

std::vector<ShellTransferRefusal> dropFilesInto(const String& targetFolder, const std::vector<String>& dropped)
{
    FileDropPlan plan = planFileDrop(targetFolder, dropped);
    // Takes only leftOut; plan.moves is still needed for the transfer.
    std::vector<ShellTransferRefusal> refused = std::move(plan.leftOut);
    // The folder as the one destination: each item goes in under its own
    // name, and a same-named item there refuses it instead of taking it in.
    for (ShellTransferRefusal& item : shellTransferItems(shellop::kMove, plan.moves, {targetFolder}))
        refused.push_back(std::move(item));
    return refused;
}

// Shows at most five reasons, one per line: seven refusals give five lines and a sixth that counts
// 2 more. No refusals give an empty string.
String fileDropRefusalText(const std::vector<ShellTransferRefusal>& refused)
{
    constexpr std::size_t kShown = 5;
    String text;
    for (std::size_t i = 0; i < refused.size() && i < kShown; ++i) {
        if (!text.empty())
            text += u"\n";
        text += refused[i].reason;
    }
    if (refused.size() > kShown)
        text += u"\n" + fromUtf8(std::to_string(refused.size() - kShown)) + u" more items were not moved either.";
    return text;
}

} // namespace zarn::gui::wx
