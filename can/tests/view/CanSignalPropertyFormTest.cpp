// The property form of the selected receive signals over a real document
// with its channel layer and undo history: the thirteen rows, which
// selections leave the form empty, each edit one step, predefined signals
// never changed, several signals edited together, the initial value's
// texts, the choice orders, the multiplex field redrawing the layout, and
// pictures of one and of several signals in both themes.

#include "SetupFileBuilder.h"

#include <can/records/CanSetupSignal.h>
#include <can/view/CanMultiplexSpinBox.h>
#include <can/view/CanSignalAliases.h>
#include <can/view/CanSignalPropertyForm.h>

#include "ProgramIcons.h"

#include <channels/model/ChannelPartsFactory.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace signalformtest {

namespace gw = zarn::gui::wx;
using can::CanMultiplexor;
using can::CanSetupSignal;
using can::CanSignalPropertyForm;
using zarn::String;

std::string utf8(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

class CountingAliases : public can::CanSignalAliases {
public:
    bool hasAliases(const CanSetupSignal&) override { return false; }
    String aliasesText(const CanSetupSignal&) override { return {}; }
    void invalidateMessageLayout() override { ++invalidated; }
    int invalidated = 0;
};

const std::vector<std::string> kKeys{"name",       "can_id",     "start_bit",  "length",       "value_type",
                                     "byte_order", "multiplex",  "scalar",     "offset",       "reciprocal",
                                     "base_units", "initial_value", "comment"};

class CanSignalPropertyFormTest : public zarn::test::WxAppTest<::testing::Test> {
public:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        openSetup();
        frame = new wxFrame(nullptr, wxID_ANY, "signal form", wxPoint(40, 40), wxDefaultSize);
        form = new CanSignalPropertyForm(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(form, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(frame->FromDIP(wxSize(340, 460)));
        frame->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        zarn::test::drainEvents();
        if (setup)
            setup->setUndoHandler(nullptr);
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    void openSetup()
    {
        const String file = dir.at("form.vx24.zvs");
        {
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            ASSERT_EQ(f.session.saveToFile(file), 0u);
        }
        setup = SetupModel::create(file);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
    }
    CanSetupSignal signal(const char* name, zarn::CanId id = 0x100, uint16_t bit = 0)
    {
        CanSetupSignal made = CanSetupSignal::create(*setup, CanSetupSignal(), 0);
        made.setName(String(name));
        made.setCanId(id);
        made.setBitOffset(bit);
        made.setBitLength(8);
        setup->flushNodeNotifications();
        return made;
    }
    void show(const std::vector<CanSetupSignal>& signals, bool obdii = false)
    {
        form->setSignals(signals, &aliases, obdii);
        history.clear();
    }
    // The form's rows under its one category, by key.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> found;
        for (const auto& group : form->groups())
            for (const auto& row : group->rows)
                if (row->property)
                    found.push_back(utf8(row->property->key()));
        return found;
    }
    zarn::Property& property(const char* key)
    {
        zarn::Property* found = form->properties().findByKey(String(key));
        if (found == nullptr)
            throw std::runtime_error(std::string("no property ") + key);
        return *found;
    }
    std::string shown(const char* key) { return utf8(property(key).valueText()); }
    wxWindow* editorOf(const char* key)
    {
        for (const auto& group : form->groups())
            for (const auto& row : group->rows)
                if (row->property && utf8(row->property->key()) == key)
                    return row->editor.get();
        return nullptr;
    }
    std::string lastStep() const
    {
        return history.position() > 0
                   ? utf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::test::TempDir dir{"can-signal-form"};
    CountingAliases aliases;
    wxFrame* frame = nullptr;
    CanSignalPropertyForm* form = nullptr;
};

TEST_F(CanSignalPropertyFormTest, OneSignalShowsItsThirteenRowsInOrder)
{
    CanSetupSignal rpm = signal("Engine Speed", 0x123, 16);
    rpm.setMultiplier(0.25);
    rpm.setComment(String(u"Crank speed"));
    show({rpm});
    ASSERT_EQ(form->groups().size(), 1u);
    ASSERT_NE(form->groups().front()->title, nullptr);
    EXPECT_EQ(form->groups().front()->title->GetLabel().utf8_string(), "Signal Properties");
    EXPECT_EQ(keys(), kKeys);
    const std::vector<std::string> labels{"Name",       "CAN ID",     "Start Bit",   "Bit Length",   "Value Type",
                                          "Byte Order", "Multiplexor", "Multiplier", "Offset",       "Reciprocal",
                                          "Base Units", "Initial Value", "Comment"};
    std::vector<std::string> seen;
    for (const std::string& key : kKeys)
        seen.push_back(utf8(property(key.c_str()).label()));
    EXPECT_EQ(seen, labels);
    EXPECT_EQ(utf8(property("comment").description()), "Notes / comments about this signal");
    EXPECT_EQ(shown("name"), "Engine Speed");
    EXPECT_EQ(shown("can_id"), "#123");
    EXPECT_EQ(shown("start_bit"), "16");
    EXPECT_EQ(shown("length"), "8");
    EXPECT_EQ(shown("multiplex"), "Off");
    EXPECT_EQ(shown("scalar"), "0.25");
    EXPECT_EQ(shown("initial_value"), "-");
    EXPECT_EQ(shown("comment"), "Crank speed");
}

TEST_F(CanSignalPropertyFormTest, SelectionsThatLeaveTheFormEmpty)
{
    CanSetupSignal a = signal("A");
    CanSetupSignal b = signal("B", 0x100, 8);
    CanSetupSignal fixed = signal("Fixed", 0x200);
    fixed.markPredefined();
    CanSetupSignal hidden = signal("Partner", 0x300);
    hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    ASSERT_TRUE(hidden.isProtected());

    struct Case {
        const char* what;
        std::vector<CanSetupSignal> signals;
        bool obdii;
        size_t rows;
    };
    const std::vector<Case> cases{
        {"one", {a}, false, 13},
        {"several", {a, b}, false, 13},
        {"predefined shows", {fixed}, false, 13},
        {"predefined among others", {a, fixed}, false, 13},
        {"protected alone", {hidden}, false, 0},
        {"protected among others", {a, b, hidden}, false, 0},
        {"OBD-II port", {a}, true, 0},
        {"OBD-II port, several", {a, b}, true, 0},
        {"nothing selected", {}, false, 0},
        {"an empty signal", {CanSetupSignal()}, false, 0},
    };
    for (const Case& c : cases) {
        show(c.signals, c.obdii);
        EXPECT_EQ(keys().size(), c.rows) << c.what;
        EXPECT_EQ(form->signals().size(), c.rows == 0 ? 0u : c.signals.size()) << c.what;
    }
    // Emptied again after a full form, as a selection change does.
    show({a});
    form->clearSignals();
    EXPECT_TRUE(keys().empty());
}

TEST_F(CanSignalPropertyFormTest, EachEditIsOneStepOfTheSignal)
{
    CanSetupSignal s = signal("Oil", 0x100, 0);
    struct Case {
        const char* key;
        const char* text;
        std::function<std::string(const CanSetupSignal&)> read;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"name", "Oil Pressure", [](const CanSetupSignal& x) { return utf8(x.name()); }, "Oil Pressure"},
        {"can_id", "#1A0", [](const CanSetupSignal& x) { return std::to_string(x.canId()); }, "416"},
        {"start_bit", "12", [](const CanSetupSignal& x) { return std::to_string(x.bitOffset()); }, "12"},
        {"length", "16", [](const CanSetupSignal& x) { return std::to_string(x.bitLength()); }, "16"},
        {"value_type", "IEEE Float", [](const CanSetupSignal& x) { return std::to_string(x.dataType()); }, "2"},
        {"byte_order", "LE/Intel",
         [](const CanSetupSignal& x) { return std::to_string(static_cast<int>(x.byteOrder())); }, "0"},
        {"multiplex", "m=3",
         [](const CanSetupSignal& x) { return std::to_string(x.multiplexMode()) + "/" + std::to_string(x.multiplexIndex()); },
         "2/3"},
        {"scalar", "0.5", [](const CanSetupSignal& x) { return std::to_string(x.multiplier()); }, "0.500000"},
        {"offset", "-40", [](const CanSetupSignal& x) { return std::to_string(x.offset()); }, "-40.000000"},
        {"reciprocal", "1", [](const CanSetupSignal& x) { return std::to_string(x.readItemReciprocal()); }, "1"},
        {"base_units", "pressure:kPa", [](const CanSetupSignal& x) { return utf8(x.units().toString()); },
         "pressure:kPa"},
        {"initial_value", "12.5", [](const CanSetupSignal& x) { return utf8(x.initialValueText()); }, "12.5"},
        {"comment", "From the ECU", [](const CanSetupSignal& x) { return utf8(x.comment()); }, "From the ECU"},
    };
    for (const Case& c : cases) {
        show({s});
        property(c.key).setValueText(zarn::fromUtf8(c.text));
        EXPECT_EQ(c.read(s), c.expected) << c.key;
        EXPECT_EQ(history.position(), 1) << c.key << " " << lastStep();
        EXPECT_EQ(shown(c.key), c.text) << c.key;
    }
    // Undone, the last edit's old value shows again on the next refresh.
    history.undo();
    EXPECT_EQ(utf8(s.comment()), "");
}

TEST_F(CanSignalPropertyFormTest, InitialValueTexts)
{
    CanSetupSignal s = signal("Fuel");
    struct Case {
        std::optional<double> before;
        const char* typed;
        std::optional<double> after;
        int steps;
    };
    const std::vector<Case> cases{
        {3.0, "-", std::nullopt, 1},
        {3.0, "", std::nullopt, 1},
        {std::nullopt, "12.5", 12.5, 1},
        {3.0, "12.5", 12.5, 1},
        {3.0, "abc", 3.0, 0},
        {std::nullopt, "abc", std::nullopt, 0},
        {std::nullopt, "-", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        if (c.before)
            s.setInitialValue(*c.before);
        else
            s.clearInitialValue();
        show({s});
        property("initial_value").setValueText(zarn::fromUtf8(c.typed));
        EXPECT_EQ(s.initialValue(), c.after) << c.typed;
        EXPECT_EQ(history.position(), c.steps) << c.typed << " " << lastStep();
        // The row shows what is stored, whatever was typed.
        EXPECT_EQ(shown("initial_value"), utf8(s.initialValueText())) << c.typed;
    }
}

TEST_F(CanSignalPropertyFormTest, APredefinedSignalShowsButNeverChanges)
{
    CanSetupSignal fixed = signal("Fixed", 0x2A0, 4);
    fixed.setOffset(1.5);
    fixed.markPredefined();
    const std::vector<std::pair<const char*, const char*>> edits{
        {"name", "Renamed"},    {"can_id", "#123"},     {"start_bit", "9"},    {"length", "3"},
        {"value_type", "IEEE Double"}, {"byte_order", "LE/Intel"}, {"multiplex", "Multiplexor"},
        {"scalar", "7"},        {"offset", "2"},        {"reciprocal", "1"},   {"base_units", "speed:mph"},
        {"initial_value", "5"}, {"comment", "changed"},
    };
    show({fixed});
    std::vector<std::string> before;
    for (const std::string& key : kKeys)
        before.push_back(shown(key.c_str()));
    for (const auto& [key, text] : edits)
        property(key).setValueText(zarn::fromUtf8(text));
    std::vector<std::string> after;
    for (const std::string& key : kKeys)
        after.push_back(shown(key.c_str()));
    EXPECT_EQ(after, before);
    EXPECT_EQ(utf8(fixed.name()), "Fixed");
    EXPECT_EQ(fixed.canId(), 0x2A0u);
    EXPECT_EQ(fixed.offset(), 1.5);
    EXPECT_EQ(history.position(), 0) << lastStep();
}

TEST_F(CanSignalPropertyFormTest, SeveralSignalsEditTogether)
{
    CanSetupSignal a = signal("A", 0x100, 0);
    CanSetupSignal b = signal("B", 0x100, 8);
    a.setOffset(1);
    b.setOffset(2);
    show({a, b});
    EXPECT_EQ(keys(), kKeys);
    // Rows whose values differ show the mixed look; shared ones their value.
    EXPECT_FALSE(property("offset").hasSingleValue());
    EXPECT_FALSE(property("name").hasSingleValue());
    EXPECT_FALSE(property("start_bit").hasSingleValue());
    EXPECT_TRUE(property("can_id").hasSingleValue());
    EXPECT_TRUE(property("length").hasSingleValue());
    auto* offset = dynamic_cast<gw::TextEdit*>(editorOf("offset"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(utf8(offset->text()), "");
    EXPECT_EQ(offset->GetHint().utf8_string(), "{Multiple}");

    property("offset").setValueText(String(u"-3"));
    EXPECT_EQ(a.offset(), -3.0);
    EXPECT_EQ(b.offset(), -3.0);
    EXPECT_EQ(history.position(), 1) << lastStep();
    EXPECT_TRUE(property("offset").hasSingleValue());

    // A predefined member keeps its value; the others take the edit.
    CanSetupSignal fixed = signal("Fixed", 0x100, 16);
    fixed.markPredefined();
    show({a, fixed});
    property("scalar").setValueText(String(u"4"));
    EXPECT_EQ(a.multiplier(), 4.0);
    EXPECT_EQ(fixed.multiplier(), 1.0);
}

TEST_F(CanSignalPropertyFormTest, ChoicesComeInTheGridsOrder)
{
    show({signal("A")});
    struct Case {
        const char* key;
        std::vector<std::string> texts;
        std::vector<int> values;
    };
    const std::vector<Case> cases{
        {"value_type", {"Unsigned Integer", "Signed Integer", "IEEE Float", "IEEE Double"}, {1, 0, 2, 3}},
        {"byte_order", {"BE/Motorola", "LE/Intel"}, {1, 0}},
    };
    for (const Case& c : cases) {
        wxWindow* editor = editorOf(c.key);
        ASSERT_NE(editor, nullptr) << c.key;
        std::vector<std::string> texts;
        std::vector<int> values;
        if (auto* types = dynamic_cast<gw::DataBoundComboBox<uint8_t>*>(editor)) {
            for (int i = 0; i < types->count(); ++i) {
                texts.push_back(utf8(types->itemText(i)));
                values.push_back(types->valueAt(i));
            }
        } else if (auto* orders = dynamic_cast<gw::DataBoundComboBox<zarn::CanEndian>*>(editor)) {
            for (int i = 0; i < orders->count(); ++i) {
                texts.push_back(utf8(orders->itemText(i)));
                values.push_back(static_cast<int>(orders->valueAt(i)));
            }
        } else {
            ADD_FAILURE() << c.key << " has no choice list";
        }
        EXPECT_EQ(texts, c.texts) << c.key;
        EXPECT_EQ(values, c.values) << c.key;
    }
    // Picking in the list is one step.
    auto* types = dynamic_cast<gw::DataBoundComboBox<uint8_t>*>(editorOf("value_type"));
    ASSERT_NE(types, nullptr);
    types->setSelection(2);
    EXPECT_EQ(form->signals().front().dataType(), 2);
    EXPECT_EQ(history.position(), 1);
}

TEST_F(CanSignalPropertyFormTest, TheMultiplexFieldWritesTheRoleAndRedrawsTheLayout)
{
    CanSetupSignal s = signal("Paged", 0x200, 8);
    show({s});
    auto* box = dynamic_cast<can::CanMultiplexSpinBox*>(editorOf("multiplex"));
    ASSERT_NE(box, nullptr);
    gw::TextEdit& edit = *box->edit();
    edit.Remove(0, edit.GetLastPosition());
    edit.WriteText("5");
    edit.TransferDataFromWindow();
    EXPECT_EQ(s.multiplexor(), (CanMultiplexor{CanMultiplexor::Multiplexed, 5}));
    EXPECT_EQ(aliases.invalidated, 1);
    EXPECT_EQ(history.position(), 1) << lastStep();
    EXPECT_EQ(shown("multiplex"), "m=5");

    // Several signals whose roles differ show "{Multiple}" until edited.
    CanSetupSignal mux = signal("Page", 0x200, 0);
    mux.setMultiplexMode(CanMultiplexor::Multiplexor, 0);
    show({s, mux});
    box = dynamic_cast<can::CanMultiplexSpinBox*>(editorOf("multiplex"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(utf8(box->edit()->text()), "{Multiple}");
}

TEST_F(CanSignalPropertyFormTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        CanSetupSignal rpm = signal("Engine Speed", 0x100, 0);
        rpm.setBitLength(16);
        rpm.setUnits(zarn::units::UnitID(String(u"rpm")));
        rpm.setComment(String(u"Crank speed from the ECU"));
        rpm.setInitialValue(0);
        CanSetupSignal load = signal("Throttle", 0x100, 16);
        load.setMultiplier(0.1);
        for (const bool several : {false, true}) {
            show(several ? std::vector<CanSetupSignal>{rpm, load} : std::vector<CanSetupSignal>{rpm});
            form->Layout();
            frame->Refresh();
            frame->Update();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*form); }));
            zarn::test::drainEvents();
            const std::string name = std::string("CanSignalPropertyForm-") + (several ? "several-" : "one-") +
                                     (dark ? "dark" : "light");
            EXPECT_TRUE(zarn::test::saveControlPng(*frame, name));
        }
        form->clearSignals();
    }
}

} // namespace signalformtest
