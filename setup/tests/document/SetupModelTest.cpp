// The document root: its factories, the open-time version gate and upgrade,
// validation, the safe save and the modified state.

#include "SetupTestDocument.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/BuildVersion.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/command/DisallowEditingUndoHandler.h"
#include "zarn/domain/SetupFileException.h"
#include "zarn/os/Path.h"

// The store's own item, to see whether its loaded values were converted.
#include "Item.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace setuptest;
using zarn::RCPtr;
using zarn::String;

namespace {

constexpr uint16_t kDisplayTypeVid = 8017;
// This version decides how a file opens: 1 is taken as it is, 2 is refused as too new, and a file
// without the value counts as 0 and is upgraded.
constexpr uint16_t kCompatibilityVid = 10057;
constexpr uint16_t kEditorVersionVid = 2008;
constexpr uint16_t kLegacyNameVid = 1002;

// Reads in binary mode so that saved files can be compared byte for byte. A file that cannot be
// opened gives an empty string.
std::string bytesOf(const String& path)
{
    std::ifstream in(u8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The texts come in the order of the check rows, so a comparison also fixes the order in which the
// document reported its changes.
std::vector<std::string> checkTexts(SetupModel& model)
{
    std::vector<std::string> out;
    for (const auto& item : model.setupCheckModel().rows())
        out.push_back(u8(item->text()));
    return out;
}

struct FileSpec {
    bool setupItem = true;
    // Kept as int, wider than the 16 bits stored, so that -1 can mean "leave the value out". That
    // is a different case from a stored 0, which is an unknown type.
    int displayType = 1; // -1: none stored
    int compatibility = 1; // -1: none stored
    const char* editorVersion = nullptr;
    const char* legacyName = nullptr; // stored as 8-bit bytes
};

String writeFile(const zarn::test::TempDir& dir, const char* name, const FileSpec& spec)
{
    Opalite5::LegacySession session;
    if (spec.setupItem) {
        OP5_ITEM setup = append(session.root(), kSetupTid);
        if (spec.displayType >= 0) {
            const auto type = static_cast<uint16_t>(spec.displayType);
            EXPECT_EQ(OP5_setValue(setup, kDisplayTypeVid, &type, sizeof type), 0u);
        }
        if (spec.compatibility >= 0) {
            const auto version = static_cast<uint32_t>(spec.compatibility);
            EXPECT_EQ(OP5_setValue(setup, kCompatibilityVid, &version, sizeof version), 0u);
        }
        if (spec.editorVersion) {
            const std::u16string text(zarn::fromUtf8(spec.editorVersion));
            EXPECT_EQ(OP5_setUtf16(setup, kEditorVersionVid, text.c_str()), 0u);
        }
        if (spec.legacyName) {
            // Written as plain bytes, not through the UTF-8 setter, so the file holds the 8-bit
            // text that an upgrade has to convert.
            EXPECT_EQ(OP5_setValue(append(setup, kChannelTid), kLegacyNameVid, spec.legacyName, 0), 0u);
        }
    } else {
        // The file is a valid store with an item in it, but without a setup item. Opening must
        // fail on the content, not on reading the file.
        append(session.root(), kChannelTid);
    }
    const String path = dir.at(name);
    EXPECT_EQ(session.saveToFile(path), 0u);
    return path;
}

template <class E>
std::string failureOf(const String& path, bool preview = false)
{
    // Returns the message if opening throws E or a type derived from it. Another exception gets a
    // prefix and success gives "opened", so a wrong outcome fails the comparison of texts and says
    // what happened instead.
    try {
        preview ? SetupModel::createPreview(path) : SetupModel::create(path);
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other exception: ") + e.what();
    }
    return "opened";
}

// Steps that fail on demand, and remember what they were asked.
class FailingSteps : public SetupFileSteps {
public:
    enum Fail { None, Write, Verify, Replace };
    explicit FailingSteps(Fail fail) : fail_(fail) {}
    uint32_t write(Opalite5::Session& session, const String& path) override
    {
        // The path is noted before the failure is decided, so a test can see where a failing write
        // was headed.
        written.push_back(u8(path));
        // A non-zero result stands for the store's error. The real write is skipped, so no file
        // appears.
        return fail_ == Write ? 1u : SetupFileSteps::write(session, path);
    }
    // On a demanded failure the real check is not run, and the file just written stays where it
    // is.
    bool verify(const String& path) override { return fail_ != Verify && SetupFileSteps::verify(path); }
    void replace(const String& from, const String& to) override
    {
        if (fail_ == Replace)
            throw zarn::Exception(String(u"the file is locked"));
        SetupFileSteps::replace(from, to);
    }
    std::vector<std::string> written;

private:
    Fail fail_;
};

} // namespace

TEST(SetupModelFactoryTest, EachFactoryMakesItsKindOfDocument)
{
    zarn::test::TempDir dir("setup-factories");
    auto made = SetupModel::createNew(1);
    EXPECT_EQ(made->mode(), SetupModel::ModeNew);
    ASSERT_TRUE(made->rootItem());
    EXPECT_EQ(made->displayTypeInfo().type, 1);
    EXPECT_TRUE(made->path().empty());
    // A new document has no path, so there is nothing to save over; it needs saveAs first.
    EXPECT_FALSE(made->canSaveInPlace());
    EXPECT_FALSE(made->isModified());
    EXPECT_TRUE(made->isInitialised());
    EXPECT_EQ(made->editorVersion()[0], buildversion::major);
    EXPECT_TRUE(made->unitPreferencesAutomatic());

    auto defaults = SetupModel::createDefault(1);
    EXPECT_EQ(defaults->mode(), SetupModel::ModeDefault);
    EXPECT_FALSE(defaults->isModified());
    EXPECT_TRUE(defaults->unitPreferencesAutomatic());

    const String path = writeSetupFile(dir, "race.vx24.zvs");
    auto opened = SetupModel::create(path);
    EXPECT_EQ(opened->mode(), SetupModel::ModeDocument);
    EXPECT_EQ(opened->setupKind(), 0);
    EXPECT_TRUE(opened->canSaveInPlace());
    EXPECT_EQ(u8(opened->fileName()), "race.vx24.zvs");
    EXPECT_TRUE(opened->setupCheckModel().isEnabled());

    auto preview = SetupModel::createPreview(path);
    EXPECT_EQ(preview->mode(), SetupModel::ModePreview);
    // A preview opens the same file as the document above, but without running checks and without
    // unit preferences.
    EXPECT_FALSE(preview->setupCheckModel().isEnabled());
    EXPECT_FALSE(preview->unitPreferences());

    // A clone copies the content and not the file: it is a normal document with an empty path, so
    // it cannot overwrite the file of the one it came from.
    auto clone = SetupModel::createClone(*opened);
    EXPECT_EQ(clone->mode(), SetupModel::ModeDocument);
    EXPECT_TRUE(clone->path().empty());
    // Its empty name lacks the type's extension.
    EXPECT_TRUE(clone->mustRename());
    // Compared from the store root, so items beside the display item count as well.
    EXPECT_TRUE(clone->storeRootItem()->isEqual(*opened->storeRootItem()));
}

TEST(SetupModelFactoryTest, TheDefaultSetupIsKeptAndRefusesEdits)
{
    auto made = SetupModel::createNew(1);
    std::shared_ptr<::Setup> defaults = made->defaultSetup();
    // The second call must return the same object, not open the defaults again. They are shared
    // from then on, which is why an edit to them throws.
    EXPECT_EQ(made->defaultSetup(), defaults);
    EXPECT_EQ(defaults->mode(), SetupModel::ModeDefault);
    EXPECT_THROW(defaults->setNotes(u"x"), EditingNotAllowedError);
}

TEST(SetupModelFactoryTest, ModelsThatDoNotExistYetAreRefusedClearly)
{
    auto made = SetupModel::createNew(1);
    EXPECT_NO_THROW(made->ledSetup());
    EXPECT_NO_THROW(made->alarmTriggerModel());
    // Channels exist now; a kind the document cannot make is still refused, writing nothing.
    EXPECT_THROW(made->addChannel(99, u"x"), zarn::Exception);
    // Two ways to ask for a graphic: find answers null when there is none, while graphicForName
    // treats that as an error and throws.
    EXPECT_FALSE(made->findGraphic(u""));
    EXPECT_THROW(made->graphicForName(u"logo"), zarn::InternalException);
    EXPECT_FALSE(made->isModified());
}

TEST(SetupModelVersionTest, ANewerFileIsRefusedNamingItsVersion)
{
    zarn::test::TempDir dir("setup-newer");
    FileSpec spec;
    // One above the version this code supports. The editor version has no say in the refusal; it
    // is stored so that the message can name it.
    spec.compatibility = 2;
    spec.editorVersion = "9.1.0.3";
    const String path = writeFile(dir, "newer.vx24.zvs", spec);
    EXPECT_EQ(failureOf<zarn::Exception>(path),
              "Could not open setup file\n" + u8(path) +
                  "\n\nUpgrade of Vantic Studio is required\n\nSetup is not compatible with this version of "
                  "Vantic Studio.\n\nSetup was previously edited with version 9.1.0.3");
    // A preview gets the bare exception with its own type, without the path and advice that a
    // failed open adds to the text.
    EXPECT_EQ(failureOf<IncompatibleSetupFileException>(path, true),
              "Setup not compatible with this version of Vantic Studio");
}

TEST(SetupModelVersionTest, AnOldFileIsConvertedToUtf8AndMustBeRenamed)
{
    zarn::test::TempDir dir("setup-upgrade");
    FileSpec spec;
    spec.compatibility = -1;
    // 0xE9 is é in the 8-bit Western code pages. As UTF-8 it takes two bytes, C3 A9, which is what
    // the upgraded item must hold.
    spec.legacyName = "Caf\xE9";
    const String path = writeFile(dir, "old.vx24.zvs", spec);
    auto model = SetupModel::create(path);
    // The upgrade exists in memory so far. Demanding another name keeps the old file as it was, so
    // save refuses while saveAs goes through and lifts the restriction.
    EXPECT_TRUE(model->mustRename());
    EXPECT_FALSE(model->canSaveInPlace());
    EXPECT_TRUE(model->automaticFixesApplied());
    EXPECT_TRUE(model->isModified());
    EXPECT_EQ(utf8(*model->rootItem()->item(kChannelTid, 0), kLegacyNameVid), "Caf\xC3\xA9");
    uint32_t version = 0;
    ASSERT_TRUE(model->rootItem()->getValue(kCompatibilityVid, &version, sizeof version));
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(checkTexts(*model), (std::vector<std::string>{"Converted strings to UTF-8",
                                                            "Setup compatibility version changed from 0 to 1."}));
    try {
        model->save();
        FAIL() << "saved in place";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "File must be renamed.");
    }
    const String renamed = dir.at("new.vx24.zvs");
    ASSERT_TRUE(model->saveAs(renamed));
    EXPECT_TRUE(model->canSaveInPlace());
    EXPECT_FALSE(model->isModified());
    // The saved file now carries version 1, so it must not be converted again: reading C3 A9 as
    // two 8-bit characters would garble the name.
    auto reopened = SetupModel::create(renamed);
    EXPECT_FALSE(reopened->mustRename());
    EXPECT_EQ(utf8(*reopened->rootItem()->item(kChannelTid, 0), kLegacyNameVid), "Caf\xC3\xA9");
}

TEST(SetupModelValidationTest, RefusesWhatItCannotOpenWithItsText)
{
    zarn::test::TempDir dir("setup-validate");
    FileSpec none;
    none.setupItem = false;
    // This refusal gives just the file's name. The others below start with the full path, which
    // the helper puts in front of the reason.
    EXPECT_EQ(failureOf<InvalidSetupFileException>(writeFile(dir, "empty.vx24.zvs", none)),
              "empty.vx24.zvs does not contain a valid Vantic Studio setup.");
    // Each refusal names the file as a failed open does.
    const auto named = [&dir](const char* name, const std::string& why) {
        return "Could not open setup file\n" + dir.file(name) + "\n\n" + why;
    };
    FileSpec untyped;
    // With no type stored the extension is the remaining hint, and .txt says nothing. A stored 0
    // is refused with a different reason, although .zvs does not tell the type either.
    untyped.displayType = -1;
    EXPECT_EQ(failureOf<UnknownSetupFileTypeException>(writeFile(dir, "a.txt", untyped)),
              named("a.txt", "Unknown file extension."));
    FileSpec zero;
    zero.displayType = 0;
    EXPECT_EQ(failureOf<UnknownSetupFileTypeException>(writeFile(dir, "b.zvs", zero)),
              named("b.zvs", "Unknown display type."));
    FileSpec unsupported;
    unsupported.displayType = 10;
    EXPECT_EQ(failureOf<zarn::Exception>(writeFile(dir, "c.zvs", unsupported)),
              named("c.zvs", "QD10 setups are not supported by Vantic Studio"));
    // A number no display has is a damaged file, not a setup of another kind.
    FileSpec damaged;
    damaged.displayType = 4660;
    EXPECT_EQ(failureOf<zarn::Exception>(writeFile(dir, "d.zvs", damaged)),
              named("d.zvs", "The setup's display type 4660 is not the type of any display."));
}

TEST(SetupModelValidationTest, TheExtensionDecidesTheDisplayTypeUnlessItIsType6)
{
    zarn::test::TempDir dir("setup-extension");
    FileSpec spec;
    spec.displayType = 2;
    // The stored type 2 gives way to type 1 of the extension. The correction is reported as a
    // check row but does not mark the document modified, unlike the upgrade of an old file.
    auto changed = SetupModel::create(writeFile(dir, "a.vx24.zvs", spec));
    EXPECT_EQ(changed->displayTypeInfo().type, 1);
    EXPECT_FALSE(changed->isModified());
    EXPECT_EQ(checkTexts(*changed),
              (std::vector<std::string>{"File extension did not match the display type; changed the display type ID."}));

    // Here the stored type 2 is kept and nothing is reported. The extension still is not the one
    // for type 2, so a plain save is not allowed.
    auto kept = SetupModel::create(writeFile(dir, "b.twb8.zvs", spec));
    EXPECT_EQ(kept->displayTypeInfo().type, 2);
    EXPECT_TRUE(checkTexts(*kept).empty());
    EXPECT_TRUE(kept->mustRename());

    FileSpec untyped;
    untyped.displayType = -1;
    // No type is stored, so the extension supplies it. Type and extension then agree, and no
    // rename is needed.
    auto typed = SetupModel::create(writeFile(dir, "c.vx25.zvs", untyped));
    EXPECT_EQ(typed->displayTypeInfo().type, 2);
    EXPECT_FALSE(typed->mustRename());
}

class SetupSaveTest : public ::testing::Test, public zarn::test::TempDir {
protected:
    SetupSaveTest() : zarn::test::TempDir("setup-save") {}
    void SetUp() override
    {
        // The file's bytes are kept before a document touches it. Tests compare with them to show
        // that a failed or refused save left the file alone.
        path = writeSetupFile(*this, "race.vx24.zvs");
        original = bytesOf(path);
        model = SetupModel::create(path);
        model->setUndoHandler(&history);
    }
    void TearDown() override
    {
        // The document lets go of the history here. It is also declared after it, so it is
        // destroyed first.
        if (model)
            model->setUndoHandler(nullptr);
    }
    void edit()
    {
        // The scope closes on return, so each call is one finished step that undo can take back.
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Rename");
        model->rootItem()->item(kChannelTid, 0)->setUtf8(kNameVid, "renamed");
    }

