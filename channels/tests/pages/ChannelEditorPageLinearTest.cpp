// The linear conversion page driven as a user drives it: the values it
// shows (defaults for absent ones), each edit one labelled step that undo
// takes back with the page following, equal writes skipped, the scaling set
// in one step, the input range (the source's, or the page's own), the
// chart's ranges and titles, and pictures in both themes.

#include "ConversionPageTest.h"
#include "ModalDialogPress.h"

#include <channels/pages/CalculateScalarDialog.h>
#include <channels/pages/ChannelEditorPageLinear.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/chart/ChartDataSet.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"

#include <wx/app.h>

#include <functional>
#include <optional>
#include <string>

namespace linearpage_test {

namespace gw = zarn::gui::wx;
using channels::CalculateScalarDialog;
using channels::ChannelEditorPageLinear;
using channeltest::FileBuilder;
using conversionpage_test::click;
using zarn::RCPtr;
using zarn::String;

// AN1, an analogue input shown from 0 to 2000; Oil on it with a scalar
// sensor that holds no values; Oil Temp on it at 0.1 and -40; Bare with a
// scalar sensor and no source.
void linearChannels(FileBuilder& f)
{
    // Items are made first and then set and linked by the name given here, so each append has to
    // come before the calls that use its name.
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.set("AN1", VID_EDITOR_MIN, 0.0);
    f.set("AN1", VID_EDITOR_MAX, 2000.0);
    f.append(f.setupItem, TID_SCALAR, "oil scalar");
    f.output("Oil");
    // Reference 65 ties an output to its sensor and reference 1 to its source. Oil and Oil Temp
    // share AN1 as source, so an editor range written there belongs to both.
    f.link("Oil", 65, "oil scalar");
    f.link("Oil", 1, "AN1");
    f.append(f.setupItem, TID_SCALAR, "temp scalar");
    // Over AN1's 0 to 2000 this scaling gives 0.1 * 0 - 40 = -40 up to 0.1 * 2000 - 40 = 160, the
    // output range the chart tests expect.
    f.set("temp scalar", VID_MULTIPLIER, 0.1);
    f.set("temp scalar", VID_OFFSET, -40.0);
    f.output("Oil Temp");
    f.link("Oil Temp", 65, "temp scalar");
    f.link("Oil Temp", 1, "AN1");
    f.append(f.setupItem, TID_SCALAR, "bare scalar");
    f.output("Bare");
    // Bare gets no reference 1, which is what makes the page fall back on an input range of its
    // own.
    f.link("Bare", 65, "bare scalar");
}

// Reads a value from the item, with nullopt for an absent value and for a failed read alike. T
// sets the number of bytes asked for, so it has to match the stored type: double for scale, offset
// and the editor range, uint8_t for reciprocal and signed.
template <class T>
std::optional<T> stored(const SetupItem& item, uint16_t vid)
{
    T value{};
    if (!item.hasValue(vid) || !item.getValue(vid, &value, sizeof value))
        return std::nullopt;
    return value;
}

// Types the text over the edit's and commits it, as Enter or leaving the edit does.
void type(gw::DoubleEdit& edit, const char* text)
{
    // With everything selected, the written text replaces the old one instead of joining it at the
    // caret.
    edit.SelectAll();
    edit.WriteText(wxString::FromUTF8(text));
    // No key press or focus change happens here, so the commit has to be called for.
    edit.TransferDataFromWindow();
}

// Fixture that opens the linearChannels document before each test. A test then binds the page to a
// channel by name and compares three things: the page's controls, the values stored on the setup
// items and the position of the undo history.
class LinearPageTest : public conversionpage_test::ConversionPageTest<ChannelEditorPageLinear> {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(linearChannels);
    }

    RCPtr<SetupItem> sensorOf(const char16_t* name) const { return unified(name).sensor(); }
    RCPtr<SetupItem> itemOf(const char16_t* name) const { return setupChannel(name)->item(); }
    // Column 0 is the input axis and column 1 the output axis. The axis is looked up on each call,
    // so a test sees the chart as it stands after its last edit.
    const gw::ChartAxis& axis(int column) const { return *page_->chartData()->columns.at(column).axis; }
};

