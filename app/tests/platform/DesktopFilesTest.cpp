// The files an install gives the desktop (resources/desktop) agree with the
// program: the file types name every setup extension of the display-type
// table and the file dialogs, the menu entry opens each of those types, and
// the AppStream file describes that entry.

#include <fnmatch.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <wx/xml/xml.h>

#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

namespace {

// The stem of all four file names, and also the icon name and the AppStream id, so a rename has to
// reach the files' contents too.
const std::string kAppId = "example.zarn.VanticStudio";
const std::string kDesktopFolder = VANTIC_DESKTOP_FILES;

// The sets below compare letter by letter, so extensions are brought to lower case before they go
// in.
std::string lower(const zarn::String& text)
{
    return zarn::toUtf8(zarn::toLower(text));
}

// Type -> its glob patterns, as the shared-mime-info file lists them.
std::map<std::string, std::set<std::string>> mimeGlobs()
{
    std::map<std::string, std::set<std::string>> types;
    wxXmlDocument document;
    // A file that does not load gives an empty map, which shows up as a wrong count in the first
    // test.
    if (!document.Load(wxString::FromUTF8(kDesktopFolder + "/" + kAppId + ".mime.xml")))
        return types;
    for (wxXmlNode* type = document.GetRoot()->GetChildren(); type != nullptr; type = type->GetNext()) {
        // Comments are nodes of their own in wx's tree, so anything but an element is passed over.
        if (type->GetType() != wxXML_ELEMENT_NODE || type->GetName() != "mime-type")
            continue;
        // The entry is made before any pattern is found, so a type without patterns still counts
        // as a type.
        auto& globs = types[std::string(type->GetAttribute("type").utf8_str())];
        for (wxXmlNode* child = type->GetChildren(); child != nullptr; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "glob")
                globs.insert(std::string(child->GetAttribute("pattern").utf8_str()));
    }
    return types;
}

// The "Key=value" lines of the menu entry.
std::map<std::string, std::string> desktopEntry()
{
    std::map<std::string, std::string> keys;
    std::ifstream in(kDesktopFolder + "/" + kAppId + ".desktop");
    std::string line;
    // Only the first equals sign splits, so a value may hold more of them. Group headers such as
    // "[Desktop Entry]" have none and drop out. Groups are not told apart, and a key met twice
    // keeps its later value.
    while (std::getline(in, line))
        if (const auto equals = line.find('='); equals != std::string::npos && line[0] != '#')
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

std::set<std::string> splitList(const std::string& text, char separator)
{
    std::set<std::string> items;
    std::stringstream in(text);
    std::string item;
    // Empty items are dropped: "a;;b;" gives a and b. The set also loses order and duplicates, so
    // lists are compared by content alone.
    while (std::getline(in, item, separator))
        if (!item.empty())
            items.insert(item);
    return items;
}

bool anyGlobMatches(const std::set<std::string>& globs, const std::string& name)
{
    // fnmatch returns 0 for a match, and FNM_CASEFOLD makes it ignore case. The star also takes in
    // dots, so "*.zvs" matches "a.vx34.zvs".
    for (const std::string& glob : globs)
        if (::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

TEST(DesktopFilesTest, TheFileTypesNameEverySetupExtension)
{
    const auto types = mimeGlobs();
    // The count is exact because the at() calls below would not notice a fourth type.
    ASSERT_EQ(types.size(), 3u) << "the MIME file did not load, or holds other types";
    const std::set<std::string>& setups = types.at("application/x-vantic-setup");
    const std::set<std::string>& locked = types.at("application/x-vantic-locked-setup");
    const std::set<std::string>& screens = types.at("application/x-vantic-screen-package");

    // Setups: ".zvs", ".hmr" and each model's own extension, which the
    // program also reads inside a name ("a.vx34.zvs").
    std::set<std::string> wanted{"*.zvs", "*.hmr"};
    // Each model adds its own pattern to the wanted set. The names it would save, as a setup and
    // as a package, must be matched by some pattern of the right type.
    for (const DisplayTypeRow& row : displayTypeTable()) {
        wanted.insert("*." + lower(row.extension));
        const std::string saved = "a." + lower(setupExtensionFor(row.typeId));
        EXPECT_TRUE(anyGlobMatches(setups, saved)) << saved;
        const std::string package = "a." + lower(setupPackageExtensionFor(row.typeId));
        EXPECT_TRUE(anyGlobMatches(locked, package)) << package;
    }
    // Every pattern the open dialog offers.
    for (const std::string& pattern : splitList(lower(allSetupsFilter()), ';'))
        if (pattern != "*." + lower(setupPackageExtension()))
            wanted.insert(pattern);
    // The sets must be equal, so a pattern in the MIME file that the program does not know fails
    // as well as a missing one.
    EXPECT_EQ(setups, wanted);
    EXPECT_EQ(locked, (std::set<std::string>{"*." + lower(setupPackageExtension())}));
    EXPECT_EQ(screens, (std::set<std::string>{"*." + lower(screenFileExtension())}));
}

TEST(DesktopFilesTest, TheMenuEntryOpensTheFileTypesWithTheProgram)
{
    const auto entry = desktopEntry();
    ASSERT_FALSE(entry.empty()) << "the menu entry did not load";
    std::set<std::string> types;
    for (const auto& [type, globs] : mimeGlobs())
        types.insert(type);
    EXPECT_EQ(splitList(entry.at("MimeType"), ';'), types);
    // In a desktop entry %F stands for the list of chosen files, so several can be opened by one
    // start of the program.
    EXPECT_EQ(entry.at("Exec"), "VanticStudio %F");
    EXPECT_EQ(entry.at("Categories"), "Development;Engineering;");
    EXPECT_EQ(entry.at("Icon"), kAppId);
    EXPECT_TRUE(std::ifstream(kDesktopFolder + "/" + kAppId + ".svg").good());
    // The class the frame's windows carry: the application's display name.
    EXPECT_EQ(entry.at("StartupWMClass"), "Vantic Studio");
}

TEST(DesktopFilesTest, TheAppStreamFileDescribesTheMenuEntry)
{
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(wxString::FromUTF8(kDesktopFolder + "/" + kAppId + ".metainfo.xml")));
    std::map<std::string, std::string> texts;
    std::set<std::string> mediaTypes;
    for (wxXmlNode* child = document.GetRoot()->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // An element that occurs twice keeps its later text, which is enough for the two single
        // elements read below.
        texts[std::string(child->GetName().utf8_str())] = std::string(child->GetNodeContent().utf8_str());
        if (child->GetName() == "provides")
            for (wxXmlNode* item = child->GetChildren(); item != nullptr; item = item->GetNext())
                if (item->GetName() == "mediatype")
                    mediaTypes.insert(std::string(item->GetNodeContent().utf8_str()));
    }
    // A missing element reads as an empty text through operator[], so it fails as a mismatch and
    // not as an exception.
    EXPECT_EQ(texts["id"], kAppId);
    EXPECT_EQ(texts["launchable"], kAppId + ".desktop");
    std::set<std::string> types;
    for (const auto& [type, globs] : mimeGlobs())
        types.insert(type);
    EXPECT_EQ(mediaTypes, types);
}

} // namespace
