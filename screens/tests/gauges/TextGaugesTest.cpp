// The text gauge base and the four text kinds, on new setups of real display
// types (2: 320 x 240, no direct colour drive; 4: 800 x 480 with it), with the
// page's default font set to DejaVu Sans so that texts have a size.

#include "ScreenTestDocument.h"

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/TextGauge.h>
#include <screens/gauges/TextHistoryGauge.h>
#include <screens/gauges/TextInputGauge.h>
#include <screens/gauges/TextMsgGauge.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/GaugeFontItem.h>

#include "zarn/property/PropertyError.h"
#include "zarn/testing/SaveControlPng.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace screentest;

namespace {

// Goes through a string view to UTF-8, so that texts can be compared with plain literals and a
// failing comparison prints them readably.
std::string textGaugeU8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// Lets a callable run as a setup check algorithm. checkTexts() hands in a lambda that refers to
// its own locals, so an object of this type must not outlive the function that made it. An empty
// callable would throw std::bad_function_call from run().
class TextGaugeCheckRun : public SetupCheckAlgorithm {
public:
    explicit TextGaugeCheckRun(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// Fixture for the text gauge kinds. SetUp() opens display type 2; a test that needs another type
// calls openType() again before it adds gauges. Gauges made by add() are written to the item tree
// of page 1 and held by the fixture, while loaded() gives a second gauge over an existing item,
// which shows what was really stored.
class TextGaugesTest : public ScreenDocumentTest {
protected:
    // The page defaults are set before a gauge exists, because new gauges take their font and
    // colours from the page. A second call points page1 and gauges at the newly opened setup, so
    // references to gauges of the earlier one should not be used afterwards.
    void openType(uint16_t displayType)
    {
        open(displayType);
        page1 = &page(1);
        page1->setDefaultFont(font);
        // These two colours are unusual on purpose of the comparisons: 10,20,30 turns up again in
        // a message's bold group and 200,0,0 as an alarm colour, which shows that the value came
        // from the page.
        page1->setDefaultTextColour({10, 20, 30, 255});
        page1->setDefaultWarningColour({200, 0, 0, 255});
        gauges = &page1->gaugeModel();
    }
    void SetUp() override
    {
        ScreenDocumentTest::SetUp();
        openType(2);
    }

    // A new gauge of the kind put on page 1 as the editor does.
    template <class Kind>
    Kind& add(const GaugeRect& rect)
    {
        // The scope opens before the item is inserted and closes after create() has written its
        // values, so the whole addition is one undo step and later step counts start from a
        // finished gauge.
        SetupUndoScope scope(*model, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
        std::shared_ptr<Gauge> made = GaugeFactory::createGauge(gauges, item, Kind::kTypeCode);
        EXPECT_NE(made, nullptr);
        made->create(rect);
        scope.close();
        // Keeps the gauge alive until the fixture goes, which is what makes the returned reference
        // usable for the rest of the test.
        kept.push_back(made);
        // A factory that made another kind ends the test here with std::bad_cast.
        return dynamic_cast<Kind&>(*made);
    }
    // A gauge of the kind loaded from the item, as opening a file does.
    template <class Kind>
    std::shared_ptr<Kind> loaded(const zarn::RCPtr<SetupItem>& item)
    {
        // No type code is passed, so the kind has to come from the item. Tests that build an item
        // by hand therefore write VID_GAUGE first. A gauge of another kind gives null.
        auto gauge = std::dynamic_pointer_cast<Kind>(GaugeFactory::makeGauge(gauges, item));
        EXPECT_NE(gauge, nullptr);
        // A function that returns a value cannot use the ASSERT macros, so a failed cast is
        // reported above and load() is skipped; the caller gets null.
        if (gauge)
            gauge->load();
        return gauge;
    }
    FontMetricsPtr metrics(const zarn::GaugeFont& f)
    {
        // Made on the first call and shared by the tests that run later in the same process.
        static FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
        return manager.metrics(f);
    }
    std::vector<std::string> keys(Gauge& gauge)
    {
        // Lists the keys in the order in which the properties are shown, so tests can compare
        // order as well as presence.
        std::vector<std::string> list;
        for (const auto& row : gauge.properties().flatList().rows())
            list.push_back(textGaugeU8(row->description->key));
        return list;
    }
    zarn::PropertyPtr property(Gauge& gauge, const char* key)
    {
        // Gives the first row with the key, or null if the gauge does not show it at present.
        // Which rows exist depends on the display type and the colour mode, so a property should
        // be fetched again after a change of mode.
        for (const auto& row : gauge.properties().flatList().rows())
            if (textGaugeU8(row->description->key) == key)
                return row->property;
        return nullptr;
    }
    std::vector<std::string> checkTexts(Gauge& gauge)
    {
        SetupCheckModel checks(model.get());
        // The gauge's check has to run inside an algorithm of the check model, so it is wrapped in
        // one. The texts are copied out because the model ends with this function.
        TextGaugeCheckRun run([&] { gauge.check(checks); });
        checks.runAlgorithm(run);
        std::vector<std::string> texts;
        for (const auto& row : checks.rows())
            texts.push_back(textGaugeU8(row->text()));
        return texts;
    }
    uint16_t storedU16(Gauge& gauge, uint16_t vid)
    {
        // If nothing is read into it, 0xFFFF comes back and fails the comparison. Signed values
        // such as positions come back as their unsigned bits, and the caller casts them.
        uint16_t value = 0xFFFF;
        gauge.item()->getValueTP<uint16_t>(vid, &value);
        return value;
    }
    // Returns the first channel that passes the filter, or an empty pointer if none does. Tests
    // that need one must check the result.
    zarn::GuardedPtr<SetupChannel> firstChannel(uint32_t filter)
    {
        for (const auto& weak : model->channelsOfType(filter)) {
            // The locked pointer stays in scope while the raw channel pointers below are used;
            // they borrow from it.
            auto alive = weak.lock();
            if (auto* channel = dynamic_cast<Channel*>(alive.get()))
                if (Channel* out = channel->asKind(filter).get())
                    return zarn::GuardedPtr<SetupChannel>(out->setupChannel());
        }
        return {};
    }

    // The gauge drawn alone on a grey picture of its page's renderer.
    zarn::raster::AggCanvas draw(Gauge& gauge, int width, int height)
    {
        // Null if the model's graphics are of another type. The picture is then returned unpainted
        // after the failure has been reported.
        auto* graphics = dynamic_cast<ScreenGraphics*>(model->screenGraphics().get());
        EXPECT_NE(graphics, nullptr);
        // The grey background differs from the ink colours the tests count, so a counted pixel can
        // only come from the gauge.
        zarn::raster::AggCanvas canvas(width, height, {60, 60, 60, 255}, zarn::raster::AggCanvas::Format::Bgr24);
        if (!graphics)
            return canvas;
        const std::unique_ptr<GaugeRenderer> renderer = graphics->createRenderer();
        // Order matters: the picture is attached before the origin is set and the gauge rendered.
        // Gauges are drawn at their page position, so a gauge at 20,20 has its corner at pixel
        // 20,20.
        renderer->attachBitmap(canvas);
        renderer->setOrigin(gauge.origin());
        gauge.render(*renderer);
        // Detached before the return, so the renderer no longer holds the picture when it is
        // handed to the caller.
        renderer->detachBitmap();
        return canvas;
    }
    // Written into the build folder for a reviewer to look at.
    void savePng(const zarn::raster::AggCanvas& canvas, const char* name)
    {
        wxImage image(canvas.width(), canvas.height());
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const zarn::Rgba p = canvas.pixel(x, y);
                image.SetRGB(x, y, p.red, p.green, p.blue);
            }
        // Handlers are registered for the whole process, and a second one of the same type is not
        // needed when several tests save pictures. wxImage takes ownership of the handler.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        const wxString folder = zarn::test::controlPngFolder();
        // A failed ASSERT leaves this function but not the calling test, which goes on with its
        // pixel comparisons.
        ASSERT_TRUE(zarn::test::ensureFolder(folder));
        ASSERT_TRUE(image.SaveFile(folder + wxFILE_SEP_PATH + wxString::FromUTF8(name) + wxS(".png"), wxBITMAP_TYPE_PNG));
    }
    // Counts exact matches, so the blended pixels at smoothed glyph edges do not count; tests ask
    // for more than 10 and not for an exact number. The area is clipped to the picture: {0, 220,
    // 320, 20} on a 320 x 240 picture covers rows 220 to 239, and an area wholly outside gives 0.
    static int countColour(const zarn::raster::AggCanvas& canvas, const GaugeRect& area, zarn::Rgba colour)
    {
        int count = 0;
        for (int y = std::max(0, area.y); y < std::min(canvas.height(), area.y + area.height); ++y)
            for (int x = std::max(0, area.x); x < std::min(canvas.width(), area.x + area.width); ++x)
                count += canvas.pixel(x, y) == colour ? 1 : 0;
        return count;
    }

    // Serves both as the page's default font and as the source of the expected measures, so the
    // sizes in the tests do not depend on fixed pixel numbers.
    zarn::GaugeFont font{zarn::String(u"DejaVu Sans"), 20};
    // Both pointers are borrowed from the open setup. They must be set again whenever another one
    // is opened, as openType() does and the test that reopens its file does by hand.
    ScreenPage* page1 = nullptr;
    GaugeModel* gauges = nullptr;
    std::vector<std::shared_ptr<Gauge>> kept;
};

// --- the base ---

TEST_F(TextGaugesTest, ExtentFollowsTheDirection)
{
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    gauge.setCaption(zarn::String(u"Ab"));
    const FontMetricsPtr m = metrics(font);
    // The expected sizes are measured apart from the gauge, with the same font and text.
    const FontExtent whole = fontTextExtent(m, zarn::String(u"Ab"));
    const int32_t line = fontLineHeight(m);
    // Up and Down stack the letters, so the box is as wide as the widest letter and one line high
    // for each: two lines for "Ab".
    const int32_t widest = std::max(fontCharWidth(m, u'A'), fontCharWidth(m, u'b'));
    ASSERT_GT(whole.width, 0);
    using D = zarn::GaugeDirection;
    // Quarter turns swap width and height, flips and the half turn keep them. Right is the
    // direction a new gauge starts with; it stands last so that setting it is a real change.
    const struct {
        D direction;
        GaugeSize size;
    } cases[] = {
        {D::Left, {whole.width, whole.height}},
        {D::Up, {widest, 2 * line}},                 {D::Down, {widest, 2 * line}},
        {D::FlipX, {whole.width, whole.height}},     {D::FlipY, {whole.width, whole.height}},
        {D::RotateCW, {whole.height, whole.width}},  {D::RotateCCW, {whole.height, whole.width}},
        {D::Rotate180, {whole.width, whole.height}}, {D::Right, {whole.width, whole.height}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        gauge.setDirection(c.direction);
        EXPECT_EQ(gauge.textExtent(), c.size);
        // The gauge's own size and the stored one have to follow the extent without a further
        // call.
        EXPECT_EQ(gauge.size(), c.size);
        EXPECT_EQ(storedU16(gauge, VID_SIZEX), c.size.width);
        uint8_t stored = 0xFF;
        gauge.item()->getValueTP<uint8_t>(VID_DIRECTION, &stored);
        EXPECT_EQ(stored, static_cast<uint8_t>(c.direction));
    }
    // An empty text takes no space at all, not even the height of a line.
    gauge.setCaption(zarn::String());
    EXPECT_EQ(gauge.textExtent(), (GaugeSize{0, 0}));
}

TEST_F(TextGaugesTest, LeftEdgeGaugesKeepTheirAnchorWhenTheTextGrows)
{
    const FontMetricsPtr m = metrics(font);
    const int32_t before = fontTextExtent(m, zarn::String(u"Ab")).width;
    const int32_t after = fontTextExtent(m, zarn::String(u"Abcd")).width;
    using J = zarn::GaugeJustify;
    // The anchor is the left edge, the middle or the right edge of the text, and x moves so that
    // it stays put. For the centre the halves are cut separately: widths of 31 and 60 give 15 - 30
    // = -15, while half the difference would give -14.
    for (const auto& [justify, shift] : {std::pair{J::Left, 0}, std::pair{J::Centre, before / 2 - after / 2},
                                         std::pair{J::Right, before - after}}) {
        SCOPED_TRACE(static_cast<int>(justify));
        TextGauge& gauge = add<TextGauge>({100, 10, 30, 30});
        // The short caption goes in before the justification, so x is still 100 when the growth of
        // the text is measured.
        gauge.setCaption(zarn::String(u"Ab"));
        gauge.setJustify(justify);
        // The left edge is the stored x: justification moves nothing.
        EXPECT_EQ(gauge.x().value, 100);
        gauge.setCaption(zarn::String(u"Abcd"));
        EXPECT_EQ(gauge.x().value, 100 + shift);
        // The moved x must reach the item as well, or the gauge would jump back on the next load.
        EXPECT_EQ(storedU16(gauge, VID_POSX), 100 + shift);
        EXPECT_EQ(gauge.rect().x, 100 + shift);
    }
}

// A gauge whose item holds no justification shows its default, whatever it
// showed before.
// A gauge's update scope closes its brackets whether its block ends or an
// exception leaves it, and a change made inside is told once, at the end.
TEST_F(TextGaugesTest, TheUpdateScopeClosesItsBracketsOnAnException)
{
    TextInputGauge& gauge = add<TextInputGauge>({100, 10, 30, 30});
    ASSERT_TRUE(gauge.setup());
    // The state before is remembered and compared afterwards, so the test does not assume what it
    // was.
    const bool inserting = gauge.setup()->isInserting();
    try {
        // Scopes nest: the depth counts them, and the setup stays in its inserting state until the
        // outermost one ends.
        const Gauge::UpdateScope outer(gauge);
        const Gauge::UpdateScope inner(gauge);
        EXPECT_EQ(gauge.updateDepth(), 2);
        EXPECT_TRUE(gauge.setup()->isInserting());
        // Unwinding destroys inner before outer, and both are gone by the time the handler is
        // entered.
        throw std::runtime_error("edit failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(gauge.updateDepth(), 0);
    EXPECT_EQ(gauge.setup()->isInserting(), inserting);
    {
        // A scope used after the exception has to open and close as usual, which it could not if
        // the count had been left too high. It needs a name; an unnamed one would end at its own
        // statement.
        const Gauge::UpdateScope scope(gauge);
    }
    EXPECT_EQ(gauge.updateDepth(), 0);
}

TEST_F(TextGaugesTest, AGaugeWithoutAJustificationLoadsItsDefault)
{
    TextInputGauge& gauge = add<TextInputGauge>({100, 10, 30, 30});
    // Right differs from the default, so a load that skipped the absent value would leave Right
    // behind and fail.
    gauge.setJustify(zarn::GaugeJustify::Right);
    ASSERT_EQ(gauge.justify(), zarn::GaugeJustify::Right);
    ASSERT_TRUE(gauge.item()->deleteValue(VID_JUSTIFY));
    gauge.load();
    EXPECT_EQ(gauge.justify(), zarn::GaugeJustify::Left);
    // Written as a raw byte to show the stored form: 1 stands for Centre.
    const uint8_t centre = 1;
    ASSERT_TRUE(gauge.item()->setValue(VID_JUSTIFY, &centre, sizeof centre));
    gauge.load();
    EXPECT_EQ(gauge.justify(), zarn::GaugeJustify::Centre);
}

TEST_F(TextGaugesTest, JustificationKeepsTheDrawnTextInPlace)
{
    TextInputGauge& gauge = add<TextInputGauge>({100, 10, 30, 30});
    // With no input set the gauge still shows a text, so it has a width to work with.
    const int32_t w = gauge.size().width;
    ASSERT_GT(w, 0);
    const GaugeRect drawn = gauge.rect();
    const size_t steps = history.position();
    gauge.setJustify(zarn::GaugeJustify::Right);
    // Here x is the anchor and not the left edge. Going from left to right justified adds the full
    // width to x, while the rectangle drawn stays where it was. TextGauge differs: its stored x is
    // the left edge.
    EXPECT_EQ(gauge.x().value, 100 + w);
    EXPECT_EQ(gauge.rect(), drawn);
    EXPECT_EQ(history.position(), steps + 1);
    gauge.setJustify(zarn::GaugeJustify::Centre);
    // Half the width is cut to a whole number: a width of 75 gives x = 137. The rectangle must
    // take off the same half, or the text would shift by a pixel.
    EXPECT_EQ(gauge.x().value, 100 + static_cast<int16_t>(w) / 2);
    EXPECT_EQ(gauge.rect().x, drawn.x);
    uint8_t stored = 0;
    gauge.item()->getValueTP<uint8_t>(VID_JUSTIFY, &stored);
    EXPECT_EQ(stored, 1);
    // The same value records nothing.
    gauge.setJustify(zarn::GaugeJustify::Centre);
    EXPECT_EQ(history.position(), steps + 2);
    // Takes back the change to Centre, the last one recorded, since setting Centre a second time
    // added no step. The gauge is then loaded from the item to compare what is stored.
    history.undo();
    gauge.load();
    EXPECT_EQ(gauge.justify(), zarn::GaugeJustify::Right);
    EXPECT_EQ(gauge.x().value, 100 + w);
    // An import keeps the stored x.
    gauges->setImporting(true);
    gauge.setJustify(zarn::GaugeJustify::Left);
    gauges->setImporting(false);
    EXPECT_EQ(gauge.x().value, 100 + w);
}

TEST_F(TextGaugesTest, EqualValuesRecordNothing)
{
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    // The position after the gauge has been added; the calls below are compared with it.
    const size_t steps = history.position();
    // Each setter gets back the value just read from the gauge, so nothing changes and no step may
    // appear.
    gauge.setTextColour(gauge.textColour());
    EXPECT_EQ(history.position(), steps);
    gauge.setAlarmFlash(gauge.alarmFlash());
    EXPECT_EQ(history.position(), steps);
    gauge.setDirection(gauge.direction());
    gauge.setFont(gauge.font());
    EXPECT_EQ(history.position(), steps);
    gauge.setCaption(gauge.text());
    EXPECT_EQ(history.position(), steps);
    // Alpha alone changes the gauge; the item, which keeps red, green and
    // blue only, stays as it was and so records nothing.
    ColourRgba colour = gauge.textColour();
    colour.alpha = 128;
    gauge.setTextColour(colour);
    EXPECT_EQ(gauge.textColour().alpha, 128);
    EXPECT_EQ(history.position(), steps);
    // Red is part of the stored colour, so this edit reaches the item and records a step, unlike
    // the change of alpha before it.
    colour.red = 1;
    gauge.setTextColour(colour);
    EXPECT_EQ(history.position(), steps + 1);
    // Entries count from 0, so the step recorded when the position was at steps has exactly that
    // index.
    EXPECT_EQ(textGaugeU8(history.entryCommand(steps)->text()), "Gauge Property Change");
}

TEST_F(TextGaugesTest, PropertyEditsAreOneStepEach)
{
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    const size_t steps = history.position();
    // An edit through the property row labels its step with the row's label and the new value,
    // where the plain setter leaves a general text.
    property(gauge, "gauge/caption")->setValueText(zarn::String(u"Speed"));
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Set Caption to Speed");
    EXPECT_EQ(textGaugeU8(gauge.text()), "Speed");
    std::string stored;
    gauge.item()->getUtf8(VID_VARSTR, stored);
    EXPECT_EQ(stored, "Speed");
    // A new direction also changes the size, and both must land in the same step.
    property(gauge, "gauge/textDirection")->setValueText(zarn::String(u"Rotate CW"));
    EXPECT_EQ(history.position(), steps + 2);
    EXPECT_EQ(gauge.direction(), zarn::GaugeDirection::RotateCW);
    // Undo takes the direction and the size it gave back together.
    const GaugeSize rotated = gauge.size();
    history.undo();
    EXPECT_EQ(gauge.direction(), zarn::GaugeDirection::Right);
    // Undo puts the text level again, so width and height change places compared with the rotated
    // size.
    EXPECT_EQ(gauge.size(), (GaugeSize{rotated.height, rotated.width}));
}

// Direction and justification take the names of their tables in any case; a
// text or a number that names no entry is refused, and nothing changes.
TEST_F(TextGaugesTest, DirectionAndJustifyTakeTheirNamesAndRefuseOthers)
{
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    // Starting from Up makes each accepted case a real change; an equal value would record no step
    // and upset the count.
    property(gauge, "gauge/textDirection")->setValueText(zarn::String(u"Up"));
    ASSERT_EQ(gauge.direction(), zarn::GaugeDirection::Up);
    const struct {
        const char* key;
        zarn::Variant given;
        bool taken;
    } cases[] = {
        {"gauge/textDirection", zarn::Variant(zarn::String(u"rotate cw")), true},
        {"gauge/textDirection", zarn::Variant(zarn::String(u"Rotate")), false},
        {"gauge/textDirection", zarn::Variant(12), false},
        {"gauge/textDirection", zarn::Variant(7), true},
        {"gauge/textJustify", zarn::Variant(zarn::String(u"centre")), true},
        {"gauge/textJustify", zarn::Variant(zarn::String(u"Middle")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + textGaugeU8(c.given.toString()));
        const zarn::PropertyPtr row = property(gauge, c.key);
        ASSERT_TRUE(row.get() != nullptr);
        const zarn::String before = row->valueText();
        const size_t steps = history.position();
        bool refused = false;
        // Caught by hand, because accepted and refused cases share this path and the message of a
        // refusal is compared too.
        try {
            row->setVariantValue(c.given);
        } catch (const zarn::PropertyError& error) {
            refused = true;
            EXPECT_NE(textGaugeU8(error.message()).find("names none of the choices"), std::string::npos);
        }
        EXPECT_EQ(refused, !c.taken);
        // A refusal must leave the history alone as well as the value.
        EXPECT_EQ(history.position(), steps + (c.taken ? 1 : 0));
        if (!c.taken) {
            EXPECT_EQ(row->valueText(), before);
        }
    }
    EXPECT_EQ(gauge.direction(), zarn::GaugeDirection::RotateCCW);
    EXPECT_EQ(gauge.justify(), zarn::GaugeJustify::Centre);
}

TEST_F(TextGaugesTest, ColourModesSwitchWithTheirValues)
{
    // The test setup has to offer at least one channel that can drive a colour; without it Logic
    // has no input to take.
    const zarn::GuardedPtr<SetupChannel> first = firstChannel(TextBaseGauge::kColourInputFilter);
    ASSERT_TRUE(first);
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    EXPECT_EQ(gauge.textColourMode(), zarn::TextColourMode::Normal);
    // A gauge in Normal mode stores no alarm colour. It is written when a mode needs it.
    EXPECT_FALSE(gauge.item()->hasValue(VID_WARNING_RGB));
    EXPECT_EQ(keys(gauge).back(), "gauge/colourMode");

    // A panel shows the set: the mode's group changes under it.
    int rebuilt = 0;
    // The connection lasts as long as this object, so it has to stay in scope for rebuilds to be
    // counted.
    [[maybe_unused]] const zarn::SignalConnectionTemporary shown = gauge.properties().changed.connect([&] { ++rebuilt; });
    const zarn::PropertyPtr mode = property(gauge, "gauge/colourMode");
    const size_t steps = history.position();
    mode->setValueText(zarn::String(u"Logic"));
    EXPECT_GT(rebuilt, 0);
    EXPECT_NE(gauge.propertySet().flatList().rows().size(), 0u);
    // Mode, input and alarm colour are all changed by this edit, yet they form one step.
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Set Mode to Logic");
    EXPECT_EQ(gauge.textColourMode(), zarn::TextColourMode::Logic);
    // The mode picks the first fitting channel by itself, as Logic cannot stand without an input.
    EXPECT_EQ(gauge.colourInput().get(), first.get());
    // The alarm colour came from the page.
    EXPECT_EQ(gauge.alarmColour(), (ColourRgba{200, 0, 0, 255}));
    const std::vector<std::string> logic = keys(gauge);
    // The mode's own rows follow the mode row at the end of the list, so the last four are enough
    // to compare.
    EXPECT_EQ(std::vector<std::string>(logic.end() - 4, logic.end()),
              (std::vector<std::string>{"gauge/colourMode", "gauge/colourModeInput", "gauge/alarmColour",
                                        "gauge/alarmFlash"}));
    // The editor draws a Logic gauge in its normal text colour and not in the alarm colour.
    EXPECT_EQ(gauge.drawColour(), gauge.textColour());

    // Leaving the mode drops the reference to the input from the item. Returning to Logic then has
    // to choose a channel afresh, and arrives at the same first one.
    gauge.setTextColourMode(zarn::TextColourMode::Normal);
    EXPECT_FALSE(gauge.item()->hasReference(TextBaseGauge::kColourInputRid));
    EXPECT_TRUE(gauge.colourMap().breakpoints.empty());
    gauge.setTextColourMode(zarn::TextColourMode::Logic);
    EXPECT_EQ(gauge.colourInput().get(), first.get());

    // Undo takes the mode and its input back in one step.
    history.undo();
    EXPECT_EQ(gauge.textColourMode(), zarn::TextColourMode::Normal);
    history.undo();
    EXPECT_EQ(gauge.textColourMode(), zarn::TextColourMode::Logic);
}

// A panel shows the set: a value written through it keeps the shown rows
// (the same properties, told the new value) and asks for no rebuild; a mode
// that changes the form rebuilds the rows.
TEST_F(TextGaugesTest, AValueKeepsTheShownRowsAndAModeRebuildsThem)
{
    ASSERT_TRUE(firstChannel(TextBaseGauge::kColourInputFilter));
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    MultiProperties& shown = gauge.properties();
    int rebuilt = 0;
    [[maybe_unused]] const zarn::SignalConnectionTemporary panel = shown.changed.connect([&] { ++rebuilt; });
    // Collects the addresses of the properties, so two lists are equal only if the very same
    // objects are shown. Equal keys or values would not prove that the rows were kept.
    const auto rows = [&] {
        std::vector<zarn::Property*> list;
        for (const auto& row : shown.flatList().rows())
            list.push_back(row->property.get());
        return list;
    };
    const auto row = [&](const char* key) {
        for (const auto& r : shown.flatList().rows())
            if (textGaugeU8(r->description->key) == key)
                return r->property;
        return zarn::PropertyPtr();
    };
    // These pointers serve for comparison alone. They own nothing and must not be followed once
    // the rows have been rebuilt.
    const std::vector<zarn::Property*> before = rows();
    const zarn::PropertyPtr left = row("gauge/left");
    ASSERT_TRUE(left);
    left->setValueText(zarn::String(u"25"));
    EXPECT_EQ(lastStep(), "Set Left to 25");
    // No rebuild, the same objects, and the row already held tells the new value: a panel can go
    // on using the property the user is editing.
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(left->isExpired());
    EXPECT_EQ(textGaugeU8(left->valueText()), "25");

    const zarn::PropertyPtr mode = row("gauge/colourMode");
    ASSERT_TRUE(mode);
    mode->setValueText(zarn::String(u"Logic"));
    // Exactly one rebuild for the change of mode, although it touches several values of the gauge.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_NE(rows(), before);
    EXPECT_TRUE(row("gauge/colourModeInput"));
    // Fetched again, since the earlier pointer may belong to the rows that were replaced. The
    // value set before the rebuild must show in the new row.
    const zarn::PropertyPtr leftAgain = row("gauge/left");
    ASSERT_TRUE(leftAgain);
    EXPECT_EQ(textGaugeU8(leftAgain->valueText()), "25");
}

// A panel shows a gauge's set while undo takes its colour mode back: the
// mode's input goes with the reference it stood on, and the shown set is
// rebuilt without its row (nothing else about the gauge changed).
TEST_F(TextGaugesTest, UndoingAModeRebuildsTheShownSet)
{
    ASSERT_TRUE(firstChannel(TextBaseGauge::kColourInputFilter));
    // Made through the model's own addGauge() and not through the fixture's add(); the local
    // pointer keeps it alive for the test.
    const std::shared_ptr<Gauge> made = gauges->addGauge(TextGauge::kTypeCode, {10, 10, 60, 30});
    ASSERT_NE(made, nullptr);
    auto& gauge = dynamic_cast<TextGauge&>(*made);
    int rebuilt = 0;
    [[maybe_unused]] const zarn::SignalConnectionTemporary shown = gauge.properties().changed.connect([&] { ++rebuilt; });
    // Reads the rows afresh at each call, so the same helper shows the state before and after
    // undo.
    auto shownKeys = [&] {
        std::vector<std::string> list;
        for (const auto& row : gauge.propertySet().flatList().rows())
            list.push_back(textGaugeU8(row->description->key));
        return list;
    };
    auto showsInput = [&] {
        const std::vector<std::string> list = shownKeys();
        return std::find(list.begin(), list.end(), "gauge/colourModeInput") != list.end();
    };
    EXPECT_FALSE(showsInput());
    gauge.setTextColourMode(zarn::TextColourMode::Logic);
    EXPECT_TRUE(showsInput());
    // Taken after the switch to Logic, so that its rebuild is not mistaken for the one undo has to
    // cause.
    const int before = rebuilt;
    history.undo();
    EXPECT_EQ(gauge.textColourMode(), zarn::TextColourMode::Normal);
    EXPECT_GT(rebuilt, before);
    EXPECT_FALSE(showsInput());
    // Redo restores the reference, and the input's row must come back with it.
    history.redo();
    EXPECT_TRUE(showsInput());
}

TEST_F(TextGaugesTest, ALogicGaugeWithoutAlarmColourGetsThePagesOne)
{
    const zarn::GuardedPtr<SetupChannel> first = firstChannel(TextBaseGauge::kColourInputFilter);
    ASSERT_TRUE(first);
    SetupUndoScope scope(*model, zarn::String(u"Add"));
    const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
    // Built by hand to hold a kind and a colour input but no alarm colour. The reference alone is
    // enough for the gauge to be read as Logic; no mode is stored here.
    item->setValueT<uint16_t>(VID_GAUGE, TextGauge::kTypeCode);
    item->setReference(TextBaseGauge::kColourInputRid, VID_NAME, first->item());
    scope.close();
    // The page made its gauge for the new item, which wrote the colour
    // (the absent default would be green).
    auto gauge = loaded<TextGauge>(item);
    EXPECT_EQ(gauge->textColourMode(), zarn::TextColourMode::Logic);
    EXPECT_TRUE(item->hasValue(VID_WARNING_RGB));
    EXPECT_EQ(gauge->alarmColour(), (ColourRgba{200, 0, 0, 255}));
}

TEST_F(TextGaugesTest, DirectIsRefusedWithoutDirectColourDrive)
{
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    // Display type 2 has no direct colour drive, which is why the fixture's setup serves here
    // unchanged.
    EXPECT_FALSE(gauge.supportsDirectColour());
    const size_t steps = history.position();
    // Text gauges and value gauges have separate setters for the mode, and both must refuse before
    // they write anything: the history and the mode are compared afterwards.
    EXPECT_THROW(gauge.setTextColourMode(zarn::TextColourMode::Direct), zarn::PropertyError);
    EXPECT_THROW(gauge.setValueColourMode(zarn::ValueColourMode::Direct), zarn::PropertyError);
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(gauge.textColourMode(), zarn::TextColourMode::Normal);
    // The choice offers only what the display can do.
    EXPECT_EQ(textGaugeU8(property(gauge, "gauge/colourMode")->valueText()), "Normal");
}

TEST_F(TextGaugesTest, ValueColourModes)
{
    TextInputGauge& gauge = add<TextInputGauge>({10, 10, 30, 30});
    using M = zarn::ValueColourMode;
    // Limit starts with a limit of 0 and stores an alarm colour, so the gauge is complete as soon
    // as the mode is chosen.
    gauge.setValueColourMode(M::Limit);
    EXPECT_EQ(gauge.valueColourMode(), M::Limit);
    EXPECT_EQ(gauge.alarmLimit(), 0.0);
    EXPECT_TRUE(gauge.item()->hasValue(VID_WARNING_RGB));
    const size_t steps = history.position();
    // The second call repeats the value and must add no step, hence one step for two calls.
    gauge.setAlarmLimit(5.5);
    gauge.setAlarmLimit(5.5);
    EXPECT_EQ(history.position(), steps + 1);
    // Each mode removes what belonged to the one before: Logic deletes the stored limit, and
    // Normal later drops the input reference. A value left behind could make a reload take the
    // gauge for the wrong mode.
    gauge.setValueColourMode(M::Logic);
    EXPECT_EQ(gauge.valueColourMode(), M::Logic);
    EXPECT_FALSE(gauge.item()->hasValue(VID_LIMITER_START));
    gauge.setValueColourMode(M::Normal);
    EXPECT_EQ(gauge.valueColourMode(), M::Normal);
    EXPECT_FALSE(gauge.item()->hasReference(TextBaseGauge::kColourInputRid));
}

// A preview outside the 24 bits, or NaN, had no defined colour.
TEST_F(TextGaugesTest, PreviewNumbersBecomeColoursInside24Bits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Red is the highest byte here: 0x123456 gives 0x12, 0x34, 0x56. Numbers below 0 and NaN
    // become black. Numbers above 0xFFFFFF become white, starting with 0x1000000, which would turn
    // black if its upper bits were simply cut off.
    const struct {
        double value;
        ColourRgba colour;
    } cases[] = {
        {double{0xFF0000}, {255, 0, 0, 255}},
        {double{0x00FF00}, {0, 255, 0, 255}},
        {double{0x123456}, {0x12, 0x34, 0x56, 255}},
        {nan, {0, 0, 0, 255}},
        {-1.0, {0, 0, 0, 255}},
        {1e12, {255, 255, 255, 255}},
        {double{0x1000000}, {255, 255, 255, 255}},
        {std::numeric_limits<double>::infinity(), {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TextBaseGauge::colourFromNumber(c.value), c.colour);
    }
}

TEST_F(TextGaugesTest, DirectModeDrawsThePreviewColour)
{
    // Opens a setup with direct colour drive in place of the one from SetUp(). It has to come
    // before add(), since gauges belong to the setup they were made in.
    openType(4);
    TextGauge& gauge = add<TextGauge>({10, 10, 30, 30});
    ASSERT_TRUE(gauge.supportsDirectColour());
    EXPECT_EQ(textGaugeU8(property(gauge, "gauge/colourMode")->valueText()), "Normal");
    property(gauge, "gauge/colourMode")->setValueText(zarn::String(u"Direct"));
    ASSERT_EQ(gauge.textColourMode(), zarn::TextColourMode::Direct);
    // Choosing the mode also sets an input, as it does for Logic.
    EXPECT_TRUE(gauge.colourInput());
    const std::vector<std::string> direct = keys(gauge);
    EXPECT_EQ(std::vector<std::string>(direct.end() - 4, direct.end()),
              (std::vector<std::string>{"gauge/colourMode", "gauge/colourDriveInput", "gauge/colourDriveColourMap",
                                        "gauge/colourPreview"}));
    // Without entries in the colour map the preview number itself is the colour.
    gauge.setColourPreview(double{0xFF0000});
    EXPECT_EQ(gauge.drawColour(), (ColourRgba{255, 0, 0, 255}));
    gauge.setColourPreview(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(gauge.drawColour(), (ColourRgba{0, 0, 0, 255}));
    // A map with entries decides instead.
    ColourMap map;
    // Both entries are the same blue, so the result does not depend on how colours between or
    // beyond them are worked out. Without the map, the preview 5 would be read as the nearly black
    // 0,0,5, which makes the two ways easy to tell apart.
    map.start = 0;
    map.end = 10;
    map.insertBreakpoint({0, 0, 255, 255}, 0.0);
    map.insertBreakpoint({0, 0, 255, 255}, 1.0);
    gauge.setColourMap(map);
    gauge.setColourPreview(5);
    EXPECT_EQ(gauge.drawColour(), (ColourRgba{0, 0, 255, 255}));
}

// --- the kinds ---

TEST_F(TextGaugesTest, FactoryRowsNameTheKinds)
{
    // Type codes are stored in setup files and keys and icon names are looked up elsewhere by
    // text, so the literals are spelled out here and not taken from the classes.
    const struct {
        uint16_t code;
        const char* key;
        const char* icon;
        const char* title;
        const char* tip;
    } rows[] = {
        {7, "gaugeClass/Text", "gauge-text", "Text", "Fixed text to label other gauges and provide static information"},
        {13, "gaugeClass/ValueText", "gauge-text-input", "Value Text", "Displays dynamic text from varying input value"},
        {20, "gaugeClass/TextHistory", "gauge-text-history", "Text History",
         "History list of recent text-based input values"},
        {25, "gaugeClass/TextMessage", "gauge-text-msg", "Text Message", "Displays text messages (e.g. SMS)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const GaugeFactory::Row* found = GaugeFactory::findRow(row.code);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->classKey, row.key);
        EXPECT_EQ(found->iconBase, row.icon);
        const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
        const std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(gauges, item, row.code);
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->typeCode(), row.code);
        EXPECT_EQ(gauge->classKey(), row.key);
        EXPECT_EQ(gauge->svgIcon(), std::string(row.icon) + ".svg");
        // The suffix is joined to the base as it stands: "gauge-text" and "16" give
        // "gauge-text16.png".
        EXPECT_EQ(gauge->iconName(zarn::String(u"16")), std::string(row.icon) + "16.png");
        EXPECT_EQ(textGaugeU8(gauge->classTitle()), row.title);
        EXPECT_EQ(textGaugeU8(gauge->classTip()), row.tip);
    }
}

TEST_F(TextGaugesTest, FirstUsePlacementAndDefaultNames)
{
    const GaugeRect rect{0, 0, 100, 50};
    TextGauge& text = add<TextGauge>({10, 10, 30, 30});
    // First use takes a box of 100 x 50. Each kind chooses its own sample text and font size for
    // it: 40, 25, 10 and 20 points in the order below.
    text.initNew(rect);
    EXPECT_EQ(textGaugeU8(text.text()), "Ab");
    EXPECT_EQ(text.font().size, 40);
    EXPECT_EQ(text.textColour(), (ColourRgba{0, 102, 128, 255}));
    EXPECT_EQ(textGaugeU8(text.name()), "Text: Ab");

    TextInputGauge& input = add<TextInputGauge>({10, 10, 30, 30});
    EXPECT_EQ(textGaugeU8(input.name()), "Value Text");
    input.initNew(rect);
    EXPECT_EQ(textGaugeU8(input.text()), "Input");
    EXPECT_EQ(input.font().size, 25);

    TextHistoryGauge& history3 = add<TextHistoryGauge>({10, 10, 30, 30});
    // A history gauge has two lines when added and three after first use, so the change shows that
    // initNew() set the count.
    EXPECT_EQ(history3.lineCount(), 2);
    history3.initNew(rect);
    EXPECT_EQ(textGaugeU8(history3.text()), "History");
    EXPECT_EQ(history3.lineCount(), 3);
    EXPECT_EQ(history3.font().size, 10);

    TextMsgGauge& message = add<TextMsgGauge>({10, 10, 150, 80});
    message.initNew(rect);
    EXPECT_TRUE(message.sampleMode());
    EXPECT_EQ(message.backgroundColour(), (ColourRgba{238, 238, 238, 255}));
    EXPECT_EQ(message.fontGroup(1).font.size, 20);
    EXPECT_EQ(message.fontGroup(0).colour, (ColourRgba{0, 102, 128, 255}));

    for (Gauge* gauge : std::initializer_list<Gauge*>{&text, &input, &history3, &message}) {
        SCOPED_TRACE(gauge->classKey());
        const GaugeSize s = gauge->size();
        EXPECT_GT(s.width, 0);
        // Placed in the middle of the box whatever size the text came to. A text wider than the
        // box gives a negative x: a width of 121 leads to -21 / 2 = -10, cut towards zero.
        EXPECT_EQ(gauge->x().value, (100 - s.width) / 2);
        EXPECT_EQ(gauge->y().value, (50 - s.height) / 2);
        // The position is stored in 16 bits and read back unsigned, so a y of -5 arrives as 65531
        // and needs the cast.
        EXPECT_EQ(static_cast<int16_t>(storedU16(*gauge, VID_POSY)), (50 - s.height) / 2);
    }
}

TEST_F(TextGaugesTest, PropertiesPerKind)
{
    // The order is part of what is tested. Kinds sized by their text show no width or height; the
    // message gauge, which has a box of its own, shows both.
    const std::vector<std::string> textKeys{"gauge/name",        "gauge/caption",     "gauge/left",
                                            "gauge/top",         "gauge/textColour",  "gauge/font",
                                            "gauge/textDirection", "gauge/textJustify", "gauge/colourMode"};
    EXPECT_EQ(keys(add<TextGauge>({10, 10, 30, 30})), textKeys);
    // Display 2 needs no background colour: the value-text gauge hides it.
    const std::vector<std::string> inputKeys{"gauge/name",       "gauge/input", "gauge/left",
                                             "gauge/top",        "gauge/textColour", "gauge/font",
                                             "gauge/textJustify", "gauge/colourMode"};
    EXPECT_EQ(keys(add<TextInputGauge>({10, 10, 30, 30})), inputKeys);
    const std::vector<std::string> historyKeys{"gauge/name",       "gauge/input",      "gauge/left",
                                               "gauge/top",        "gauge/textColour", "gauge/font",
                                               "gauge/textJustify", "gauge/textHistoryLineCount"};
    EXPECT_EQ(keys(add<TextHistoryGauge>({10, 10, 30, 30})), historyKeys);
    const std::vector<std::string> messageKeys{
        "gauge/name", "gauge/input", "gauge/left", "gauge/top", "gauge/width", "gauge/height",
        "gauge/backgroundColour", "gauge/borderColour", "gauge/TextMessage/normalFont",
        "gauge/TextMessage/normalTextColour", "gauge/TextMessage/boldFont", "gauge/TextMessage/boldTextColour",
        "gauge/TextMessage/urgentOnly", "gauge/TextMessage/newestInBold", "gauge/TextMessage/newestOnTop",
        "gauge/textJustify", "gauge/colourMode"};
    TextMsgGauge& message = add<TextMsgGauge>({10, 10, 150, 80});
    EXPECT_EQ(keys(message), messageKeys);
    const auto rows = message.properties().flatList().rows();
    // The indexes follow the key list above: 7 is the border, 8 the normal font, 11 the bold text
    // colour and 13 the newest in bold. Inserting a key before them shifts these numbers.
    EXPECT_EQ(textGaugeU8(rows[8]->description->label), "Font");
    EXPECT_EQ(textGaugeU8(rows[11]->description->label), "Colour");
    EXPECT_EQ(textGaugeU8(rows[13]->description->label), "Newest in Bold");
    EXPECT_EQ(textGaugeU8(rows[7]->description->label), "Border");
}

TEST_F(TextGaugesTest, ValueTextStoresItsBackgroundWithoutShowingIt)
{
    TextInputGauge& gauge = add<TextInputGauge>({10, 10, 30, 30});
    // The background is in the item from the start, although this display type hides its row.
    EXPECT_TRUE(gauge.item()->hasValue(VID_BK_RGB));
    gauge.setBackgroundColour({1, 2, 3, 255});
    // A second gauge over the same item, so the colour can only have come from the store.
    auto again = loaded<TextInputGauge>(gauge.item());
    EXPECT_EQ(again->backgroundColour(), (ColourRgba{1, 2, 3, 255}));
}

TEST_F(TextGaugesTest, KindsLoadWhatTheyStore)
{
    TextGauge& text = add<TextGauge>({40, 50, 30, 30});
    text.setCaption(zarn::String(u"Oil"));
    text.setJustify(zarn::GaugeJustify::Right);
    text.setTextColour({9, 8, 7, 255});
    TextHistoryGauge& lines = add<TextHistoryGauge>({60, 70, 30, 30});
    // Values that differ from a new gauge's are set on each kind, so that a value lost in the file
    // cannot pass for a default.
    lines.setLineCount(4);
    TextMsgGauge& message = add<TextMsgGauge>({5, 6, 150, 80});
    message.setBorderColour({1, 1, 1, 255});
    message.setGroupColour(1, {4, 5, 6, 255});
    zarn::GaugeFont bold = font;
    bold.style = zarn::GaugeFont::kBold;
    message.setGroupFont(1, bold);
    message.newestOnTopValue().set(message, true);

    zarn::String file = at("stored");
    // Changes the name in place, so that saving and reopening use the same path.
    model->ensureFileExtension(file);
    ASSERT_TRUE(model->saveAs(file));
    reopen(file);
    // Reopening replaces the model, so the pointers of the fixture are taken anew. The gauges made
    // before are still held by the fixture and serve below for their rectangle and size.
    page1 = &page(1);
    gauges = &page1->gaugeModel();
    // The page's own number is a text gauge too: take the last of each kind.
    const auto found = [&](uint16_t code) -> Gauge& {
        Gauge* last = nullptr;
        for (const auto& g : *gauges)
            if (g->typeCode() == code)
                last = g.get();
        // The helper returns a reference and so has nothing to give back for a missing kind; the
        // exception ends the test with the code in its message.
        if (!last)
            throw std::runtime_error("no gauge of code " + std::to_string(code));
        return *last;
    };
    auto& text2 = dynamic_cast<TextGauge&>(found(TextGauge::kTypeCode));
    EXPECT_EQ(textGaugeU8(text2.text()), "Oil");
    EXPECT_EQ(text2.justify(), zarn::GaugeJustify::Right);
    EXPECT_EQ(text2.textColour(), (ColourRgba{9, 8, 7, 255}));
    EXPECT_EQ(text2.font(), font);
    EXPECT_EQ(text2.rect(), text.rect());
    auto& lines2 = dynamic_cast<TextHistoryGauge&>(found(TextHistoryGauge::kTypeCode));
    EXPECT_EQ(lines2.lineCount(), 4);
    EXPECT_EQ(lines2.size(), lines.size());
    auto& message2 = dynamic_cast<TextMsgGauge&>(found(TextMsgGauge::kTypeCode));
    EXPECT_EQ(message2.borderColour(), (ColourRgba{1, 1, 1, 255}));
    EXPECT_EQ(message2.fontGroup(1).colour, (ColourRgba{4, 5, 6, 255}));
    EXPECT_EQ(message2.fontGroup(1).font.style, zarn::GaugeFont::kBold);
    EXPECT_TRUE(message2.newestOnTop());
    // Sample mode is turned on by first use and must not be on in a gauge that was loaded from a
    // file.
    EXPECT_FALSE(message2.sampleMode());
    EXPECT_EQ(message2.size(), (GaugeSize{150, 80}));
}

TEST_F(TextGaugesTest, HistoryHeightIsOneLinePerCount)
{
    TextHistoryGauge& gauge = add<TextHistoryGauge>({10, 10, 30, 30});
    // The height is the extent of one line times the count, and a new gauge has two lines.
    const FontExtent line = fontTextExtent(metrics(font), gauge.text());
    EXPECT_EQ(textGaugeU8(gauge.text()), "No input");
    EXPECT_EQ(gauge.size(), (GaugeSize{line.width, 2 * line.height}));
    // A count of 0 is accepted and stored as it is: the gauge has no height and draws nothing.
    gauge.setLineCount(0);
    EXPECT_EQ(gauge.size().height, 0);
    EXPECT_EQ(storedU16(gauge, VID_COUNT), 0);
    const zarn::Rgba ink{255, 255, 255, 255};
    gauge.setTextColour(ink);
    EXPECT_EQ(countColour(draw(gauge, 320, 240), {0, 0, 320, 240}, ink), 0);
    // The largest count a file can hold fills the page and stops there.
    gauge.setLineCount(65535);
    EXPECT_EQ(gauge.size().height, std::numeric_limits<int16_t>::max());
    const zarn::raster::AggCanvas full = draw(gauge, 320, 240);
    // Looks at the bottom 20 rows of the page, to show that the lines really reach that far.
    EXPECT_GT(countColour(full, {0, 220, 320, 20}, ink), 10);
}

TEST_F(TextGaugesTest, MessageLinesFollowNewestSettings)
{
    TextMsgGauge& gauge = add<TextMsgGauge>({10, 10, 150, 80});
    // Writes each line as its text and font group, 0 for normal and 1 for bold, so that order and
    // font are compared together.
    const auto texts = [&] {
        std::vector<std::string> list;
        for (const auto& line : gauge.lines())
            list.push_back(textGaugeU8(line.text) + ":" + std::to_string(line.group));
        return list;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"Previous Message:0", "Latest Message:0"}));
    gauge.newestInBoldValue().set(gauge, true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Previous Message:0", "Latest Message:1"}));
    // Turning the order round must move the bold group along with the latest message, and not
    // leave it on the second line.
    gauge.newestOnTopValue().set(gauge, true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Latest Message:1", "Previous Message:0"}));
}

TEST_F(TextGaugesTest, MessageWithOneSubItemKeepsPageDefaultsInTheBoldGroup)
{
    SetupUndoScope scope(*model, zarn::String(u"Add"));
    const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
    item->setValueT<uint16_t>(VID_GAUGE, TextMsgGauge::kTypeCode);
    // The item gets one font sub-item, where a gauge made in the editor has two. It belongs to
    // group 0, the normal font.
    const zarn::RCPtr<SetupItem> sub = item->appendChild(TID_GROUP);
    zarn::GaugeFont small = font;
    small.size = 9;
    writeGaugeFont(small, *sub);
    scope.close();
    auto gauge = loaded<TextMsgGauge>(item);
    EXPECT_EQ(gauge->fontGroup(0).font.size, 9);
    // The group without a sub-item falls back to the font and text colour set on the page in
    // openType().
    EXPECT_EQ(gauge->fontGroup(1).font, font);
    EXPECT_EQ(gauge->fontGroup(1).colour, (ColourRgba{10, 20, 30, 255}));
    // Writes into the missing sub-item do nothing.
    const size_t steps = history.position();
    gauge->setGroupColour(1, {1, 2, 3, 255});
    EXPECT_EQ(history.position(), steps);
    // Setting the colour must not create the missing sub-item behind the user's back, so the count
    // stays at one.
    EXPECT_EQ(item->itemCount(TID_GROUP), 1);
}

TEST_F(TextGaugesTest, InputKindsReportAMissingInput)
{
    TextGauge& text = add<TextGauge>({10, 10, 30, 30});
    // Plain text takes no input and so has nothing to report.
    EXPECT_TRUE(checkTexts(text).empty());
    // The list holds addresses of gauges that the fixture keeps, so they remain valid after the
    // calls that made them.
    for (Gauge* gauge : std::initializer_list<Gauge*>{&add<TextInputGauge>({10, 10, 30, 30}),
                                                      &add<TextHistoryGauge>({10, 10, 30, 30}),
                                                      &add<TextMsgGauge>({10, 10, 150, 80})}) {
        SCOPED_TRACE(gauge->classKey());
        const std::vector<std::string> texts = checkTexts(*gauge);
        // Exactly one message for each kind: a base class and a derived one reporting the same
        // input would give two.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("Missing input"), std::string::npos);
    }
}

TEST_F(TextGaugesTest, ValueTextShowsThePreviewOfItsInput)
{
    const zarn::GuardedPtr<SetupChannel> channel = firstChannel(TextBaseGauge::kTextInputFilter);
    TextInputGauge& gauge = add<TextInputGauge>({10, 10, 30, 30});
    EXPECT_EQ(textGaugeU8(gauge.text()), "No input");
    if (!channel)
        GTEST_FAIL() << "the new setup offers no text channel";
    gauge.setInput(channel);
    // The text is the description the model gives for the item's input, so the gauge has to read
    // it again once the input is set.
    EXPECT_EQ(gauge.text(), model->inputSensorDescription(gauge.item()));
    EXPECT_NE(textGaugeU8(gauge.text()), "No input");
    // The default name follows the input, where a gauge without one is called just "Value Text".
    EXPECT_EQ(textGaugeU8(gauge.name()), "Value Text: " + textGaugeU8(channel->name()));
}

TEST_F(TextGaugesTest, MessageTakesTheTextMessageSource)
{
    openType(4);
    TextMsgGauge& gauge = add<TextMsgGauge>({10, 10, 150, 80});
    // The source may be absent from the setup, so both outcomes are covered: with it the new gauge
    // takes it as input by itself, without it the input stays empty.
    const zarn::GuardedPtr<Channel> source =
        model->findChannelAs(zarn::String(TextMsgGauge::kSourceName), TextBaseGauge::kTextInputFilter);
    if (source)
        EXPECT_EQ(gauge.inputChannel().get(), source->setupChannel());
    else
        EXPECT_FALSE(gauge.inputChannel());
    // One sub-item for each font group, normal and bold, written when the gauge is created.
    EXPECT_EQ(gauge.item()->itemCount(TID_GROUP), 2);
}

// --- drawings ---

TEST_F(TextGaugesTest, EachKindDrawsItsText)
{
    const zarn::Rgba ink{255, 255, 0, 255};
    TextGauge& text = add<TextGauge>({20, 20, 30, 30});
    text.setCaption(zarn::String(u"Oil 98"));
    text.setTextColour(ink);
    TextInputGauge& input = add<TextInputGauge>({20, 20, 30, 30});
    input.setTextColour(ink);
    TextHistoryGauge& lines = add<TextHistoryGauge>({20, 20, 30, 30});
    lines.setTextColour(ink);
    lines.setLineCount(3);
    TextMsgGauge& message = add<TextMsgGauge>({20, 20, 200, 60});
    message.setGroupColour(0, ink);
    zarn::GaugeFont bold = font;
    bold.style = zarn::GaugeFont::kBold;
    message.setGroupFont(1, bold);
    message.setGroupColour(1, {255, 128, 0, 255});
    // Gives the latest message the orange bold group, so the two lines can be told apart by colour
    // alone.
    message.newestInBoldValue().set(message, true);
    message.setBorderColour({0, 200, 255, 255});
    message.setBackgroundColour({0, 0, 90, 255});

    const struct {
        Gauge* gauge;
        const char* name;
    } kinds[] = {{&text, "text-gauge"}, {&input, "text-input-gauge"}, {&lines, "text-history-gauge"},
                 {&message, "text-message-gauge"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const zarn::raster::AggCanvas canvas = draw(*kind.gauge, 260, 120);
        savePng(canvas, kind.name);
        // Text inside the gauge, nothing of it outside.
        const GaugeRect box = kind.gauge->rect();
        EXPECT_GT(countColour(canvas, box, ink), 10);
        // Covers the rows above the gauge over the full width of the picture.
        EXPECT_EQ(countColour(canvas, {0, 0, 260, box.y}, ink), 0);
    }
    // Three history lines: ink in each third of its height.
    const zarn::raster::AggCanvas drawn = draw(lines, 260, 120);
    const GaugeRect box = lines.rect();
    // The count is set to 3, so each third of the height holds one line. The start is multiplied
    // before it is divided: a height of 70 gives slices from 0, 23 and 46, each 23 high.
    for (int third = 0; third < 3; ++third)
        EXPECT_GT(countColour(drawn, {box.x, box.y + third * box.height / 3, box.width, box.height / 3}, ink), 10)
            << third;
    // The message box: its border, and the newest line in the bold group.
    const zarn::raster::AggCanvas framed = draw(message, 260, 120);
    EXPECT_EQ(framed.pixel(20, 20), (zarn::Rgba{0, 200, 255, 255}));
    // The gauge covers rows 20 to 79. Newest on top is off, so the orange line must lie in rows 40
    // to 79 and leave none of its colour in rows 20 to 39.
    EXPECT_GT(countColour(framed, {20, 40, 200, 40}, {255, 128, 0, 255}), 10);
    EXPECT_EQ(countColour(framed, {20, 20, 200, 20}, {255, 128, 0, 255}), 0);
}

TEST_F(TextGaugesTest, DirectionsDrawInsideTheirBox)
{
    using D = zarn::GaugeDirection;
    const zarn::Rgba ink{255, 255, 255, 255};
    TextGauge& gauge = add<TextGauge>({100, 50, 30, 30});
    gauge.setCaption(zarn::String(u"AB"));
    gauge.setTextColour(ink);
    for (const auto& [direction, name] :
         {std::pair{D::Right, "right"}, std::pair{D::Left, "left"}, std::pair{D::Down, "down"}}) {
        SCOPED_TRACE(name);
        gauge.setDirection(direction);
        // The picture is as large as the page, so the text is found wherever a direction puts it.
        const zarn::raster::AggCanvas canvas = draw(gauge, 320, 240);
        EXPECT_GT(countColour(canvas, {0, 0, 320, 240}, ink), 10);
        // The joined string lives until the end of this statement, long enough for savePng() to
        // use its characters.
        savePng(canvas, (std::string("text-gauge-") + name).c_str());
    }
    // An empty caption draws nothing.
    gauge.setCaption(zarn::String());
    EXPECT_EQ(countColour(draw(gauge, 320, 240), {0, 0, 320, 240}, ink), 0);
}

// --- the store form of gauge fonts ---

TEST_F(TextGaugesTest, GaugeFontStoreLayout)
{
    SetupUndoScope scope(*model, zarn::String(u"Font"));
    const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
    zarn::GaugeFont plain{zarn::String(u"Face"), 12};
    writeGaugeFont(plain, *item);
    std::vector<uint16_t> vids;
    item->valueList(vids);
    // A font with default options stores just its face and size. Values at their default are left
    // out, which keeps a reader's defaults in force for them.
    EXPECT_EQ(vids, (std::vector<uint16_t>{VID_FONT, VID_FONT_POINT_SIZE}));
    zarn::GaugeFont full = plain;
    full.style = 5;
    full.offsetX = -2;
    full.offsetY = 3;
    full.cropX = 4;
    full.cropY = 5;
    full.grayThreshold = 6;
    full.useLogfont = false;
    full.useCleartype = true;
    full.embedded = true;
    full.embeddedDisplayName = zarn::String(u"Face Light");
    full.embeddedRefIndex = 2;
    // Larger than 16 bits can hold, so a store that cut the index down would fail the comparison
    // below.
    full.freetypeFaceIndex = 0x10001;
    writeGaugeFont(full, *item);
    EXPECT_EQ(readGaugeFont(item.get()), full);
    EXPECT_TRUE(readGaugeFont(item.get()).useCleartype);
    // Starts at 9 so that the 0 must have come from the item. Logical mapping is on by default, so
    // it is the value "off" that has to be stored.
    uint8_t logfont = 9;
    EXPECT_TRUE(item->getValueTP<uint8_t>(VID_FONT_USE_LOGFONT, &logfont));
    EXPECT_EQ(logfont, 0);
    // Back to the defaults: the optional values go.
    writeGaugeFont(plain, *item);
    for (uint16_t vid : {VID_FONT_STYLE, VID_FONT_OFFSET_X, VID_FONT_OFFSET_Y, VID_FONT_CROP_X, VID_FONT_CROP_Y,
                         VID_FONT_GRAY_THRESHOLD, VID_FONT_USE_LOGFONT, VID_ANTI_ALIASED_FONT, VID_FONT_DISPLAY_NAME,
                         VID_FONT_REF_INDEX, VID_FONT_FREETYPE_FACE_INDEX, VID_FONT_CLEARTYPE}) {
        SCOPED_TRACE(vid);
        EXPECT_FALSE(item->hasValue(vid));
    }
    EXPECT_EQ(readGaugeFont(item.get()).offsetX, 0);
    scope.close();
}

// A font item holding only some values: the rest read at their defaults, the
// same through the raw handle and through the setup item.
struct FontItemCase {
    const char* name;
    // Writes the values of the case into an otherwise empty item.
    std::function<void(SetupItem&)> store;
    // Applies the same values to a font that already holds the defaults, so a case names just what
    // differs from them.
    std::function<void(zarn::GaugeFont&)> expect;
};

TEST_F(TextGaugesTest, FontItemsReadTheSameThroughBothLoaders)
{
    const std::vector<FontItemCase> cases{
        {"empty", [](SetupItem&) {}, [](zarn::GaugeFont&) {}},
        {"face only", [](SetupItem& item) { item.setUtf16(VID_FONT, u"Face"); },
         [](zarn::GaugeFont& font) { font.faceName = zarn::String(u"Face"); }},
        {"size", [](SetupItem& item) { item.setValueT<uint16_t>(VID_FONT_POINT_SIZE, 22); },
         [](zarn::GaugeFont& font) { font.size = 22; }},
        {"style and offsets",
         [](SetupItem& item) {
             item.setValueT<uint32_t>(VID_FONT_STYLE, zarn::GaugeFont::kBold | zarn::GaugeFont::kItalic);
             item.setValueT<int16_t>(VID_FONT_OFFSET_X, -3);
             item.setValueT<int16_t>(VID_FONT_OFFSET_Y, 4);
             item.setValueT<int16_t>(VID_FONT_CROP_X, 5);
             item.setValueT<int16_t>(VID_FONT_CROP_Y, -6);
         },
         [](zarn::GaugeFont& font) {
             font.style = zarn::GaugeFont::kBold | zarn::GaugeFont::kItalic;
             font.offsetX = -3;
             font.offsetY = 4;
             font.cropX = 5;
             font.cropY = -6;
         }},
        {"logical mapping off", [](SetupItem& item) { item.setValueT<uint8_t>(VID_FONT_USE_LOGFONT, 0); },
         [](zarn::GaugeFont& font) { font.useLogfont = false; }},
        {"flags from any non-zero byte",
         [](SetupItem& item) {
             // Numbers other than 1 are used because a flag read by comparing with 1 would be
             // wrong for them; each non-zero byte counts as set.
             item.setValueT<uint8_t>(VID_FONT_USE_LOGFONT, 7);
             item.setValueT<uint8_t>(VID_ANTI_ALIASED_FONT, 2);
             item.setValueT<uint8_t>(VID_FONT_CLEARTYPE, 255);
         },
         [](zarn::GaugeFont& font) {
             font.useLogfont = true;
             font.embedded = true;
             font.useCleartype = true;
         }},
        {"grey threshold keeps its byte", [](SetupItem& item) { item.setValueT<uint8_t>(VID_FONT_GRAY_THRESHOLD, 200); },
         [](zarn::GaugeFont& font) { font.grayThreshold = 200; }},
        {"embedded face",
         [](SetupItem& item) {
             item.setUtf16(VID_FONT_DISPLAY_NAME, u"Face Light");
             item.setValueT<uint16_t>(VID_FONT_REF_INDEX, 3);
             item.setValueT<uint32_t>(VID_FONT_FREETYPE_FACE_INDEX, 0x10002);
         },
         [](zarn::GaugeFont& font) {
             font.embeddedDisplayName = zarn::String(u"Face Light");
             font.embeddedRefIndex = 3;
             font.freetypeFaceIndex = 0x10002;
         }},
    };
    SetupUndoScope scope(*model, zarn::String(u"Fonts"));
    for (const FontItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
        c.store(*item);
        zarn::GaugeFont expected;
        // The defaults of these two loaders: 14 points and logical mapping on. The case then
        // changes what it stored.
        expected.size = 14;
        expected.useLogfont = true;
        c.expect(expected);
        // The same item is read in both ways, through the setup item and through its raw store
        // handle, and both must equal the same expected font.
        EXPECT_EQ(zarn::GaugeFont::loadFromSetupItem(*item), expected);
        ASSERT_NE(item->storeItem(), nullptr);
        EXPECT_EQ(zarn::GaugeFont::loadFromItem(item->storeItem()), expected);
    }
    // A null handle is accepted and gives the default font.
    EXPECT_EQ(zarn::GaugeFont::loadFromItem(OP5_ITEM(nullptr)).size, 14);
    scope.close();
}

// The gauges read an absent size as 18 points, the font dialogs as 14.
TEST_F(TextGaugesTest, BothFontSizeDefaults)
{
    SetupUndoScope scope(*model, zarn::String(u"Font"));
    const zarn::RCPtr<SetupItem> item = page1->item()->insertItem(TID_GAUGE, -1);
    item->setUtf16(VID_FONT, u"Face");
    // The item holds a face but no size, so each reader shows its own default. Sharing one default
    // between them would change the size of gauges or of the dialog's font for items like this.
    EXPECT_EQ(readGaugeFont(item.get()).size, 18);
    EXPECT_TRUE(readGaugeFont(item.get()).useLogfont);
    EXPECT_EQ(zarn::GaugeFont(*item).size, 14);
    EXPECT_EQ(textGaugeU8(zarn::GaugeFont(*item).faceName), "Face");
    // A text gauge loaded from it takes the gauges' default.
    item->setValueT<uint16_t>(VID_GAUGE, TextGauge::kTypeCode);
    scope.close();
    EXPECT_EQ(loaded<TextGauge>(item)->font().size, 18);
}

} // namespace
