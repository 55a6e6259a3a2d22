// The gauge font selector and the font dialog on screen: sizes cut into
// range, the face rules, vector names, the empty font, type switches,
// offsets, crops, Optimize, Clear Type, displays without vector fonts and the
// refused OK, with their pictures in both themes.
#include <export/fonts/DeviceFont.h>
#include <export/fonts/DeviceFontPreview.h>

#include <screens/fonts/CustomCodePageBuilder.h>
#include <screens/fonts/FontDescription.h>
#include <screens/fonts/FontManagerWx.h>
#include <screens/fonts/FontTablePreview.h>
#include <screens/fonts/GaugeFontDialog.h>
#include <screens/fonts/GaugeFontSelector.h>
#include <screens/zoom/ZoomControls.h>
#include <screens/zoom/ZoomedBitmapView.h>

#include <platform/raster/AggCanvas.h>

#include "FontPageParts.h"
#include "SfntFiles.h"
#include "SetupTestDocument.h"

#include <opalite5/Identifiers.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>

#include "zarn/base/Format.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/splitter/SplitterSash.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/os/Path.h"
#include "FileDialogTestSupport.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/GlibLogWatch.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

namespace gw = zarn::gui::wx;
using zarn::GaugeFont;
using zarn::String;

namespace {

// The reference face in most expectations. Faces are matched with regard to case, so this spelling
// has to be exactly the one the system reports; TheFaceIsInstalled checks that.
const char16_t kFace[] = u"DejaVu Sans";
// The same family as a file, for the tests that embed a font. The path is absolute, and where
// nothing lies there the reading helpers hand on empty bytes instead of stopping.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A bitmap font of the reference face. Fields not set here keep GaugeFont's defaults, so a test
// can compare a whole font with == and so also notice a field that changed by mistake.
GaugeFont dejaVu(uint16_t size, uint32_t style = 0)
{
    GaugeFont font(String(kFace), size);
    font.style = style;
    return font;
}

// Text typed into an edit and committed with Return.
void typeAndCommit(gw::TextEdit& edit, const char* text)
{
    edit.SetFocus();
    edit.SetValue(wxString::FromUTF8(text));
    // Setting the value raises no enter event, so Return is played by an event made by hand. It
    // carries the edit as its object and the text as its string, as the toolkit would fill it.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit.GetId());
    enter.SetEventObject(&edit);
    enter.SetString(edit.GetValue());
    // The handlers run inside this call; the drain after it lets through what they posted for
    // later.
    edit.ProcessWindowEvent(enter);
    zarn::test::drainEvents();
}

void clickToggle(gw::BitmapToggleButton& button)
{
    zarn::test::press(button);
}

void chooseRadio(wxRadioButton& radio)
{
    // SetValue checks the radio without sending an event, so a handler would not hear of the
    // choice. The event built below with the value 1 stands for the click.
    radio.SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio.GetId());
    event.SetEventObject(&radio);
    event.SetInt(1);
    radio.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

// The fixture for the selector, and the base of the dialog fixtures below. It puts one selector
// into a small frame, records the fonts it sends out in emitted_, and can build a setup file in
// the test's temporary folder for tests that need a display type or an embedded font.
class FontSelectorTest : public zarn::test::WxAppTest<zarn::test::TempDirTest> {
protected:
    FontSelectorTest() : WxAppTest("font-selector") {}

    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        // The toggles' icons, as start-up hands them to the resource index.
        static bool registered = false;
        // The derived fixtures run this for their own suites too, while the resources and the
        // preview are registered once per process. Without an App nothing is marked as done, so a
        // later suite tries again.
        if (registered || gw::App::instance() == nullptr)
            return;
        registered = true;
        // The tables come from the export, as the program installs them.
        Export::installDeviceFontPreview();
        vantic::resources::fileResources(gw::App::instance()->resourceProvider(), {vantic::resources::iconResources()});
    }

    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        // The controls name their help entries, as start-up loads them.
        std::ifstream in(VANTIC_HELP_INDEX_FILE, std::ios::binary);
        // The extra parentheses round the first iterator keep this from being read as the
        // declaration of a function named bytes.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << "the help index could not be read: " VANTIC_HELP_INDEX_FILE;
        gw::HelpIdRegistry::instance().load(bytes.data(), bytes.data() + bytes.size());
        // The factory is a member of the fixture and is installed by address, so TearDown has to
        // take it out again before the fixture dies.
        setupparts::SetupPartsFactory::install(&parts_);
        open();
    }
    // Builds the frame and its selector, replacing those of an earlier call. Tests call it again
    // after a theme change, because the controls have to be made while the theme is in force, and
    // in loops that need a fresh selector. Pointers to the old selector are dead afterwards.
    void open()
    {
        if (frame_)
            frame_->Destroy();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("font"), wxPoint(100, 100), wxSize(320, 60));
        auto* panel = new gw::Panel(frame_);
        selector_ = new GaugeFontSelector(panel, u"Select Font", dejaVu(14));
        // Each font the selector sends out is copied here, so a test can count the changes as well
        // as look at the last one.
        selector_->fontChanged.connect([this](const GaugeFont& font) { emitted_.push_back(font); });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(selector_, 0, wxEXPAND | wxALL, 4);
        panel->SetSizer(sizer);
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(panel, 1, wxEXPAND);
        frame_->SetSizer(frameSizer);
        frame_->Show();
        frame_->Layout();
        // Whatever was sent out while the row was built, or by the selector before it, does not
        // count. A looping test may therefore expect exactly one entry after one action in each
        // pass.
        emitted_.clear();
    }
    void TearDown() override
    {
        // The runner is static and the tests' lambdas capture their locals by reference, so it
        // must not outlive the test that set it.
        GaugeFontSelector::setDialogRunner(nullptr);
        if (frame_)
            frame_->Destroy();
        // Destroy only queues a top-level window for deletion; the idle pass deletes it now, while
        // the model and the factory are still there.
        wxTheApp->ProcessIdle();
        if (model_)
            model_->setUndoHandler(nullptr);
        // The model is shared, so this may not be its last owner. That is why its link to
        // history_, which dies with the fixture, was cut just before.
        model_.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // A setup for a display of the given type, with DejaVu Sans embedded when asked.
    std::shared_ptr<SetupModel> makeSetup(uint16_t displayType, bool embed)
    {
        // Writes a setup with one current setup item to a file and loads it back as a model. The
        // display type goes into the file first, so the model has it from the moment it is
        // created. The file name is fixed: a second call in one test overwrites the first file and
        // replaces model_.
        Opalite5::LegacySession session;
        OP5_ITEM setup = setuptest::appendCurrentSetup(session.root());
        // The checks here are EXPECT and not ASSERT because the function returns a value, and a
        // fatal assertion can only be used in a function returning void.
        EXPECT_EQ(OP5_setValue(setup, 8017, &displayType, sizeof displayType), 0u);
        const String path = at("setup.zvs");
        EXPECT_EQ(session.saveToFile(path), 0u);
        model_ = SetupModel::create(path);
        // From here on the model's changes are recorded as steps in history_, where the tests
        // count and undo them.
        model_->setUndoHandler(&history_);
        if (embed) {
            std::ifstream in(kDejaVu, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            fontFile_ = model_->embedFont(put("Sans.ttf", bytes));
            // An empty result also covers the case that the font file could not be read, since the
            // stream then gives no bytes.
            EXPECT_TRUE(fontFile_);
        }
        return model_;
    }

    String editText() const { return selector_->faceEdit()->text(); }

    // The toolkit owns the frame, and the frame owns the panel and the selector in it. Both
    // pointers are therefore plain, and the frame is ended with Destroy rather than delete.
    wxFrame* frame_ = nullptr;
    GaugeFontSelector* selector_ = nullptr;
    std::vector<GaugeFont> emitted_;
    setuptest::FontPartsFactory parts_;
    // Declared before model_, so it is destroyed after it; the model holds its address as undo
    // handler.
    zarn::CommandHistory history_;
    std::shared_ptr<SetupModel> model_;
    // The item of the embedded font file, set when makeSetup is asked to embed one and empty
    // otherwise.
    zarn::RCPtr<SetupItem> fontFile_;
};

// A precondition for the tests that compare with this face: when the package is absent, this one
// names it, while the others would fail with less telling messages.
TEST_F(FontSelectorTest, TheFaceIsInstalled)
{
    const auto& faces = gw::installedFontFaces();
    ASSERT_NE(std::find(faces.begin(), faces.end(), String(kFace)), faces.end())
        << "fonts-dejavu-core must be installed";
}

// The cut size is stored and not just displayed: 1 becomes 2 and 1500 becomes 999 both in the box
// and in font(), while 2 and 999, the ends of the range, stay as they are.
TEST_F(FontSelectorTest, SizesAreCutIntoTheBoxsRange)
{
    const struct {
        uint16_t given;
        int shown;
    } cases[] = {{1, 2}, {2, 2}, {14, 14}, {999, 999}, {1500, 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_TRUE(selector_->setFont(dejaVu(c.given)));
        EXPECT_EQ(selector_->sizeBox()->value(), c.shown);
        EXPECT_EQ(selector_->font().size, c.shown);
    }
    // A font set by the program is not reported, not even when its size was cut; a change made
    // through the box is.
    EXPECT_TRUE(emitted_.empty());
    // The user's size goes out at once.
    selector_->sizeBox()->setValue(20);
    ASSERT_EQ(emitted_.size(), 1u);
    EXPECT_EQ(emitted_.back().size, 20);
}

TEST_F(FontSelectorTest, TheEmptyFontDisablesEditingUntilTheDialogGivesOne)
{
    // setFont answers false for a font without a face and true for a usable one. The caller then
    // chooses the text shown in its place.
    EXPECT_FALSE(selector_->setFont(GaugeFont()));
    selector_->showPlaceholder(u"{Multiple}");
    EXPECT_EQ(editText(), String(u"{Multiple}"));
    EXPECT_EQ(selector_->faceEdit()->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    EXPECT_FALSE(selector_->sizeBox()->IsEnabled());
    EXPECT_FALSE(selector_->boldToggle()->IsEnabled());
    EXPECT_FALSE(selector_->italicToggle()->IsEnabled());

    // The current font stays the last usable one: an empty font never replaces it.
    selector_->setFont(GaugeFont());
    // Still the font from open(), DejaVu Sans at 14, although an empty font has been set twice by
    // now.
    const GaugeFont before = selector_->font();
    // The runner stands in for the modal dialog: it gets the current font, leaves its choice in
    // the last argument and returns true for OK. Taking that font has to enable the row again and
    // send the font out once.
    GaugeFontSelector::setDialogRunner([](wxWindow*, const String&, const GaugeFont&, const std::shared_ptr<::Setup>&,
                                          GaugeFont& out) {
        out = dejaVu(30, GaugeFont::kItalic);
        return true;
    });
    zarn::test::press(*selector_->dialogButton());
    ASSERT_EQ(emitted_.size(), 1u);
    EXPECT_EQ(emitted_.back(), dejaVu(30, GaugeFont::kItalic));
    EXPECT_TRUE(selector_->sizeBox()->IsEnabled());
    EXPECT_EQ(editText(), String(kFace));
    EXPECT_EQ(before.faceName, String(kFace));
}

TEST_F(FontSelectorTest, ACancelledDialogChangesNothing)
{
    // A runner that returns false is a cancelled dialog, and its output font must then be ignored.
    GaugeFontSelector::setDialogRunner(
        [](wxWindow*, const String&, const GaugeFont&, const std::shared_ptr<::Setup>&, GaugeFont&) { return false; });
    zarn::test::press(*selector_->dialogButton());
    EXPECT_TRUE(emitted_.empty());
    EXPECT_EQ(selector_->font(), dejaVu(14));
}

// Two different matches are at work. Committing a text takes a face only when the spelling is
// exact, so "dejavu sans" sends nothing out; the suggestion list ignores case, so "DEJAVU S" still
// offers DejaVu Sans.
TEST_F(FontSelectorTest, TheCommittedFaceIsCaseSensitiveWhileSuggestionsIgnoreCase)
{
    selector_->setFont(dejaVu(14, GaugeFont::kBold));
    const struct {
        const char* typed;
        bool chosen;
    } cases[] = {{"dejavu sans", false}, {"DEJAVU SANS", false}, {"No Such Face", false}, {"DejaVu Sans", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        emitted_.clear();
        // Each case starts from another face, so that committing DejaVu Sans is a real change. The
        // size 12 set here must survive it.
        selector_->setFont(GaugeFont(String(u"Other"), 12));
        typeAndCommit(*selector_->faceEdit(), c.typed);
        // The typing may have opened the list of suggestions, which is closed before the next case
        // types.
        selector_->suggestions().hidePopup();
        EXPECT_EQ(emitted_.size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            EXPECT_EQ(emitted_.back().faceName, String(kFace));
            EXPECT_EQ(emitted_.back().size, 12);
        }
    }
    for (const char* typed : {"dejav", "DEJAVU S", "DejaVu"}) {
        SCOPED_TRACE(typed);
        // The list is filled directly, without typing, with the text and the rectangle it is
        // placed by.
        selector_->suggestions().updateSuggestions(zarn::fromUtf8(typed), selector_->GetScreenRect());
        bool offered = false;
        // The matches are indexes whose row counts in the list of faces, which is why faceName can
        // turn the row back into a name.
        for (const zarn::ModelIndex& index : selector_->suggestions().matches())
            offered = offered || GaugeFontSelector::faceName(index.row()) == String(kFace);
        EXPECT_TRUE(offered);
        selector_->suggestions().hidePopup();
    }
}

TEST_F(FontSelectorTest, AcceptingASuggestionMakesABitmapFontOfThatFace)
{
    // An embedded font has the file's name as its face and the readable name beside it. Accepting
    // a suggestion must clear the embedded flag and replace the face, but keep size 16 and the
    // italic style.
    GaugeFont vector(String(u"Sans-ab12cd"), 16);
    vector.embedded = true;
    vector.embeddedDisplayName = u"DejaVu Sans Book";
    vector.style = GaugeFont::kItalic;
    ASSERT_TRUE(selector_->setFont(vector));
    selector_->suggestions().updateSuggestions(String(u"DejaVu Sans"), selector_->GetScreenRect());
    zarn::ModelIndex wanted;
    for (const zarn::ModelIndex& index : selector_->suggestions().matches())
        if (GaugeFontSelector::faceName(index.row()) == String(kFace))
            wanted = index;
    ASSERT_TRUE(wanted.isValid());
    // What choosing the entry in the popup would send, without needing the popup to take a click.
    selector_->suggestions().accepted.emit(wanted);
    selector_->suggestions().hidePopup();
    ASSERT_EQ(emitted_.size(), 1u);
    EXPECT_FALSE(emitted_.back().embedded);
    EXPECT_EQ(emitted_.back().faceName, String(kFace));
    EXPECT_EQ(emitted_.back().size, 16);
    EXPECT_EQ(emitted_.back().style, GaugeFont::kItalic);
}

TEST_F(FontSelectorTest, VectorFontsShowTheirDisplayNameElseTheirFile)
{
    GaugeFont vector(String(u"Sans-ab12cd"), 16);
    vector.embedded = true;
    vector.embeddedDisplayName = u"DejaVu Sans Book";
    ASSERT_TRUE(selector_->setFont(vector));
    EXPECT_EQ(editText(), String(u"DejaVu Sans Book"));
    vector.embeddedDisplayName.clear();
    ASSERT_TRUE(selector_->setFont(vector));
    EXPECT_EQ(editText(), String(u"Sans-ab12cd"));
}

// The style is a set of bits and a toggle changes its own bit alone. From underline, bold gives
// bold and underline, italic adds a third bit, and bold again takes its own away, which leaves
// italic and underline.
TEST_F(FontSelectorTest, TogglesEmitTheStyleAtOnce)
{
    selector_->setFont(dejaVu(14, GaugeFont::kUnderline));
    clickToggle(*selector_->boldToggle());
    ASSERT_EQ(emitted_.size(), 1u);
    EXPECT_EQ(emitted_.back().style, GaugeFont::kBold | GaugeFont::kUnderline);
    clickToggle(*selector_->italicToggle());
    clickToggle(*selector_->boldToggle());
    ASSERT_EQ(emitted_.size(), 3u);
    EXPECT_EQ(emitted_.back().style, GaugeFont::kItalic | GaugeFont::kUnderline);
}

TEST_F(FontSelectorTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        open();
        selector_->setFont(dejaVu(14, GaugeFont::kBold));
        frame_->Layout();
        // A control has no picture until the toolkit has painted it, so the capture waits for
        // that.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*selector_); }));
        EXPECT_TRUE(zarn::test::saveControlPng(*selector_, wxString("GaugeFontSelector-") + (dark ? "dark" : "light")));
        selector_->setFont(GaugeFont());
        selector_->showPlaceholder(u"{Multiple}");
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*selector_); }));
        EXPECT_TRUE(zarn::test::saveControlPng(*selector_,
                                               wxString("GaugeFontSelector-multiple-") + (dark ? "dark" : "light")));
    }
}

