// The sensor library page: the notes' HTML rule and colours, showing the
// library sensor a channel uses without writing it again, the user's choice
// as one step, other categories and edited sensors, and the persisted sort
// that orders the list under the header's mark.

#include "ValuePageTestSupport.h"

#include <channels/pages/ChannelEditorPageLibrary.h>

#include <setup/sensors/SensorLibrary.h>

#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/dialog/HtmlWindow.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/text/ColourText.h"

#include <wx/html/htmlwin.h>

#include <filesystem>

namespace librarypage_test {

using channeltest::FileBuilder;
using channels::ChannelEditorPageLibrary;
using valuepage_test::ValuePageTest;

// The directory is a macro set by the build, so the tests do not depend on the working directory.
const std::filesystem::path kLibrary = std::filesystem::path(VANTIC_TEST_DATA_DIR) / "page-sensors.library";

// Both channels are plain linear ones on the same input. Neither has taken a library sensor yet;
// tests that need one call useLibrarySensor() after opening the file.
void libraryChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.identityChannel("Oil Pressure", "AN1");
    f.identityChannel("Fuel Pressure", "AN1");
}

// The result comes back through the out parameter. The notes test builds its expected colour
// attributes with this, from the colours in force at that moment.
zarn::String hexOf(const wxColour& colour)
{
    zarn::String text;
    zarn::rgbaToHexText(zarn::Rgba{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()}, text);
    return text;
}

// Each test gets a loaded library and its own empty settings, but no open file: tests that need
// channels call open() themselves. The helpers act on the page's lists as a user would and read
// back what is shown.
class LibraryPageTest : public ValuePageTest {
protected:
    void SetUp() override
    {
        ValuePageTest::SetUp();
        zarn::setAppUserSettingsSource([this] { return &settings; });
        library.load(kLibrary.u16string());
    }
    void TearDown() override
    {
        // The page saves its settings when it is destroyed, so the source must still answer while
        // the base class tears down. It is cleared afterwards because it points into this fixture.
        ValuePageTest::TearDown();
        zarn::setAppUserSettingsSource(nullptr);
    }

    // The page fills the frame, as the editor's page area sizes its pages.
    ChannelEditorPageLibrary* makePage()
    {
        auto* page = new ChannelEditorPageLibrary(frame_, library);
        page->SetSize(frame_->GetClientSize());
        return page;
    }
    // Gives the library's own shared entry, so results can be compared by identity. The category
    // must exist, as it is dereferenced unchecked; an unknown sensor name gives null.
    std::shared_ptr<SensorLibraryItem> sensorNamed(const char16_t* category, const char16_t* name)
    {
        for (const auto& sensor : library.categoryNamed(category)->rows())
            if (sensor->name() == zarn::String(name))
                return sensor;
        return nullptr;
    }
    // The channel takes the library sensor, as the page once chose it.
    void useLibrarySensor(const char16_t* channelName, const std::shared_ptr<SensorLibraryItem>& sensor)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and works only in a
        // function returning void.
        ASSERT_TRUE(sensor);
        // Writes to the channel without going through the page, so tests call this before they
        // note the history position.
        unified(channelName).setLibrarySensor(sensor->storeItem());
    }
    // The list's rows, top to bottom.
    static std::vector<std::string> shownRows(const ChannelEditorPageLibrary& page)
    {
        // Reads the model in display order, so the effect of sorting is visible here. A list
        // without a model gives no names.
        std::vector<std::string> names;
        zarn::Model* model = page.sensorList()->model();
        for (int row = 0; model && row < model->rowCount(zarn::ModelIndex::invalid()); ++row)
            names.push_back(zarn::toUtf8(model->text(model->index(row, 0, zarn::ModelIndex::invalid()),
                                                     zarn::kDisplayRole)));
        return names;
    }
    // A missing category becomes readable text, so a failed comparison prints a name instead of
    // crashing on null.
    static std::string categoryShown(const ChannelEditorPageLibrary& page)
    {
        return page.currentCategory() ? zarn::toUtf8(page.currentCategory()->name()) : "(none)";
    }
    static std::string selectedName(const ChannelEditorPageLibrary& page)
    {
        const auto sensor = page.selectedSensor();
        return sensor ? zarn::toUtf8(sensor->name()) : "(none)";
    }
    // As the user clicks the row that shows the sensor.
    static void userSelects(ChannelEditorPageLibrary& page, const char* name)
    {
        // The row is searched for by name because it depends on the sort: Fuel Pressure 0-7 bar is
        // row 0 when ascending but row 1 when unsorted.
        const std::vector<std::string> rows = shownRows(page);
        const auto at = std::find(rows.begin(), rows.end(), name);
        ASSERT_NE(at, rows.end()) << name;
        page.sensorList()->select(zarn::ModelSelection(zarn::ModelIndex(static_cast<int>(at - rows.begin()), 0)));
    }
    // An unknown name changes nothing and reports no failure here, so a misspelt category only
    // shows up in the checks that follow.
    static void userChoosesCategory(ChannelEditorPageLibrary& page, const char16_t* name)
    {
        zarn::Model* model = page.categoryList()->model();
        for (int row = 0; row < model->rowCount(zarn::ModelIndex::invalid()); ++row)
            if (model->text(model->index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole) == zarn::String(name))
                page.categoryList()->setCurrentIndex(zarn::ModelIndex(row, 0));
    }

    SensorLibrary library;
    zarn::MemorySettings settings;
};

