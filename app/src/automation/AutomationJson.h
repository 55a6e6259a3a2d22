#pragma once
// The JSON texts automation hands out: the window list of EnumerateWindows
// and the help information document of GenerateHelpInfo.

#include <string>

#include "zarn/base/String.h"

class wxWindow;
class wxMenu;
class wxMenuItem;
class AppMainFrame;

namespace zarn {
class JsonWriter;
}

namespace vantic::automation {

// One window record with its children, nested as the window tree is.
void writeWindow(zarn::JsonWriter& writer, wxWindow& window);
// {"windows": [the main frame's record]}.
void writeWindowList(zarn::JsonWriter& writer, wxWindow& mainFrame);

// "separator", "normal", "check", "radio" for kinds -1 to 2; otherwise empty.
const char* menuItemKindName(int kind);
void writeMenuItem(zarn::JsonWriter& writer, wxMenuItem& item, const wxMenu* recentFiles);
void writeMenuItems(zarn::JsonWriter& writer, wxMenu& menu, const wxMenu* recentFiles);
// The whole document: "menu", "helpIds", "displays".
void writeHelpInfo(zarn::JsonWriter& writer, AppMainFrame& frame);

// The text with 4 spaces of indentation, or written to outputFile through a
// file beside it that replaces it only once complete. Throws zarn::Exception
// naming the file.
enum class JsonDocument { WindowList, HelpInfo };
std::string jsonDocument(JsonDocument kind, AppMainFrame& frame);
void writeJsonFile(const zarn::String& path, const std::string& text);

} // namespace vantic::automation