// A gauge's form gives the editor the width of its value column, which may be
// less than the row asks: the face field gives way first, down to a few
// letters, and with less room it hides; every control stays inside the row
// and GTK is never handed a field thinner than its own frame.
TEST_F(FontSelectorTest, ANarrowColumnSqueezesTheFaceAndHidesItBeforeGtkRefusesIt)
{
    // GLib calls a log listener on the thread that logs, so the list is guarded against being read
    // while a message is added.
    std::mutex mutex;
    std::vector<std::string> complaints;
    // Removes the listener on every way out, a failed ASSERT included. It is declared after the
    // mutex and the list it writes to, so it goes before them and no late message reaches a dead
    // object.
    const struct Listening {
        std::size_t id;
        ~Listening() { zarn::test::removeGlibLogListener(id); }
    } listening{zarn::test::addGlibLogListener([&](const zarn::test::GlibMessage& message) {
        // GTK's complaints of a size it was given ("Negative content width ...
        // while allocating", "assertion 'size >= 0' failed").
        if (message.text.find("allocat") != std::string::npos || message.text.find("size >= 0") != std::string::npos) {
            const std::lock_guard guard(mutex);
            complaints.push_back(message.text);
        }
    })};
    const int whole = selector_->GetSizer()->CalcMin().x;
    const int floor = selector_->faceFloor();
    // The width the other controls and the gaps between them take: the row's least width less the
    // face field's own. The face gets whatever a given width leaves beyond it.
    const int others = whole - selector_->faceEdit()->GetMinSize().x;
    ASSERT_GT(floor, 18) << "a floor within the field's own frame";
    const auto rightOf = [](const wxWindow* w) { return w->GetPosition().x + w->GetSize().x; };
    const std::initializer_list<const wxWindow*> controls{selector_->boldToggle(), selector_->italicToggle(),
                                                          selector_->dialogButton(), selector_->sizeBox()};
    // The widths lie round the limits. At others + floor the face is just shown, one pixel less
    // hides it, others - 10 is less than even the remaining controls ask for, and the last one is
    // wide again, so that the hidden face has to come back.
    for (const int width : {whole + 40, whole, whole - 3, others + floor, others + floor - 1, others + 10, others - 10,
                            whole + 20}) {
        SCOPED_TRACE("selector " + std::to_string(width) + " px wide, its row " + std::to_string(whole));
        // The selector sits in its panel with a border of 4 pixels on each side, so a client area
        // 8 pixels wider gives it exactly the wanted width.
        frame_->SetClientSize(width + 8, 60);
        frame_->Layout();
        const bool face = width - others >= floor;
        // Until GTK laid the row out as the program placed it, when it says what it refuses.
        if (!zarn::test::waitUntil([&] {
                return selector_->GetSize().x == width && zarn::test::isLaidOut(*selector_->sizeBox()) &&
                       (!face || zarn::test::isLaidOut(*selector_->faceEdit()));
            })) {
            // Not fatal, so the remaining widths are still tried.
            ADD_FAILURE() << "GTK never laid out the row where the program placed it";
            continue;
        }
        EXPECT_EQ(selector_->faceEdit()->IsShown(), face);
        // The controls' least widths are checked only beside a visible face. With less room than
        // that they may shrink, and what still has to hold is that none reaches past the row.
        if (face) {
            EXPECT_EQ(selector_->faceEdit()->GetSize().x, width - others);
            for (const wxWindow* control : controls)
                EXPECT_GE(control->GetSize().x, control->GetMinSize().x) << "a control squeezed beside the face";
        }
        for (const wxWindow* control : controls)
            EXPECT_LE(rightOf(control), width) << "a control reaches past the row";
    }
    // Declared after the listener's guard and so released before it: the listener is removed with
    // the mutex free.
    const std::lock_guard guard(mutex);
    // The text after the check is put together only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(complaints.empty()) << complaints.size()
                                    << " complaints of GTK of the sizes it was given, the first: "
                                    << complaints.front();
}

