#pragma once
// The page pictures a locked setup carries: every page of the setup drawn at
// half the display's height and stored as JPEG with its tags and name.

#include "export/locked/LockedSetup.h"

#include "zarn/base/String.h"

#include <functional>
#include <memory>
#include <vector>

class SetupModel;

// Makes the pictures of the setup file at the path; the locked export calls
// it on its worker with the copy it embeds. The program passes
// renderLockedThumbnailsOfFile; an empty one leaves the pages without pictures.
using LockedThumbnailRenderer = std::function<std::vector<LockedThumbnail>(const zarn::String& setupPath)>;

// Every page in the screen's order through the preview model, at half the
// display height (rounded down). A page whose picture cannot be drawn at
// that height gets none; the others keep their order.
std::vector<LockedThumbnail> renderLockedThumbnails(const std::shared_ptr<SetupModel>& setup);
// The same for a setup file, opened as a separate document.
std::vector<LockedThumbnail> renderLockedThumbnailsOfFile(const zarn::String& setupPath);
