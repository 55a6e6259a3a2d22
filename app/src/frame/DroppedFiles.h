#pragma once
// What the main window does with a file dropped on it (or named on the
// command line): the first file only, by its extension.

#include <vector>

#include "zarn/base/String.h"

namespace vantic::frame {

enum class DroppedFileAction {
    OpenSetup,
    ImportDbc,
    ImportScreenPackage,
    // A file of a type the window does not take: the user is told.
    Refuse,
    // No extension: nothing happens.
    Ignore,
};

DroppedFileAction classifyDroppedFile(const zarn::String& path);

// "You can't drop files of type '<.ext>' onto <title>".
zarn::String droppedFileRefusal(const zarn::String& path, const zarn::String& productTitle);

} // namespace vantic::frame