// --- the dialog ---

class FontPiecesTest : public zarn::test::WxAppTest<> {};

// Normal and italic, each plain and bold, have names of their own. The last case, a slant of
// weight 600, fits none of the four and gets "Normal".
TEST_F(FontPiecesTest, StyleNamesOfStyleAndWeight)
{
    struct Case {
        int style;
        int weight;
        const char16_t* name;
    };
    for (const Case c : {Case{wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, u"Normal"},
                         Case{wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, u"Bold"},
                         Case{wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, u"Italic"},
                         Case{wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, u"Bold Italic"},
                         Case{wxFONTSTYLE_SLANT, 600, u"Normal"}}) {
        EXPECT_EQ(fontStyleName(c.style, c.weight), c.name) << c.style << " " << c.weight;
    }
}

// The steps build on one another: first the description's own font with its style, then the
// fallback's face still with the description's bold italic, then, with keepStyle, the fallback
// with its own weight and style.
TEST_F(FontPiecesTest, ADescriptionGivesItsFontOrTheFallbackWithItsStyleUnlessKept)
{
    const wxFont fallback(wxFontInfo(10).FaceName(gw::toWx(String(kFace))));
    const wxFont own(wxFontInfo(11).FaceName("DejaVu Serif"));
    FontDescription description;
    EXPECT_EQ(description.style, 90);
    EXPECT_EQ(description.weight, 400);
    description.font = own;
    description.weight = wxFONTWEIGHT_BOLD;
    description.style = wxFONTSTYLE_ITALIC;

    wxFont font = fontFromDescription(description, fallback);
    EXPECT_EQ(font.GetFaceName(), own.GetFaceName());
    EXPECT_EQ(font.GetNumericWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);

    description.useDefault = true;
    font = fontFromDescription(description, fallback);
    EXPECT_EQ(font.GetFaceName(), fallback.GetFaceName());
    EXPECT_EQ(font.GetNumericWeight(), wxFONTWEIGHT_BOLD) << "the default still takes the style";

    description.keepStyle = true;
    font = fontFromDescription(description, fallback);
    EXPECT_EQ(font.GetNumericWeight(), fallback.GetNumericWeight());
    EXPECT_EQ(font.GetStyle(), fallback.GetStyle());

    // A fresh description does not ask for the default, yet without a font of its own it gets the
    // fallback all the same.
    description = FontDescription{};
    font = fontFromDescription(description, fallback);
    EXPECT_EQ(font.GetFaceName(), fallback.GetFaceName()) << "no font of its own";
}

// The result is the first base + k * step not below the value: 7 on base 2 and step 2 gives 2 + 3
// * 2 = 8, and 8 stays. Up also holds below zero, where -3 becomes 0. A step of 0 returns the
// value as it is.
TEST_F(FontPiecesTest, SizesSnapUpOntoTheirSteps)
{
    struct Case {
        int value, base, step, snapped;
    };
    for (const Case c : {Case{7, 2, 2, 8}, Case{8, 2, 2, 8}, Case{2, 2, 2, 2}, Case{9, 0, 5, 10}, Case{-3, 0, 5, 0},
                         Case{13, 1, 0, 13}}) {
        EXPECT_EQ(snapToStep(c.value, c.base, c.step), c.snapped) << c.value << " on " << c.base << "+k*" << c.step;
    }
}