    zarn::CommandHistory history;
    String path;
    std::string original;
    std::shared_ptr<SetupModel> model;
};

TEST_F(SetupSaveTest, SavingTwiceGivesTheSameBytesAndReopensTheSameContent)
{
    edit();
    ASSERT_TRUE(model->save());
    EXPECT_FALSE(model->isModified());
    // The first save may rewrite the file, for instance with the current editor version. From then
    // on the same content must give the same bytes.
    const std::string first = bytesOf(path);
    ASSERT_TRUE(model->save());
    EXPECT_EQ(bytesOf(path), first);
    // Saving goes through a neighbouring file with this ending, which must be gone after success.
    EXPECT_FALSE(zarn::pathExists(path + u".~tmp"));
    auto reopened = SetupModel::create(path);
    EXPECT_TRUE(reopened->storeRootItem()->isEqual(*model->storeRootItem()));
    std::u16string version;
    reopened->rootItem()->getUtf16(kEditorVersionVid, version);
    EXPECT_EQ(String(version), String(buildversion::versionText));
}

TEST_F(SetupSaveTest, TheModifiedStateFollowsUndoBackToTheSavedPoint)
{
    EXPECT_FALSE(model->isModified());
    edit();
    EXPECT_TRUE(model->isModified());
    // The state depends on the place in the history, not on whether an edit ever happened: undo
    // returns to the saved point and redo leaves it again. A save moves that point.
    history.undo();
    EXPECT_FALSE(model->isModified());
    history.redo();
    EXPECT_TRUE(model->isModified());
    ASSERT_TRUE(model->save());
    EXPECT_FALSE(model->isModified());
}

// Undoing a value delete puts the value back in its place, so a save at the
// saved point gives the saved bytes again, however often it is redone.
TEST_F(SetupSaveTest, AnUndoneValueDeleteSavesTheSavedBytes)
{
    // Saved once first, so that the bytes compared below are the document's own output and the
    // saved point lies just before the delete.
    ASSERT_TRUE(model->save());
    const std::string saved = bytesOf(path);
    const RCPtr<SetupItem> setup = model->rootItem();
    std::vector<uint16_t> vids;
    ASSERT_TRUE(setup->valueList(vids));
    const auto at = std::find(vids.begin(), vids.end(), kCompatibilityVid);
    // The value must have neighbours on both sides. The last value would come back in place even
    // if undo simply appended it, and the test would not notice a wrong order.
    ASSERT_TRUE(at != vids.begin() && at != vids.end() && at + 1 != vids.end()) << "not a middle value";
    {
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Delete");
        ASSERT_TRUE(setup->deleteValue(kCompatibilityVid));
    }
    // Saving between undo and redo must not drop the redo step, or the second round could not
    // start. Repeating it shows that the value's place does not drift.
    for (int round = 0; round < 3; ++round) {
        history.undo();
        EXPECT_FALSE(model->isModified());
        ASSERT_TRUE(model->save());
        EXPECT_EQ(bytesOf(path), saved) << round;
        history.redo();
        EXPECT_TRUE(model->isModified());
    }
}

// Asking whether a value is there reads the loaded records; it does not turn
// them into value objects as a write would.
TEST_F(SetupSaveTest, HasValueLeavesALoadedItemAsItWasRead)
{
    const RCPtr<SetupItem> channel = model->rootItem()->item(kChannelTid, 1);
    // The store's handle is cast to its item type to look at the state that the document's
    // interface does not show.
    const auto& stored = *reinterpret_cast<const op5::Item*>(channel->storeItem());
    // A precondition: had opening already converted this item, the final check would say nothing
    // about hasValue.
    ASSERT_TRUE(stored.isPacked());
    EXPECT_TRUE(channel->hasValue(kNameVid));
    EXPECT_FALSE(channel->hasValue(kCompatibilityVid));
    // Deleting a value that is not there returns false and must leave the records packed as well.
    EXPECT_FALSE(channel->deleteValue(kCompatibilityVid));
    std::string name;
    EXPECT_TRUE(channel->getUtf8(kNameVid, name));
    EXPECT_TRUE(stored.isPacked());
    EXPECT_FALSE(model->isModified());
}

TEST_F(SetupSaveTest, EachFailingFileStepLeavesTheOldFileAndTheDocumentModified)
{
    edit();
    const std::string temp = u8(path) + ".~tmp";
    {
        FailingSteps steps(FailingSteps::Write);
        model->setFileSteps(&steps);
        // A failed write makes save return false, while a failed check or replacement throws. The
        // recorded path shows that the write went to the temporary file and not to the target.
        EXPECT_FALSE(model->save());
        EXPECT_EQ(steps.written, std::vector<std::string>{temp});
    }
    EXPECT_EQ(bytesOf(path), original);
    EXPECT_TRUE(model->isModified());
    {
        // The file was written but did not pass the check. It is left in place for the user to
        // look at, and the message names it.
        FailingSteps steps(FailingSteps::Verify);
        model->setFileSteps(&steps);
        try {
            model->save();
            FAIL() << "saved";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "An error occurred saving the file (verification failed)\nExisting file "
                                             "not overwritten, a copy of the corrupt file is at:\n" + temp);
        }
    }
    EXPECT_EQ(bytesOf(path), original);
    EXPECT_TRUE(model->isModified());
    {
        // Now the new file is good and only the last step fails. The message must say where that
        // copy is, followed by the reason from the failed replacement.
        FailingSteps steps(FailingSteps::Replace);
        model->setFileSteps(&steps);
        try {
            model->save();
            FAIL() << "saved";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Overwrite failure - is the file read-only or open in another program?"
                                             "\n\nA copy of the saved file is at:\n" + temp +
                                                 "\n\nthe file is locked");
        }
    }
    EXPECT_EQ(bytesOf(path), original);
    EXPECT_TRUE(model->isModified());
    EXPECT_TRUE(zarn::pathExists(path + u".~tmp"));
    // Null brings back the ordinary steps. The save must work although a temporary file from the
    // failed attempt is still lying there.
    model->setFileSteps(nullptr);
    EXPECT_TRUE(model->save());
    EXPECT_FALSE(model->isModified());
}

