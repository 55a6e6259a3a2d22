#pragma once
// Export Screen: one page of the open setup saved as a screen package file.

#include <functional>
#include <memory>

class ScreenPage;
class SetupModel;

namespace vantic::design {

// Lets the user save the package; true when it was written.
using SaveScreenPackage = std::function<bool(const std::shared_ptr<SetupModel>& package)>;

// A copy of the page's setup, reduced to the page and page 0, goes to save;
// the open setup keeps its file and modified state. The copy's temporary file
// is removed afterwards. Throws zarn::Exception when the copy cannot be made.
bool ExportScreen(ScreenPage& page, const SaveScreenPackage& save);
// Saves through the main window.
bool ExportScreen(ScreenPage& page);

} // namespace vantic::design