// fitFontToHeight changes the font it is given and returns its new point size. The test holds the
// result from both sides: the text fits at that size and no longer fits one point above, so it is
// the largest that does.
TEST_F(FontPiecesTest, AFontFitsTheHeightOrStopsAtFourPoints)
{
    wxBitmap bitmap(200, 60);
    wxMemoryDC dc(bitmap);
    for (const int height : {14, 20, 40}) {
        SCOPED_TRACE(height);
        wxFont font(wxFontInfo(12).FaceName(gw::toWx(String(kFace))));
        const int points = fitFontToHeight(dc, font, height, "Ag");
        EXPECT_EQ(font.GetPointSize(), points);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent("Ag", &w, &h, nullptr, nullptr, &font);
        EXPECT_LE(h, height);
        font.SetPointSize(points + 1);
        dc.GetTextExtent("Ag", &w, &h, nullptr, nullptr, &font);
        EXPECT_GT(h, height) << "one point more does not fit";
    }
    wxFont font(wxFontInfo(12).FaceName(gw::toWx(String(kFace))));
    // Four points is the least size returned even where the text is still too high for it, so a
    // caller cannot rely on the text fitting.
    EXPECT_EQ(fitFontToHeight(dc, font, 5, "Ag"), 4) << "no size fits five pixels";
}

// The start is the larger of the name with a margin on both sides and half the cell, taken up to a
// multiple of the row height. 60 + 2 * 2 = 64 gives 80, and half of 200 is 100, which stays. A
// name of 95 still starts at 100, while at 96 the margins use up the 100 pixels and it moves on to
// 120. With a row height of 0 nothing is rounded, so a cell of 50 gives 25.
TEST_F(FontPiecesTest, ThePreviewStartsPastTheNameOnARowMultiple)
{
    struct Case {
        int textWidth, margin, cellWidth, rowHeight, offset;
    };
    for (const Case c : {Case{60, 2, 100, 20, 80}, Case{30, 2, 200, 20, 100}, Case{95, 2, 100, 20, 100}, Case{96, 2, 100, 20, 120},
                         Case{10, 2, 50, 0, 25}}) {
        EXPECT_EQ(FontFacePreviewRenderer::previewOffset(c.textWidth, c.margin, c.cellWidth, c.rowHeight), c.offset)
            << c.textWidth << " in " << c.cellWidth;
    }
}

// Each face row shows its name twice: in the interface's face, then in its own.
TEST_F(FontPiecesTest, AFaceRowShowsItsNameThenTheNameInItsFace)
{
    const wxSize size(320, 22);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    FontFacePreviewRenderer renderer;
    // The renderer is tried without a grid: the cell's rectangle, text and colours come from this
    // record alone, and it draws into the bitmap.
    gw::GridCellRenderInfo info(nullptr, &dc);
    info.cellRect = info.rect = wxRect(size);
    info.cellText = kFace;
    info.background = *wxWHITE;
    info.text = *wxBLACK;
    renderer.draw(info);
    // The bitmap has to be released from the memory DC before it can be read back.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Columns with ink, up to the preview's start and after it.
    const auto inkBetween = [&](int from, int to) {
        int columns = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < size.y; ++y) {
                // Counts columns and not pixels: one dark pixel is enough for a column, and the
                // light edges of smoothed letters do not count.
                if (image.GetRed(x, y) < 128) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    };
    // With a name width of 0 this is the least start the cell can have: half of 320 is 160, and
    // the next multiple of 22 is 8 * 22 = 176.
    const int start = FontFacePreviewRenderer::previewOffset(0, 2, size.x, size.y);
    EXPECT_EQ(start, 176);
    EXPECT_GT(inkBetween(0, start), 20);
    EXPECT_GT(inkBetween(start, size.x), 20);
    EXPECT_EQ(image.GetRed(0, 0), 255) << "the cell is filled with its background";
}

// Opens the real dialog over the selector's frame, with or without a setup. The tests drive its
// controls directly and read the result from font().
class FontDialogTest : public FontSelectorTest {
protected:
    std::unique_ptr<GaugeFontDialog> openDialog(const GaugeFont& font, std::shared_ptr<::Setup> setup = {})
    {
        // The caller owns the dialog, and letting go of it destroys it at once, which the tests
        // use to end one dialog before the next. It must be gone before TearDown destroys its
        // parent frame.
        auto dialog = std::make_unique<GaugeFontDialog>(frame_, u"Select Font", font, std::move(setup));
        // Shown without a modal loop, so the test goes on running beside it.
        dialog->Show();
        zarn::test::drainEvents();
        return dialog;
    }
};

// "Emulate Display" and the window's geometry are kept from one dialog to
// the next; "Show Font Table" is not.
TEST_F(FontDialogTest, EmulateDisplayAndTheGeometryAreKeptForTheNextDialog)
{
    zarn::MemorySettings settings;
    // The source is process-wide and its lambda refers to a local object, hence the reset to null
    // at the end of the test.
    zarn::setAppUserSettingsSource([&] { return &settings; });
    {
        auto dialog = openDialog(dejaVu(14));
        EXPECT_TRUE(dialog->emulateDisplayBox()->GetValue());
        dialog->emulateDisplayBox()->SetValue(false);
        dialog->SetSize(dialog->FromDIP(wxSize(640, 520)));
        zarn::test::drainEvents();
    }
    // Looked at after the block has destroyed the first dialog, by which time both values must
    // have been written.
    EXPECT_TRUE(settings.contains(u"GaugeFontDialog/emulateDisplay"));
    EXPECT_TRUE(settings.contains(u"GaugeFontDialog/geometry"));
    {
        auto dialog = openDialog(dejaVu(14));
        EXPECT_FALSE(dialog->emulateDisplayBox()->GetValue());
        EXPECT_EQ(dialog->GetSize().x, dialog->FromDIP(640));
    }
    zarn::setAppUserSettingsSource(nullptr);
}

// The splitter between the settings and the preview is kept as well.
TEST_F(FontDialogTest, TheSplitterIsKeptForTheNextDialog)
{
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&] { return &settings; });
    int settingsWidth = 0;
    {
        auto dialog = openDialog(dejaVu(14));
        gw::SplitterLayout& splitter = *dialog->splitter();
        ASSERT_NE(splitter.sash(), nullptr);
        EXPECT_TRUE(splitter.isSideBySide());
        EXPECT_GE(splitter.firstRect().width, dialog->FromDIP(300));
        // Made wider first, so that the sash has room for the 40 pixels it is moved below.
        dialog->SetSize(dialog->FromDIP(wxSize(900, 500)));
        zarn::test::drainEvents();
        // The sash dragged 40 pixels to the right and let go.
        int position = splitter.firstRect().width + 40;
        // The sash reports the position it was dragged to and then the end of the drag; these are
        // the two signals a mouse drag would give.
        splitter.sash()->dragged.emit(position);
        splitter.sash()->dragEnded.emit();
        zarn::test::drainEvents();
        // The width is read back from the splitter and not assumed to be the position asked for,
        // since it is this value the next dialog has to show.
        settingsWidth = splitter.firstSize();
        EXPECT_GT(settingsWidth, dialog->FromDIP(300));
    }
    EXPECT_TRUE(settings.contains(u"GaugeFontDialog/previewSplitter"));
    {
        auto dialog = openDialog(dejaVu(14));
        EXPECT_EQ(dialog->splitter()->firstSize(), settingsWidth);
    }
    zarn::setAppUserSettingsSource(nullptr);
}

