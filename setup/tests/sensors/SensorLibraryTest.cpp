// The sensor library: where its file is looked for, its two file forms, the
// categories it shows, its lookups and the files it refuses.

#include "SetupTestDocument.h"

#include <setup/sensors/SensorLibrary.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace setuptest;
using zarn::RCPtr;
using zarn::String;
namespace fs = std::filesystem;

namespace {

// The fixtures' folder is given by the build. Tests load from it directly or copy a fixture to the
// place they want it found.
const fs::path kData(VANTIC_TEST_DATA_DIR);

// Keeps the order of the model's rows, so a comparison with the result checks the sorting as well
// as the names.
std::vector<std::string> namesOf(const SensorCategoriesModel& model)
{
    std::vector<std::string> out;
    for (const auto& category : model.rows())
        out.push_back(u8(category->name()));
    return out;
}

std::vector<std::string> namesOf(const SensorCategory& category)
{
    std::vector<std::string> out;
    for (const auto& sensor : category.rows())
        out.push_back(u8(sensor->name()));
    return out;
}

// Answers the message of a refused load, or "loaded", so that a file accepted by mistake shows up
// as a plain mismatch. Only zarn exceptions are caught; another kind would fail the test.
std::string loadFailure(SensorLibrary& library, const String& path)
{
    try {
        library.load(path);
    } catch (const zarn::Exception& e) {
        return u8(e.message());
    }
    return "loaded";
}

class SensorLibraryTest : public zarn::test::TempDirTest {
protected:
    SensorLibraryTest() : TempDirTest("sensor-library") {}

    // Puts a fixture under another name and folder, making the folder if needed, and returns the
    // new path in the form the library takes.
    String copy(const char* fixture, const std::string& to)
    {
        fs::create_directories(fs::path(file(to)).parent_path());
        fs::copy_file(kData / fixture, file(to), fs::copy_options::overwrite_existing);
        return at(to);
    }
};

} // namespace

TEST_F(SensorLibraryTest, AnEmptyLibraryShowsAllAlone)
{
    SensorLibrary library;
    // Neither folder exists. That is no error: the call answers false, and the library stays
    // usable with its "All" category alone.
    EXPECT_FALSE(library.loadFromFolders(at("program"), at("user")));
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(namesOf(library.categories()), std::vector<std::string>{"All"});
    EXPECT_EQ(library.categories().item(0), library.allCategory());
    EXPECT_EQ(library.categories().rowCount(), 1);
}

TEST_F(SensorLibraryTest, TheProgramFolderComesBeforeTheUsersFolder)
{
    // The XML fixture is stored under the name sensors.library, so its form has to be recognised
    // from the content and not from the extension.
    copy("sensors-library.xml", "program/sensors.library");
    copy("sensors.library", "user/sensors.library");
    {
        SensorLibrary library;
        ASSERT_TRUE(library.loadFromFolders(at("program"), at("user")));
        EXPECT_TRUE(library.isLoaded());
        // Four sensors identify the XML fixture; the store file in the user's folder has five.
        EXPECT_EQ(library.allCategory()->rowCount(), 4);
    }
    fs::remove(file("program/sensors.library"));
    // A new library, so that what it shows can only come from the second search.
    SensorLibrary library;
    ASSERT_TRUE(library.loadFromFolders(at("program"), at("user")));
    // Only the store-file fixture holds this sensor.
    EXPECT_EQ(namesOf(*library.allCategory()).back(), "Store only");
}

TEST_F(SensorLibraryTest, BothFormsGiveTheSameCategories)
{
    for (const char* fixture : {"sensors-library.xml", "sensors.library"}) {
        SensorLibrary library;
        library.load((kData / fixture).u16string());
        // The empty name is the category of sensors that name none, and it sorts right behind
        // "All". "Pressure" and "pressure" stay two categories, since names are told apart by
        // case.
        EXPECT_EQ(namesOf(library.categories()),
                  (std::vector<std::string>{"All", "", "Pressure", "pressure", "Temperature"}))
            << fixture;
        EXPECT_EQ(namesOf(*library.categoryNamed(u"Pressure")), std::vector<std::string>{"Transducer 0-10 bar"});
        EXPECT_EQ(namesOf(*library.categoryNamed(u"pressure")), std::vector<std::string>{"Sender 0-5 bar"});
        EXPECT_EQ(namesOf(*library.categoryNamed(u"")), std::vector<std::string>{"Plain"});
        const std::vector<std::string> all = namesOf(*library.allCategory());
        // Only the first four are compared, because the store file has one sensor more at its end.
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4),
                  (std::vector<std::string>{"Transducer 0-10 bar", "Sender 0-5 bar", "Plain", "NTC 10k"}));
        for (const auto& sensor : library.allCategory()->rows())
            EXPECT_TRUE(sensor->fromLibrary());
    }
}

