/*
 * Checks colours that either hold a fixed value or follow another source, and the observers told
 * when that value changes. Sources may be other SmartColours, named, system or preference colours,
 * or tints mixed from two of them. The tests follow changes along such chains, see that cycles are
 * refused, and see what followers do when a source is destroyed. System overrides and preferences
 * are shared by the process, so TearDown clears both. The file ends with a table for choosing
 * black or white text on a background.
 */
#include <gtest/gtest.h>

#include <wx/settings.h>

#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SystemColoursChanged.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class SmartColourTest : public zarn::test::WxAppTest<> {
protected:
    void TearDown() override
    {
        // Alpha 0 cancels an override. Going through the whole range means a test may override any
        // system colour without tidying up itself.
        for (int i = 0; i < ColourGroupSystem::kCount; ++i)
            setSystemColourOverride(static_cast<SystemColour>(i), Rgba{0, 0, 0, 0});
        // Preferences live in a shared group as well; one left behind would be found by name in a
        // later test.
        ColourGroupPreferences::instance().clear();
        zarn::test::WxAppTest<>::TearDown();
    }
};

// Records the order in which it hears of changes.
struct Recorder : IColourObserver {
    // Without a log the recorder just counts; with one, several recorders can write their ids into
    // a single sequence.
    explicit Recorder(std::vector<int>* log = nullptr, int id = 0) : log(log), id(id) {}
    void colourChanged(IColourSource*) override
    {
        ++changes;
        if (log != nullptr)
            log->push_back(id);
    }
    std::vector<int>* log;
    int id;
    int changes = 0;
};

// The text is written to an output argument and stays empty when the colour refers to the invalid
// source.
String refText(const IColourSource& s)
{
    String out;
    s.referenceText(out);
    return out;
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

} // namespace

TEST_F(SmartColourTest, ObserversHearNewestFirstAndLeaveCompletely)
{
    SmartColour colour(kRed);
    std::vector<int> log;
    Recorder a(&log, 1), b(&log, 2);
    colour.addObserver(&a);
    colour.addObserver(&b);
    colour.addObserver(&a);
    colour.setValue(kBlue);
    // The recorder a was added twice and is told twice, once before b and once after it.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1}));

    colour.removeObserver(&a);
    // One call removes both entries of a, so just b is left.
    EXPECT_EQ(colour.observerCount(), 1u);
    colour.removeObserver(&a); // missing: no error
    colour.setValue(kBlue);    // same bytes: nobody told
    EXPECT_EQ(b.changes, 1);
    colour.removeObserver(&b);
    EXPECT_FALSE(colour.hasObservers());
}

TEST_F(SmartColourTest, FollowingIsRefusedWhenItWouldCloseACycle)
{
    SmartColour a(kRed), b(kBlue);
    b.setSource(&a);
    // Since b already follows a, letting a follow b would make each wait for the other's value.
    // The checks below show that the refusal leaves both colours as they were.
    EXPECT_THROW(a.setSource(&b), CircularReferenceError);
    EXPECT_EQ(a.source(), nullptr);
    EXPECT_EQ(a.rgba(), kRed);
    EXPECT_EQ(b.source(), &a);
    // Following itself is the shortest cycle and is refused in the same way.
    EXPECT_THROW(a.setSource(&a), CircularReferenceError);
    try {
        a.setSource(&b);
    } catch (const CircularReferenceError& e) {
        EXPECT_EQ(e.message(), u"SmartColour: Circular reference detected.");
    }
}

TEST_F(SmartColourTest, FollowerOfADestroyedColourContinuesWithItsSource)
{
    SmartColour base(kRed);
    SmartColour follower;
    {
        // The chain is follower, middle, base. When the block ends, middle is destroyed while
        // follower still points at it.
        SmartColour middle(&base);
        follower.setSource(&middle);
        base.setValue(kBlue);
        EXPECT_EQ(follower.rgba(), kBlue);
    }
    EXPECT_EQ(follower.source(), &base);
    EXPECT_EQ(follower.rgba(), kBlue);
    // The count of one shows both halves of the hand-over: middle has left base's list and
    // follower has joined it.
    EXPECT_EQ(base.observerCount(), 1u);
}

