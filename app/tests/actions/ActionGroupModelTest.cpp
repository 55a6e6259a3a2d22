/*
 * Tests the model behind the shortcut settings: groups of actions whose shortcuts are edited in a
 * working copy, saved to and loaded from scheme files, and handed to the actions by apply. Most
 * tests change rows directly, then look at the shown text or read the written file back through
 * ActionSchemeFile. Other tests cover the lookup by shortcut, the user's own scheme file, the
 * folder of installed schemes and the XML form of a single group. Everything on disk stays in a
 * temporary folder, to which the fixture also points XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/accel.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actions/ActionGroupModel.h"
#include "actions/ActionSchemeFile.h"
#include "FakeActionTable.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/markup/Dom.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/value/ArchiveXml.h"

using zarn::String;
using zarn::gui::wx::Action;

namespace {

wxAcceleratorEntry accel(int flags, int key) { return wxAcceleratorEntry(flags, key); }

class ActionGroupModelTest : public zarn::test::TempDirTest {
protected:
    // The base is built before config_, so file() can already name a path in the temporary folder.
    // Without the variable, the tests of the user's files would work in the real configuration
    // folder.
    ActionGroupModelTest() : TempDirTest("action-schemes"), config_("XDG_CONFIG_HOME", file("config").c_str()) {}

    // Finds a group by its exact name and returns the model's own object, so changes through the
    // reference act on the model. An unknown name throws, which fails the test at once.
    ActionGroup& group(ActionGroupModel& model, const std::u16string& name)
    {
        for (const auto& g : model.rows()) {
            if (g->name() == name)
                return *g;
        }
        throw std::runtime_error("no such group");
    }
    // Searches every group for the action's help key. The reference leads into the model's rows:
    // assigning its shortcut edits the working copy and leaves the action itself alone.
    ActionInfo& row(ActionGroupModel& model, const std::string& key)
    {
        for (const auto& g : model.rows()) {
            for (ActionInfo& info : g->actions().rows()) {
                if (info.action->helpKey() == key)
                    return info;
            }
        }
        throw std::runtime_error("no such action: " + key);
    }
    // The shortcut text of a row, as the grid shows it.
    std::string shown(ActionGroupModel& model, const std::string& key)
    {
        for (const auto& g : model.rows()) {
            const auto& rows = g->actions().rows();
            for (size_t r = 0; r < rows.size(); ++r) {
                if (rows[r].action->helpKey() == key)
                    return zarn::toUtf8(g->actions().text(zarn::ModelIndex(int(r), 1), zarn::kDisplayRole));
            }
        }
        throw std::runtime_error("no such action: " + key);
    }

    zarn::test::ScopedEnv config_;
    // GoogleTest builds a new fixture for each test, so shortcuts applied to this table do not
    // reach the next test.
    FakeActionTable table_;
};

TEST_F(ActionGroupModelTest, GroupsInOrderWithTheirActionsAndTexts)
{
    // Must come before the model is built, since the model copies the shortcuts at that moment.
    table_.action("actions/fileSave").setShortcut(wxACCEL_CTRL | wxACCEL_SHIFT, 'Q');
    ActionGroupModel model(table_);

    ASSERT_EQ(model.rowCount(), 7);
    // The number of actions in each group, in the order of kActionGroupNames; a new action in a
    // group needs its number raised here.
    const int sizes[] = {9, 17, 3, 6, 2, 3, 3};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(model.text(zarn::ModelIndex(i, 0), zarn::kDisplayRole), String(kActionGroupNames[size_t(i)]));
        EXPECT_EQ(model.item(i)->actions().rowCount(), sizes[i]) << i;
    }
    EXPECT_EQ(model.columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Category"));
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);

    ActionInfoModel& file = group(model, u"File").actions();
    EXPECT_EQ(file.columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Action"));
    EXPECT_EQ(file.columnHeaderText(1, zarn::ModelIndex::invalid()), String(u"Shortcut"));
    // The working copy starts from the current shortcut, not the default.
    EXPECT_EQ(shown(model, "actions/fileSave"), "Ctrl+Shift+Q");
    // An action without a shortcut shows an empty text, not a placeholder.
    EXPECT_EQ(shown(model, "actions/fileSaveAs"), "");
    const zarn::ModelIndex open(1, 0);
    EXPECT_EQ(file.text(open, zarn::kDisplayRole), String(u"Open..."));
    EXPECT_EQ(file.text(open, zarn::kEditRole), String(u"Open..."));
    EXPECT_EQ(file.text(open, zarn::kToolTipRole), String());
    EXPECT_EQ(file.value(open, zarn::kDisplayRole).toString(), String(u"Open..."));
    // Roles the rows do not serve give an empty value, so a view draws no check box.
    EXPECT_TRUE(file.value(open, zarn::kCheckStateRole).isEmpty());
}

TEST_F(ActionGroupModelTest, LabelsLoseEveryMnemonicMarker)
{
    // Each single "&" goes, "&&" becomes one literal "&", and the part from the tab on is dropped,
    // which leaves "Save & Close".
    Action action(-1, String("&Save && &Close\tCtrl+W"));
    ActionInfoModel rows;
    rows.rows().push_back(ActionInfo{&action, action.accelerator()});
    EXPECT_EQ(zarn::toUtf8(rows.text(zarn::ModelIndex(0, 0), zarn::kDisplayRole)), "Save & Close");
}

TEST_F(ActionGroupModelTest, DefaultsWriteEveryGroupAndNoAction)
{
    ActionGroupModel model(table_);
    const String path = at("plain.zarnvsact");
    EXPECT_TRUE(model.saveScheme(path, {}));

    const ActionSchemeFile file = ActionSchemeFile::read(path);
    // An empty name differs from a missing one: the attribute is written even when it holds
    // nothing.
    ASSERT_TRUE(file.name.has_value());
    EXPECT_EQ(*file.name, String());
    ASSERT_EQ(file.groups.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(file.groups[i].name, String(kActionGroupNames[i]));
        // Only shortcuts that differ from the default are written, so an unchanged model gives
        // seven empty groups.
        EXPECT_TRUE(file.groups[i].actions.empty());
    }
    // Written with attributes only.
    const std::string text = get("plain.zarnvsact");
    EXPECT_NE(text.find("<actions name=\"\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<group name=\"Context Menu\""), std::string::npos) << text;

    // Read back into a changed model, it restores every default.
    ActionGroupModel changed(table_);
    // The file names neither of these actions. They return to their defaults because it names
    // their groups, and a named group is reset before its entries apply.
    row(changed, "actions/undo").shortcut = accel(wxACCEL_ALT, 'U');
    row(changed, "actions/programClock").shortcut = accel(0, WXK_F7);
    ASSERT_TRUE(changed.load(path));
    EXPECT_TRUE(changed.isDefault());
}

TEST_F(ActionGroupModelTest, SchemesRoundTripWithRemovedShortcuts)
{
    ActionGroupModel model(table_);
    row(model, "actions/undo").shortcut = accel(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z');
    // A default-made entry stands for no shortcut. It differs from the action's default, so it has
    // to be saved as a change.
    row(model, "actions/editCopy").shortcut = wxAcceleratorEntry();
    row(model, "actions/programClock").shortcut = accel(0, WXK_F7);
    const String path = at("mine.zarnvsact");
    model.save(path, u"Mine");

    const ActionSchemeFile file = ActionSchemeFile::read(path);
    // The fallback "?" makes a missing name fail the comparison instead of throwing.
    EXPECT_EQ(file.name.value_or(u"?"), String(u"Mine"));
    // Entries follow the order of the rows. Paste and the other unchanged actions of the group are
    // absent.
    const std::vector<ActionSchemeEntry> edit = {{u"actions/undo", u"Ctrl+Shift+Z"}, {u"actions/editCopy", u""}};
    EXPECT_EQ(file.groups[1].actions, edit);
    EXPECT_NE(get("mine.zarnvsact").find("<action name=\"actions/editCopy\" accel=\"\""), std::string::npos);

    ActionGroupModel loaded(table_);
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.currentSchemeName(), String(u"Mine"));
    EXPECT_EQ(shown(loaded, "actions/undo"), "Ctrl+Shift+Z");
    EXPECT_EQ(shown(loaded, "actions/editCopy"), "");
    EXPECT_EQ(shown(loaded, "actions/programClock"), "F7");
    // Paste has no entry in the file, so it shows its default.
    EXPECT_EQ(shown(loaded, "actions/editPaste"), "Ctrl+V");
    // The command stays the action's own.
    EXPECT_EQ(row(loaded, "actions/undo").shortcut.GetCommand(), table_.action("actions/undo").id());

    // Written again, the removed shortcut stays an empty entry.
    loaded.save(at("again.zarnvsact"));
    // If the empty entry were dropped here, the next load would give Copy its default shortcut
    // back.
    EXPECT_EQ(ActionSchemeFile::read(at("again.zarnvsact")), file);
}

TEST_F(ActionGroupModelTest, ReadsTheChildElementForm)
{
    ActionGroupModel model(table_);
    row(model, "actions/editPaste").shortcut = accel(wxACCEL_ALT, 'P');   // Edit: reset by the file
    row(model, "actions/fileSaveAs").shortcut = accel(wxACCEL_ALT, 'A');  // File: not named, kept
    // The folder is joined to the file name as adjacent literals, so VANTIC_TEST_DATA_DIR must be
    // defined as a quoted string.
    ASSERT_TRUE(model.load(zarn::fromUtf8(VANTIC_TEST_DATA_DIR "/element-form.zarnvsact")));

    EXPECT_EQ(model.currentSchemeName(), String(u"Older Scheme"));
    EXPECT_EQ(shown(model, "actions/undo"), "Ctrl+Shift+Z");
    EXPECT_EQ(shown(model, "actions/editCopy"), "");
    EXPECT_EQ(shown(model, "actions/editPaste"), "Ctrl+V");
    // Reset works by group: Paste falls back to Ctrl+V because its group is in the file, while
    // Save As keeps Alt+A because File is not.
    EXPECT_EQ(shown(model, "actions/fileSaveAs"), "Alt+A");
    EXPECT_EQ(shown(model, "actions/fileNew"), "Ctrl+N");
}

TEST_F(ActionGroupModelTest, EntriesThatMatchNothingSpoilNothingElse)
{
    // One group content and the shortcut that a single action must show after it is loaded.
    struct Case {
        const char* what;
        const char* group;  // the group element's content
        const char* key;
        const char* expected;  // the shown shortcut of key afterwards
    };
    // Undo starts at Ctrl+Z. An empty, missing or unreadable accel removes that shortcut, while an
    // entry whose key does not match leaves it. When a key comes twice the later entry wins, so F2
    // followed by F3 gives F3.
    const Case cases[] = {
        {"a changed shortcut", R"(<action name="actions/undo" accel="Alt+Z"/>)", "actions/undo", "Alt+Z"},
        {"an empty accel", R"(<action name="actions/undo" accel=""/>)", "actions/undo", ""},
        {"no accel", R"(<action name="actions/undo"/>)", "actions/undo", ""},
        {"an unknown key name", R"(<action name="actions/undo" accel="Ctrl+Frobnicate"/>)", "actions/undo", ""},
        {"a later entry", R"(<action name="actions/undo" accel="F2"/><action name="actions/undo" accel="F3"/>)",
         "actions/undo", "F3"},
        {"a key in other letter case", R"(<action name="actions/Undo" accel="F2"/>)", "actions/undo", "Ctrl+Z"},
        {"a key of another group", R"(<action name="actions/fileNew" accel="F2"/>)", "actions/fileNew", "Ctrl+N"},
        {"an unknown key beside a known one",
         R"(<action name="actions/nothing" accel="F2"/><action name="actions/redo" accel="F4"/>)", "actions/redo",
         "F4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String path =
            put("case.zarnvsact", std::string(R"(<actions name="X"><group name="Edit">)") + c.group +
                                      R"(</group><group name="edit"><action name="actions/selectAll" accel="F9"/></group></actions>)");
        // A new model for each case, so that the shortcuts loaded by one row of the table cannot
        // show up in the next.
        ActionGroupModel model(table_);
        // The file has no File group, so this value is what must remain when an entry for fileNew
        // stands under Edit.
        row(model, "actions/fileNew").shortcut = accel(wxACCEL_CTRL, 'N');
        ASSERT_TRUE(model.load(path));
        EXPECT_EQ(shown(model, c.key), c.expected);
        // A group name in other letter case matches nothing.
        EXPECT_EQ(shown(model, "actions/selectAll"), "Ctrl+A");
    }
}

TEST_F(ActionGroupModelTest, MissingBrokenOrHugeFilesChangeNothing)
{
    ActionGroupModel model(table_);
    model.setCurrentSchemeName(u"Kept");
    row(model, "actions/undo").shortcut = accel(wxACCEL_ALT, 'U');

    // A missing file is an ordinary result and returns false; the files below that exist but
    // cannot be used throw.
    EXPECT_FALSE(model.load(at("missing.zarnvsact")));
    // The name and the group come before the point where the text breaks off. A load that changed
    // the model while reading would already have replaced "Kept" and reset Undo.
    EXPECT_THROW(model.load(put("broken.zarnvsact", R"(<actions name="New"><group name="Edit">)")),
                 zarn::ArchiveCorruptedException);
    std::string huge = R"(<actions name="New"><group name="Edit">)";
    // Adds whole entries until the text is just past the limit. The document stays well formed, so
    // its size is the only reason to refuse it.
    while (huge.size() <= ActionSchemeFile::kMaxFileSize)
        huge += R"(<action name="actions/nothing" accel="F2"/>)";
    huge += "</group></actions>";
    // Caught by hand because the message matters too: it must name the file and give the size as
    // the reason.
    try {
        model.load(put("huge.zarnvsact", huge));
        FAIL() << "a huge file loaded";
    } catch (const zarn::ArchiveException& e) {
        const std::string message = zarn::toUtf8(e.message());
        EXPECT_NE(message.find("huge.zarnvsact"), std::string::npos) << message;
        EXPECT_NE(message.find("larger than"), std::string::npos) << message;
    }
    // A folder or a pipe where the file should be is refused, never waited on.
    std::filesystem::create_directories(dir() / "folder.zarnvsact");
    EXPECT_THROW(model.load(at("folder.zarnvsact")), zarn::ArchiveInvalidFileException);
    // Opening a pipe for reading normally blocks until a writer appears, so a load that did not
    // check the file type first would hang the test.
    ASSERT_EQ(::mkfifo(file("pipe.zarnvsact").c_str(), 0600), 0);
    EXPECT_THROW(model.load(at("pipe.zarnvsact")), zarn::ArchiveInvalidFileException);
    // The same model went through all five failed loads, so one check of the name and the shortcut
    // covers them together.
    EXPECT_EQ(model.currentSchemeName(), String(u"Kept"));
    EXPECT_EQ(shown(model, "actions/undo"), "Alt+U");
}

TEST_F(ActionGroupModelTest, AFailedSaveLeavesThePreviousFile)
{
    const String path = put("kept.zarnvsact", "previous");
    ActionGroupModel model(table_);
    // XML cannot carry this name, so the document fails while it is built.
    EXPECT_THROW(model.save(path, String(u"bad\x01name")), zarn::ArchiveException);
    // The old content survives only if the document is complete before the target is opened for
    // writing, as opening would cut the file to nothing.
    EXPECT_EQ(get("kept.zarnvsact"), "previous");
    // A folder in the way fails when the target is opened.
    std::filesystem::create_directories(dir() / "folder.zarnvsact");
    EXPECT_THROW(model.save(at("folder.zarnvsact"), u"x"), zarn::ArchiveException);
}

TEST_F(ActionGroupModelTest, FindByShortcutTakesTheEarliestRow)
{
    ActionGroupModel model(table_);
    row(model, "actions/screenClear").shortcut = accel(0, WXK_F5);  // File's upload has F5 too
    // Gives Ctrl+Z to a second action, so that the next lookup also has two candidates.
    row(model, "actions/selectNext").shortcut = accel(wxACCEL_CTRL, 'Z');

    ActionGroup* group = nullptr;
    // Two rows now hold F5. The search runs through the groups in order and stops at the first
    // match, so the one in File wins.
    ActionInfo* found = model.findByShortcut(accel(0, WXK_F5), &group);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action->helpKey(), "actions/uploadToDisplay");
    EXPECT_EQ(group->name(), String(u"File"));

    String groupName;
    // The command number must not matter: the lookup goes by flags and key. A plain comparison of
    // two wxAcceleratorEntry objects includes the command and would miss Undo.
    found = model.findShortcut(wxAcceleratorEntry(wxACCEL_CTRL, 'Z', 4711), &groupName);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action->helpKey(), "actions/undo");
    EXPECT_EQ(groupName, String(u"Edit"));

    EXPECT_EQ(model.findShortcut(accel(wxACCEL_SHIFT, 'Z'), &groupName), nullptr);
    // The variable still held "Edit" from the lookup before; a failed search has to clear it.
    EXPECT_EQ(groupName, String());
}

// Follows the shown name through its states: "Default" while no shortcut differs, "Custom" once
// one does and no name is set, and the scheme's own name when there is one.
TEST_F(ActionGroupModelTest, ApplyResetAndTheShownSchemeName)
{
    ActionGroupModel model(table_);
    EXPECT_TRUE(model.isDefault());
    EXPECT_EQ(model.shownSchemeName(), String(u"Default"));

    row(model, "actions/undo").shortcut = accel(wxACCEL_ALT, 'U');
    EXPECT_FALSE(model.isDefault());
    EXPECT_EQ(model.shownSchemeName(), String(u"Custom"));
    // Nothing reaches the actions before apply.
    EXPECT_EQ(table_.action("actions/undo").accelerator().GetKeyCode(), 'Z');

    model.setCurrentSchemeName(u"Mine");
    EXPECT_EQ(model.shownSchemeName(), String(u"Mine"));
    model.apply();
    const wxAcceleratorEntry& applied = table_.action("actions/undo").accelerator();
    EXPECT_EQ(applied.GetFlags(), wxACCEL_ALT);
    EXPECT_EQ(applied.GetKeyCode(), 'U');
    // Apply hands over the scheme's name together with the shortcuts.
    EXPECT_EQ(table_.schemeName, String(u"Mine"));

    // The reset also clears the scheme name; otherwise the model would go on showing "Mine" for
    // plain defaults.
    model.resetToDefaults();
    EXPECT_TRUE(model.isDefault());
    EXPECT_EQ(model.currentSchemeName(), String());
    EXPECT_EQ(model.shownSchemeName(), String(u"Default"));
}

TEST_F(ActionGroupModelTest, UserActionsLiveInTheUserFolder)
{
    const std::string expected = file("config/ZARN/VanticStudio/user_actions.zarnvsact");
    EXPECT_EQ(zarn::toUtf8(userActionsPath()), expected);

    // Without the file start-up changes nothing.
    loadUserActionScheme(table_);
    // Redo still has its default key, and the scheme name stays empty.
    EXPECT_EQ(table_.action("actions/redo").accelerator().GetKeyCode(), 'Y');
    EXPECT_EQ(table_.schemeName, String());

    ActionGroupModel model(table_);
    model.setCurrentSchemeName(u"Work");
    row(model, "actions/redo").shortcut = accel(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z');
    // Writes to the path checked above, creating the folders on the way, since the test made none.
    model.saveUserActions();
    ASSERT_TRUE(std::filesystem::exists(expected));

    // The test never calls apply, so the new shortcut can reach the table only by way of the file.
    loadUserActionScheme(table_);
    EXPECT_EQ(table_.action("actions/redo").accelerator().GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(table_.schemeName, String(u"Work"));
}

TEST_F(ActionGroupModelTest, InstalledSchemesAreListedAndChosenByName)
{
    const String folder = actionSchemesFolder();
    EXPECT_EQ(zarn::toUtf8(folder), file("config/ZARN/VanticStudio/action_schemes"));
    // The name inside the file differs from the file's own name on purpose: the list and the
    // loaded model must both say "Laptop", not "inside".
    put("config/ZARN/VanticStudio/action_schemes/Laptop.zarnvsact",
        R"(<actions name="inside"><group name="View"><action name="actions/setupCheck" accel="F8"/></group></actions>)");
    // An empty document is still listed, as the list goes by file name and not by content.
    put("config/ZARN/VanticStudio/action_schemes/Desk.zarnvsact", "<actions/>");
    // Has another extension and must be left out, which keeps the count at 2.
    put("config/ZARN/VanticStudio/action_schemes/notes.txt", "");

    const std::vector<ActionScheme> schemes = listActionSchemes();
    ASSERT_EQ(schemes.size(), 2u);
    // Laptop was written first, yet Desk comes first: the list is sorted by name and does not
    // depend on the order in which the folder is read.
    EXPECT_EQ(schemes[0].name, String(u"Desk"));
    EXPECT_EQ(schemes[1].name, String(u"Laptop"));

    ActionSchemeModel list;
    list.rows().assign(schemes.begin(), schemes.end());
    EXPECT_EQ(list.text(zarn::ModelIndex(1, 0), zarn::kDisplayRole), String(u"Laptop"));
    EXPECT_EQ(list.columnHeaderText(0, zarn::ModelIndex::invalid()), String());

    ActionGroupModel model(table_);
    ASSERT_TRUE(model.loadNamedScheme(schemes[1]));
    // The name comes from the chosen list entry and replaces the one read from the file.
    EXPECT_EQ(model.currentSchemeName(), String(u"Laptop"));
    EXPECT_EQ(shown(model, "actions/setupCheck"), "F8");
}

TEST_F(ActionGroupModelTest, GroupSerializeReadsAndWritesItsActions)
{
    ActionGroupModel model(table_);
    ActionGroup& view = group(model, u"View");
    // Row 0 of this group is resetWorkspaceLayout, the key looked for in the written text.
    view.actions().rows()[0].shortcut = accel(0, WXK_F6);

    std::ostringstream out;
    {
        // The archive is closed and gone before the stream's text is read, so nothing can still be
        // waiting to be written.
        zarn::ArchiveXml archive(&out, zarn::archiveflags::kWrite);
        // The caller opens and closes the group element; serialize handles only what belongs
        // inside it, both when writing and when reading.
        archive.beginElement(L"group");
        view.serialize(archive);
        archive.endElement();
        archive.close();
    }
    EXPECT_NE(out.str().find(R"(<action name="actions/resetWorkspaceLayout" accel="F6")"), std::string::npos)
        << out.str();

    ActionGroupModel other(table_);
    ActionGroup& target = group(other, u"View");
    // Row 1 is toggleFullscreen, which the written text does not mention. Its Alt+F must give way
    // to the default F11, so reading resets the group before it applies the entries.
    target.actions().rows()[1].shortcut = accel(wxACCEL_ALT, 'F');
    // The archive is given a pointer to this stream, so the stream is declared first and outlives
    // it.
    std::istringstream in(out.str());
    zarn::ArchiveXml archive(&in, zarn::archiveflags::kRead);
    ASSERT_TRUE(archive.beginElement(L"group"));
    target.serialize(archive);
    archive.endElement();
    EXPECT_EQ(shown(other, "actions/resetWorkspaceLayout"), "F6");
    EXPECT_EQ(shown(other, "actions/toggleFullscreen"), "F11");
}

} // namespace