// A setup opened through a symbolic link is saved into the file the link
// names: the link stays, and the file keeps its owner and mode.
TEST_F(SetupSaveTest, SavingThroughALinkKeepsTheLinkOwnerAndMode)
{
    namespace fs = std::filesystem;
    // The real file moves into a subfolder, and a link takes its old place. Mode 0640 is set
    // explicitly, so that a file created afresh with default rights would show up as a difference.
    const fs::path real = dir() / "setups" / "race.vx24.zvs";
    fs::create_directories(real.parent_path());
    fs::rename(u8(path), real);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // Only the super-user may give a file away; then the owner check has teeth.
    if (::geteuid() == 0) {
        // An owner other than the one running the test. A replacement that did not carry the owner
        // over would belong to the super-user.
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(real.c_str(), &before), 0);
    // The link's target is relative, so it has to be resolved from the link's own folder and not
    // from the working directory.
    fs::create_symlink(fs::path("setups") / "race.vx24.zvs", dir() / "race.vx24.zvs");
    // The document from SetUp was opened before the link existed, so the file is opened again
    // through it.
    model = SetupModel::create(path);
    model->setUndoHandler(&history);
    edit();
    ASSERT_TRUE(model->save());
    EXPECT_TRUE(fs::is_symlink(u8(path)));
    EXPECT_EQ(utf8(*SetupModel::create(zarn::fromUtf8(real.string()))->rootItem()->item(kChannelTid, 0)), "renamed");
    struct stat after {};
    ASSERT_EQ(::stat(real.c_str(), &after), 0);
    // The mask cuts off the file type bits and leaves the permissions, including the set-id and
    // sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // No temporary file may be left in either folder, beside the real file or beside the link.
    EXPECT_FALSE(fs::exists(real.string() + ".~tmp"));
    EXPECT_FALSE(fs::exists(u8(path) + ".~tmp"));
}