TEST_F(SmartColourTest, ReferenceTextsReadBack)
{
    // Each row gives the text, whether it parses, and the reference written back. Lookup ignores
    // case and the group may be left out, yet the answer uses the stored spelling. The Zarn prefix
    // is case-sensitive, so "zarncharcoal" fails while "ZarnCharcoal" works, and ZarnYellow leads
    // to GoldenYellow.
    const struct {
        const char16_t* text;
        bool ok;
        const char16_t* reference;
    } cases[] = {
        {u"Named/Charcoal", true, u"Named/Charcoal"},
        {u"named/charcoal", true, u"Named/Charcoal"},
        {u"Charcoal", true, u"Named/Charcoal"},
        {u"ZarnCharcoal", true, u"Named/Charcoal"},
        {u"ZarnYellow", true, u"Named/GoldenYellow"},
        {u"zarncharcoal", false, u""},
        {u"System/ButtonFace", true, u"System/ButtonFace"},
        {u"Highlight", true, u"System/Highlight"},
        {u"#FF0000", true, u"#FF0000"},
        {u"1, 2", false, u""},
        {u"Named/Nothing", false, u""},
        {u"a/b/c", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(std::u16string_view(c.text)));
        // Starts from blue so that a failed parse is seen to replace the old value and not just
        // leave it alone.
        SmartColour colour(kBlue);
        EXPECT_EQ(parseColourText(String(c.text), colour), c.ok);
        EXPECT_EQ(refText(colour), String(c.reference));
        if (!c.ok) {
            // A failure is a state the colour keeps: it follows the shared invalid source and
            // reads as Rgba{}, with no reference text.
            EXPECT_EQ(colour.source(), &InvalidColourSource::instance());
            EXPECT_EQ(colour.rgba(), Rgba{});
        }
    }
    const SmartColour charcoal = colourFromText(u"Named/Charcoal");
    EXPECT_EQ(charcoal.rgba(), (Rgba{0x2C, 0x3B, 0x3E, 255}));
    EXPECT_EQ(colourFromText(u"255, 0, 0, 128").rgba(), (Rgba{255, 0, 0, 128}));
    // Numbers give a fixed value, so the colour follows nothing.
    EXPECT_EQ(colourFromText(u"255, 0, 0, 128").source(), nullptr);
}

TEST_F(SmartColourTest, NamedGroupTableAndLookups)
{
    const ColourGroupStatic& named = ColourGroupStatic::named();
    EXPECT_EQ(named.size(), 146);
    EXPECT_EQ(named.indexOfValue(Rgba{0, 255, 255, 255}), 2);
    String name;
    // CSS knows 255, 0, 255 as both Fuchsia and Magenta; looking it up by value answers Fuchsia.
    named.at(named.indexOfValue(Rgba{255, 0, 255, 255}))->name(name);
    EXPECT_EQ(name, u"Fuchsia");
    EXPECT_EQ(named.at(named.indexOfName(u"DarkSeaGreen"))->value(), (Rgba{0x8F, 0xBC, 0x8B, 255}));
    // Navyblue is a pale blue in this table, not the dark shade its name suggests.
    EXPECT_EQ(named.at(named.indexOfName(u"Navyblue"))->value(), (Rgba{0x9F, 0xAF, 0xDF, 255}));
    // An unknown value yields the shared invalid source and not null, so callers compare against
    // that object.
    EXPECT_EQ(namedSourceForValue(Rgba{1, 2, 3, 255}), &InvalidColourSource::instance());
    // Group names ignore case, and an unknown one gives -1, which must be checked before it is
    // used as an index.
    EXPECT_EQ(groupIndexByName(u"system"), 0);
    EXPECT_EQ(groupIndexByName(u"NAMED"), 1);
    EXPECT_EQ(groupIndexByName(u"Preferences"), 2);
    EXPECT_EQ(groupIndexByName(u"Other"), -1);
    EXPECT_EQ(groupCount(), 3);
    EXPECT_EQ(ColourGroupSystem::instance().size(), 31);
}

