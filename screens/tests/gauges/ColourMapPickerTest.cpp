// The colour-map editor on screen: the text or gradient each value shows, the
// "..." button's dialog, and its picture in both themes.
#include <screens/gauges/ColourMapPicker.h>

#include <screens/colours/ColourMapPickerDialog.h>
#include <screens/colours/ColourMapPolicy.h>

#include "ColourMapHelpIndex.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// Registered while the program's static objects are set up, so that the environment is in place
// before the first test runs. googletest takes ownership of the object; the pointer is there only
// to give the call a place at namespace scope.
[[maybe_unused]] ::testing::Environment* const helpIndex =
    ::testing::AddGlobalTestEnvironment(new colourmaptest::HelpIndexEnvironment);

// Gives each test a shown frame with one picker in it. The picker is a child window and goes with
// the frame, so neither pointer is deleted here, and both are replaced together when open() runs
// again.
class ColourMapPickerTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        open();
    }
    // The theme's colours are taken when the windows are made.
    void open()
    {
        if (frame_)
            frame_->Destroy();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("colour map"), wxPoint(100, 100), wxSize(260, 60));
        auto* panel = new zarn::gui::wx::Panel(frame_);
        picker_ = new ColourMapPicker(panel);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(picker_, 0, wxEXPAND | wxALL, 4);
        panel->SetSizer(sizer);
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(panel, 1, wxEXPAND);
        frame_->SetSizer(frameSizer);
        frame_->Show();
        frame_->Layout();
    }
    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        // Destroy() only queues a frame for deletion; the idle pass carries it out, so the windows
        // do not live on into the next test.
        wxTheApp->ProcessIdle();
    }

    wxString labelText() const { return picker_->label()->GetLabel(); }

    wxFrame* frame_ = nullptr;
    ColourMapPicker* picker_ = nullptr;
};

// The other fields keep their defaults, so two maps made here with the same style compare equal.
ColourMap mapOfStyle(ColourMapStyle style)
{
    ColourMap map;
    map.setStyle(style);
    return map;
}

// preview says whether the gradient is expected instead of the label; text is null where there is
// no label to read.
struct ValueCase {
    const char* name;
    std::function<void(ColourMapPicker&)> apply;
    bool preview;
    const char* text;
};

TEST_F(ColourMapPickerTest, EachValueShowsEitherItsPreviewOrItsText)
{
    const ValueCase cases[] = {
        {"new picker", [](ColourMapPicker&) {}, false, "{None}"},
        {"kind 0", [](ColourMapPicker& p) { p.setColourMap(mapOfStyle(colourmapstyle::None)); }, false, "{None}"},
        {"built-in", [](ColourMapPicker& p) { p.setColourMap(mapOfStyle(colourmapstyle::FirstBuiltIn)); }, true,
         nullptr},
        {"last built-in", [](ColourMapPicker& p) { p.setColourMap(mapOfStyle(colourmapstyle::LastBuiltIn)); },
         true, nullptr},
        {"custom", [](ColourMapPicker& p) { p.setColourMap(mapOfStyle(colourmapstyle::Custom)); }, true, nullptr},
        {"multiple", [](ColourMapPicker& p) { p.showMultiple(); }, false, "{Multiple}"},
        {"own text", [](ColourMapPicker& p) { p.showText(u"Gradient"); }, false, "Gradient"},
        {"gradient again",
         [](ColourMapPicker& p) {
             // The text state comes first, so that setting a map has to hide the label and bring
             // the gradient back.
             p.showMultiple();
             p.setValue(mapOfStyle(3));
         },
         true, nullptr},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a default map, so nothing is left over from the case before; the
        // first case checks this state itself.
        picker_->setColourMap(ColourMap{});
        c.apply(*picker_);
        EXPECT_EQ(picker_->preview()->IsShown(), c.preview);
        EXPECT_EQ(picker_->label()->IsShown(), !c.preview);
        if (c.text) {
            EXPECT_EQ(labelText(), wxString::FromUTF8(c.text));
        }
    }
}

TEST_F(ColourMapPickerTest, TheMapIsKeptAndChangesNothingOnItsOwn)
{
    int emitted = 0;
    // The signal reports a choice made through the picker, so setting the map from code must leave
    // the count at 0.
    picker_->changed.connect([&](const ColourMap&) { ++emitted; });
    const ColourMap map = mapOfStyle(5);
    picker_->setColourMap(map);
    EXPECT_EQ(picker_->colourMap(), map);
    picker_->setColourMap(ColourMap{});
    EXPECT_EQ(picker_->colourMap().style, colourmapstyle::None);
    EXPECT_EQ(emitted, 0);
}

