/*
 * Checks how a check box and a stored setting follow each other through a
 * SettingsPropertyCheckBox: what loading shows, what saving writes, and what happens once the box
 * is gone. Each test makes a box in the fixture's frame, binds it to a key, and passes values
 * through the in-memory settings_. The property is tied to its box when it is created, while the
 * settings are handed over at each load or save.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SettingsPropertyCheckBox.h"

#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class SettingsPropertyCheckBoxTest : public test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "settings check box"); }
    void TearDown() override
    {
        // Destroying a top-level window only queues it for deletion. The idle pass deletes the
        // frame with the boxes still in it, so no window is left for the next test.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    wxFrame* frame_ = nullptr;
    MemorySettings settings_;
};

TEST_F(SettingsPropertyCheckBoxTest, LoadedValuesSetTheState)
{
    struct Case {
        const char* name;
        Variant stored;
        long style;
        wxCheckBoxState before;
        wxCheckBoxState after;
    };
    // Rows that should change the box start in another state than the one they expect, and rows to
    // be ignored start checked. So a load that did nothing, or one that fell back to unchecked, is
    // noticed. Double 1.0 counts as checked, while 5 and -1 lie outside the states 0 to 2.
    const Case cases[] = {
        {"bool true", Variant(true), 0, wxCHK_UNCHECKED, wxCHK_CHECKED},
        {"bool false", Variant(false), 0, wxCHK_CHECKED, wxCHK_UNCHECKED},
        {"integer 0", Variant(0), wxCHK_3STATE, wxCHK_CHECKED, wxCHK_UNCHECKED},
        {"integer 1", Variant(1), wxCHK_3STATE, wxCHK_UNCHECKED, wxCHK_CHECKED},
        {"integer 2", Variant(2), wxCHK_3STATE, wxCHK_UNCHECKED, wxCHK_UNDETERMINED},
        {"unsigned 2", Variant(2u), wxCHK_3STATE, wxCHK_CHECKED, wxCHK_UNDETERMINED},
        {"double 1", Variant(1.0), 0, wxCHK_UNCHECKED, wxCHK_CHECKED},
        {"integer 5 is ignored", Variant(5), wxCHK_3STATE, wxCHK_CHECKED, wxCHK_CHECKED},
        {"negative is ignored", Variant(-1), wxCHK_3STATE, wxCHK_CHECKED, wxCHK_CHECKED},
        {"text that is no number", Variant(String(u"yes")), wxCHK_3STATE, wxCHK_CHECKED, wxCHK_CHECKED},
        // A two-state box has no third state to show: the toolkit would assert.
        {"integer 2 on a two-state box", Variant(2), 0, wxCHK_CHECKED, wxCHK_CHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = new CheckBox(frame_, u"box", c.style);
        box->Set3StateValue(c.before);
        settings_.setValue(u"box", c.stored);
        auto property = SettingsPropertyCheckBox::create(box, u"box");
        property->load(settings_);
        EXPECT_EQ(box->Get3StateValue(), c.after);
        // The box goes here and the property at the end of the pass, so the property outlives its
        // box in each row.
        box->Destroy();
    }
}

TEST_F(SettingsPropertyCheckBoxTest, AnAbsentKeyLeavesTheBox)
{
    auto* box = new CheckBox(frame_, u"box");
    box->SetValue(true);
    auto property = SettingsPropertyCheckBox::create(box, u"absent");
    property->load(settings_);
    EXPECT_TRUE(box->GetValue());
}

TEST_F(SettingsPropertyCheckBoxTest, SavesBoolOrTwoForUndetermined)
{
    auto* box = new CheckBox(frame_, u"box", wxCHK_3STATE);
    auto property = SettingsPropertyCheckBox::create(box, u"box");
    box->Set3StateValue(wxCHK_UNDETERMINED);
    property->save(settings_);
    Variant saved = settings_.value(u"box", Variant());
    // The type is checked apart from the number, since the conversion below could hide a wrong
    // type.
    EXPECT_EQ(saved.type(), Variant::TypeInt);
    EXPECT_EQ(saved.toUInt(), 2u);

    // It reads back as it was written.
    box->Set3StateValue(wxCHK_UNCHECKED);
    property->load(settings_);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);

    box->Set3StateValue(wxCHK_CHECKED);
    property->save(settings_);
    saved = settings_.value(u"box", Variant());
    EXPECT_EQ(saved.type(), Variant::TypeBool);
    EXPECT_TRUE(saved.toBool());
}

TEST_F(SettingsPropertyCheckBoxTest, ADestroyedBoxChangesNothingAndLosesNothing)
{
    auto* box = new CheckBox(frame_, u"box");
    settings_.setValue(u"box", Variant(true));
    auto property = SettingsPropertyCheckBox::create(box, u"box");
    property->load(settings_);
    box->Destroy();
    // The stored value now differs from what the box last showed, so this load has a change to
    // apply and no box to apply it to.
    settings_.setValue(u"box", Variant(false));
    EXPECT_NO_THROW(property->load(settings_));
    // Saving after the box went keeps the stored setting rather than removing it.
    settings_.setValue(u"box", Variant(true));
    property->save(settings_);
    ASSERT_TRUE(settings_.contains(u"box"));
    EXPECT_TRUE(settings_.value(u"box", Variant()).toBool());
}

} // namespace