TEST_F(LinearPageTest, ShowingAChannelWritesNothingAndShowsItsValuesOrTheDefaults)
{
    // Taken before the page is bound, so that a step recorded by binding would show up in the
    // comparison below.
    const int position = history.position();
    ChannelEditorPageLinear& page = bind(u"Oil Temp");
    EXPECT_EQ(page.scaleEdit()->getValue(), 0.1);
    EXPECT_EQ(page.offsetEdit()->getValue(), -40.0);
    EXPECT_FALSE(page.reciprocalBox()->GetValue());
    EXPECT_FALSE(page.signedBox()->GetValue());
    EXPECT_EQ(page.minimumEdit()->getValue(), 0.0);
    EXPECT_EQ(page.maximumEdit()->getValue(), 2000.0);

    // The same page moves on from Oil Temp, so 1 and 0 have to replace the 0.1 and -40 it was
    // showing; leftovers would fail here.
    page.setChannel(zarn::GuardedPtr<Channel>(&unified(u"Oil")));
    EXPECT_EQ(page.scaleEdit()->getValue(), 1.0) << "an absent scale shows 1";
    EXPECT_EQ(page.offsetEdit()->getValue(), 0.0) << "an absent offset shows 0";
    EXPECT_EQ(history.position(), position) << "showing records no step";
    // The 1 on show is only a display default; the sensor still holds no scale.
    EXPECT_FALSE(sensorOf(u"Oil")->hasValue(VID_MULTIPLIER));

    const std::pair<wxWindow*, const char*> helpIds[] = {
        {page.scaleEdit(), "ChannelEditorPageLinear/scalar"},
        {page.offsetEdit(), "ChannelEditorPageLinear/offset"},
        {page.reciprocalBox(), "ChannelEditorPageLinear/isReciprocal"},
        {page.signedBox(), "ChannelEditorPageLinear/isSigned"},
        {page.calculateButton(), "ChannelEditorPageLinear/calculate"},
        {page.chartView(), "ChannelEditorPageLinear/chart"},
        {page.minimumEdit(), "ChannelEditorPageLinear/inputRangeMinimum"},
        {page.maximumEdit(), "ChannelEditorPageLinear/inputRangeMaximum"},
    };
    for (const auto& [window, id] : helpIds)
        EXPECT_EQ(gw::queryHelpId(window), id);

    EXPECT_TRUE(page.calculateButton()->IsEnabled());
}

// Presses Calculate; while the dialog runs, does what the user does there and ends it with the id.
void calculate(ChannelEditorPageLinear& page, const std::function<void(CalculateScalarDialog&)>& use, int endId)
{
    bool seen = false;
    // The press below does not return while the modal dialog runs, so the work is queued first and
    // the dialog's own event loop picks it up. The captured locals are still alive then, because
    // this function is waiting in ProcessEvent.
    wxTheApp->CallAfter([&] {
        CalculateScalarDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CalculateScalarDialog*>(window); found && found->IsShown())
                dialog = found;
        // A failed assertion leaves only this lambda. The flag then stays false, and the check at
        // the end of calculate fails too.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        use(*dialog);
        channeltest::pressButton(*dialog, endId);
    });
    wxCommandEvent event(wxEVT_BUTTON, page.calculateButton()->GetId());
    event.SetEventObject(page.calculateButton());
    page.calculateButton()->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(seen) << "Calculate opened the dialog";
}

