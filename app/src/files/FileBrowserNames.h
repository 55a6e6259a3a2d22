#pragma once
// What the file browser's "Name:" field makes of the list's selection and of
// what the user types into it: a name, several quoted names, or a pattern
// that filters the list.

#include <optional>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/os/ShellPath.h"

namespace vantic::files {

// The field's text for a selection: one file gives its name, several files
// their names in double quotes separated by a blank; folders are skipped. No
// file at all leaves the field as it is (nullopt).
std::optional<zarn::String> nameForSelection(const std::vector<zarn::ShellPath>& selected);

// A typed text with "*" or "?" filters the list instead of naming a file.
bool isNamePattern(const zarn::String& text);

struct NamePattern {
    // Absolute (made so against the shown folder); empty when none was typed.
    zarn::String folder;
    // What the list is filtered by.
    zarn::String filter;
};
// The folder part (up to the last "/") and the file-name part of a pattern.
NamePattern splitNamePattern(const zarn::String& text, const zarn::String& shownFolder);

// The path a typed name stands for. listName and listPath: the list's current
// file (empty when none); a name equal to listName is that file. Otherwise
// the name is taken against the shown folder when it is relative. The default
// extension (with its dot) is added when the result names nothing that exists
// and does not end in it already.
zarn::String resolveTypedName(const zarn::String& name, const zarn::String& shownFolder,
                              const zarn::String& listName, const zarn::String& listPath,
                              const zarn::String& defaultExtension);

} // namespace vantic::files
