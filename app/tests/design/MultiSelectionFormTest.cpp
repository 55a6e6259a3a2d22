// Several gauges of different kinds selected on the Design page: the
// property form shows one row per property they all have (same category,
// key and kind of value), and one edit there writes each of them as one undo
// step; pictures in both themes.

#include "DesignTestSupport.h"

#include <screens/fonts/GaugeFontSelector.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextGauge.h>
#include <screens/gauges/TextHistoryGauge.h>
#include <screens/gauges/ValueGauge.h>
#include <screens/gauges/NeedleGauge.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/UiWait.h"

#include <set>
#include <string>
#include <vector>

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

// Puts gauges on a new page, selects them together and compares the rows of the property form with
// the rows each gauge has by itself. selectKinds builds the tab and the selection, formKeys and
// formRowOf read the form, and ownText and ownFontStyle read one gauge. The tests edit through a
// combined row or its editor, count the entries in history_, and then undo to see each gauge get
// its own value back. Events are drained after selections and undo steps, so that the form has
// caught up before it is read.
constexpr uint16_t kBar = 1;
using FontBase =
    zarn::PropertyBase2<zarn::IntToType<1>, zarn::GaugeFont, zarn::UndoPropertyPolicy<zarn::GaugeFontPropertyPolicy>>;