TEST_F(SmartColourTest, SystemOverridesAndTheChangeSignal)
{
    SmartColour face(SystemColour::ButtonFace);
    Recorder r;
    face.addObserver(&r);
    setSystemColourOverride(SystemColour::ButtonFace, Rgba{10, 20, 30, 255});
    EXPECT_EQ(r.changes, 0); // the caller notifies afterwards
    systemColoursChanged().emit();
    EXPECT_EQ(face.rgba(), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(systemColour(SystemColour::ButtonFace), wxColour(10, 20, 30));

    setSystemColourOverride(SystemColour::Highlight, Rgba{110, 220, 130, 255});
    const wxColour half = blendSystemColour(SystemColour::Highlight, 0.5);
    // The blend starts from ButtonFace: halfway between 10, 20, 30 and 110, 220, 130 is 60, 120,
    // 80. A share of 0.0 leaves ButtonFace itself.
    EXPECT_EQ(half, wxColour(60, 120, 80));
    EXPECT_EQ(blendSystemColour(SystemColour::Highlight, 0.0), wxColour(10, 20, 30));

    // The colour bytes are not zero here, which shows that alpha alone decides whether an override
    // counts.
    setSystemColourOverride(SystemColour::ButtonFace, Rgba{10, 20, 30, 0});
    const wxColour desktop = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(systemColour(SystemColour::ButtonFace).GetRGB(), desktop.GetRGB());
    // The recorder was declared after face and so is destroyed before it; it must leave the list
    // first.
    face.removeObserver(&r);
}

TEST_F(SmartColourTest, TintMixesAndEndsWithItsLastFollower)
{
    SmartColour a(Rgba{0, 0, 0, 255}), b(Rgba{200, 100, 50, 255});
    {
        SmartColour t0, t1, half;
        makeTint(t0, &a, &b, 0.0f);
        makeTint(t1, &a, &b, 1.0f);
        // Half of the way from black to 200, 100, 50 is 100, 50, 25. Shares of 0 and 1 return the
        // two ends exactly.
        makeTint(half, &a, &b, 0.5f);
        EXPECT_EQ(t0.rgba(), a.rgba());
        EXPECT_EQ(t1.rgba(), b.rgba());
        EXPECT_EQ(half.rgba(), (Rgba{100, 50, 25, 255}));
        EXPECT_EQ(refText(half), u"tint(#000000, #C86432, 0.50)");
        // The tint follows its bases: with b now at 100 in each channel, the half tint becomes 50
        // without being made again.
        b.setValue(Rgba{100, 100, 100, 255});
        EXPECT_EQ(half.rgba(), (Rgba{50, 50, 50, 255}));
        // The cycle check looks through a tint: half depends on a, so a may not follow the same
        // tint.
        EXPECT_THROW(a.setSource(&half), CircularReferenceError);
        // Copying a tinted colour shares the tint object, which then has one more follower to
        // outlast.
        const SmartColour copy(half);
        EXPECT_EQ(copy.source(), half.source());
    }
    // All tints gone: the bases have no followers left.
    EXPECT_FALSE(a.hasObservers());
    EXPECT_FALSE(b.hasObservers());

    SmartColour fromBlack;
    // A null first colour counts as black: half of b's 100 gives 50.
    makeTint(fromBlack, nullptr, &b, 0.5f);
    EXPECT_EQ(fromBlack.rgba(), (Rgba{50, 50, 50, 255}));
}

TEST_F(SmartColourTest, HighlightTintFollowsTheSystemSources)
{
    setSystemColourOverride(SystemColour::Window, Rgba{0, 0, 0, 255});
    setSystemColourOverride(SystemColour::Highlight, Rgba{100, 100, 100, 255});
    const SmartColour tint = highlightTint(0.5f);
    EXPECT_EQ(tint.rgba(), (Rgba{50, 50, 50, 255}));
    setSystemColourOverride(SystemColour::Highlight, Rgba{200, 200, 200, 255});
    systemColoursChanged().emit();
    // The tint runs from Window to Highlight, so at 0.5 it goes from 50 to 100 when Highlight
    // rises from 100 to 200. The signal is what passes the change on.
    EXPECT_EQ(tint.rgba(), (Rgba{100, 100, 100, 255}));
}

TEST_F(SmartColourTest, DefaultsOverridesAndReset)
{
    IColourSource* charcoal = findByName(ColourGroupStatic::named(), u"Charcoal");
    // The source given to the constructor also becomes the default that resetToDefault() returns
    // to.
    SmartColour colour(charcoal);
    // Setting a fixed value drops the source but keeps the default.
    colour.setFixedValue(kRed);
    EXPECT_EQ(colour.source(), nullptr);
    EXPECT_EQ(refText(colour), u"#FF0000");
    Recorder r;
    colour.addObserver(&r);
    colour.resetToDefault();
    EXPECT_EQ(colour.source(), charcoal);
    EXPECT_EQ(colour.rgba(), charcoal->value());
    EXPECT_EQ(r.changes, 1);
    colour.resetToDefault();
    // The colour is already at its default, so the second reset notifies nobody.
    EXPECT_EQ(r.changes, 1);
    colour.removeObserver(&r);

    SmartColour fixed(kBlue);
    fixed.setSource(charcoal);
    // This colour was built from a value, so its default is plain blue. Calling setSource() alone
    // did not alter that.
    fixed.resetToDefault();
    EXPECT_EQ(fixed.source(), nullptr);
    EXPECT_EQ(fixed.rgba(), kBlue);
    fixed.setSource(charcoal);
    // Makes the current source the new default, which setSource() does not do.
    fixed.rebindSource();
    EXPECT_EQ(fixed.defaultSource(), charcoal);

    EXPECT_TRUE(SmartColour(kRed) == SmartColour(kRed));
    // Equality looks at the source as well as the bytes: a fixed copy of charcoal's value differs
    // from a colour that follows charcoal.
    EXPECT_FALSE(SmartColour(charcoal->value()) == SmartColour(charcoal));
}

TEST_F(SmartColourTest, PreferencesFollowAndNameThemselves)
{
    IColourSource* gold = findByName(ColourGroupStatic::named(), u"Gold");
    auto owned = std::make_unique<ColourSourcePreference>(String(u"Accent"), gold);
    // The group takes ownership below; this raw pointer is good until the group is cleared.
    ColourSourcePreference* accent = owned.get();
    ColourGroupPreferences::instance().add(std::move(owned));
    EXPECT_THROW(ColourGroupPreferences::instance().add(nullptr), InternalException);

    SmartColour colour = colourFromText(u"Preferences/accent");
    EXPECT_EQ(colour.source(), accent);
    EXPECT_EQ(refText(colour), u"Preferences/Accent");
    EXPECT_EQ(colour.rgba(), gold->value());
    accent->colour().setFixedValue(kRed);
    EXPECT_EQ(colour.rgba(), kRed);
    // The preference's inner colour is one of colour's own sources, so the cycle check must see
    // through the preference too.
    EXPECT_THROW(accent->colour().setSource(&colour), CircularReferenceError);

    // Destroys the preference while colour still follows it.
    ColourGroupPreferences::instance().clear();
    // The preference went away without a replacement: the value stays.
    EXPECT_EQ(colour.source(), nullptr);
    EXPECT_EQ(colour.rgba(), kRed);
}

TEST_F(SmartColourTest, ListsStopFollowingWhenCleared)
{
    Recorder r;
    SmartColour base(kRed);
    {
        SmartColourList owned(&r);
        ColourSourceList borrowed(&r);
        // The first list keeps a colour of its own that follows base, the second points at base
        // itself. One change of base therefore reaches the recorder twice, once through each list.
        owned.add(SmartColour(&base));
        borrowed.add(&base);
        base.setValue(kBlue);
        EXPECT_EQ(r.changes, 2);
    }
    // Both lists are gone, so the count stays at 2; a link left behind would still reach the
    // recorder.
    base.setValue(kRed);
    EXPECT_EQ(r.changes, 2);
    EXPECT_FALSE(base.hasObservers());
}

// A background colour and whether black text is expected on it; false means white.
struct ContrastCase {
    unsigned char red, green, blue;
    bool black;
};

// Runs inside the wx fixture because wxBLACK and wxWHITE are stock objects that need wxWidgets to
// be initialised.
class ContrastingTextColour : public zarn::test::WxAppTest<>, public ::testing::WithParamInterface<ContrastCase> {};

TEST_P(ContrastingTextColour, PicksBlackOnLightAndWhiteOnDark)
{
    const ContrastCase& c = GetParam();
    EXPECT_EQ(contrastingTextColour(wxColour(c.red, c.green, c.blue)), c.black ? *wxBLACK : *wxWHITE);
}

// Greys 127, 128 and 129 bracket the threshold: the first two take white text and 129 takes black.
// Yellow and blue show that the channels do not weigh the same.
INSTANTIATE_TEST_SUITE_P(Cases, ContrastingTextColour,
                         ::testing::Values(ContrastCase{255, 255, 255, true}, ContrastCase{255, 255, 0, true},
                                           ContrastCase{0, 0, 255, false}, ContrastCase{127, 127, 127, false},
                                           ContrastCase{129, 129, 129, true}, ContrastCase{0, 0, 0, false},
                                           // Luminance a hair under 128: truncated, it stays dark.
                                           ContrastCase{128, 128, 128, false}, ContrastCase{8, 200, 72, false},
                                           ContrastCase{24, 160, 236, false}));