TEST_F(LibraryPageTest, HtmlNotesAreShownAsTheyAreAndPlainOnesOnThePagesColours)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme lasts for one pass and is set before the page is made. The page is destroyed
        // at the end of the pass, while its theme is still in force.
        const zarn::test::ScopedTheme theme(dark);
        auto* page = makePage();
        EXPECT_EQ(page->notesWindow()->GetName(), "htmlWindow");
        // The notes scroll with the program's own bars in the dark theme only.
        auto* notes = dynamic_cast<zarn::gui::wx::HtmlWindow*>(page->notesWindow());
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->ownScrollBars() != nullptr, dark);
        // Both colours are taken after the theme switch, so each pass expects its own values. In
        // the dark theme the text is a fixed grey, not the page's foreground.
        const zarn::String background = hexOf(zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::Window));
        const zarn::String text = hexOf(dark ? wxColour(200, 200, 200) : page->GetForegroundColour());
        const zarn::String wrapped =
            u"<html><body bgcolor=\"" + background + u"\" text=\"" + text + u"\">";
        struct Case {
            const char16_t* notes;
            bool wraps;
        };
        // The rule is a case-sensitive search for "<html" anywhere in the notes. "Wired to <html"
        // therefore passes unchanged although it is not a page, while "<HTML>" is wrapped like
        // plain text. Empty notes are wrapped too, so an empty page still has the right
        // background.
        for (const Case& c : {Case{u"<html><b>Bold</b></html>", false}, Case{u"Wired to <html", false},
                              Case{u"<HTML>upper case</HTML>", true}, Case{u"0.5 V at 0 bar", true},
                              Case{u"", true}}) {
            page->showNotes(zarn::String(c.notes));
            EXPECT_EQ(page->notesPage(), c.wraps ? wrapped + c.notes + u"</body></html>" : zarn::String(c.notes))
                << zarn::toUtf8(std::u16string_view(c.notes));
        }
        page->Destroy();
    }
}