// The preview is the zoomable view of the preview bitmap, driven by its
// zoom controls.
TEST_F(FontDialogTest, ThePreviewZooms)
{
    auto dialog = openDialog(dejaVu(14));
    screens::zoom::ZoomedBitmapView& view = *dialog->preview();
    screens::zoom::ZoomControls& controls = *dialog->zoomControls();
    EXPECT_EQ(controls.target(), &view);
    // IsSameAs compares the shared data behind two bitmaps and not their pixels, so this says that
    // the view holds the very picture the dialog made.
    EXPECT_TRUE(view.bitmap().IsSameAs(dialog->previewBitmap()));
    EXPECT_EQ(view.GetBackgroundColour(), dialog->GetBackgroundColour());
    view.setZoom(1.0);
    // The zoom was set on the view itself and not through the controls, which are therefore told
    // to read it.
    controls.syncFromTarget();
    EXPECT_EQ(controls.zoomPercent(), 100);
    zarn::test::press(*controls.zoomInButton());
    EXPECT_GT(view.zoom(), 1.0);
    // The controls show whole percent, rounded to the nearest: a zoom of 1.256 would read 126.
    EXPECT_EQ(controls.zoomPercent(), int(view.zoom() * 100 + 0.5));
    // A new picture keeps the zoom.
    const double zoom = view.zoom();
    dialog->sizeBox()->setValue(20);
    EXPECT_TRUE(view.bitmap().IsSameAs(dialog->previewBitmap()));
    EXPECT_EQ(view.zoom(), zoom);
}

// "Emulate Display" shows the sample text as the display's font table draws
// it: every pixel but the cell frame is the table's own drawing.
TEST_F(FontDialogTest, TheDisplayPreviewIsTheFontTablesDrawing)
{
    struct Case {
        GaugeFont font;
        int16_t cropY;
    };
    const Case cases[] = {{dejaVu(14), 0}, {dejaVu(20, GaugeFont::kBold), 0}, {dejaVu(14), 22}};
    for (const Case& c : cases) {
        GaugeFont font = c.font;
        font.cropY = c.cropY;
        SCOPED_TRACE(testing::Message() << font.size << " " << font.style << " " << font.cropY);
        auto dialog = openDialog(font);
        ASSERT_TRUE(dialog->emulateDisplayBox()->GetValue());
        const wxImage shown = dialog->previewBitmap().ConvertToImage();
        ASSERT_TRUE(shown.IsOk());

        CustomCodePage page;
        // The table is built here a second time, from the same font, sample text and kind of font
        // manager, so that the dialog's picture has something independent to be compared with.
        buildTextCodePage(page, zarn::toUtf8(dialog->sampleText()));
        FontManagerWx fonts(nullptr, FontManagerWx::kPurposeDeviceFonts);
        Export::DeviceFont table;
        table.rasterise(font, page, fonts);
        const wxColour back = dialog->GetBackgroundColour();
        const wxColour text = dialog->preview()->GetForegroundColour();
        // As large as the dialog's picture and filled with its background, so the two can be
        // compared pixel by pixel, empty areas included.
        zarn::raster::AggCanvas drawn(shown.GetWidth(), shown.GetHeight(),
                                      zarn::Rgba{back.Red(), back.Green(), back.Blue(), 255},
                                      zarn::raster::AggCanvas::Format::Rgba32);
        table.drawText(drawn, {0, 0}, dialog->sampleText(), page,
                       zarn::Rgba{text.Red(), text.Green(), text.Blue(), 255});

        const int cellW = table.cellWidth();
        const int cellH = table.cellHeight();
        int differing = 0, ink = 0, secondLine = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x) {
                // The one-pixel frame round the first cell is drawn by the preview and not by the
                // table, so it is left out. For a cell of 10 by 16 that is rows 0 and 15 across
                // columns 0 to 9, and columns 0 and 9 down rows 0 to 15.
                const bool frame = (x < cellW && (y == 0 || y == cellH - 1)) ||
                                   (y < cellH && (x == 0 || x == cellW - 1));
                if (frame)
                    continue;
                const zarn::Rgba want = drawn.pixel(x, y);
                const bool same = shown.GetRed(x, y) == want.red && shown.GetGreen(x, y) == want.green &&
                                  shown.GetBlue(x, y) == want.blue;
                differing += !same;
                const bool isInk = want.red != back.Red() || want.green != back.Green() || want.blue != back.Blue();
                ink += isInk;
                secondLine += isInk && y >= cellH;
            }
        EXPECT_EQ(differing, 0);
        // Two blank pictures would not differ either, so there must also be ink in them.
        EXPECT_GT(ink, 50);
        // The line feed continues one cell lower.
        EXPECT_GT(secondLine, 20);
        EXPECT_GE(shown.GetHeight(), 2 * cellH);
    }
}

TEST_F(FontDialogTest, OpensOnABitmapFontAndSwitchesTypesBothWays)
{
    auto dialog = openDialog(dejaVu(14, GaugeFont::kBold));
    EXPECT_TRUE(dialog->bitmapRadio()->GetValue());
    EXPECT_TRUE(dialog->bitmapPanel()->IsShown());
    EXPECT_FALSE(dialog->vectorPanel()->IsShown());
    EXPECT_EQ(dialog->sizeBox()->value(), 14);
    EXPECT_EQ(dialog->boldToggle()->getValue(), 1);
    EXPECT_EQ(dialog->italicToggle()->getValue(), 0);
    // The label with a question mark stands for a size that is not known; opening on a usable font
    // must have replaced it.
    EXPECT_NE(dialog->uncompressedLabel()->GetLabel(), wxS("Uncompressed: ?     "));

    // No embedded font: an empty vector font that OK refuses.
    chooseRadio(*dialog->vectorRadio());
    // The dialog was opened without a setup, so there is no embedded face to choose and the vector
    // font has an empty name. The preview then falls to a picture of 10 by 10 pixels.
    EXPECT_TRUE(dialog->font().embedded);
    EXPECT_TRUE(dialog->font().faceName.empty());
    EXPECT_TRUE(dialog->vectorPanel()->IsShown());
    EXPECT_FALSE(dialog->emulateDisplayBox()->IsShown());
    EXPECT_EQ(dialog->previewBitmap().GetSize(), wxSize(10, 10));
    {
        // While this counter is above zero a message box does not open, and its text is kept for
        // automationLastError. The counter is shared by the whole program, so the decrement has to
        // follow.
        ++gw::msgbox::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
        dialog->onOk();
        --gw::msgbox::messageBoxSuppressCount();
        EXPECT_EQ(gw::msgbox::automationLastError(), String(u"Invalid Font\n\nA valid font must be selected"));
        // The refused OK leaves the dialog open, and the test can go on with it.
        EXPECT_FALSE(dialog->hasEnded());
    }

    // Back to Bitmap: the font from before, all its settings kept.
    chooseRadio(*dialog->bitmapRadio());
    EXPECT_EQ(dialog->font(), dejaVu(14, GaugeFont::kBold));
    EXPECT_TRUE(dialog->bitmapPanel()->IsShown());
}

TEST_F(FontDialogTest, AFaceChosenInTheSortedListKeepsSizeAndStyle)
{
    auto dialog = openDialog(dejaVu(17, GaugeFont::kItalic));
    // The row in the list of installed faces, negative when the face is not among them.
    const int mono = GaugeFontSelector::faceRow(u"DejaVu Sans Mono");
    ASSERT_GE(mono, 0) << "fonts-dejavu-core must be installed";
    zarn::Model& faces = GaugeFontSelector::facesModel();
    // The row counts in facesModel(), which need not be the row the sorted grid shows, so the
    // model is passed along with the selection for the grid to find its own row.
    dialog->facesGrid()->setSelectionFrom(zarn::ModelSelection(faces.index(mono, 0, zarn::ModelIndex())), &faces);
    zarn::test::drainEvents();
    EXPECT_EQ(dialog->font().faceName, String(u"DejaVu Sans Mono"));
    EXPECT_EQ(dialog->font().size, 17);
    EXPECT_EQ(dialog->font().style, GaugeFont::kItalic);
}

