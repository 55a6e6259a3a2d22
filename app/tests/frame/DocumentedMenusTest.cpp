// README and the user guide name menu entries as "Menu > Entry" (or
// "Menu > Submenu > ..."); each one named must be in the main frame's menus,
// with the ellipsis the entry has, so that the documents stay true when
// entries are renamed. Their links must reach a file of the tree, and a
// heading of it where they name one.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <wx/menu.h>

#include "frame/AppMainFrame.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

namespace gw = zarn::gui::wx;

struct MenuEntry {
    std::string label;
    // The entries of a submenu.
    std::vector<MenuEntry> entries;
};

std::vector<MenuEntry> entriesOf(const wxMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        MenuEntry entry{std::string(item->GetItemLabelText().utf8_str()), {}};
        if (const wxMenu* sub = item->GetSubMenu())
            entry.entries = entriesOf(*sub);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The documents these tests read, relative to the tree.
const char* const kDocuments[] = {"README.md", "docs/user-guide.md"};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with its line breaks and indentation as single spaces: a name may
// be wrapped across lines.
std::string documentText(const std::string& path)
{
    return std::regex_replace(fileText(path), std::regex(R"(\s*\n\s*)"), " ");
}

// The anchors of the document's headings as the hosting site makes them:
// lower case, punctuation dropped, spaces as hyphens, "-1", "-2" ... after
// a repeated one.
std::set<std::string> headingAnchors(const std::string& text)
{
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t hashes = line.find_first_not_of('#');
        if (hashes == 0 || hashes == std::string::npos || line[hashes] != ' ')
            continue;
        std::string anchor;
        for (const char c : line.substr(hashes + 1)) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) || c == '-' || c == '_' || byte >= 0x80)
                anchor += static_cast<char>(std::tolower(byte));
            else if (c == ' ')
                anchor += '-';
        }
        const int repeats = seen[anchor]++;
        anchors.insert(repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats));
    }
    return anchors;
}

// The longest entry whose label starts the text; null when none does.
const MenuEntry* entryStarting(const std::vector<MenuEntry>& entries, std::string_view text)
{
    const MenuEntry* found = nullptr;
    for (const MenuEntry& entry : entries)
        if (text.substr(0, entry.label.size()) == entry.label &&
            (found == nullptr || entry.label.size() > found->label.size()))
            found = &entry;
    return found;
}

class DocumentedMenusTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(gw::App::instance(), nullptr);
        // The menus take their labels from the help texts, as at start-up.
        vantic::resources::fileResources(gw::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources(), vantic::resources::helpResources()});
        for (const auto& row : vantic::resources::helpResources())
            if (std::string_view(row.name) == "help-default.xml")
                gw::HelpIdRegistry::instance().load(reinterpret_cast<const char*>(row.data),
                                                    reinterpret_cast<const char*>(row.data) + row.size);
    }
    void TearDown() override
    {
        if (frame_ != nullptr && !frame_->IsBeingDeleted())
            frame_->Destroy();
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        zarn::MessageDelegateServer::instance().clearPending();
    }

    AppMainFrame* frame_ = nullptr;
};

TEST_F(DocumentedMenusTest, EveryMenuEntryTheDocumentsNameIsInTheMenus)
{
    frame_ = new AppMainFrame;
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::map<std::string, std::vector<MenuEntry>> menus;
    for (size_t at = 0; at < bar->GetMenuCount(); ++at)
        menus[std::string(bar->GetMenuLabelText(at).utf8_str())] = entriesOf(*bar->GetMenu(at));
    ASSERT_EQ(menus.size(), 7u);

    // An arrow names an entry too: it must not hide a wrong one.
    const std::regex named(R"(\b(File|Edit|Screen|View|Tools|Configure|Help) (?:>|→) )");
    int checked = 0;
    for (const std::string document : kDocuments) {
        const std::string text = documentText(std::string(VANTIC_SOURCE_TREE) + "/" + document);
        ASSERT_FALSE(text.empty()) << document << " could not be read";
        for (auto match = std::sregex_iterator(text.begin(), text.end(), named); match != std::sregex_iterator();
             ++match) {
            const std::string menu = (*match)[1];
            // "File > " or "File → " as the document has it.
            const std::string said = match->str();
            const std::string_view rest = std::string_view(text).substr(size_t(match->position() + match->length()));
            const MenuEntry* entry = entryStarting(menus.at(menu), rest);
            EXPECT_NE(entry, nullptr) << document << " names \"" << said << rest.substr(0, 40)
                                      << "...\", which is no entry of the " << menu << " menu";
            // "Import Screen..." for an entry without the ellipsis.
            if (entry != nullptr && !entry->label.ends_with("...")) {
                const std::string_view after = rest.substr(entry->label.size());
                EXPECT_FALSE(after.starts_with("...") || after.starts_with("…"))
                    << document << " names \"" << said << entry->label << "...\", but the entry is \""
                    << entry->label << "\"";
            }
            // "Export Raw > ...": an entry of the submenu, or words about it.
            if (entry != nullptr && !entry->entries.empty()) {
                const std::string_view after = rest.substr(entry->label.size());
                if (after.substr(0, 3) == " > " && std::isupper(static_cast<unsigned char>(after[3]))) {
                    EXPECT_NE(entryStarting(entry->entries, after.substr(3)), nullptr)
                        << document << " names \"" << said << rest.substr(0, 60) << "...\"";
                }
            }
            ++checked;
        }
    }
    // The documents do name entries: a pattern that matched nothing checks nothing.
    EXPECT_GE(checked, 15);
}

// Links between README, the guide and its pictures: the file exists, and a
// named section is one of its headings.
TEST(DocumentLinksTest, EveryLinkReachesAFileAndItsHeading)
{
    namespace fs = std::filesystem;
    const fs::path tree = VANTIC_SOURCE_TREE;
    const std::regex link(R"(\]\(([^()\s]+)\))");
    int checked = 0;
    for (const std::string document : kDocuments) {
        const fs::path path = tree / document;
        const std::string text = fileText(path);
        ASSERT_FALSE(text.empty()) << document << " could not be read";
        for (auto match = std::sregex_iterator(text.begin(), text.end(), link); match != std::sregex_iterator();
             ++match) {
            const std::string target = (*match)[1];
            if (target.starts_with("http://") || target.starts_with("https://"))
                continue;
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path reached = file.empty() ? path : (path.parent_path() / file).lexically_normal();
            ++checked;
            if (!fs::exists(reached)) {
                ADD_FAILURE() << document << " links \"" << target << "\": there is no " << reached;
                continue;
            }
            if (hash == std::string::npos)
                continue;
            const std::string anchor = target.substr(hash + 1);
            EXPECT_TRUE(headingAnchors(fileText(reached)).count(anchor))
                << document << " links \"" << target << "\": " << reached.filename() << " has no heading \"#"
                << anchor << "\"";
        }
    }
    EXPECT_GE(checked, 30);
}

} // namespace
