/*
 * Checks a unit selector bound to a property with undo: a pick must reach the variable behind the
 * property as one undo step, and a property over differing objects must show a hint in place of a
 * value. The fixture wraps a test's own UnitID in a property, and all its properties report to one
 * shared step counter.
 */
#include "qmr/units/UnitSelectorBinding.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::String;
using zarn::units::UnitID;

// Converts between a unit and its text for the property. Parsing accepts whatever text it is
// given, so it never refuses an edit.
struct UnitBindingPolicy : zarn::PropertyPolicyBase {
    String text(const UnitID& value) const { return value.toString(); }
    bool parse(const String& text, UnitID& value) const
    {
        value = UnitID(text);
        return true;
    }
};
using UnitBindingBase = zarn::PropertyBase2<zarn::IntToType<1>, UnitID, zarn::UndoPropertyPolicy<UnitBindingPolicy>>;

// Counts a step only when the outermost scope closes. Two nested scopes take the depth through 1,
// 2, 1, 0 and add one step.
class UnitBindingSteps : public zarn::PropertyUndoHost {
public:
    void openPropertyUndoScope(const String&) override { ++depth; }
    void closePropertyUndoScope(const String&) override { steps += --depth == 0 ? 1 : 0; }
    int depth = 0;
    int steps = 0;
};

class UnitSelectorBindingTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "unit binding"); }
    void TearDown() override { frame_->Destroy(); }

    // The getter and setter hold a reference to the caller's variable, so that variable must
    // outlive the property and its uses.
    zarn::PropertyPtr unitProperty(UnitID& stored)
    {
        auto getter = [&stored] { return stored; };
        auto setter = [&stored](const UnitID& v) { stored = v; };
        using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
        auto info = std::make_shared<zarn::PropInfo>("units", u"Units", u"", u"General", u"general");
        return zarn::PropertyPtr(new zarn::Property2<UnitBindingBase, Accessor>(
            info, zarn::UndoPropertyPolicy<UnitBindingPolicy>({}, &steps_), Accessor{getter, setter}));
    }

    wxFrame* frame_ = nullptr;
    zarn::units::UnitSystem units_;
    UnitBindingSteps steps_;
};

// A picked unit is one undo step; picking it again records nothing; the
// selector is at least 24 pixels wide.
TEST_F(UnitSelectorBindingTest, PicksWriteOnceThroughTheApplyStep)
{
    UnitID stored(u"kph");
    zarn::PropertyPtr property = unitProperty(stored);
    auto* base = static_cast<UnitBindingBase*>(property.get());
    qmr::UnitSelector* selector = qmr::bindUnitSelector(base, frame_, stored, 0, units_);
    EXPECT_EQ(selector->GetMinSize().x, 24);
    EXPECT_EQ(selector->selection(), UnitID(u"kph"));

    selector->changeUnits(UnitID(u"mph"));
    const UnitID picked = selector->selection();  // as the selector names it
    EXPECT_EQ(stored, picked);
    EXPECT_EQ(steps_.steps, 1);
    // This emits the signal directly with the value already stored, which passes by whatever check
    // changeUnits makes. The step count must stay at 1 even so.
    selector->unitsChanged.emit(picked);
    EXPECT_EQ(steps_.steps, 1) << "unchanged";

    // The selector still belongs to the frame after its property has expired, so a later pick must
    // find the binding cut off.
    property->expire();
    selector->changeUnits(UnitID(u"m"));
    EXPECT_EQ(stored, picked) << "a deleted object changes nothing";
}

// Over objects with different units the edit shows the mixed look.
TEST_F(UnitSelectorBindingTest, MixedSelectionShowsMultiple)
{
    UnitID a(u"kph"), b(u"mph");
    zarn::PropertyPtr first = unitProperty(a);
    zarn::PropertyPtr second = unitProperty(b);
    // The array holds plain pointers, and first and second stay in scope as the owners while the
    // combined property is in use.
    zarn::Property* both[] = {first.get(), second.get()};
    zarn::PropertyPtr multi = first->makeMulti(both, 2);
    qmr::UnitSelector* selector =
        qmr::bindUnitSelector(static_cast<UnitBindingBase*>(multi.get()), frame_, a, 0, units_);
    EXPECT_EQ(selector->edit().GetValue(), wxString());
    EXPECT_EQ(selector->edit().GetHint(), zarn::gui::wx::toWx(zarn::translate(u"{Multiple}").str()));
    // Showing a mixed state is not an edit, so no undo step may appear.
    EXPECT_EQ(steps_.steps, 0);
}

} // namespace
