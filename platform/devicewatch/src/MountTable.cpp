/*
 * Reads the kernel's mount table into entries and works out which media came or went between two
 * readings. readMountTable collects the raw text and hands it to parseMountInfo, which splits
 * lines into fields and decodes the escapes; diffMountTables then compares two results by mount id
 * and mount point. Malformed lines are dropped one by one, so a bad line does not cost the rest of
 * the table.
 */
#include "platform/devicewatch/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>
#include <utility>

namespace zarn {

namespace {

bool mountTableIsOctal(char c) { return c >= '0' && c <= '7'; }

// The whole field must be a number: "36" passes, "36x" does not. In the second case out has
// already been set to 36, so it counts only when the result is true.
bool mountTableNumber(std::string_view text, long& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits at single spaces; the table never has empty fields.
std::vector<std::string_view> mountTableFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The field limit bounds the work on a hostile line; a separator beyond it is not found, and
    // the parser then skips the line.
    while (start <= line.size() && fields.size() < 64) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return fields;
}

using MountTableKeys = std::set<std::pair<long, std::string_view>>;

// The keys hold views into the entries' mount points, so the table must outlive the set and stay
// unchanged. The mount point is part of the key because the kernel may reuse an id after an
// unmount.
MountTableKeys mountTableKeys(const std::vector<MountEntry>& table)
{
    MountTableKeys keys;
    for (const MountEntry& entry : table)
        keys.emplace(entry.mountId, entry.mountPoint);
    return keys;
}

} // namespace

std::string unescapeMountField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && mountTableIsOctal(field[i + 1]) &&
            mountTableIsOctal(field[i + 2]) && mountTableIsOctal(field[i + 3])) {
            // For \040 this is 0*64 + 4*8 + 0 = 32, a space. Three octal digits reach 511, so
            // something like \777 fits no byte and stays as text.
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value <= 0xFF) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> entries;
    if (text.size() > kMountTableMaxBytes)
        text = text.substr(0, kMountTableMaxBytes);
    std::size_t start = 0;
    while (start < text.size() && entries.size() < kMountTableMaxEntries) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string_view> fields = mountTableFields(text.substr(start, end - start));
        // Moves on before the checks below, whose continue would otherwise meet the same line
        // forever.
        start = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
        // Six fixed fields, the dash, the type and the source make nine. Optional fields only push
        // the dash further right, and without a dash the distance to the end is 0, so the line is
        // skipped.
        if (fields.size() < 9 || separator - fields.begin() < 6 || fields.end() - separator < 3)
            continue;
        MountEntry entry;
        if (!mountTableNumber(fields[0], entry.mountId) || !mountTableNumber(fields[1], entry.parentId))
            continue;
        entry.root = unescapeMountField(fields[3]);
        entry.mountPoint = unescapeMountField(fields[4]);
        entry.fsType = unescapeMountField(separator[1]);
        entry.source = unescapeMountField(separator[2]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> readMountTable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file and a read error both end the loop; what was read until then is still
        // parsed.
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        // The text may pass the limit by part of a buffer, which parseMountInfo cuts off.
        if (text.size() >= kMountTableMaxBytes)
            break;
    }
    ::close(fd);
    return parseMountInfo(text);
}

bool MountEntry::isNetwork() const
{
    static constexpr std::string_view kNetworkTypes[] = {
        "nfs",       "nfs4",   "cifs",  "smb3",       "smbfs",      "ncpfs",       "afs",           "ceph", "9p",
        "glusterfs", "lustre", "davfs", "fuse.sshfs", "fuse.davfs", "fuse.rclone", "fuse.curlftpfs",
    };
    // Compares the full type name, so a type outside the list counts as local.
    return std::find(std::begin(kNetworkTypes), std::end(kNetworkTypes), fsType) != std::end(kNetworkTypes);
}

std::vector<MountChange> diffMountTables(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after)
{
    std::vector<MountChange> changes;
    const MountTableKeys beforeKeys = mountTableKeys(before);
    const MountTableKeys afterKeys = mountTableKeys(after);
    // Filters only what is reported; the key sets hold every entry. A mount that keeps its id but
    // moves from /media/a to /media/b gives an unmount and a mount.
    const auto medium = [](const MountEntry& entry) { return !entry.isPartialBind() && !entry.isNetwork(); };
    for (const MountEntry& entry : before)
        if (medium(entry) && !afterKeys.contains({entry.mountId, entry.mountPoint}))
            changes.push_back({false, entry.mountPoint});
    for (const MountEntry& entry : after)
        if (medium(entry) && !beforeKeys.contains({entry.mountId, entry.mountPoint}))
            changes.push_back({true, entry.mountPoint});
    return changes;
}

} // namespace zarn