// The overwrite failure says what it checks for: a read-only file is not
// replaced, the verified copy stays beside it and the message says why.
TEST_F(SetupSaveTest, AReadOnlyFileIsNotReplacedAndTheMessageSaysWhy)
{
    edit();
    // Made read-only after it was opened. Renaming over a file asks for write permission on the
    // folder and not on the file, so the file's own mode has to be checked for this save to fail.
    ASSERT_EQ(::chmod(u8(path).c_str(), 0444), 0);
    try {
        model->save();
        FAIL() << "saved";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Overwrite failure - is the file read-only or open in another program?"
                                         "\n\nA copy of the saved file is at:\n" + u8(path) + ".~tmp\n\n'" +
                                             u8(path) + "' is read-only: Permission denied");
    }
    EXPECT_EQ(bytesOf(path), original);
    EXPECT_TRUE(model->isModified());
    EXPECT_TRUE(zarn::pathExists(path + u".~tmp"));
}

// A write the store refused says why, in the store's words.
TEST_F(SetupSaveTest, AFailedWriteKeepsTheStoresReason)
{
    edit();
    // The folder does not exist, so the write itself fails. The call returns false without
    // throwing, and the reason is fetched separately through lastWriteError.
    EXPECT_FALSE(model->saveAs(at("missing/other.vx24.zvs")));
    EXPECT_NE(u8(model->lastWriteError()).find("No such file or directory"), std::string::npos)
        << u8(model->lastWriteError());
    EXPECT_FALSE(model->saveCopy(at("missing/copy.vx24.zvs")));
    EXPECT_NE(u8(model->lastWriteError()).find("No such file or directory"), std::string::npos);
    ASSERT_TRUE(model->save());
    // A successful save empties the reason, so an old error is not shown for a later one.
    EXPECT_TRUE(model->lastWriteError().empty());
}

