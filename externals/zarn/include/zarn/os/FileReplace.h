#pragma once
// The one way a file on disk is replaced: its new content, complete in a file
// beside it, is renamed over it. A symbolic link is followed to the file it
// names (the link stays a link), a file that may not be written is refused,
// and the new file takes the old one's owner and mode. Only the standard
// library and POSIX: the data store, which depends on nothing else of ours,
// replaces its files through it too.

#include <string>
#include <system_error>

namespace zarn {

// A replacement that failed: what it was doing, and the system's errno as the
// code; what() joins the two ("'/a/b' is read-only: Permission denied").
class FileReplaceError : public std::system_error {
public:
    FileReplaceError(int error, const std::string& action)
        : std::system_error(error, std::generic_category(), action), action_(action)
    {
    }
    const std::string& action() const noexcept { return action_; }

private:
    std::string action_;
};

// The file that replacing path replaces: the end of its chain of symbolic
// links (a relative link read from the link's own folder), else path itself.
// A link to nothing names the missing file it points at.
std::string replacementTarget(const std::string& path);

// Throws FileReplaceError when target is there and may not be written: no
// write permission for us, no write bit at all (which binds the super-user
// too), a read-only file system, or a folder. A missing target passes.
void checkReplaceable(const std::string& target);

// Puts the complete file temporary in place of target, on the same file
// system, target being what replacementTarget gives: checks target as
// checkReplaceable does, gives temporary target's owner (as far as we may)
// and mode, flushes it to disk, renames it over target and flushes the
// folder. A link passed as target is replaced itself, and a temporary that
// is a link is put in place as it is. Throws FileReplaceError; temporary
// then stays where it is.
void replaceFile(const std::string& temporary, const std::string& target);

} // namespace zarn
