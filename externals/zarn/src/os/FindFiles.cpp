#include "zarn/os/FindFiles.h"
#include "zarn/base/SystemPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "zarn/base/Format.h"
#include "zarn/text/WildcardList.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;
    bool folder;
};

class Scan {
public:
    Scan(const std::atomic<bool>* keepGoing, const FindFilesError& onError, const FindFilesProgress& onProgress)
        : keepGoing_(keepGoing), onError_(onError), onProgress_(onProgress)
    {
    }

    // False when the scan must stop.
    bool step()
    {
        if (onProgress_)
            onProgress_();
        return keepGoing_ == nullptr || keepGoing_->load(std::memory_order_relaxed);
    }

    enum class Result { Done, Failed, Stopped };

    // The entries of one folder, sorted by name. An error other than a
    // missing folder is reported and keeps what was read before it.
    Result list(const std::string& folder, std::vector<Entry>& entries)
    {
        std::error_code ec;
        fs::directory_iterator it(fs::path(folder), ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (!step())
                return Result::Stopped;
            const fs::directory_entry& entry = *it;
            std::error_code typeError;
            const bool folder = entry.is_directory(typeError);
            // A link to a folder is no plain file, and is not entered.
            if (folder && entry.is_symlink(typeError))
                continue;
            entries.push_back(Entry{entry.path().filename().string(), folder});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        if (!ec)
            return Result::Done;
        const String search = fromUtf8(folder + "*");
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
            if (onError_)
                onError_(translate(u"Folder not found \"%1\".\n").arg(search));
            return Result::Failed;
        }
        if (onError_)
            onError_(translate(u"An error occurred whilst attempting to scan \"%1\".\nSystem error (%2): %3")
                         .arg(search)
                         .arg(ec.value())
                         .arg(fromUtf8(ec.message())));
        return Result::Done;
    }

private:
    const std::atomic<bool>* keepGoing_;
    const FindFilesError& onError_;
    const FindFilesProgress& onProgress_;
};

} // namespace

bool findFiles(const String& folder, const String& patterns, std::vector<String>& out, bool recurse,
               const std::atomic<bool>* keepGoing, const FindFilesError& onError, const FindFilesProgress& onProgress)
{
    const std::optional<std::string> utf8 = systemPath(folder);
    if (folder.empty() || !utf8)
        return false;
    std::string root = *utf8;
    if (root.back() != '/')
        root += '/';

    const WildcardList wildcards(patterns);
    Scan scan(keepGoing, onError, onProgress);
    std::vector<String> found;
    // Depth first without recursion: a folder's files, then each of its
    // sub-folders in name order, however deep the tree.
    std::vector<std::string> pending{root};
    bool first = true;
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        if (!first && !scan.step())
            return false;
        first = false;
        std::vector<Entry> entries;
        if (scan.list(current, entries) != Scan::Result::Done)
            return false;
        const size_t firstChild = pending.size();
        for (const Entry& entry : entries) {
            if (entry.folder) {
                if (recurse)
                    pending.push_back(current + entry.name + '/');
                continue;
            }
            const String name = fromUtf8(entry.name);
            if (wildcards.matches(name))
                found.push_back(fromUtf8(current) + name);
        }
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
    }
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

} // namespace zarn