TEST_F(SetupSaveTest, ASaveToANewNameIsCheckedBeforeTheNameExists)
{
    edit();
    const String target = at("other.vx24.zvs");
    FailingSteps steps(FailingSteps::Verify);
    model->setFileSteps(&steps);
    EXPECT_THROW(model->saveAs(target), zarn::Exception);
    // A new name gets the same treatment as an existing file: written beside it, checked, then
    // moved. After a failed check the target does not exist, and the document keeps its old path.
    EXPECT_FALSE(zarn::pathExists(target));
    EXPECT_EQ(model->path(), path);
    EXPECT_TRUE(model->isModified());
    model->setFileSteps(nullptr);
    ASSERT_TRUE(model->saveAs(target));
    EXPECT_EQ(model->path(), target);
    EXPECT_FALSE(model->isModified());
}

TEST_F(SetupSaveTest, SaveAsChecksTheExtensionIgnoringCase)
{
    try {
        model->saveAs(at("x.vx25.zvs"));
        FAIL() << "saved";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "File must be given the extension .vx24.zvs.");
    }
    EXPECT_FALSE(zarn::pathExists(at("x.vx25.zvs")));
    // The extension is compared without regard to case, but another display's extension is refused
    // before a file appears.
    EXPECT_TRUE(model->saveAs(at("UPPER.VX24.ZVS")));
}