// The "..." button runs the dialog; the stand-in answers for the user.
TEST_F(ColourMapPickerTest, TheButtonOpensTheDialogAndOnlyAChangedMapIsHandedOn)
{
    // step acts inside the dialog before the answer and may be empty; emitted is the number of
    // signals expected, and shown is the style left in the picker. OK on an empty map counts as a
    // change, because the dialog opened with the first built-in map in its place.
    struct Case {
        const char* name;
        ColourMap start;
        int answer;
        std::function<void(ColourMapPickerDialog&)> step;
        int emitted;
        ColourMapStyle shown;
    } cases[] = {
        {"off map, OK", ColourMap{}, wxID_OK, {}, 1, colourmapstyle::FirstBuiltIn},
        {"off map, Cancel", ColourMap{}, wxID_CANCEL, {}, 0, colourmapstyle::None},
        {"built-in, OK unchanged", mapOfStyle(6), wxID_OK, {}, 0, 6},
        {"built-in, range changed", mapOfStyle(6), wxID_OK,
         [](ColourMapPickerDialog& d) {
             d.startEdit()->setValue(5.0);
             d.startEdit()->valueChanged.emit(5.0);
         },
         1, 6},
    };
    int emitted = 0;
    picker_->changed.connect([&](const ColourMap&) { ++emitted; });
    for (const Case& c : cases) {
        picker_->setValue(c.start);
        // Reset after setValue(), so only signals caused by the click are counted.
        emitted = 0;
        // -1 remains if the click never opens the dialog, and the comparison with style 6 then
        // fails.
        ColourMapStyle dialogStyle = -1;
        double dialogEnd = -1;
        // Answers in place of a modal loop, which would wait for a user. It holds references to
        // locals of this pass and is replaced on the next one.
        picker_->showDialog = [&](ColourMapPickerDialog& dialog) {
            dialogStyle = dialog.value().style;
            dialogEnd = dialog.value().end;
            if (c.step)
                c.step(dialog);
            return c.answer;
        };
        EXPECT_TRUE(picker_->button()->IsEnabled()) << c.name;
        wxCommandEvent click(wxEVT_BUTTON, picker_->button()->GetId());
        click.SetEventObject(picker_->button());
        // The handler runs inside this call, so the results can be checked right after it.
        picker_->button()->ProcessWindowEvent(click);
        EXPECT_EQ(dialogStyle, c.start.style == 0 ? colourmapstyle::FirstBuiltIn : c.start.style) << c.name;
        EXPECT_EQ(dialogEnd, c.start.end) << c.name;
        EXPECT_EQ(emitted, c.emitted) << c.name;
        EXPECT_EQ(picker_->value().style, c.shown) << c.name;
    }
}

// A gauge row near the screen's right edge (or its corner) still opens the
// whole dialog on the screen, not centred over the row and cut by the edge.
TEST_F(ColourMapPickerTest, TheDialogOpensWholeOnTheScreenFromARowNearItsEdge)
{
    const int display = wxDisplay::GetFromWindow(frame_);
    // A frame on no display gives wxNOT_FOUND, and display 0 is used then. The client area leaves
    // out a taskbar.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize frameSize = frame_->GetSize();
    // GetRight() is the last column inside the area, hence the + 1: with a right column of 1919
    // and a frame 260 wide, x is 1660 and the frame covers 1660 to 1919. The last two cases lie 12
    // pixels further out.
    const struct {
        const char* name;
        wxPoint at;
    } cases[] = {
        {"right edge", wxPoint(area.GetRight() + 1 - frameSize.x, area.y + area.height / 3)},
        {"lower right corner", wxPoint(area.GetRight() + 1 - frameSize.x, area.GetBottom() + 1 - frameSize.y)},
        // A window larger than a small screen reaches past its edge.
        {"past the right edge", wxPoint(area.GetRight() + 1 - frameSize.x + 12, area.y + area.height / 3)},
        {"past the lower right corner", wxPoint(area.GetRight() + 1 - frameSize.x + 12, area.GetBottom() + 1 - frameSize.y + 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame_->Move(c.at);
        // A move may take effect later, so the click waits until the frame really is at the edge.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->GetScreenPosition() == c.at; }))
            << "the frame reaches the edge";
        ASSERT_GT(picker_->button()->GetScreenRect().GetRight(), area.GetRight() - frameSize.x / 2);
        ASSERT_TRUE(picker_->button()->GetScreenRect().Intersects(area)) << "the button can be clicked";
        wxRect opened;
        bool shown = false;
        picker_->showDialog = [&](ColourMapPickerDialog& dialog) {
            // Shown without a modal loop and measured once it is painted, when its place on the
            // screen is settled. Hide() has to close it, as no modal loop ends here.
            dialog.Show();
            shown = zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); });
            opened = dialog.GetScreenRect();
            EXPECT_TRUE(zarn::test::fitsOnScreen(dialog, area))
                << "(" << opened.x << "," << opened.y << " " << opened.width << "x" << opened.height << ") outside ("
                << area.x << "," << area.y << " " << area.width << "x" << area.height << ")";
            dialog.Hide();
            return int(wxID_CANCEL);
        };
        wxCommandEvent click(wxEVT_BUTTON, picker_->button()->GetId());
        click.SetEventObject(picker_->button());
        picker_->button()->ProcessWindowEvent(click);
        EXPECT_TRUE(shown) << "the dialog was painted";
        EXPECT_GE(opened.width, 1);
    }
}