TEST_F(LibraryPageTest, ShowingAChannelSelectsTheLibrarySensorItUsesWithoutWriting)
{
    open(libraryChannels);
    useLibrarySensor(u"Oil Pressure", sensorNamed(u"Pressure", u"Oil Pressure 0-10 bar"));
    auto* page = makePage();
    // Without a channel the page stands on All; showing one moves it to the category that holds
    // its sensor.
    EXPECT_EQ(categoryShown(*page), "All");
    const int position = history.position();
    page->setChannel(channel(u"Oil Pressure"));
    EXPECT_EQ(history.position(), position) << "viewing records no step";
    EXPECT_EQ(categoryShown(*page), "Pressure");
    EXPECT_EQ(selectedName(*page), "Oil Pressure 0-10 bar");
    // The notes belong to the selection, so they must have been filled although no user picked the
    // row.
    EXPECT_NE(std::u16string_view(page->notesPage()).find(u"0.5 V at 0 bar, 4.5 V at 10 bar"), std::u16string_view::npos);
    // Shown again, as the host does after every change: still no step.
    page->setChannel(channel(u"Oil Pressure"));
    EXPECT_EQ(history.position(), position);
}

TEST_F(LibraryPageTest, TheUsersChoiceCopiesTheSensorInOneStep)
{
    open(libraryChannels);
    useLibrarySensor(u"Oil Pressure", sensorNamed(u"Pressure", u"Oil Pressure 0-10 bar"));
    auto* page = makePage();
    page->setChannel(channel(u"Oil Pressure"));
    // Noted after the first setChannel, so the count covers the user's choice alone.
    const int position = history.position();
    userSelects(*page, "Fuel Pressure 0-7 bar");
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Set sensor from library on channel Oil Pressure");
    // The channel is matched back to the library entry it was copied from. Shared pointers compare
    // by identity, so both sides have to come from the same library.
    EXPECT_EQ(library.findLibraryItem(*unified(u"Oil Pressure").sensor()),
              sensorNamed(u"Pressure", u"Fuel Pressure 0-7 bar"));
    // These notes contain "<html" and so appear without the added body colours.
    EXPECT_EQ(page->notesPage(),
              zarn::String(u"<html><body><b>Fuel pressure</b>: 0.5 V at 0 bar, 4.5 V at 7 bar.</body></html>"));
    page->setChannel(channel(u"Oil Pressure"));
    EXPECT_EQ(selectedName(*page), "Fuel Pressure 0-7 bar");
    EXPECT_EQ(history.position(), position + 1);

    // The undo restores the sensor the channel had before the choice, and showing the channel
    // again selects its entry.
    history.undo();
    page->setChannel(channel(u"Oil Pressure"));
    EXPECT_EQ(selectedName(*page), "Oil Pressure 0-10 bar");
}

TEST_F(LibraryPageTest, AnEditedSensorMatchesNothingAndAnotherCategoryChangesNothing)
{
    open(libraryChannels);
    useLibrarySensor(u"Oil Pressure", sensorNamed(u"Pressure", u"Oil Pressure 0-10 bar"));
    auto* page = makePage();
    page->setChannel(channel(u"Oil Pressure"));
    // Kept for two uses: to prove by identity that browsing did not replace the sensor, and to
    // edit it below.
    const zarn::RCPtr<SetupItem> sensor = unified(u"Oil Pressure").sensor();

    const int position = history.position();
    // The channel's pressure sensor is not in this category, so nothing is selected. Browsing must
    // leave the channel as it is.
    userChoosesCategory(*page, u"Temperature");
    EXPECT_EQ(categoryShown(*page), "Temperature");
    EXPECT_EQ(selectedName(*page), "(none)");
    EXPECT_EQ(std::u16string_view(page->notesPage()).find(u"bar"), std::u16string_view::npos) << "the notes empty";
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(unified(u"Oil Pressure").sensor(), sensor);

    // Showing the channel again leaves the browsed category and returns to its sensor.
    page->setChannel(channel(u"Oil Pressure"));
    EXPECT_EQ(selectedName(*page), "Oil Pressure 0-10 bar");
    {
        // The scope makes the edit one labelled step and ends with the block, before the checks.
        SetupUndoScope scope(sensor, zarn::String(u"Change gain"));
        const double gain = 3.0;
        // The value is passed as an address and a byte count, so the variable has to be a double
        // and not a float or an integer.
        sensor->setValue(VID_GAIN, &gain, sizeof gain);
    }
    EXPECT_EQ(selectedName(*page), "(none)") << "the page follows its sensor";
    EXPECT_EQ(history.position(), position + 1);
}