TEST_F(LinearPageTest, CalculateOpensOnThePagesScalingAndOkIsOneStep)
{
    // Settings the dialog keeps go into this object for the length of the test, apart from the
    // user's own.
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&] { return &settings; });
    ChannelEditorPageLinear& page = bind(u"Oil Temp");
    const RCPtr<SetupItem> sensor = sensorOf(u"Oil Temp");
    const int position = history.position();

    calculate(page, [](CalculateScalarDialog& dialog) {
        // Y = 0.1 * X - 40 gives -40 at X = 0 and -39.9 at X = 1, so the dialog's two points begin
        // at inputs 0 and 1.
        EXPECT_EQ(dialog.outputAEdit()->getValue(), -40.0) << "the points start on 0.1 X - 40";
        EXPECT_EQ(dialog.outputBEdit()->getValue(), -39.9);
        type(*dialog.outputAEdit(), "50");
        type(*dialog.outputBEdit(), "70");
        type(*dialog.inputBEdit(), "10");
    }, wxID_CANCEL);
    EXPECT_EQ(history.position(), position) << "Cancel changes nothing";
    EXPECT_EQ(stored<double>(*sensor, VID_MULTIPLIER), 0.1);

    calculate(page, [](CalculateScalarDialog& dialog) {
        // Input A stays at 0, so the points are (0, 10) and (10, 30): the scale is (30 - 10) / (10
        // - 0) = 2 and the offset is the output at 0, which is 10.
        type(*dialog.outputAEdit(), "10");
        type(*dialog.inputBEdit(), "10");
        type(*dialog.outputBEdit(), "30");
        EXPECT_EQ(dialog.infoLabel()->GetLabel(), "Y = (2 * X) + 10");
    }, wxID_OK);
    // Two values change but the history grows by one, so the single undo below has to bring back
    // both.
    ASSERT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Changed scaling on Oil Temp");
    EXPECT_EQ(stored<double>(*sensor, VID_MULTIPLIER), 2.0);
    EXPECT_EQ(stored<double>(*sensor, VID_OFFSET), 10.0);
    EXPECT_EQ(page.scaleEdit()->getValue(), 2.0);
    // Input B's value lands in the application settings, not in the document.
    EXPECT_EQ(settings.valueForKey(CalculateScalarDialog::kInputBKey, zarn::Variant()).toDouble(), 10.0);

    history.undo();
    EXPECT_EQ(stored<double>(*sensor, VID_MULTIPLIER), 0.1);
    EXPECT_EQ(stored<double>(*sensor, VID_OFFSET), -40.0);
    // The source hands out the address of the local settings object, so it is taken out before
    // that object goes.
    zarn::setAppUserSettingsSource(nullptr);
}

// One row of the edit table: the channel to bind, the edit to make, the step label expected, and
// the value expected under vid on the channel's sensor.
struct EditCase {
    const char* what;
    const char16_t* channel;
    std::function<void(ChannelEditorPageLinear&)> edit;
    const char* label;
    uint16_t vid;
    // Chooses the type to read back, uint8_t or double. A byte row also expects the value to be
    // absent after the undo, so its channel must start without one; a double row expects its
    // earlier value again.
    bool isByte;
    double written;
    // What the page shows once the step is undone.
    std::function<bool(ChannelEditorPageLinear&)> showsOld;
};

