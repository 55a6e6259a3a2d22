#pragma once
// The file lists other programs put on the clipboard, read and written without
// a display: "text/uri-list" (one URI a line, CRLF, '#' comments) and
// "x-special/gnome-copied-files" (a first line "copy" or "cut", then URIs).
// Paths are the raw bytes of the file names, so names that are not UTF-8 pass
// through unchanged.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

inline constexpr char kUriListFormat[] = "text/uri-list";
inline constexpr char kGnomeCopiedFilesFormat[] = "x-special/gnome-copied-files";

// Bounds of what is read: a longer text or more entries refuse the whole list.
inline constexpr std::size_t kMaxClipboardFileText = 16u << 20;
inline constexpr std::size_t kMaxClipboardFiles = 100000;

struct ClipboardFileList {
    std::vector<std::string> paths;  // absolute, raw bytes
    bool cut = false;
    // Why the text was refused; empty when it was read. Entries that are no
    // local file URIs, or malformed, are skipped without refusing the rest.
    String problem;
};

// The local path of one "file:" URI (empty host or "localhost"), percent
// escapes decoded to bytes; false for other URIs, a malformed escape, a NUL
// or a relative path.
bool pathFromFileUri(std::string_view uri, std::string& path);
// "file://" and the path with every byte but letters, digits, "-._~/" escaped.
std::string fileUriFromPath(std::string_view path);

ClipboardFileList readUriList(std::string_view text);
// Refused unless the first line is "copy" or "cut".
ClipboardFileList readGnomeCopiedFiles(std::string_view text);

// One URI a line, each ended by CRLF.
std::string writeUriList(const std::vector<std::string>& paths);
// "copy" or "cut", then one URI a line, LF between them.
std::string writeGnomeCopiedFiles(const std::vector<std::string>& paths, bool cut);

} // namespace zarn::gui::wx
