#pragma once
// The content of a keyboard action scheme file (".zarnvsact"), without
// windows: its name and, per group, the actions whose shortcut differs from
// the default with the shortcut's accelerator text. Written with attributes;
// read from attributes or, as older files have them, child elements.

#include <cstdint>
#include <optional>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {
class Archive;
}

struct ActionSchemeEntry {
    zarn::String name;   // the action's key, such as "actions/fileSave"
    zarn::String accel;  // empty: the action has no shortcut

    bool operator==(const ActionSchemeEntry&) const = default;
};

struct ActionSchemeGroup {
    zarn::String name;
    std::vector<ActionSchemeEntry> actions;

    bool operator==(const ActionSchemeGroup&) const = default;

    // The "action" elements of the group element the archive stands in.
    static std::vector<ActionSchemeEntry> readActions(zarn::Archive& archive);
    void writeActions(zarn::Archive& archive) const;
};

struct ActionSchemeFile {
    // A scheme is a few kilobytes; anything far larger is not one.
    static constexpr uint64_t kMaxFileSize = 1u << 20;

    // Absent when the file names none: the reader keeps its own.
    std::optional<zarn::String> name;
    std::vector<ActionSchemeGroup> groups;

    bool operator==(const ActionSchemeFile&) const = default;

    // Reads the file. ArchiveException (or one of its kind) for a file that
    // cannot be read, is larger than kMaxFileSize or is not XML; the message
    // names the file. A document without "actions" reads as empty.
    static ActionSchemeFile read(const zarn::String& path);
    // Reads from an archive standing on the document.
    static ActionSchemeFile read(zarn::Archive& archive);

    // Replaces the file through a temporary file beside it: on any failure
    // (ArchiveException) the previous file stays as it was.
    void write(const zarn::String& path) const;
    void write(zarn::Archive& archive) const;
};