TEST_F(LinearPageTest, EachEditIsOneLabelledStepThatUndoTakesBackWithThePageFollowing)
{
    const EditCase cases[] = {
        {"scale", u"Oil Temp", [](ChannelEditorPageLinear& p) { type(*p.scaleEdit(), "0.25"); },
         "Change scale on Oil Temp", VID_MULTIPLIER, false, 0.25,
         [](ChannelEditorPageLinear& p) { return p.scaleEdit()->getValue() == 0.1; }},
        {"offset", u"Oil Temp", [](ChannelEditorPageLinear& p) { type(*p.offsetEdit(), "-50"); },
         "Change offset on Oil Temp", VID_OFFSET, false, -50.0,
         [](ChannelEditorPageLinear& p) { return p.offsetEdit()->getValue() == -40.0; }},
        {"reciprocal", u"Oil Temp", [](ChannelEditorPageLinear& p) { click(*p.reciprocalBox()); },
         "Change reciprocal on Oil Temp", VID_RECIPROCAL, true, 1.0,
         [](ChannelEditorPageLinear& p) { return !p.reciprocalBox()->GetValue(); }},
        {"signed", u"Oil", [](ChannelEditorPageLinear& p) { click(*p.signedBox()); }, "Change signed on Oil",
         VID_SIGNED, true, 1.0, [](ChannelEditorPageLinear& p) { return !p.signedBox()->GetValue(); }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelEditorPageLinear& page = bind(c.channel);
        const RCPtr<SetupItem> sensor = sensorOf(c.channel);
        // For the byte rows the value is absent at this point, so this is nullopt, and their
        // branch below does not use it.
        const std::optional<double> before = stored<double>(*sensor, c.vid);
        const int position = history.position();
        c.edit(page);
        // Stops the test if no step was made, since the undo below would then have nothing of this
        // edit to take back.
        ASSERT_EQ(history.position(), position + 1);
        EXPECT_EQ(lastStep(), c.label);
        if (c.isByte)
            EXPECT_EQ(stored<uint8_t>(*sensor, c.vid), static_cast<uint8_t>(c.written));
        else
            EXPECT_EQ(stored<double>(*sensor, c.vid), c.written);

        history.undo();
        EXPECT_EQ(history.position(), position);
        if (c.isByte)
            EXPECT_FALSE(sensor->hasValue(c.vid));
        else
            EXPECT_EQ(stored<double>(*sensor, c.vid), before);
        EXPECT_TRUE(c.showsOld(page)) << "the page follows the undo";
    }
}

TEST_F(LinearPageTest, AnEqualValueIsNotWrittenAgain)
{
    ChannelEditorPageLinear& page = bind(u"Oil");
    const RCPtr<SetupItem> sensor = sensorOf(u"Oil");
    const int position = history.position();
    // The edit shows "1" for the absent value: a typed 1.0 is a commit of 1.
    type(*page.scaleEdit(), "1.0");
    EXPECT_EQ(stored<double>(*sensor, VID_MULTIPLIER), 1.0) << "the value was absent, so it is written";
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change scale on Oil");
    // The text differs from the one typed before but parses to the same double, and it is the
    // number that decides.
    type(*page.scaleEdit(), "1.00");
    EXPECT_EQ(history.position(), position + 1) << "the same value again writes nothing";

    // The first click stores 1 and the second stores 0 rather than removing the value. Each is a
    // step of its own, which with the scale step above makes three.
    click(*page.reciprocalBox());
    click(*page.reciprocalBox());
    EXPECT_EQ(stored<uint8_t>(*sensor, VID_RECIPROCAL), uint8_t{0});
    EXPECT_EQ(history.position(), position + 3);
}

TEST_F(LinearPageTest, SetScalingWritesScaleAndOffsetAsOneStep)
{
    ChannelEditorPageLinear& page = bind(u"Oil Temp");
    const RCPtr<SetupItem> sensor = sensorOf(u"Oil Temp");
    const int position = history.position();
    ChannelScaling scaling;
    scaling.scale = 0.125;
    scaling.offset = -25.0;
    // Set on purpose to differ from the sensor, so the check below can tell that setScaling leaves
    // this member out.
    scaling.reciprocal = true;
    page.setScaling(scaling);
    ASSERT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Changed scaling on Oil Temp");
    EXPECT_EQ(stored<double>(*sensor, VID_MULTIPLIER), 0.125);
    EXPECT_EQ(stored<double>(*sensor, VID_OFFSET), -25.0);
    EXPECT_FALSE(sensor->hasValue(VID_RECIPROCAL)) << "only scale and offset are taken";
    EXPECT_EQ(page.scaleEdit()->getValue(), 0.125);
    EXPECT_EQ(page.offsetEdit()->getValue(), -25.0);

    history.undo();
    EXPECT_EQ(stored<double>(*sensor, VID_MULTIPLIER), 0.1);
    EXPECT_EQ(stored<double>(*sensor, VID_OFFSET), -40.0);
    EXPECT_EQ(page.scaleEdit()->getValue(), 0.1);
    EXPECT_EQ(page.offsetEdit()->getValue(), -40.0);

    // Unbound, it writes nothing.
    page.setChannel({});
    // The undo has put the history back at the starting position, so a write from the unbound page
    // would move it away from there.
    page.setScaling(scaling);
    EXPECT_EQ(history.position(), position);
}

TEST_F(LinearPageTest, WithoutASourceTheRangeLivesInThePageInAscendingOrder)
{
    ChannelEditorPageLinear& page = bind(u"Bare");
    EXPECT_EQ(page.minimumEdit()->getValue(), 0.0);
    EXPECT_EQ(page.maximumEdit()->getValue(), 5.0);
    EXPECT_TRUE(axis(0).title.empty()) << "no primary source, no input title";
    EXPECT_EQ(axis(1).title, String(u"Bare"));
    const int position = history.position();
    // The minimum typed is above the maximum typed. The chart gets the pair in order, 3 to 8, for
    // its axis as well as for the span it samples.
    type(*page.minimumEdit(), "8");
    type(*page.maximumEdit(), "3");
    EXPECT_EQ(history.position(), position) << "the page's own range is no document change";
    EXPECT_EQ(axis(0).range, (std::pair<double, double>{3.0, 8.0}));
    EXPECT_EQ(page.chartData()->tStart, 3.0);
    EXPECT_EQ(page.chartData()->tEnd, 8.0);
    EXPECT_EQ(page.minimumEdit()->getValue(), 8.0) << "the edits keep what was typed";
    EXPECT_EQ(page.maximumEdit()->getValue(), 3.0);
    // A refresh fills the edits from the ordered range, so only now do 8 and 3 change places on
    // screen.
    page.update();
    EXPECT_EQ(page.minimumEdit()->getValue(), 3.0);
    EXPECT_EQ(page.maximumEdit()->getValue(), 8.0);
}

TEST_F(LinearPageTest, WithASourceTheRangeIsTheSourcesEditorRangeAndUndoable)
{
    ChannelEditorPageLinear& page = bind(u"Oil Temp");
    EXPECT_EQ(axis(0).title, unified(u"Oil Temp").sourceLabel());
    EXPECT_EQ(axis(1).title, String(u"Oil Temp"));
    EXPECT_EQ(axis(0).range, (std::pair<double, double>{0.0, 2000.0}));
    EXPECT_EQ(axis(1).range, (std::pair<double, double>{-40.0, 160.0}));
    // The range is stored on the source's item, not on Oil Temp or its sensor, and the step's
    // label names AN1 accordingly.
    const RCPtr<SetupItem> source = itemOf(u"AN1");
    const int position = history.position();
    type(*page.maximumEdit(), "1000");
    ASSERT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change editor range on channel 'AN1'");
    EXPECT_EQ(stored<double>(*source, VID_EDITOR_MAX), 1000.0);
    // The output axis follows the new input end: 0.1 * 1000 - 40 = 60.
    EXPECT_EQ(axis(1).range, (std::pair<double, double>{-40.0, 60.0}));
    history.undo();
    EXPECT_EQ(stored<double>(*source, VID_EDITOR_MAX), 2000.0);
    page.update();
    EXPECT_EQ(page.maximumEdit()->getValue(), 2000.0);
}

TEST_F(LinearPageTest, AReciprocalChartSpansTheValuesBesideThePoleOrFromTheOffset)
{
    struct Case {
        const char* minimum;
        const char* maximum;
        std::pair<double, double> outputs;
    };
    // Scale 2, offset 1: 1/X x 2 + 1.
    const Case cases[] = {{"0", "5", {-1.0, 3.0}}, {"2", "5", {1.0, 2.0}}};
    ChannelEditorPageLinear& page = bind(u"Bare");
    page.setScaling([] {
        ChannelScaling s;
        s.scale = 2.0;
        s.offset = 1.0;
        return s;
    }());
    // setScaling takes only scale and offset, so the reciprocal has to be switched on through its
    // box.
    click(*page.reciprocalBox());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        type(*page.minimumEdit(), c.minimum);
        type(*page.maximumEdit(), c.maximum);
        EXPECT_EQ(axis(1).range, c.outputs);
        const int width = page.chartView()->GetClientSize().GetWidth();
        // Guards the division below against a chart that has not been laid out.
        ASSERT_GT(width, 0);
        // The 5.0 is the maximum of both cases; a case with another maximum needs it changed here.
        // With a width of 300, the range 2 to 5 gives a step of 3 / 300 = 0.01.
        EXPECT_DOUBLE_EQ(page.chartData()->tStep, (5.0 - std::stod(c.minimum)) / width) << "a sample per pixel";
    }
    // The curve is drawn: the pole gives 0 rather than a point without a place.
    wxBitmap bitmap(page.chartView()->GetClientSize(), 24);
    // Painting into a bitmap runs the drawing at once, without waiting for a paint event, and the
    // layer's points are read after it.
    page.chartView()->paintChart(bitmap);
    EXPECT_FALSE(page.chartView()->chart().layers.at(0)->points.empty());
}

TEST_F(LinearPageTest, PicturesInBothThemes)
{
    // Oil Temp has a source, so both axes carry a title in the picture; on Bare the input axis
    // would have none.
    savePictures("ChannelEditorPageLinear", u"Oil Temp", wxSize(700, 380));
}

} // namespace linearpage_test