TEST_F(LibraryPageTest, TheSortSettingOrdersTheListUnderTheHeadersMark)
{
    struct Case {
        const char16_t* setting;
        zarn::ModelSortMode mode;
        std::vector<std::string> rows;
        const char16_t* saved;
    };
    // Descending puts Oil before Fuel, and None keeps the library's order, which happens to be the
    // same. The rows alone cannot tell those two apart, so the mode is checked as well. An empty
    // setting means ascending; an unknown word means no sorting.
    const Case cases[] = {
        {u"Descending", zarn::ModelSortMode::Descending, {"Oil Pressure 0-10 bar", "Fuel Pressure 0-7 bar"}, u"Descending"},
        {u"", zarn::ModelSortMode::Ascending, {"Fuel Pressure 0-7 bar", "Oil Pressure 0-10 bar"}, u"Ascending"},
        {u"Sideways", zarn::ModelSortMode::None, {"Oil Pressure 0-10 bar", "Fuel Pressure 0-7 bar"}, u"None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.setting)));
        // Set before the page is made, so that the page starts with this sort.
        settings.setValueForKey(ChannelEditorPageLibrary::kSortSetting, zarn::Variant(zarn::String(c.setting)));
        auto* page = makePage();
        userChoosesCategory(*page, u"Pressure");
        ASSERT_NE(page->sensorHeader(), nullptr);
        EXPECT_EQ(page->sortState().sortMode(), c.mode);
        // The mark in the header is compared separately, because it could disagree with the order
        // of the rows.
        EXPECT_EQ(zarn::gui::wx::toModelSortMode(page->sensorHeader()->GetSortIndicator(0)), c.mode);
        EXPECT_EQ(shownRows(*page), c.rows);
        page->Destroy();
        // Read after Destroy(), by which time the page has saved its sort. It writes the mode it
        // used and not the text it found, so "Sideways" comes back as "None".
        EXPECT_EQ(settings.valueForKey(ChannelEditorPageLibrary::kSortSetting, zarn::Variant()).toString(),
                  zarn::String(c.saved));
    }
    // The splitter position is saved as well; its value depends on the layout, so only its
    // presence is checked.
    EXPECT_FALSE(settings.valueForKey(ChannelEditorPageLibrary::kSplitterSetting, zarn::Variant()).toString().empty());
}

TEST_F(LibraryPageTest, WithoutALibraryFileNothingCanBeChosen)
{
    open(libraryChannels);
    SensorLibrary empty;
    auto* page = new ChannelEditorPageLibrary(frame_, empty);
    page->setChannel(channel(u"Oil Pressure"));
    EXPECT_EQ(selectedName(*page), "(none)");
    EXPECT_TRUE(shownRows(*page).empty());
    // Destroyed here, while the local library it was given still exists.
    page->Destroy();
}

TEST_F(LibraryPageTest, LibraryPagePictures)
{
    open(libraryChannels);
    useLibrarySensor(u"Oil Pressure", sensorNamed(u"Pressure", u"Oil Pressure 0-10 bar"));
    pictures(
        "ChannelEditorPageLibrary", wxSize(640, 300),
        [this](wxWindow* parent) {
            auto* page = new ChannelEditorPageLibrary(parent, library);
            page->setChannel(channel(u"Oil Pressure"));
            return page;
        },
        [](wxWindow& shown) {
            // The header takes its column's width after the current event.
            zarn::gui::wx::HeaderView* header = static_cast<ChannelEditorPageLibrary&>(shown).sensorHeader();
            // Until the single column has a width there is nothing to paint, so the answer is
            // false and the picture has to wait.
            if (header->GetItemCount() != 1 || header->GetItemWidth(0) <= 0)
                return false;
            // Asks for a repaint at the final width, since the header may have been drawn before
            // it was set.
            header->Refresh();
            return zarn::test::showsText(*header);
        });
}

} // namespace librarypage_test
