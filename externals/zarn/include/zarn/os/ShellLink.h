#pragma once
// zarn::ShellLink: a shortcut file. Here a shortcut is either a symbolic link
// or a freedesktop.org desktop entry of type Link ("*.desktop"), which can
// also carry a description.

#include <memory>
#include <string>
#include <string_view>

#include "zarn/os/ShellPath.h"
#include "zarn/base/String.h"

namespace zarn {

class ShellLink {
public:
    ShellLink();
    ShellLink(const ShellLink& other);
    ShellLink& operator=(const ShellLink& other);
    ShellLink(ShellLink&&) noexcept;
    ShellLink& operator=(ShellLink&&) noexcept;
    ~ShellLink();

    // Reads the shortcut; false (and the link unchanged) when the file is no
    // shortcut or its target is not there.
    bool load(const String& linkFile);
    // Writes a desktop entry when the name ends with ".desktop", otherwise a
    // symbolic link (which keeps no description); an existing file of that
    // name is replaced. False when the target has no file-system path.
    bool save(const String& linkFile);

    const ShellPath& target() const;
    void setTarget(const ShellPath& target);
    const String& description() const;
    void setDescription(const String& description);
    // The shortcut file last loaded or saved.
    const String& linkFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A desktop entry's value as one line ("\\n", "\\t", a leading "\\s" ...),
// and back.
std::string escapeDesktopEntryValue(std::string_view value);
std::string unescapeDesktopEntryValue(std::string_view value);

// The file-system path of a shortcut's target, or the text unchanged when it
// names no shortcut that loads.
String resolveShellLink(const String& path);

} // namespace zarn