TEST_F(ColourMapPickerTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme has to be set before open() makes the windows, and it lasts to the end of this
        // pass, past the saving of the pictures.
        const zarn::test::ScopedTheme theme(dark);
        open();
        for (const ColourMapStyle style : {colourmapstyle::None, colourmapstyle::FirstBuiltIn}) {
            picker_->setColourMap(mapOfStyle(style));
            frame_->Layout();
            frame_->Refresh();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*picker_); }));
            if (style != colourmapstyle::None) {
                // The strip starts with the map's first colour.
                const zarn::Rgba first = picker_->colourMap().colourAt(0.0);
                // Painting may lag behind the new map, so the strip is read again until its
                // leftmost pixel, at half the height, has the colour for position 0.0.
                EXPECT_TRUE(zarn::test::waitUntil([&] {
                    picker_->preview()->Update();
                    const wxImage image = zarn::test::controlBitmap(*picker_->preview()).ConvertToImage();
                    const int y = image.GetHeight() / 2;
                    return image.GetRed(0, y) == first.red && image.GetGreen(0, y) == first.green &&
                           image.GetBlue(0, y) == first.blue;
                }));
            }
            // The whole text fits: no ellipsis cuts "{None}".
            if (style == colourmapstyle::None) {
                EXPECT_GE(picker_->label()->GetSize().x, picker_->label()->GetBestSize().x);
            }
            const wxString name = wxString::Format("ColourMapPicker-%s-%s", style ? "map" : "none",
                                                   dark ? "dark" : "light");
            EXPECT_TRUE(zarn::test::saveControlPng(*picker_, name));
        }
    }
}

using ColourMapProperty = zarn::PropertyBase2<zarn::IntToType<1>, ColourMap, ColourMapPropertyPolicy>;

TEST_F(ColourMapPickerTest, ColourMapPropertiesAreEditedInThePickerThatFollowsTheirValue)
{
    // The editor is looked up by the property's type, so it has to be registered before
    // findPropertyEditor() is called.
    registerColourMapPropertyEditor();
    ColourMap stored;
    // Both lambdas refer to stored, which must outlive the property and the picker.
    auto getter = [&stored] { return stored; };
    auto setter = [&stored](const ColourMap& map) { stored = map; };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    zarn::PropertyPtr property(new zarn::Property2<ColourMapProperty, Accessor>(
        std::make_shared<zarn::PropInfo>("gauge/colourMap", zarn::String(u"Colour map"), zarn::String(),
                                         zarn::String(u"General"), zarn::String(u"general")),
        ColourMapPropertyPolicy{}, Accessor{getter, setter}));
    const zarn::PropertyEditorBuilder build = zarn::findPropertyEditor(typeid(ColourMapProperty));
    ASSERT_TRUE(build);
    wxWindow* editor = build(nullptr, *property, frame_, 0);
    auto* picker = dynamic_cast<ColourMapPicker*>(editor);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->label()->GetLabel(), wxString::FromUTF8("{None}"));
    EXPECT_TRUE(picker->button()->IsEnabled());

    auto& typed = static_cast<ColourMapProperty&>(*property);
    // The new map reaches stored by way of the setter, and the picker has to follow without being
    // set directly.
    ASSERT_TRUE(typed.assign(mapOfStyle(2)));
    EXPECT_TRUE(picker->preview()->IsShown());
    EXPECT_EQ(picker->colourMap(), mapOfStyle(2));
    // Showing the value wrote nothing back.
    EXPECT_EQ(stored, mapOfStyle(2));

    // A map the picker hands on is written to the property.
    picker->changed.emit(mapOfStyle(4));
    EXPECT_EQ(stored, mapOfStyle(4));
    // The editor goes while the property and stored still exist; left to the frame, it would live
    // until TearDown(), after both are gone.
    editor->Destroy();
}

} // namespace