// The boxes give offsets the opposite sign of the stored ones: 3 typed is stored as -3, and a
// stored -7 is shown as 7. Crops and the threshold pass unchanged. A change to the signs has to be
// made in both directions, or a font would shift whenever it is opened and edited.
TEST_F(FontDialogTest, OffsetsAreShownNegatedAndCropsAsTheyAre)
{
    auto dialog = openDialog(dejaVu(14));
    dialog->offsetXBox()->setValue(3);
    dialog->offsetYBox()->setValue(-2);
    dialog->cropXBox()->setValue(9);
    dialog->cropYBox()->setValue(12);
    dialog->thresholdBox()->setValue(90);
    EXPECT_EQ(dialog->font().offsetX, -3);
    EXPECT_EQ(dialog->font().offsetY, 2);
    EXPECT_EQ(dialog->font().cropX, 9);
    EXPECT_EQ(dialog->font().cropY, 12);
    EXPECT_EQ(dialog->font().grayThreshold, 90);
    // A font given to the dialog shows its offsets negated.
    GaugeFont shifted = dejaVu(14);
    shifted.offsetX = 5;
    shifted.offsetY = -7;
    dialog->setFont(shifted);
    EXPECT_EQ(dialog->offsetXBox()->value(), -5);
    EXPECT_EQ(dialog->offsetYBox()->value(), 7);
}

TEST_F(FontDialogTest, CropHeightSpacesTheSampleLines)
{
    auto dialog = openDialog(dejaVu(14));
    // Setting the box by code sends no event, so the preview has to be brought up to date by hand
    // below.
    dialog->emulateDisplayBox()->SetValue(false);
    dialog->cropYBox()->setValue(12);
    dialog->updateFontTablePreview();
    // The two lines, 12 pixels apart, make a picture at least two cells high
    // and a cell frame 12 high.
    EXPECT_GE(dialog->previewBitmap().GetHeight(), 12);
    dialog->cropYBox()->setValue(40);
    EXPECT_GE(dialog->previewBitmap().GetHeight(), 40);
}

TEST_F(FontDialogTest, OptimizeTakesTheInkOfAllCells)
{
    // The offset 4 and the crop 50 are there to be replaced: Optimize must not let the old values
    // enter its measurement.
    GaugeFont font = dejaVu(20);
    font.offsetX = 4;
    font.cropX = 50;
    auto dialog = openDialog(font);
    zarn::test::press(*dialog->optimizeButton());

    // The same table built here gives the expected bounds.
    GaugeFont plain = font;
    plain.offsetX = plain.offsetY = plain.cropX = plain.cropY = 0;
    CustomCodePage page;
    buildTextCodePage(page, zarn::toUtf8(dialog->sampleText()));
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeDeviceFonts);
    // Comes from the export's table, which SetUpTestSuite installs; without that installation
    // there would be no preview object to ask.
    const std::unique_ptr<FontTablePreview> probe = makeFontTablePreview();
    ASSERT_TRUE(probe);
    probe->rasterise(plain, page, fonts);
    const GaugeRect ink = probe->inkBounds();
    ASSERT_GT(ink.width, 0);
    // The crop becomes the size of the ink and the offset moves its corner to the cell's. Ink 11
    // by 15 starting at (2, 3) gives crops of 11 and 15 and stored offsets of -2 and -3, which the
    // boxes show as 2 and 3.
    EXPECT_EQ(dialog->font().cropX, ink.width);
    EXPECT_EQ(dialog->font().cropY, ink.height);
    EXPECT_EQ(dialog->font().offsetX, -ink.x);
    EXPECT_EQ(dialog->font().offsetY, -ink.y);
    EXPECT_EQ(dialog->offsetXBox()->value(), ink.x);
    EXPECT_EQ(dialog->offsetYBox()->value(), ink.y);
    EXPECT_EQ(dialog->cropXBox()->value(), ink.width);
}

TEST_F(FontDialogTest, ClearTypeAloneRedrawsThePreview)
{
    auto dialog = openDialog(dejaVu(14));
    dialog->emulateDisplayBox()->SetValue(false);
    dialog->updateFontTablePreview();
    const wxImage before = dialog->previewBitmap().ConvertToImage();
    // The table is built again only for a changed font: the size labels are
    // written then and only then.
    dialog->uncompressedLabel()->SetLabel(wxS("unchanged"));
    dialog->updateFontTablePreview();
    EXPECT_EQ(dialog->uncompressedLabel()->GetLabel(), wxS("unchanged"));
    // Keeping this bitmap keeps its data alive, so the comparison below with IsSameAs really tells
    // an old picture from a new one. It asks for a new picture, not for different pixels.
    const wxBitmap shown = dialog->previewBitmap();
    zarn::test::clickBox(*dialog->clearTypeBox());
    EXPECT_TRUE(dialog->font().useCleartype);
    EXPECT_TRUE(dialog->uncompressedLabel()->GetLabel().StartsWith(wxS("Uncompressed: ")));
    EXPECT_FALSE(dialog->previewBitmap().IsSameAs(shown));
    EXPECT_TRUE(dialog->preview()->bitmap().IsSameAs(dialog->previewBitmap()));
    const wxImage after = dialog->previewBitmap().ConvertToImage();
    ASSERT_TRUE(after.IsOk());
    EXPECT_EQ(after.GetSize(), before.GetSize());
    zarn::test::clickBox(*dialog->legacyMappingBox());
    // Compared with the default turned round, so the test holds whichever way that default is set.
    EXPECT_EQ(dialog->font().useLogfont, !GaugeFont().useLogfont);
}

TEST_F(FontDialogTest, ShowsTheFontTable)
{
    auto dialog = openDialog(dejaVu(14));
    zarn::test::clickBox(*dialog->showTableBox());
    // 16 x 14 cells and the closing grid line.
    const wxSize size = dialog->previewBitmap().GetSize();
    // Without this a picture one pixel wide would pass the next check, as (1 - 1) % 16 is 0 too.
    // Cells 12 wide give 16 * 12 + 1 = 193.
    EXPECT_GT(size.x, 16);
    EXPECT_EQ((size.x - 1) % 16, 0);
    EXPECT_EQ((size.y - 1) % 14, 0);
}

TEST_F(FontDialogTest, ADisplayWithoutVectorFontsHidesTheTypeAndTakesABitmapFont)
{
    auto setup = makeSetup(1, false);
    // The display type has to be one without vector fonts, or the checks below would say nothing.
    ASSERT_FALSE(setup->displayTypeInfo().may_support_vector_fonts);
    GaugeFont vector(String(u"Sans-ab12cd"), 16);
    vector.embedded = true;
    vector.embeddedDisplayName = String(kFace);
    auto dialog = openDialog(vector, setup);
    EXPECT_FALSE(dialog->vectorFontsAllowed());
    EXPECT_FALSE(dialog->fontTypeDivider()->IsShown());
    EXPECT_FALSE(dialog->vectorRadio()->IsShown());
    // The embedded font cannot be kept here, so it is turned into a bitmap font named by its
    // display name: "Sans-ab12cd", shown as DejaVu Sans, becomes the face DejaVu Sans, still at
    // 16.
    EXPECT_FALSE(dialog->font().embedded);
    EXPECT_EQ(dialog->font().faceName, String(kFace));
    EXPECT_EQ(dialog->font().size, 16);
}

TEST_F(FontDialogTest, AVectorDisplayOffersTheEmbeddedFaces)
{
    auto setup = makeSetup(4, true);
    ASSERT_TRUE(setup->displayTypeInfo().may_support_vector_fonts);
    auto dialog = openDialog(dejaVu(18), setup);
    EXPECT_TRUE(dialog->fontTypeDivider()->IsShown());
    // With a font embedded in the setup, the change of type picks one of its faces and carries the
    // size 18 over, unlike the empty vector font of a dialog without a setup.
    chooseRadio(*dialog->vectorRadio());
    EXPECT_TRUE(dialog->font().embedded);
    EXPECT_FALSE(dialog->font().faceName.empty());
    EXPECT_EQ(dialog->font().size, 18);
    EXPECT_NE(dialog->memoryLabel()->GetLabel(), wxS("Memory Usage: ?     "));
    // The sample text is drawn with the embedded face.
    {
        const wxImage shown = dialog->previewBitmap().ConvertToImage();
        const wxColour back = dialog->GetBackgroundColour();
        int ink = 0;
        // The whole comparison is one truth value, so a pixel counts once however many of its
        // colour parts differ from the background.
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                ink += shown.GetRed(x, y) != back.Red() || shown.GetGreen(x, y) != back.Green() ||
                       shown.GetBlue(x, y) != back.Blue();
        EXPECT_GT(ink, 100);
    }
    dialog->vectorOffsetXBox()->setValue(4);
    EXPECT_EQ(dialog->font().offsetX, -4);
    // The vector font is remembered across a visit to Bitmap, just as the bitmap font is in the
    // other direction.
    const GaugeFont vector = dialog->font();
    chooseRadio(*dialog->bitmapRadio());
    EXPECT_FALSE(dialog->font().embedded);
    chooseRadio(*dialog->vectorRadio());
    EXPECT_EQ(dialog->font().faceName, vector.faceName);
}