TEST_F(SetupSaveTest, ACopyLeavesTheDocumentAsItWas)
{
    edit();
    const String copy = at("copy.vx24.zvs");
    ASSERT_TRUE(model->saveCopy(copy));
    // A copy is not a save of the document: it keeps its path and its unsaved state, although the
    // edit is already in the copy.
    EXPECT_TRUE(model->isModified());
    EXPECT_EQ(model->path(), path);
    auto reopened = SetupModel::create(copy);
    EXPECT_EQ(utf8(*reopened->rootItem()->item(kChannelTid, 0)), "renamed");
}

// Counts the documents the parts are made for.
struct DocumentCountingFactory : setupparts::SetupPartsFactory {
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override
    {
        ++documents;
        // Counts and then leaves the work to the base, so the document gets its ordinary screen.
        return SetupPartsFactory::makeScreen(setup);
    }
    int documents = 0;
};

TEST_F(SetupSaveTest, ACopyIsTheDocumentsStoreWrittenWithoutOpeningASecondDocument)
{
    edit();
    DocumentCountingFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    const String copy = at("copy.vx24.zvs");
    const bool written = model->saveCopy(copy);
    // Uninstalled before the result is asserted. ASSERT_TRUE leaves the test on failure, and the
    // installed pointer would then refer to a local that is gone.
    setupparts::SetupPartsFactory::install(nullptr);
    ASSERT_TRUE(written);
    EXPECT_EQ(factory.documents, 0);
    // The bytes a clone of the document writes.
    const String cloned = at("clone.vx24.zvs");
    // The direct copy must not differ from what a clone would write, so both are compared byte for
    // byte.
    ASSERT_TRUE(SetupModel::createClone(*model)->writeTo(cloned));
    EXPECT_EQ(bytesOf(copy), bytesOf(cloned));
    EXPECT_FALSE(zarn::pathExists(copy + u".~tmp"));
}

// An LED part whose rebuild before a save writes to the store.
struct RebuildingLeds : setupparts::LEDSetup {
    explicit RebuildingLeds(SetupModel& setup) : setup(setup) {}
    void rebuildDerivedData() override { setup.rootItem()->item(kChannelTid, 0)->setUtf8(kNameVid, "derived"); }
    // Announces that rebuildDerivedData changes the store. For such a document saveCopy cannot
    // write the store as it stands and goes through a clone.
    bool rebuildsDerivedData() const override { return true; }
    SetupModel& setup;
};

struct RebuildingLedsFactory : setupparts::SetupPartsFactory {
    std::unique_ptr<setupparts::LEDSetup> makeLedSetup(SetupModel& setup) override
    {
        return std::make_unique<RebuildingLeds>(setup);
    }
};

// Derived data that a save rebuilds reaches a copy too, through a clone: the
// document itself stays as it was.
TEST_F(SetupSaveTest, ACopyOfADocumentWithDerivedDataIsWrittenFromAClone)
{
    RebuildingLedsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    // The factory stays installed over the open and the copy, because the clone needs an LED part
    // of its own whose rebuild does the writing.
    const std::shared_ptr<SetupModel> rebuilding = SetupModel::create(path);
    const String copy = at("copy.vx24.zvs");
    const bool written = rebuilding->saveCopy(copy);
    setupparts::SetupPartsFactory::install(nullptr);
    ASSERT_TRUE(written);
    const auto firstName = [](SetupModel& setup) {
        std::string name;
        EXPECT_TRUE(setup.rootItem()->item(kChannelTid, 0)->getUtf8(kNameVid, name));
        return name;
    };
    // The rebuild replaces the name "a" with "derived". That must show in the copy alone, and the
    // source must not become modified by being copied.
    EXPECT_EQ(firstName(*rebuilding), "a");
    EXPECT_FALSE(rebuilding->isModified());
    EXPECT_EQ(firstName(*SetupModel::create(copy)), "derived");
}

TEST_F(SetupSaveTest, NotesAreOneUndoableStep)
{
    auto made = SetupModel::createNew(1);
    EXPECT_EQ(u8(made->notes()), "");
    made->setNotes(u"first");
    EXPECT_EQ(u8(made->notes()), "first");
    // Taken from the fixture's history, which the new document above does not use; its notes must
    // not move this position.
    const int before = history.position();
    model->setNotes(u"Wet setup");
    EXPECT_EQ(u8(model->notes()), "Wet setup");
    EXPECT_EQ(history.position(), before + 1);
    history.undo();
    EXPECT_EQ(u8(model->notes()), "");
}

