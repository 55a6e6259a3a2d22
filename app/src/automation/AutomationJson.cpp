/*
 * Turns the live window tree, the menus, the help entries and the display types into JSON text,
 * and puts such text into a file. jsonDocument builds a JsonWriter on a string and passes it to
 * one of two document writers, which append to that string. writeWindow calls itself for child
 * windows, while writeMenuItems and writeMenuItem call each other for submenus. Each function
 * closes the objects and arrays it opened, so the nesting stays balanced at any depth, and nothing
 * is kept between calls.
 */
#include "automation/AutomationJson.h"

#include "frame/AppMainFrame.h"
#include "frame/MainMenus.h"
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/markup/JsonWriter.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vantic::automation {

namespace {

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// "class " and the qualified name, as the other compiler's type names read.
std::string typeName(const wxWindow& window)
{
    // typeid on a reference to a polymorphic object gives its run-time class, so a derived window
    // is named as itself and not as wxWindow.
    const char* mangled = typeid(window).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return std::string("class ") + (status == 0 && plain ? plain.get() : mangled);
}

// Left out when empty.
void putText(zarn::JsonWriter& w, const char* key, const std::string& text)
{
    w.putStringValue(key, std::string_view(text));
}

void putText(zarn::JsonWriter& w, const char* key, const zarn::String& text)
{
    w.putStringValue(key, text);
}

void putRect(zarn::JsonWriter& w, const char* key, int x, int y, int width, int height)
{
    w.beginObject(key);
    w.putInt("x", x);
    w.putInt("y", y);
    w.putInt("w", width);
    w.putInt("h", height);
    w.endObject();
}

} // namespace

void writeWindow(zarn::JsonWriter& w, wxWindow& window)
{
    w.beginObject();
    w.putInt("id", window.GetId());
    putText(w, "label", utf8(window.GetLabel()));
    putText(w, "name", utf8(window.GetName()));
    putText(w, "tip", utf8(window.GetToolTipText()));
    w.putString("type", typeName(window));
    putText(w, "helpId", zarn::gui::wx::queryHelpId(&window));
    // For a child window, rect is relative to the parent, screen is the same outline in screen
    // pixels, and client is the inner area without borders. A child at (10, 20) in a parent whose
    // client area starts at (100, 50) on the screen has rect 10, 20 and screen 110, 70.
    const wxRect rect = window.GetRect();
    putRect(w, "rect", rect.x, rect.y, rect.width, rect.height);
    const wxRect screen = window.GetScreenRect();
    putRect(w, "screen", screen.x, screen.y, screen.width, screen.height);
    const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
    const wxSize client = window.GetClientSize();
    putRect(w, "client", origin.x, origin.y, client.x, client.y);
    const wxWindowList& children = window.GetChildren();
    // A window without children gets no "windows" key, not an empty array.
    if (!children.empty()) {
        w.beginArray("windows");
        for (wxWindow* child : children)
            writeWindow(w, *child);
        w.endArray();
    }
    w.endObject();
}

void writeWindowList(zarn::JsonWriter& w, wxWindow& mainFrame)
{
    w.beginObject();
    w.beginArray("windows");
    writeWindow(w, mainFrame);
    w.endArray();
    w.endObject();
}

// The numbers are those of wxItemKind. The empty text for other kinds makes putText leave the key
// out.
const char* menuItemKindName(int kind)
{
    switch (kind) {
    case -1: return "separator";
    case 0: return "normal";
    case 1: return "check";
    case 2: return "radio";
    default: return "";
    }
}

void writeMenuItems(zarn::JsonWriter& w, wxMenu& menu, const wxMenu* recentFiles)
{
    w.beginArray("items");
    for (std::size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
        // The object is opened and closed here, so writeMenuItem can return early without
        // unbalancing the JSON.
        w.beginObject();
        writeMenuItem(w, *menu.FindItemByPosition(i), recentFiles);
        w.endObject();
    }
    w.endArray();
}

void writeMenuItem(zarn::JsonWriter& w, wxMenuItem& item, const wxMenu* recentFiles)
{
    std::string helpId;
    // For a plain wxMenuItem the cast gives null and helpId stays empty, so the key is left out.
    if (auto* own = dynamic_cast<zarn::gui::wx::MenuItem*>(&item))
        helpId = own->helpKey();
    // The submenu is asked for first because the item's own kind does not tell that it opens a
    // menu.
    const std::string kind = item.GetSubMenu() ? "menu" : menuItemKindName(item.GetKind());
    putText(w, "kind", kind);
    // A separator has its kind and nothing else.
    if (item.GetKind() == wxITEM_SEPARATOR)
        return;
    putText(w, "label", utf8(item.GetItemLabel()));
    putText(w, "labelText", utf8(wxMenuItem::GetLabelText(item.GetItemLabel())));
    putText(w, "help", utf8(item.GetHelp()));
    w.putInt("id", item.GetId());
    putText(w, "helpId", helpId);
    // The recent files menu is recognised by its pointer: the item itself is listed, its entries
    // are not.
    if (wxMenu* sub = item.GetSubMenu(); sub && sub != recentFiles)
        writeMenuItems(w, *sub, recentFiles);
}

void writeHelpInfo(zarn::JsonWriter& w, AppMainFrame& frame)
{
    const wxMenu* recentFiles = frame.menus().recentFiles;
    w.beginObject();
    w.beginArray("menu");
    // Without a menu bar the document still has "menu", as an empty array.
    if (wxMenuBar* bar = frame.GetMenuBar())
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            w.beginObject();
            const wxString label = bar->GetMenuLabel(i);
            putText(w, "label", utf8(label));
            putText(w, "labelText", utf8(wxMenuItem::GetLabelText(label)));
            writeMenuItems(w, *bar->GetMenu(i), recentFiles);
            w.endObject();
        }
    w.endArray();
    w.beginArray("helpIds");
    for (const auto& [name, entry] : zarn::gui::wx::HelpIdRegistry::instance().entries()) {
        w.beginObject();
        putText(w, "id", name);
        putText(w, "title", entry.title);
        putText(w, "tip", entry.tip);
        putText(w, "status", entry.status);
        putText(w, "help", entry.help);
        w.endObject();
    }
    w.endArray();
    w.beginArray("displays");
    for (const uint16_t type : offeredDisplayTypes())
        DisplayTypeInfo::writeCapabilities(w, type);
    w.endArray();
    w.endObject();
}

std::string jsonDocument(JsonDocument kind, AppMainFrame& frame)
{
    std::string text;
    zarn::JsonWriter writer(text, 4);
    if (kind == JsonDocument::WindowList)
        writeWindowList(writer, frame);
    else
        writeHelpInfo(writer, frame);
    return text;
}

void writeJsonFile(const zarn::String& path, const std::string& text)
{
    // Whichever step fails, the second callback throws a new exception whose text holds the path
    // and the cause, so a caller can show it as it is.
    zarn::writeFileAtomically(
        path, [&](zarn::TStream& out) { out.write(text.data(), text.size()); },
        [&](zarn::AtomicWriteStep, const zarn::Exception& e) {
            throw zarn::Exception(zarn::translate(u"Could not write \"%0\": %1").arg(path).arg(e.message()).str());
        });
}

} // namespace vantic::automation