// Holds one tab and one setup at a time. selectKinds overwrites tab_ and setup_ without releasing
// what they held, so closeTab must come between two calls of it in the same test.
class MultiSelectionFormTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        // Done before any tab receives the address of lock_ in selectKinds.
        lock_.setCheckable();
    }
    void TearDown() override
    {
        // The tab goes before the base class takes down what it set up, the reverse of SetUp.
        closeTab();
        DesignWindowTest::TearDown();
    }
    void closeTab()
    {
        // The null check lets closeTab run again: a test closes its tab at the end of a round, and
        // TearDown then calls this once more with nothing left to destroy.
        if (tab_ != nullptr) {
            // The tab is detached from the setup first and destroyed next, and setup_ is released
            // last, so the model is still held while the tab exists.
            tab_->setSetup(nullptr);
            tab_->Destroy();
            tab_ = nullptr;
        }
        setup_.reset();
        zarn::test::drainEvents();
    }
    // A new setup's first page with gauges of the kinds, all of them selected.
    std::vector<std::shared_ptr<Gauge>> selectKinds(const std::vector<uint16_t>& kinds)
    {
        setup_ = newSetup(setuptab_test::kPlainDisplay);
        tab_ = place(new ScreensTabPanel(frame_, &lock_));
        tab_->setSetup(setup_);
        showFrame();
        vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
        std::vector<std::shared_ptr<Gauge>> gauges;
        int16_t x = 10;
        for (const uint16_t kind : kinds) {
            std::shared_ptr<Gauge> gauge = canvas.addGauge(kind, {x, 20, 70, 60});
            // A fatal assertion cannot be used in a function that returns a value. A gauge that
            // was not made is reported and left out, so the result can be shorter than kinds;
            // callers check its size before they index it.
            EXPECT_NE(gauge, nullptr) << kind;
            if (gauge)
                gauges.push_back(gauge);
            // Steps of 80 with a width of 70 leave a gap of 10: the gauges start at 10, 90, 170,
            // and the tenth covers 730 to 800.
            x = int16_t(x + 80);
        }
        // Whatever adding the gauges left selected is dropped, so the selection is exactly the
        // gauges returned.
        canvas.selection().clear();
        for (const auto& gauge : gauges)
            canvas.selection().add(gauge);
        zarn::test::drainEvents();
        return gauges;
    }
    // Keys come in form order with repeats kept, so a caller can detect a property that is shown
    // twice.
    std::vector<std::string> formKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& group : tab_->propertyForm()->groups())
            for (const auto& row : group->rows)
                if (const zarn::Property* property = row->property.get())
                    keys.push_back(zarn::toUtf8(property->key()));
        return keys;
    }
    // The value text of the gauge's own row under the key; "-" without one.
    static std::string ownText(const Gauge& gauge, const char* key)
    {
        // properties() is called on a non-const gauge, hence the cast; the gauges are created as
        // non-const objects, so this is allowed.
        for (const auto& row : const_cast<Gauge&>(gauge).properties().flatList().rows())
            if (row->property && row->property->key() == zarn::String(key))
                return zarn::toUtf8(row->property->valueText());
        return "-";
    }
    // Relies on "-" meaning no row, so it suits only keys whose value text is never a lone dash.
    static bool hasOwnRow(const Gauge& gauge, const char* key) { return ownText(gauge, key) != "-"; }
    static uint32_t ownFontStyle(const Gauge& gauge)
    {
        // Finds the font by the type of the property and not by key. The cast gives null for a row
        // without a property, so such rows are passed over.
        for (const auto& row : const_cast<Gauge&>(gauge).properties().flatList().rows())
            if (auto* font = dynamic_cast<FontBase*>(row->property.get()))
                return font->getValue().style;
        ADD_FAILURE() << "no font row";
        return 0;
    }
    // Every row the form shows is as tall as the others, whatever its editor.
    void expectEvenRows() const
    {
        std::vector<int> heights;
        std::string what;
        // Only editors that are already made and visible are measured; ifMade does not count on a
        // row having one.
        for (const auto& group : tab_->propertyForm()->groups())
            for (const auto& row : group->rows)
                if (wxWindow* editor = row->editor.ifMade(); editor != nullptr && editor->IsShown()) {
                    heights.push_back(editor->GetSize().y);
                    what += zarn::toUtf8(row->property->key()) + " " + std::to_string(heights.back()) + "; ";
                }
        // At least four heights are required, because the comparison below would pass without
        // checking anything on an empty list.
        ASSERT_GT(heights.size(), 3u);
        for (const int height : heights)
            EXPECT_EQ(height, heights.front()) << what;
    }
    void picture(const std::string& name)
    {
        tab_->propertyForm()->ScrollWindow(0, 0);
        // With true, a call made while another yield is running returns quietly instead of raising
        // an error.
        wxTheApp->Yield(true);
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*tab_->propertyForm(), "PropertyForm-" + name));
    }

    gw::Action lock_;
    // A child window of frame_, so it is removed with Destroy and never deleted here.
    ScreensTabPanel* tab_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(MultiSelectionFormTest, AValueAndATextGaugeShareTheirRowsAndOneFontEditWritesBoth)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the tab is built and kept until the round ends, so the controls are created,
        // pictured and closed under one theme.
        const zarn::test::ScopedTheme theme(dark);
        const auto gauges = selectKinds({ValueGauge::kTypeCode, TextGauge::kTypeCode});
        ASSERT_EQ(gauges.size(), 2u);
        const Gauge& value = *gauges[0];
        const Gauge& text = *gauges[1];

        // Every row is combined, shown once, and both gauges have it.
        const std::vector<std::string> keys = formKeys();
        ASSERT_FALSE(keys.empty());
        // A set drops repeats, so equal sizes mean that no key occurs twice.
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
        for (const std::string& key : keys) {
            const auto* row = formRowOf(*tab_->propertyForm(), key.c_str());
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->property->isMulti()) << key;
            EXPECT_TRUE(hasOwnRow(value, key.c_str()) && hasOwnRow(text, key.c_str())) << key;
        }
        for (const char* shared : {"gauge/name", "gauge/left", "gauge/top", "gauge/textColour", "gauge/font",
                                   "gauge/textJustify"})
            EXPECT_NE(formRowOf(*tab_->propertyForm(), shared), nullptr) << shared;
        // Kinds whose colour modes are different enumerations: no row.
        ASSERT_TRUE(hasOwnRow(value, "gauge/colourMode") && hasOwnRow(text, "gauge/colourMode"));
        // Both gauges were just shown to have this key, so its absence from the form means the two
        // were not combined, not that one lacks it.
        EXPECT_EQ(formRowOf(*tab_->propertyForm(), "gauge/colourMode"), nullptr);

        // The sizes follow each gauge's height: the font row shows its mixed look.
        const auto* row = formRowOf(*tab_->propertyForm(), "gauge/font");
        ASSERT_NE(row, nullptr);
        // The cast needs FontBase to match the gauges' font property exactly, including the number
        // and the Undo policy.
        auto* fonts = dynamic_cast<zarn::MultiProperty<FontBase>*>(row->property.get());
        ASSERT_NE(fonts, nullptr);
        auto* selector = dynamic_cast<GaugeFontSelector*>(row->editor.get());
        ASSERT_NE(selector, nullptr);
        const std::string valueFont = ownText(value, "gauge/font");
        const std::string textFont = ownText(text, "gauge/font");
        // The fonts must differ at the start, or neither the mixed look nor the separate restoring
        // by undo would be tested.
        ASSERT_NE(valueFont, textFont);
        EXPECT_FALSE(fonts->hasSingleValue());
        EXPECT_EQ(selector->faceEdit()->text(), zarn::translate(u"{Multiple}").str());
        picture(std::string("value-and-text") + (dark ? "-dark" : "-light"));
        expectEvenRows();

        // One font for both, as the row's editor commits it: one step.
        const size_t steps = history_.entryCount();
        zarn::GaugeFont chosen = fonts->getValue();
        chosen.size = 30;
        EXPECT_TRUE(fonts->assign(chosen));
        zarn::test::drainEvents();
        // Two gauges were written but the history grew by one entry, so a single undo covers both.
        EXPECT_EQ(history_.entryCount(), steps + 1);
        const std::string common = ownText(value, "gauge/font");
        EXPECT_EQ(ownText(text, "gauge/font"), common);
        EXPECT_NE(common, valueFont);
        EXPECT_TRUE(fonts->hasSingleValue());

        // Bold through the editor: both again, one more step.
        zarn::test::press(*selector->boldToggle());
        zarn::test::drainEvents();
        EXPECT_EQ(history_.entryCount(), steps + 2);
        EXPECT_NE(ownFontStyle(value) & zarn::GaugeFont::kBold, 0u);
        EXPECT_NE(ownFontStyle(text) & zarn::GaugeFont::kBold, 0u);
        // The value text does not change with bold, which is why the style bit is read separately
        // through ownFontStyle.
        EXPECT_EQ(ownText(value, "gauge/font"), common);
        EXPECT_EQ(ownText(text, "gauge/font"), common);
        picture(std::string("value-and-text-bold") + (dark ? "-dark" : "-light"));
        for (const std::string& key : formKeys()) {
            const auto* shownRow = formRowOf(*tab_->propertyForm(), key.c_str());
            if (shownRow->editor) {
                EXPECT_TRUE(shownRow->editor->IsEnabled()) << key;
            }
        }

        // Undo takes each step back from each gauge.
        const GaugeModel& model = tab_->screenPanel()->page()->gaugeModel();
        // From here the gauges are looked up by item, so the checks do not depend on undo keeping
        // the same gauge objects. The gauges vector still holds the earlier ones, so asking them
        // for their item remains valid.
        history_.undo();
        zarn::test::drainEvents();
        EXPECT_EQ(ownText(*model.findByItem(value.item().get()), "gauge/font"), common);
        EXPECT_EQ(ownText(*model.findByItem(text.item().get()), "gauge/font"), common);
        // The text was the same before and after bold, so only the cleared bit shows that this
        // undo did anything.
        EXPECT_EQ(ownFontStyle(*model.findByItem(value.item().get())) & zarn::GaugeFont::kBold, 0u);
        EXPECT_EQ(ownFontStyle(*model.findByItem(text.item().get())) & zarn::GaugeFont::kBold, 0u);
        history_.undo();
        zarn::test::drainEvents();
        // One entry gives back two different fonts, so each gauge's old value must have been kept
        // separately.
        EXPECT_EQ(ownText(*model.findByItem(value.item().get()), "gauge/font"), valueFont);
        EXPECT_EQ(ownText(*model.findByItem(text.item().get()), "gauge/font"), textFont);
        closeTab();
    }
}