// Adds what the tests of adding and deleting font files need: a scripted answer to the licence
// question, a record of what was asked, and a count of the files embedded in the setup.
class FontFileDialogTest : public FontDialogTest {
protected:
    void TearDown() override
    {
        // The question is a static hook whose lambda holds this fixture, so it is taken out before
        // the fixture goes.
        GaugeFontDialog::setLicenceQuestion(nullptr);
        FontDialogTest::TearDown();
    }
    // A copy of the real font under another name in the temporary folder, since the drop decides
    // by the name whether a file is a font.
    String dejaVuCopy(const char* name)
    {
        std::ifstream in(kDejaVu, std::ios::binary);
        return put(name, std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    // Needs makeSetup to have run. A setup without a font page counts as 0, which is also its
    // state after the first embedding has been undone.
    int fontFiles() const
    {
        const zarn::RCPtr<SetupItem> page = model_->fontPageItem();
        return page ? page->itemCount(TID_GAUGE) : 0;
    }
    std::vector<String> asked_;
    int answer_ = wxID_YES;
    // Answers the licence question without a box and records its text. The answer is read when the
    // question comes, so answer_ may still be changed after this call.
    void answerWith(int answer)
    {
        answer_ = answer;
        GaugeFontDialog::setLicenceQuestion([this](wxWindow*, const String& text) {
            asked_.push_back(text);
            return answer_;
        });
    }
};

TEST_F(FontFileDialogTest, DropsTakeOnlyFontFilesAndAddThemAfterTheDrop)
{
    auto setup = makeSetup(4, false);
    auto dialog = openDialog(dejaVu(18), setup);
    answerWith(wxID_YES);
    // A box would wait for a click: its text goes to the automation's error.
    ++gw::msgbox::messageBoxSuppressCount();
    const String first = dejaVuCopy("Font.TTF");
    const String notes = put("notes.txt", "not a font");
    const String second = dejaVuCopy("b.otf");
    const String collection = dejaVuCopy("c.ttc");
    // The result says whether the drop holds a font file at all: notes alone and an empty drop are
    // refused, while one text file among fonts is passed over.
    EXPECT_FALSE(dialog->onDropFontFiles({notes}));
    EXPECT_FALSE(dialog->onDropFontFiles({}));
    EXPECT_TRUE(dialog->onDropFontFiles({first, notes, second, collection}));
    // Nothing is read or asked inside the drop: the adds run afterwards.
    gw::msgbox::clearAutomationLastError();
    EXPECT_TRUE(gw::msgbox::automationLastError().empty());
    // Taken before the drain, which is what runs the posted adds; the steps they record are
    // counted from here.
    const size_t steps = history_.entryCount();
    zarn::test::drainEvents();
    --gw::msgbox::messageBoxSuppressCount();
    // Each posted add read its file's names and asked with them; the three
    // are copies of one font, so it is embedded once, in one step.
    EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
    ASSERT_FALSE(asked_.empty());
    EXPECT_NE(zarn::toUtf8(asked_.front()).find("DejaVu"), std::string::npos) << zarn::toUtf8(asked_.front());
    EXPECT_EQ(fontFiles(), 1);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    // The new file's first face is the dialog's font.
    EXPECT_TRUE(dialog->font().embedded);
    history_.undo();
    EXPECT_EQ(fontFiles(), 0);
}

// "Add..." opens in the folder of the last font file added and keeps the
// folder of the one chosen; a cancelled choice changes nothing.
TEST_F(FontFileDialogTest, AddOpensInTheFontsFolderAndKeepsTheChosenOne)
{
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&] { return &settings; });
    const String before = at("before");
    settings.setValue(GaugeFontDialog::kFontFolderSetting, zarn::Variant(before));
    auto setup = makeSetup(4, false);
    auto dialog = openDialog(dejaVu(18), setup);
    answerWith(wxID_YES);
    const String chosen = dejaVuCopy("Chosen.ttf");

    struct Case {
        bool ok;
        String startsIn;
        String keptAfter;
        int files;
    };
    // The cases run in order on one dialog. A cancel leaves the folder alone, a chosen file stores
    // its own folder and is embedded, and the next cancel shows that the dialog now starts there.
    const Case cases[] = {{false, before, before, 0}, {true, before, zarn::parentPath(chosen), 1},
                          {false, zarn::parentPath(chosen), zarn::parentPath(chosen), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok);
        gw::FileDialogOptions seen;
        GaugeFontDialog::setFileChooser([&](wxWindow* parent, gw::FileDialogOptions& options) {
            EXPECT_EQ(parent, dialog.get());
            // Copied before the path is filled in, so the checks see the options as the dialog
            // passed them.
            seen = options;
            if (c.ok)
                options.path = chosen;
            return c.ok;
        });
        zarn::test::press(*dialog->addButton());
        zarn::test::drainEvents();
        EXPECT_EQ(seen.directory, c.startsIn);
        EXPECT_EQ(seen.message, String(u"Select Font File"));
        EXPECT_EQ(seen.wildcard, String(u"Font Files (*.ttf;*.otf;*.ttc)|*.ttf;*.otf;*.ttc"));
        EXPECT_NE(seen.style & wxFD_OPEN, 0);
        EXPECT_NE(seen.style & wxFD_FILE_MUST_EXIST, 0);
        EXPECT_EQ(settings.value(GaugeFontDialog::kFontFolderSetting, zarn::Variant()).toString(), c.keptAfter);
        EXPECT_EQ(fontFiles(), c.files);
    }
    EXPECT_TRUE(dialog->font().embedded);
    // The chooser and the settings source are static and refer to locals of this test, so both are
    // taken out before those die.
    GaugeFontDialog::setFileChooser(nullptr);
    zarn::setAppUserSettingsSource(nullptr);
}

namespace {

// The names in the order of the model's rows, so that comparing two lists checks their order as
// well.
std::vector<String> faceRows(EmbeddedFontFacesModel& faces)
{
    std::vector<String> rows;
    for (int row = 0; row < faces.rowCount(zarn::ModelIndex()); ++row)
        rows.push_back(faces.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole));
    return rows;
}

} // namespace

