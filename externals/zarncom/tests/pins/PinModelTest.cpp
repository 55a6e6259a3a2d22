/*
 * Checks the models that give names to analog inputs, output pins, PWM channels and switches, and
 * PinRouting, which finds the options that use a pin. FormulaCalibration supplies a definition, an
 * optional JSON extension and memory. A test adds its parameters, options and extension first,
 * then calls calibrate(), and only then asks for a model or sets bytes. Changing a byte afterwards
 * changes which pin an option selects, and so the texts the models and a new PinRouting give.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zarn/model/ModelIndex.h"
#include "zarn/value/Variant.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/pins/PinModel.h"
#include "zarncom/testing/FormulaCalibration.h"

namespace zarncom {
namespace {

using zarncom::testing::FormulaCalibration;

// Shortens the checks below: the text of one cell, in the display role unless another is named.
zarn::String pinModelCell(const PinModel& model, int row, int column, int role = PinModel::kDisplayRole)
{
    return model.text(zarn::ModelIndex(row, column), role);
}

// Adds a parameter that the definition owns and returns a plain pointer to it. The mask is set
// before prepare(), and prepare() is left out for sizes above 8 bytes, since some tests use huge
// sizes just to describe a memory range.
Parameter* pinModelParameter(FormulaCalibration& f, const zarn::String& name, uint32_t address, uint32_t size,
                             uint64_t bitMask = 0)
{
    Parameter* parameter = f.definition().parameters.append(
        std::make_unique<Parameter>(&f.definition(), name, DataRef(address, size, 0)));
    parameter->setBitMask(bitMask);
    if (size <= 8)
        parameter->prepare();
    return parameter;
}

// The sign chooses pull-up or pull-down, and the k takes the place of the decimal point: 12500
// becomes 12k5. Values under 1000 ohms, such as 470, give no text.
TEST(PinModelTest, PullUpTexts)
{
    const std::pair<int32_t, const char16_t*> cases[] = {
        {4700, u"4k7Ω ↑PU"}, {-2200, u"2k2Ω ↓PD"}, {1000, u"1kΩ ↑PU"}, {-10000, u"10kΩ ↓PD"},
        {12500, u"12k5Ω ↑PU"}, {470, u""},        {0, u""},
    };
    for (const auto& [ohms, text] : cases)
        EXPECT_EQ(pullupTextOf(ohms), zarn::String(text)) << ohms;
}

// Rows are found by counting up through the names "Analog 00", "Analog 01" and so on. 06 is
// missing, so there are six rows and 07 is never reached. The input_name attribute replaces the
// parameter's name, and a value without a row is shown as a plain number.
TEST(PinModelTest, AnalogRowsStopAtTheFirstMissingInput)
{
    FormulaCalibration f;
    for (int i = 0; i <= 5; ++i)
        f.addParameter(zarn::format(u"Analog %0").arg(i, 2, 10, u'0').str(), 0x1100 + uint32_t(i));
    f.addParameter(u"Analog 07", 0x1107);
    f.definition().parameterByName(u"Analog 03")->setAttribute(u"input_name", u"Oil Pressure");
    A2DPinModel& model = *f.calibrate().a2dPinModel();
    ASSERT_EQ(model.rowCount({}), 6);
    EXPECT_EQ(pinModelCell(model, 3, 0), zarn::String(u"A3: Oil Pressure"));
    EXPECT_EQ(pinModelCell(model, 2, 0), zarn::String(u"A2: Analog 02"));
    EXPECT_EQ(model.columnHeaderText(0, {}), zarn::String(u"Analog Channel"));
    EXPECT_EQ(model.columnHeaderText(2, {}), zarn::String(u"PU / PD"));
    EXPECT_EQ(model.inputText(-5), zarn::String(u"-5"));
    EXPECT_EQ(model.inputText(3), zarn::String(u"A3: Oil Pressure"));
    // The calibration hands out the same model each time, so a reference to it can be kept.
    EXPECT_EQ(f.calibration().a2dPinModel(), &model);
}

// Row 0 is "Unassigned" and row n is output n, up to 126. A negative value means the inverted
// output, and 300, beyond the rows, stays a number. Reading a text ignores case and the
// "(Inverted)" suffix; a text that names no output, such as "O500" or a lone "!", gives 0.
TEST(PinModelTest, OutputPinTexts)
{
    FormulaCalibration f;
    OutPinModel& model = *f.calibrate().outPinModel();
    EXPECT_EQ(model.rowCount({}), 127);
    EXPECT_EQ(pinModelCell(model, 0, 0), zarn::String(u"Unassigned"));
    EXPECT_EQ(pinModelCell(model, 126, 0), zarn::String(u"O126"));
    const std::pair<int32_t, const char16_t*> texts[] = {{-5, u"!O5 (Inverted)"}, {5, u"O5"}, {300, u"300"}};
    for (const auto& [value, text] : texts)
        EXPECT_EQ(model.inputText(value), zarn::String(text)) << value;
    const std::pair<const char16_t*, int32_t> values[] = {
        {u"o5", 5}, {u"!O5 (Inverted)", -5}, {u"!", 0}, {u"O500", 0}, {u"unassigned", 0}};
    for (const auto& [text, value] : values)
        EXPECT_EQ(model.valueOfText(text), value) << zarn::toUtf8(zarn::String(text));
}

// An option called either "PWM%0" or "Out PWM%0" provides a row. Number 4 is missing, so PWM5 is
// not reached: row 0 and three channels make four rows.
TEST(PinModelTest, PwmRowsFollowTheirOptions)
{
    FormulaCalibration f;
    f.addOption(u"PWM1", 0x1100);
    f.addOption(u"PWM2", 0x1101);
    f.addOption(u"Out PWM3", 0x1102);
    f.addOption(u"PWM5", 0x1104);
    f.addExtension(R"({"connectors": {"id": "C", "sections": {"id": "S", "pins": [
        {"id": "B2", "pwm": 1, "out_pin": 4}, {"id": "B7", "out_pin": 7}]}}})", u"pins.json");
    f.calibrate();
    f.setBytes(0x1102, {7});
    PwmPinModel& model = *f.calibration().pwmPinModel();
    ASSERT_EQ(model.rowCount({}), 4);
    EXPECT_EQ(pinModelCell(model, 3, 0), zarn::String(u"PWM 3"));
    EXPECT_EQ(pinModelCell(model, 1, 3), zarn::String(u"Pin B2 (O4) [P1, O4]"));
    // PWM 3 has no pin of its own: the pin of output pin 7, which its option selects.
    EXPECT_EQ(pinModelCell(model, 3, 3), zarn::String(u"Pin B7 (O7) [O7]"));
    EXPECT_EQ(pinModelCell(model, 3, 3, PinModel::kDetailRole), zarn::String(u"Pin B7 (O7) [Out Pin O7]"));
    // The cell follows the option's current byte. No pin carries output 9, so only the output is
    // named.
    f.setBytes(0x1102, {9});
    EXPECT_EQ(pinModelCell(model, 3, 3), zarn::String(u"Pin (O9)"));
}

// Switch numbers run on from group to group by size: 2 bytes give S1 to S16, 1 byte S17 to S24,
// and the third group, held to 8 bytes, S25 to S88. From S89 on there is no group, so the colon is
// missing too. A switch takes its name from a parameter covering its bit: mask 8 is bit 3 of the
// first group, hence S4.
TEST(PinModelTest, SwitchGroupsNameTheSwitchesBitByBit)
{
    FormulaCalibration f;
    pinModelParameter(f, u"Switches#1", 0x1200, 2);
    pinModelParameter(f, u"Clutch", 0x1200, 1, 8);
    pinModelParameter(f, u"Switch Brake", 0x1200, 1, 2);
    pinModelParameter(f, u"Switches#2", 0x1300, 1);
    // A mask of 0 covers the whole byte, so this one parameter names all eight switches with their
    // bit numbers. It was added before Switch Kill and is the one that names S17, although both
    // cover bit 0.
    pinModelParameter(f, u"Inputs", 0x1300, 1, 0);
    pinModelParameter(f, u"Switch Kill", 0x1300, 1, 1);
    // A data size from the file far beyond what a group holds: 8 bytes are read.
    pinModelParameter(f, u"Switches#3", 0x1400, 0x40000000);
    SwitchModel& model = *f.calibrate().switchModel();
    EXPECT_EQ(model.rowCount({}), 129);
    const std::pair<int32_t, const char16_t*> cases[] = {
        {0, u"Always OFF"},      {-128, u"Always ON"},    {1, u"S1: "},
        {2, u"S2: Switch Brake"}, {4, u"S4: Clutch"},     {16, u"S16: "},
        {17, u"S17: Inputs, Bit 0"}, {24, u"S24: Inputs, Bit 7"}, {25, u"S25: "},
        {88, u"S88: "},          {89, u"S89"},            {-4, u"!S4: Clutch (Inverted)"},
        {-200, u"-200"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(model.inputText(value), zarn::String(text)) << value;
    EXPECT_EQ(model.valueOfText(u"s4: clutch"), 4);
    EXPECT_EQ(model.valueOfText(u"!S17: Inputs, Bit 0 (Inverted)"), -17);
    // The row is the value plus one, so value 4 is row 5.
    EXPECT_EQ(pinModelCell(model, 5, 0), zarn::String(u"S4: Clutch"));
}

// Groups named "Switches group 1" start again at S1 and override the "Switches#1" naming. Clutch,
// at bit 3 of the first format, therefore no longer names S4.
TEST(PinModelTest, TheSecondGroupFormatNamesTheSwitchesAgain)
{
    FormulaCalibration f;
    pinModelParameter(f, u"Switches#1", 0x1200, 1);
    pinModelParameter(f, u"Clutch", 0x1200, 1, 8);
    pinModelParameter(f, u"Switches group 1", 0x1300, 1);
    pinModelParameter(f, u"Launch", 0x1300, 1, 1);
    SwitchModel& model = *f.calibrate().switchModel();
    EXPECT_EQ(model.inputText(1), zarn::String(u"S1: Launch"));
    EXPECT_EQ(model.inputText(4), zarn::String(u"S4: "));
}

// Options that select resources (through their attribute or the extension's
// option groups) and a connector whose pins carry them.
class PinRoutingTest : public ::testing::Test {
protected:
    // Options and extension must be in place before calibrate(). The fixture covers the ways an
    // option gets a role: Oil Input through its attribute, the PWM options and the launch switch
    // through the name patterns in the extension, and Kill with no role at all.
    void SetUp() override
    {
        fuel = f.addOption(u"Fuel PWM", 0x1100);
        boost = f.addOption(u"Boost PWM", 0x1101);
        oilIn = f.addOption(u"Oil Input", 0x1102);
        oilIn->setAttribute(u"a2d_in", u"1");
        launch = f.addOption(u"Launch Switch", 0x1103);
        kill = f.addOption(u"Kill", 0x1104);
        // These three are signed so that a byte can hold a negative, inverted selection.
        for (Option* option : {boost, oilIn, launch}) {
            option->setSigned(true);
            option->prepare();
        }
        f.addExtension(R"json({"pwm_options": "$* PWM", "switch_inputs": "$* Switch",
            "connectors": {"id": "C", "sections": {"id": "S", "pins": [
              {"id": "P3", "pwm": 3, "func": "PWM out"},
              {"id": "A4", "a2d": 4, "pullup": 4700},
              {"id": "A5", "a2d": 5, "pullup": "1 +"},
              {"id": "A6", "a2d": 6, "pullup": "option('Kill') * 1000",
               "used_if": [{"option": "Kill"}, {"func": "Launch control", "option": "Launch Switch"},
                           {"expr": "option('Kill') == 2", "func": "Kill two"}, {"expr": "nope("}]},
              {"id": "S4", "swt": 4}]}}})json",
                       u"pins.json");
        f.calibrate();
        f.definition().setCalibration(&f.calibration());
    }
    FormulaCalibration f;
    // Plain pointers to options that the definition in f owns.
    Option* fuel = nullptr;
    Option* boost = nullptr;
    Option* oilIn = nullptr;
    Option* launch = nullptr;
    Option* kill = nullptr;
};

// Two options conflict only when they select the same output, and an inverted selection counts as
// the same. Here 253 in a signed byte is -3, which meets Fuel PWM's 3, while 4 went unnoticed.
TEST_F(PinRoutingTest, TwoOptionsOnOneOutputConflict)
{
    f.setBytes(0x1100, {3});
    PwmPinModel& pwm = *f.calibration().pwmPinModel();
    (void)pwm;
    OutPinModel& out = *f.calibration().outPinModel();
    (void)out;
    const auto ext = f.calibration().definitionExtension();
    ASSERT_NE(ext, nullptr);
    PinRouting routing;
    routing.update(&f.calibration(), *ext->findPinByPwm(3));
    EXPECT_FALSE(routing.conflict);
    EXPECT_EQ(routing.routingText, zarn::String(u"Fuel PWM"));
    EXPECT_EQ(routing.colour, (Colour{0, 0, 0, 0}));
    f.setBytes(0x1101, {4});
    PinRouting again;
    again.update(&f.calibration(), *ext->findPinByPwm(3));
    EXPECT_FALSE(again.conflict);
    // -3: an inverted selection of output 3.
    f.setBytes(0x1101, {253});
    PinRouting both;
    both.update(&f.calibration(), *ext->findPinByPwm(3));
    EXPECT_TRUE(both.conflict);
    EXPECT_EQ(both.routingText, zarn::String(u"Fuel PWM, Boost PWM"));
    EXPECT_EQ(both.colour, (Colour{255, 127, 0, 255}));
}

// A pull-up may be a number or a script. A script that fails leaves the value 0 and an error text
// naming the script, and is not counted as a conflict. A script that works but gives 0 reads
// "Disabled".
TEST_F(PinRoutingTest, PullUpsScriptsAndConditions)
{
    const EcuDefExtension& ext = *f.calibration().definitionExtension();
    PinRouting plain;
    plain.update(&f.calibration(), *ext.findPinByA2D(4));
    EXPECT_EQ(plain.pullupText, zarn::String(u"4k7Ω ↑PU"));
    EXPECT_TRUE(plain.errorText.empty());

    PinRouting broken;
    broken.update(&f.calibration(), *ext.findPinByA2D(5));
    EXPECT_EQ(broken.pullupValue, 0);
    EXPECT_EQ(broken.errorText.rfind(u"ERROR: ", 0), 0u);
    EXPECT_NE(broken.errorText.find(u" in script: 1 +"), zarn::String::npos);
    EXPECT_EQ(broken.colour, (Colour{255, 0, 0, 255}));
    EXPECT_FALSE(broken.conflict);

    PinRouting scripted;
    scripted.update(&f.calibration(), *ext.findPinByA2D(6));
    EXPECT_EQ(scripted.pullupText, zarn::String(u"Disabled"));
    // The unreadable condition is an error line; the others are still read.
    EXPECT_NE(scripted.errorText.find(u" in script: nope("), zarn::String::npos);
    EXPECT_TRUE(scripted.routingText.empty());

    // Kill = 2 makes the script give 2 * 1000 ohms and satisfies two conditions, and Launch Switch
    // = 1 a third. Conditions with a func text are listed before the bare option, although that
    // one comes first in the extension.
    f.setBytes(0x1104, {2});
    f.setBytes(0x1103, {1});
    PinRouting used;
    used.update(&f.calibration(), *ext.findPinByA2D(6));
    EXPECT_EQ(used.pullupText, zarn::String(u"2kΩ ↑PU"));
    EXPECT_EQ(used.routingText, zarn::String(u"Launch control, Kill two, Kill"));
    EXPECT_TRUE(used.conflict);
    // The colour is that of an error, not that of a conflict, because the unreadable condition is
    // still there: an error outranks a conflict.
    EXPECT_EQ(used.colour, (Colour{255, 0, 0, 255}));
}

// A switch selected as -4 still uses switch 4, but an analog input selected as -4 is not routed to
// input 4. Only the positive value routes it.
TEST_F(PinRoutingTest, SwitchesIgnoreTheSignAnalogInputsDoNot)
{
    const EcuDefExtension& ext = *f.calibration().definitionExtension();
    launch->writeEngineering(ScalarValue::fromDouble(-4), kNoIndexes, 0, &f.calibration());
    oilIn->writeEngineering(ScalarValue::fromDouble(-4), kNoIndexes, 0, &f.calibration());
    PinRouting sw;
    sw.update(&f.calibration(), *ext.findPinBySwitch(4));
    EXPECT_EQ(sw.routingText, zarn::String(u"Launch Switch"));
    // A pin built by hand with nothing but an analog input number, so no pull-up or condition from
    // the extension can affect the result.
    EcuDefExtension::Pin analog;
    analog.a2d = 4;
    PinRouting a2d;
    a2d.update(&f.calibration(), analog);
    EXPECT_TRUE(a2d.routingText.empty());
    oilIn->writeEngineering(ScalarValue::fromDouble(4), kNoIndexes, 0, &f.calibration());
    PinRouting routed;
    routed.update(&f.calibration(), analog);
    EXPECT_EQ(routed.routingText, zarn::String(u"Oil Input"));
}

TEST_F(PinRoutingTest, ModelRowsShowTheRoutingAndItsColours)
{
    f.setBytes(0x1100, {3});
    f.setBytes(0x1101, {3});
    PwmPinModel& model = *f.calibration().pwmPinModel();
    // Rows come from options named "PWM%0": none here.
    EXPECT_EQ(model.rowCount({}), 1);
    A2DPinModel& analog = *f.calibration().a2dPinModel();
    EXPECT_EQ(analog.rowCount({}), 0);
    SwitchModel& switches = *f.calibration().switchModel();
    // The switch rows begin one value below zero, so switch 4 is in row 5.
    const int s4 = 4 + 1;
    EXPECT_EQ(pinModelCell(switches, s4, 3), zarn::String(u"Pin S4 [S4]"));
    EXPECT_EQ(pinModelCell(switches, s4, 3, PinModel::kDetailRole), zarn::String(u"Pin S4 [Switch S4]"));
    EXPECT_TRUE(pinModelCell(switches, s4, 1).empty());
    launch->writeEngineering(ScalarValue::fromDouble(4), kNoIndexes, 0, &f.calibration());
    EXPECT_EQ(pinModelCell(switches, s4, 1), zarn::String(u"Launch Switch"));
    zarn::Variant colour;
    // One option alone is no conflict, so the cell reports no background colour of its own.
    EXPECT_FALSE(switches.roleData(zarn::ModelIndex(s4, 1), PinModel::kBackgroundRole, &colour));
    kill->setAttribute(u"swt_in", u"true");
    // The role follows from the attributes, so after swt_in is added it has to be worked out again
    // before Kill can count as a switch input.
    kill->resetPinRoles();
    f.setBytes(0x1104, {4});
    EXPECT_TRUE(switches.roleData(zarn::ModelIndex(s4, 1), PinModel::kBackgroundRole, &colour));
    EXPECT_EQ(colour, zarn::Variant::colourFromPacked(0xFFFFFF00));
    EXPECT_TRUE(switches.roleData(zarn::ModelIndex(s4, 1), PinModel::kTextColourRole, &colour));
    EXPECT_EQ(colour, zarn::Variant::colourFromPacked(0xFF000000));
    EXPECT_EQ(pinModelCell(switches, s4, 1), zarn::String(u"Launch Switch, Kill"));
}

// An option with a role shows and accepts the texts of its model instead of numbers; one without a
// role has no model. No switch groups are defined here, so S4 has no colon or name after it.
TEST_F(PinRoutingTest, ValuesWithAPinRoleShowAndReadThroughTheirModel)
{
    EXPECT_TRUE(launch->isSwitchInput());
    EXPECT_TRUE(fuel->isPwmSelection());
    EXPECT_TRUE(oilIn->isA2DInput());
    EXPECT_FALSE(kill->isOutPin());
    EXPECT_EQ(launch->pinModel(), f.calibration().switchModel());
    EXPECT_EQ(kill->pinModel(), nullptr);
    ASSERT_TRUE(launch->writeText(u"S4", kNoIndexes, 0, &f.calibration()));
    zarn::String text;
    launch->readText(text, kNoIndexes, nullptr, &f.calibration());
    EXPECT_EQ(text, zarn::String(u"S4"));
    ASSERT_TRUE(launch->writeText(u"Always OFF", kNoIndexes, 0, &f.calibration()));
    launch->readText(text, kNoIndexes, nullptr, &f.calibration());
    EXPECT_EQ(text, zarn::String(u"Always OFF"));
    // A text that names no row is read as a number.
    ASSERT_TRUE(launch->writeText(u"12", kNoIndexes, 0, &f.calibration()));
    launch->readText(text, kNoIndexes, nullptr, &f.calibration());
    EXPECT_EQ(text, zarn::String(u"S12"));
}

// The option holds a code that points at memory, not an input number. Its address 0x1020 is looked
// up in the channels that the extension ties to inputs: it lies in Oil Channel, so the option uses
// input 2, and outside Fuel Channel at 0x1030, so input 3 stays free.
TEST(PinRoutingCodeTest, ACodeThatNamesAChannelsMemoryRoutesToItsInput)
{
    FormulaCalibration f;
    Option* source = f.definition().options.append(
        std::make_unique<Option>(&f.definition(), u"Oil Source", DataRef(0x1100, 4, 0)));
    source->setComCode(true);
    source->prepare();
    // A channel whose range reaches past the top of the 32-bit address space:
    // it holds 0x1020 all the same.
    pinModelParameter(f, u"Oil Channel", 0x1010, 0xFFFFFFF8);
    pinModelParameter(f, u"Fuel Channel", 0x1030, 2);
    f.addExtension(R"({"a2ds": [{"id": 2, "channel": "Oil Channel"}, {"id": 3, "channel": "Fuel Channel"}]})",
                   u"codes.json");
    Calibration& cal = f.calibrate();
    ScalarValue code;
    code.setComCode(EcuComCode::fromDataRef(DataRef(0x1020, 1)), 4);
    ASSERT_TRUE(source->writeValue(code, kNoIndexes, 0, &cal));
    EcuDefExtension::Pin oil;
    oil.a2d = 2;
    PinRouting routed;
    routed.update(&cal, oil);
    EXPECT_EQ(routed.routingText, zarn::String(u"Oil Source"));
    EcuDefExtension::Pin fuel;
    fuel.a2d = 3;
    PinRouting apart;
    apart.update(&cal, fuel);
    EXPECT_TRUE(apart.routingText.empty());
}

} // namespace
} // namespace zarncom