TEST_F(MultiSelectionFormTest, ABarAndANeedleGaugeShareTheirInputRows)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        const auto gauges = selectKinds({kBar, NeedleGauge::kNeedleCode});
        ASSERT_EQ(gauges.size(), 2u);
        const auto* input = formRowOf(*tab_->propertyForm(), "gauge/input");
        ASSERT_NE(input, nullptr) << "both kinds read a numeric channel";
        EXPECT_TRUE(input->property->isMulti());
        // Checks one direction only: no row is shown that either gauge lacks. It does not demand a
        // row for every key they share.
        for (const std::string& key : formKeys())
            EXPECT_TRUE(hasOwnRow(*gauges[0], key.c_str()) && hasOwnRow(*gauges[1], key.c_str())) << key;
        picture(std::string("bar-and-needle") + (dark ? "-dark" : "-light"));
        expectEvenRows();
        closeTab();
    }
}

// One colour typed into the shared row of ten gauges of five kinds: every
// gauge takes it, the row shows it, each gauge tells the page's views; undo and
// redo give each gauge its old and the new colour.
TEST_F(MultiSelectionFormTest, AColourTypedForManyGaugesReachesEachAndUndoes)
{
    std::vector<uint16_t> kinds;
    for (int round = 0; round < 2; ++round)
        for (const uint16_t kind : {kBar, NeedleGauge::kNeedleCode, uint16_t(12), uint16_t(14), uint16_t(31)})
            kinds.push_back(kind);
    const auto gauges = selectKinds(kinds);
    ASSERT_EQ(gauges.size(), kinds.size());
    // Read from the sets the form shows, without defining them again.
    const auto shownText = [](Gauge& gauge) {
        for (const auto& row : gauge.propertySet().flatList().rows())
            if (row->property && row->property->key() == zarn::String(u"gauge/lineColour"))
                return zarn::toUtf8(row->property->valueText());
        // Spelled as std::string because both returns of a lambda without a declared result must
        // have the same type.
        return std::string("-");
    };
    std::vector<std::string> old;
    // Kept in the order of gauges, so old[g] is the colour to expect for gauge g after undo.
    for (const auto& gauge : gauges)
        old.push_back(shownText(*gauge));
    gw::PropertyForm& form = *tab_->propertyForm();
    gw::PropertyForm::PropertyRow* row = formRowOf(form, "gauge/lineColour");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->property->isMulti());
    // A row's editor may not have been made yet, so it is requested before the cast below reads
    // it.
    form.makeRowControls(*row);
    auto* picker = dynamic_cast<gw::ColourPicker*>(row->editor.get());
    ASSERT_NE(picker, nullptr);
    GaugeModel& model = tab_->screenPanel()->page()->gaugeModel();
    std::set<const Gauge*> told;
    // A set ignores repeated signals for one gauge. The link is declared after told and so ends
    // first, which keeps the captured reference valid.
    const zarn::SignalConnection link = model.changed.connect([&told](Gauge& gauge) { told.insert(&gauge); });

    // Counted only now, so the steps from adding ten gauges do not enter the comparison.
    const size_t steps = history_.entryCount();
    typeInto(*picker->textEdit(), "#102030");
    EXPECT_EQ(history_.entryCount(), steps + 1);
    for (const auto& gauge : gauges) {
        EXPECT_EQ(shownText(*gauge), "#102030");
        EXPECT_TRUE(told.count(gauge.get())) << "the page's views hear of each gauge";
    }
    // Compares addresses: the same row must still be there, which also lets the picker found
    // before the edit be read on the next line.
    ASSERT_EQ(formRowOf(form, "gauge/lineColour"), row) << "the form keeps its rows";
    EXPECT_EQ(zarn::toUtf8(picker->textEdit()->text()), "#102030");

    history_.undo();
    zarn::test::drainEvents();
    for (size_t g = 0; g < gauges.size(); ++g)
        EXPECT_EQ(ownText(*model.findByItem(gauges[g]->item().get()), "gauge/lineColour"), old[g]) << g;
    history_.redo();
    zarn::test::drainEvents();
    for (const auto& gauge : gauges)
        EXPECT_EQ(ownText(*model.findByItem(gauge->item().get()), "gauge/lineColour"), "#102030");
    // Row and picker are fetched afresh, since undo and redo are not assumed to leave the earlier
    // pointers valid.
    const auto* shown = formRowOf(form, "gauge/lineColour");
    ASSERT_NE(shown, nullptr);
    auto* shownPicker = dynamic_cast<gw::ColourPicker*>(shown->editor.get());
    ASSERT_NE(shownPicker, nullptr);
    EXPECT_EQ(zarn::toUtf8(shownPicker->textEdit()->text()), "#102030");
}

// A numeric input and a text input are not one row: one edit would give the
// text gauge a numeric channel.
TEST_F(MultiSelectionFormTest, NumericAndTextInputsAreNotCombined)
{
    const auto gauges = selectKinds({ValueGauge::kTypeCode, TextHistoryGauge::kTypeCode});
    ASSERT_EQ(gauges.size(), 2u);
    ASSERT_TRUE(hasOwnRow(*gauges[0], "gauge/input"));
    ASSERT_TRUE(hasOwnRow(*gauges[1], "gauge/input"));
    EXPECT_EQ(formRowOf(*tab_->propertyForm(), "gauge/input"), nullptr);
    // A row that does combine shows that the form is filled, so the absent input row is not just
    // the result of an empty form.
    EXPECT_NE(formRowOf(*tab_->propertyForm(), "gauge/left"), nullptr);

    // Two value gauges do share it.
    closeTab();
    // The returned gauges are not needed, because only the form is examined. The earlier tab was
    // closed first, as selectKinds replaces it.
    selectKinds({ValueGauge::kTypeCode, ValueGauge::kTypeCode});
    EXPECT_NE(formRowOf(*tab_->propertyForm(), "gauge/input"), nullptr);
}

} // namespace
} // namespace designtest