// Through the form's selector: "..." opens the dialog, and a font file added
// there becomes the gauge's vector font, which the selector shows by its
// face's name; every face and named instance of the file is in the dialog's
// vector list.
TEST_F(FontFileDialogTest, AFontAddedInTheDialogReachesTheSelectorByItsFaceName)
{
    struct Case {
        const char* file;
        std::string bytes;
        std::vector<String> faces;
    };
    // The second font is built with two named instances, which are listed after its plain face:
    // one file gives three rows.
    const Case cases[] = {
        {"Sans.ttf", zarn::test::sfnt::readFile(kDejaVu), {u"DejaVu Sans Book"}},
        {"Vary.ttf",
         zarn::test::sfnt::variableMono({u"Regular", u"Heavy"}),
         {u"Vary Mono Book", u"Vary Mono Regular", u"Vary Mono Heavy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto setup = makeSetup(4, false);
        open();
        selector_->setSetup(setup);
        answerWith(wxID_YES);
        const String path = put(c.file, c.bytes);
        std::vector<String> listed;
        // Takes the place of the modal loop but uses the real dialog, so the font passes through
        // the same objects as in the program: the selector's setup goes in, the dialog's font
        // comes out.
        GaugeFontSelector::setDialogRunner([&](wxWindow* parent, const String& title, const GaugeFont& font,
                                               const std::shared_ptr<::Setup>& owner, GaugeFont& out) {
            EXPECT_EQ(owner, setup);
            GaugeFontDialog dialog(parent, title, font, owner);
            // What "Add..." does once the file is chosen.
            dialog.addFontFile(path);
            // Read while the dialog exists, because the list belongs to it and ends with this
            // lambda.
            listed = faceRows(dialog.embeddedFaces());
            out = dialog.font();
            return dialog.font().embedded;
        });
        zarn::test::press(*selector_->dialogButton());
        ASSERT_EQ(emitted_.size(), 1u);
        // A reference into emitted_, valid as long as the selector sends nothing more out; the
        // dialog opened below is not tied to the selector.
        const GaugeFont& chosen = emitted_.back();
        EXPECT_TRUE(chosen.embedded);
        EXPECT_EQ(chosen.embeddedDisplayName, c.faces.front());
        // The first face of the file is the one chosen, at the 14 points the selector was opened
        // with.
        EXPECT_EQ(chosen.embeddedRefIndex, 0);
        EXPECT_EQ(chosen.size, 14);
        EXPECT_EQ(editText(), c.faces.front());
        EXPECT_EQ(listed, c.faces);
        EXPECT_EQ(fontFiles(), 1);
        // A dialog opened later lists the same faces, sorted by name.
        auto again = openDialog(chosen, setup);
        EXPECT_EQ(faceRows(again->embeddedFaces()), c.faces);
        EXPECT_EQ(again->vectorFacesGrid()->model()->rowCount(zarn::ModelIndex()), int(c.faces.size()));
        EXPECT_TRUE(again->vectorRadio()->GetValue());
    }
}

TEST_F(FontFileDialogTest, DeleteErasesTheWholeFileAsOneUndoStep)
{
    auto setup = makeSetup(4, true);
    auto dialog = openDialog(dejaVu(18), setup);
    ASSERT_GT(dialog->embeddedFaces().rowCount(zarn::ModelIndex()), 0);
    ASSERT_EQ(fontFiles(), 1);
    chooseRadio(*dialog->vectorRadio());
    const GaugeFont vector = dialog->font();
    EXPECT_TRUE(vector.embedded);
    // One press removes the file with all its faces, not just the selected row, and a single undo
    // has to bring it back.
    zarn::test::press(*dialog->deleteButton());
    EXPECT_EQ(fontFiles(), 0);
    EXPECT_EQ(dialog->embeddedFaces().rowCount(zarn::ModelIndex()), 0);
    // The font stays as it was, even though its file went.
    EXPECT_EQ(dialog->font(), vector);
    ASSERT_TRUE(history_.canUndo());
    history_.undo();
    EXPECT_EQ(fontFiles(), 1);
}

TEST_F(FontFileDialogTest, UnreadableFilesSaySoAndEmbedNothing)
{
    auto setup = makeSetup(4, false);
    auto dialog = openDialog(dejaVu(18), setup);
    answerWith(wxID_YES);
    ++gw::msgbox::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    const String broken = put("broken.ttf", "not a font");
    dialog->addFontFile(broken);
    --gw::msgbox::messageBoxSuppressCount();
    EXPECT_EQ(gw::msgbox::automationLastError(), u"Failed to read font information\n\n" + broken);
    // The names are read before the licence question is put, so a file without readable names is
    // refused without asking.
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(fontFiles(), 0);
    EXPECT_FALSE(dialog->font().embedded);
}

// "Add..." with a damaged collection (its second font's header gives 0 units
// per em; the first one's names read): the real file dialog, Yes to the real
// licence question, then one error box that names the file and gives
// FreeType's reason; nothing is embedded, the dialog stays.
TEST_F(FontFileDialogTest, ADamagedFontIsRefusedWithItsNameAndWhy)
{
    auto setup = makeSetup(4, false);
    auto dialog = openDialog(dejaVu(18), setup);
    GaugeFontDialog::setLicenceQuestion(nullptr);
    GaugeFontDialog::setFileChooser(nullptr);
    const zarn::test::sfnt::Font good = zarn::test::sfnt::load(kDejaVu);
    // A copy, so that the sound font stays as it is for the first place in the collection.
    zarn::test::sfnt::Font broken = good;
    zarn::test::sfnt::Table* head = broken.find("head");
    ASSERT_NE(head, nullptr);
    // The units per em are a 16-bit number at byte 18 of the "head" table, so both bytes are
    // cleared.
    head->bytes[18] = head->bytes[19] = '\0';
    // The sound font comes first, so its names can be read and the licence question is reached;
    // the damage shows only when the file is loaded for embedding.
    const String damaged = put("Damaged.ttc", zarn::test::sfnt::writeCollection({good, broken}));
    auto seen = std::make_shared<filedialogtest::SeenDialog>();
    // Has to be arranged before the press, which does not return until the file dialog has been
    // answered.
    filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{gw::toWx(damaged)}});
    {
        // The boxes are answered in the order they open: Yes to the licence, then OK to the error.
        // A third box, or a missing one, shows in the count of texts.
        zarn::test::MessageBoxAnswers boxes({wxID_YES, wxID_OK});
        zarn::test::press(*dialog->addButton());
        zarn::test::drainEvents();
        ASSERT_EQ(boxes.texts.size(), 2u);
        // A search from the end that may only match at position 0, that is, a test for how the
        // text begins.
        EXPECT_EQ(boxes.texts[0].rfind("Confirm License", 0), 0u) << boxes.texts[0];
        EXPECT_EQ(boxes.texts[1], "Could not load font file " + zarn::toUtf8(damaged) +
                                      "\n\nThe file is damaged or not a font: broken table");
    }
    EXPECT_TRUE(seen->answered);
    EXPECT_EQ(fontFiles(), 0);
    EXPECT_FALSE(dialog->font().embedded);
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(FontDialogTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        // Opened again after the theme is set, so the dialog's parent is made in that theme too.
        open();
        auto dialog = openDialog(dejaVu(14, GaugeFont::kBold));
        dialog->Layout();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*dialog); }));
        EXPECT_NE(dynamic_cast<FontFacePreviewRenderer*>(&dialog->facesGrid()->cellRenderer()), nullptr);
        // Every control of the bitmap panel has room.
        EXPECT_GT(dialog->boldToggle()->GetSize().x, 8);
        EXPECT_GT(dialog->italicToggle()->GetSize().x, 8);
        EXPECT_TRUE(dialog->boldToggle()->IsShownOnScreen());
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxString("GaugeFontDialog-") + (dark ? "dark" : "light")));
        zarn::test::clickBox(*dialog->showTableBox());
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*dialog); }));
        EXPECT_TRUE(
            zarn::test::saveControlPng(*dialog, wxString("GaugeFontDialog-table-") + (dark ? "dark" : "light")));
        // The first dialog is closed before the second opens, so that it cannot cover the one to
        // be captured.
        dialog.reset();
        auto vector = openDialog(dejaVu(14), makeSetup(4, true));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*vector); }));
        chooseRadio(*vector->vectorRadio());
        EXPECT_TRUE(vector->vectorRadio()->GetValue());
        EXPECT_TRUE(vector->vectorPanel()->IsShownOnScreen());
        EXPECT_TRUE(vector->addButton()->IsShownOnScreen());
        EXPECT_GT(vector->addButton()->GetSize().x, 20);
        // The toolkit animates the radio's check for a moment.
        const auto checked = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // Waits on the clock through waitUntil and not in a sleep, so the events that drive the
        // animation go on running. Its result does not matter.
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= checked; });
        // Asks for one more painting after the animation, so the picture has the radio in its
        // final state.
        vector->Refresh();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*vector->vectorFacesGrid()); }));
        EXPECT_TRUE(
            zarn::test::saveControlPng(*vector, wxString("GaugeFontDialog-vector-") + (dark ? "dark" : "light")));
    }
}

} // namespace