TEST_F(SensorLibraryTest, ModelsNameTheirColumnsAndAnnounceNewCategories)
{
    SensorLibrary library;
    EXPECT_EQ(library.categories().columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Category"));
    EXPECT_EQ(library.allCategory()->columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Sensor"));
    std::vector<int> inserted;
    // Connected before the first category is added, or its row would go unrecorded.
    library.categories().rowsInserted.connect(
        [&](const zarn::ModelIndex&, int first, int) { inserted.push_back(first); });
    library.categoryNamed(u"b");
    library.categoryNamed(u"A");
    library.categoryNamed(u"a");
    EXPECT_EQ(library.categoryNamed(u"b"), library.categories().item(3));
    // "b" goes to row 1 behind "All", "A" to row 1 before it, and "a" to row 2 behind "A", which
    // moves "b" to row 3. The second request for "b" finds the existing category, so it adds no
    // fourth entry.
    EXPECT_EQ(inserted, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(namesOf(library.categories()), (std::vector<std::string>{"All", "A", "a", "b"}));
    EXPECT_EQ(library.categories().text(zarn::ModelIndex(1, 0), zarn::kDisplayRole), String(u"A"));
}

TEST_F(SensorLibraryTest, CategoriesEqualButForCaseKeepTheirOrderAndOnlyTheLibrarysAllLeads)
{
    SensorLibrary library;
    // Sorting ignores case, and names that are then equal stay in the order they came: "all"
    // before "ALL", "b" before "B". The library's own "All" is held at row 0 and not sorted among
    // them.
    for (const char16_t* name : {u"b", u"Zed", u"B", u"all", u"ALL", u"a"})
        library.categoryNamed(name);
    EXPECT_EQ(namesOf(library.categories()), (std::vector<std::string>{"All", "a", "all", "ALL", "b", "B", "Zed"}));
    EXPECT_EQ(library.categories().item(0), library.allCategory());
}

TEST_F(SensorLibraryTest, LookupsByNameAndContent)
{
    SensorLibrary library;
    library.load((kData / "sensors.library").u16string());
    const auto transducer = library.categoryNamed(u"Pressure")->item(0);
    EXPECT_EQ(u8(SensorLibrary::notesOf(*transducer)), "0.5 V at 0 bar, 4.5 V at 10 bar");
    EXPECT_EQ(SensorLibrary::notesOf(*library.categoryNamed(u"")->item(0)), String());

    const std::shared_ptr<SetupModel> model = SetupModel::create(writeSetupFile(*this, "lookups.vx24.zvs"));
    // Stays open to the end of the test, so all the changes to the copies below are made inside
    // it.
    SetupUndoScope scope(*model, String(u"copy"));
    const RCPtr<SetupItem> copy = model->rootItem()->appendCopyOf(transducer->storeItem());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(transducer->matches(*copy));
    EXPECT_EQ(library.findLibraryItem(*copy), transducer);
    // A channel's copy gets a UUID of its own and is still the library's sensor.
    const char uuid[33] = "00112233445566778899AABBCCDDEEFF";
    // The UUID is left out of the comparison, since otherwise no sensor copied to a channel would
    // be recognised again.
    ASSERT_TRUE(copy->setValue(VID_UUID_STR, uuid, sizeof uuid));
    EXPECT_TRUE(transducer->matches(*copy));

    // Same name, other content: not the library's sensor.
    const double gain = 3.0;
    // Changes content while the name stays, so a match by name alone would be caught here.
    ASSERT_TRUE(copy->setValue(VID_GAIN, &gain, sizeof gain));
    EXPECT_FALSE(transducer->matches(*copy));
    EXPECT_EQ(library.findLibraryItem(*copy), nullptr);

    // Same content, other name.
    const RCPtr<SetupItem> renamed = model->rootItem()->appendCopyOf(transducer->storeItem());
    renamed->setUtf8(VID_NAME, "Mine");
    EXPECT_EQ(library.findLibraryItem(*renamed), nullptr);
}

TEST_F(SensorLibraryTest, RefusedFilesKeepThePreviousLibrary)
{
    // A null message means that only the common prefix is checked, for failures whose details come
    // from the reader below the library.
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    // An empty file and one without a library element can be read but hold no library, so they
    // give the bare message. The others fail while being read and carry the prefix with the
    // reason.
    const Case cases[] = {
        {"unknown-type.xml", "<opalite><sensor_library><bogus/></sensor_library></opalite>",
         "Could not load sensor library: Unrecognised type ID: bogus"},
        {"unknown-value.xml", "<opalite><sensor_library><scalar bogus=\"1\"/></sensor_library></opalite>",
         "Could not load sensor library: Unrecognised value ID: bogus"},
        {"no-library.xml", "<opalite><scalar name=\"x\"/></opalite>", "Invalid sensor library"},
        {"empty.xml", "", "Invalid sensor library"},
        {"broken.xml", "<opalite><sensor_library>", nullptr},
        {"short", "OPAL", nullptr},
        {"damaged store", std::string("OPALITE v5.0") + std::string(200, '\x5A'), nullptr},
    };
    // One library goes through all the cases. After each refusal it must still show the four
    // sensors loaded here, so a load may not clear the old content before the new file has proved
    // good.
    SensorLibrary library;
    library.load((kData / "sensors-library.xml").u16string());
    for (const Case& c : cases) {
        const std::string message = loadFailure(library, put(c.name, c.content));
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_TRUE(message.starts_with("Could not load sensor library: ")) << c.name << ": " << message;
        EXPECT_EQ(library.allCategory()->rowCount(), 4) << c.name;
        EXPECT_EQ(u8(library.categoryNamed(u"Temperature")->item(0)->name()), "NTC 10k");
    }
}

TEST_F(SensorLibraryTest, AStoreWithoutALibraryIsInvalid)
{
    SensorLibrary library;
    // A proper setup file opens but holds no library, hence the bare message. A missing file fails
    // earlier and gets the prefix.
    EXPECT_EQ(loadFailure(library, writeSetupFile(*this, "setup.vx24.zvs")), "Invalid sensor library");
    EXPECT_EQ(loadFailure(library, at("missing.library")).rfind("Could not load sensor library: ", 0), 0u);
}

TEST_F(SensorLibraryTest, OversizedFilesAreRefusedUnread)
{
    const String path = put("huge.library", "OPALITE");
    // The seven bytes written are stretched to one byte over the limit, 67108865. The message
    // names the limit and not the file's size.
    fs::resize_file(file("huge.library"), SensorLibrary::kMaxFileSize + 1);
    SensorLibrary library;
    EXPECT_EQ(loadFailure(library, path), "Could not load sensor library: The file is larger than 67108864 bytes");
}

TEST_F(SensorLibraryTest, TheProgramsLibraryComesFromTheUsersDataFolder)
{
    copy("sensors.library", "data/ZARN/VanticStudio/sensors.library");
    // The variable and the program folder must be set before instance() is called, because the
    // library is already loaded when that call returns.
    const zarn::test::ScopedEnv data("XDG_DATA_HOME", file("data").c_str());
    const String programFolder = zarn::getAppDirectory();
    // This folder holds no library. As the program folder is searched first, a library found there
    // would hide the user's.
    zarn::setAppDirectory(at("program"));
    SensorLibrary& library = SensorLibrary::instance();
    // Put back at once and before any check, so that a failure can't leave the changed folder to
    // later tests.
    zarn::setAppDirectory(programFolder);
    EXPECT_TRUE(library.isLoaded());
    EXPECT_EQ(&SensorLibrary::instance(), &library);
    // Five sensors show that the store file from the user's data folder was read.
    EXPECT_EQ(library.allCategory()->rowCount(), 5);
}