TEST_F(SetupSaveTest, TheBackupGoesBesideTheFileUnderItsOwnName)
{
    const String backup = model->saveBackup();
    // The word goes in front of the whole double extension. Added at the end of the name, or
    // between the two parts, it would spoil the extension that tells the display type.
    EXPECT_EQ(u8(zarn::fileName(backup)), "race.backup.vx24.zvs");
    EXPECT_TRUE(zarn::pathExists(backup));
    EXPECT_EQ(bytesOf(path), original);
}

// A backup that was not written is never named as saved.
TEST_F(SetupSaveTest, ABackupThatWasNotWrittenIsAFailure)
{
    FailingSteps steps(FailingSteps::Write);
    model->setFileSteps(&steps);
    try {
        model->saveBackup();
        FAIL() << "a backup was reported";
    } catch (const zarn::Exception& e) {
        // rfind from position 0 tests for a beginning: the text may go on with a reason after this
        // sentence.
        EXPECT_EQ(std::string(e.what()).rfind("The backup could not be saved to \"" + u8(at("race.backup.vx24.zvs")) +
                                                  "\".",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_FALSE(zarn::pathExists(at("race.backup.vx24.zvs")));
    // Unlike saveBackup, this call does not throw when the backup fails. It puts the failure into
    // the text, so the user still gets a message about the internal error.
    const std::string text = u8(model->runawayBackupText());
    EXPECT_EQ(text.rfind("An internal error occurred.\n\nNo backup of your setup could be saved:\nThe backup could "
                         "not be saved to",
                         0),
              0u)
        << text;
    model->setFileSteps(nullptr);
    EXPECT_EQ(u8(model->runawayBackupText()),
              "An internal error occurred.\n\nA backup of your setup was saved to:\n" + u8(at("race.backup.vx24.zvs")));
    EXPECT_TRUE(zarn::pathExists(at("race.backup.vx24.zvs")));
}

TEST_F(SetupSaveTest, RunawayNotificationsSaveABackupFirst)
{
    String backup;
    // The handler is set for the class, not for one document, and captures a local by reference.
    // It has to be cleared before the test ends.
    SetupModel::setRunawayHandler([&](SetupModel& setup) { backup = setup.saveBackup(); });
    struct Echo : SetupNodeListener {
        RCPtr<SetupItem> item;
        int value = 0;
        void onSetupNodeEvent(const SetupNodeEvent&) override
        {
            // Each event makes the next one: the chain never ends by itself.
            item->setValue(kLongVid, &++value, sizeof value);
        }
    } echo;
    echo.item = model->rootItem()->item(kChannelTid, 0);
    // The item is given the plain address of a local object, so the listener must be removed below
    // while both still exist.
    echo.item->addListener(&echo);
    {
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Start");
        echo.item->setValue(kLongVid, &echo.value, sizeof echo.value);
        // The chain runs when the scope closes and is ended by an exception. By then the handler
        // must have saved the backup, as the name checked below shows.
        EXPECT_THROW(scope.close(), zarn::InternalException);
    }
    echo.item->removeListener(&echo);
    SetupModel::setRunawayHandler(nullptr);
    EXPECT_EQ(u8(zarn::fileName(backup)), "race.backup.vx24.zvs");
    EXPECT_TRUE(zarn::pathExists(backup));
}

TEST(SetupModelInsertTest, AnUnmatchedEndIsRefused)
{
    auto made = SetupModel::createNew(1);
    try {
        made->endInsert();
        FAIL() << "ended";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "SetupModel beginInsert/endInsert mismatch");
    }
    // A matched pair after the refused end: the failed call must not have left the nesting count
    // out of balance.
    made->beginInsert();
    made->endInsert();
    EXPECT_FALSE(made->isInserting());
}

namespace {

// Counts what the document asks of the other layers' tools.
struct CountingTools : setupparts::DocumentTools {
    // The counter is the factory's and is held by reference, because the tools belong to the
    // document and the test cannot reach them.
    explicit CountingTools(int& fixes) : fixes_(fixes) {}
    void fixGaugeGroupReferences() override { ++fixes_; }
    int& fixes_;
};

struct CountingFactory : setupparts::SetupPartsFactory {
    std::unique_ptr<setupparts::DocumentTools> makeDocumentTools(SetupModel&) override
    {
        return std::make_unique<CountingTools>(fixes);
    }
    int fixes = 0;
};

} // namespace

TEST(SetupModelOpenTest, OnlyFilesFromBefore2_20GetTheGaugeGroupFix)
{
    zarn::test::TempDir dir("setup-gauge-fix");
    CountingFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    const struct {
        const char* version;
        int fixes;
    } cases[] = {{"2.19.9.9", 1}, {"2.20.0.0", 0}, {"3.0.0.0", 0}, {nullptr, 1}, {"2.20", 0}, {"1.99.0.0", 1}};
    for (const auto& c : cases) {
        factory.fixes = 0;
        FileSpec spec;
        spec.editorVersion = c.version;
        auto model = SetupModel::create(writeFile(dir, "a.vx24.zvs", spec));
        EXPECT_EQ(factory.fixes, c.fixes) << (c.version ? c.version : "none");
    }
    setupparts::SetupPartsFactory::install(nullptr);
}

TEST(SetupModelOpenTest, FontTablesAreRemovedAsAnAutomaticFix)
{
    zarn::test::TempDir dir("setup-font-tables");
    const String plain = writeSetupFile(dir, "plain.vx24.zvs");
    // The control case: without font tables nothing is fixed, so the flag further down comes from
    // the two items added here.
    EXPECT_FALSE(SetupModel::create(plain)->automaticFixesApplied());

    Opalite5::LegacySession session;
    // The parameters carry the bare address of this text, so it has to stay alive until the
    // session has opened the file.
    const std::u16string wide(plain);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    ASSERT_EQ(session.open(&params), 0u);
    OP5_ITEM setup = OP5_getItem(session.root(), kSetupTid, 0);
    // Added through the store itself, because a document would remove these items on opening. Two
    // of them show that the removal does not stop after the first.
    append(setup, 199);
    append(setup, 199);
    const String path = dir.at("fonts.vx24.zvs");
    ASSERT_EQ(session.saveToFile(path), 0u);
    auto model = SetupModel::create(path);
    EXPECT_EQ(OP5_getItemCount(model->rootItem()->storeItem(), 199), 0u);
    EXPECT_TRUE(model->automaticFixesApplied());
    EXPECT_TRUE(model->isModified());
    EXPECT_EQ(checkTexts(*model),
              (std::vector<std::string>{"Removed unneccessary font tables to reduce file size."}));
    zarn::CommandHistory history;
    model->setUndoHandler(&history);
    // With no entries in the history, the fixes explain why the document is already modified; the
    // base row carries that text.
    EXPECT_EQ(u8(history.baseRowText()), "Automatic Fixes Applied");
    model->setUndoHandler(nullptr);
}

TEST(SetupModelOpenTest, LockedSetupsOpenWithoutChecksAndPreviewsAreNotMarked)
{
    zarn::test::TempDir dir("setup-kinds");
    Opalite5::LegacySession session;
    // The root holds item 263 in place of the usual setup item, which makes the document kind 2.
    // Its checks are off, and its plain .zvs name is accepted.
    OP5_ITEM locked = append(session.root(), 263);
    const uint16_t type = 1;
    ASSERT_EQ(OP5_setValue(locked, kDisplayTypeVid, &type, sizeof type), 0u);
    const String path = dir.at("locked.zvs");
    ASSERT_EQ(session.saveToFile(path), 0u);
    auto model = SetupModel::create(path);
    EXPECT_EQ(model->setupKind(), 2);
    EXPECT_FALSE(model->setupCheckModel().isEnabled());
    // Only display setups are bound to their extension.
    EXPECT_FALSE(model->mustRename());
    EXPECT_FALSE(model->automaticFixesApplied());

    const String plain = writeSetupFile(dir, "plain.zvs");
    // The same file gives both answers: a document must get the full extension before it can be
    // saved, while a preview is not asked for a new name.
    EXPECT_TRUE(SetupModel::create(plain)->mustRename());
    EXPECT_FALSE(SetupModel::createPreview(plain)->mustRename());
}

namespace {

struct NamingScreen : setupparts::Screen {
    // The names go into the factory's vector, so the test can read them without access to the
    // document's screen.
    explicit NamingScreen(std::vector<std::string>& names) : names_(names) {}
    void setDocumentName(const String& name) override { names_.push_back(u8(name)); }
    std::vector<std::string>& names_;
};

struct NamingFactory : setupparts::SetupPartsFactory {
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel&) override
    {
        return std::make_unique<NamingScreen>(names);
    }
    std::vector<std::string> names;
};

} // namespace

TEST(SetupModelSaveAsTest, AFailedSaveAsGivesTheScreenItsOldNameBack)
{
    zarn::test::TempDir dir("setup-save-as");
    NamingFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    auto model = SetupModel::create(writeSetupFile(dir, "race.vx24.zvs"));
    // Taken off once the screen exists. The factory object has to outlive the document all the
    // same, since the screen goes on writing to its vector.
    setupparts::SetupPartsFactory::install(nullptr);
    FailingSteps verify(FailingSteps::Verify);
    model->setFileSteps(&verify);
    EXPECT_THROW(model->saveAs(dir.at("new.vx24.zvs")), zarn::Exception);
    FailingSteps write(FailingSteps::Write);
    model->setFileSteps(&write);
    EXPECT_FALSE(model->saveAs(dir.at("new.vx24.zvs")));
    // Both kinds of failure, the throwing and the returning one, must put the name back: two
    // attempts make four calls, new and old in turn.
    EXPECT_EQ(factory.names, (std::vector<std::string>{"new.vx24.zvs", "race.vx24.zvs", "new.vx24.zvs",
                                                       "race.vx24.zvs"}));
    EXPECT_EQ(u8(model->fileName()), "race.vx24.zvs");
}

TEST_F(SetupSaveTest, ClosingForgetsTheFileAndLeavesNodesDetached)
{
    edit();
    RCPtr<SetupItem> channel = model->rootItem()->item(kChannelTid, 0);
    // The history is detached before closing, as in TearDown, which then finds no document because
    // the test has released it.
    model->setUndoHandler(nullptr);
    model->close();
    EXPECT_TRUE(model->path().empty());
    EXPECT_FALSE(model->isModified());
    EXPECT_FALSE(model->canSaveInPlace());
    // The test still holds this item, which must report that it no longer belongs to a document
    // instead of reaching into a closed store.
    EXPECT_FALSE(channel->isValid());
    model.reset();
    // The unsaved edit is dropped: closing does not write to the file.
    EXPECT_EQ(bytesOf(path), original);
}
