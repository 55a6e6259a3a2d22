#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zarncom/definition/Zin.h"
#include "zarncom/extension/EcuDefExtension.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {
namespace {

using Ext = EcuDefExtension;

std::shared_ptr<Ext> extensionOf(std::initializer_list<const char*> documents)
{
    std::shared_ptr<Ext> ext = Ext::create();
    int n = 0;
    for (const char* document : documents)
        ext->load(document, "doc" + std::to_string(++n) + ".json");
    return ext;
}

std::shared_ptr<Ext::Pin> pinOf(const Ext& ext, const std::string& connector, const std::string& section,
                                const std::string& pin)
{
    for (const auto& c : ext.connectors)
        if (c->id == connector)
            for (const auto& s : c->sections)
                if (s->id == section)
                    for (const auto& p : s->pins)
                        if (p->id == pin)
                            return p;
    return nullptr;
}

TEST(EcuDefExtensionTest, ALaterDocumentAmendsAnEarlierOneById)
{
    const auto ext = extensionOf({
        R"({"connectors": {"id": "C1", "part": "P-1", "sections": [{"id": "S1", "pins": [
              {"id": "A12", "func": "Oil", "a2d": 3, "comment": "first",
               "used_if": {"func": "oil", "option": "Oil Input"},
               "wire": {"colour": ["#FF0000", "#00FF00"], "widths": [1, 2], "pattern": "D"}}]}]}})",
        R"({"connectors": [{"id": "C1", "sections": {"id": "S1", "pins": {"id": "A12", "func": "Fuel",
              "used_if": [{"expr": "option('X') == 2"}], "wire": {"colour": "#0000FF"}}}}]})",
    });
    ASSERT_TRUE(ext->reporter().ok());
    ASSERT_EQ(ext->connectors.size(), 1u);
    ASSERT_EQ(ext->connectors[0]->sections.size(), 1u);
    ASSERT_EQ(ext->connectors[0]->sections[0]->pins.size(), 1u);
    const auto pin = pinOf(*ext, "C1", "S1", "A12");
    ASSERT_TRUE(pin);
    EXPECT_EQ(ext->connectors[0]->part, "P-1");
    EXPECT_EQ(pin->func, "Fuel");
    EXPECT_EQ(pin->comment, "first");
    EXPECT_EQ(pin->a2d, 3);
    EXPECT_EQ(pin->dir, PinDirection::Input);
    ASSERT_EQ(pin->usedIf.size(), 2u);
    EXPECT_EQ(pin->usedIf[0].option, "Oil Input");
    EXPECT_EQ(pin->usedIf[1].expr.text, "option('X') == 2");
    EXPECT_EQ(pin->usedIf[1].expr.fileName, "doc2.json");
    EXPECT_EQ(pin->usedIf[1].expr.line, 2u);
    // A wire's colours are replaced; its pattern and widths stay.
    ASSERT_EQ(pin->wire.colours.size(), 1u);
    EXPECT_EQ(pin->wire.colours[0], (Colour{0, 0, 255, 255}));
    EXPECT_EQ(pin->wire.widths, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(pin->wire.pattern, WirePattern::Diagonal);
    EXPECT_EQ(pin->section.lock(), ext->connectors[0]->sections[0]);
    EXPECT_EQ(ext->connectors[0]->sections[0]->connector.lock(), ext->connectors[0]);
    EXPECT_EQ(ext->findPinByA2D(3), pin);
    EXPECT_EQ(ext->findPinByA2D(4), nullptr);
}

TEST(EcuDefExtensionTest, AMissingIdEndsTheDocumentAndKeepsWhatCameBefore)
{
    const auto ext = extensionOf({
        "{\"timers\": {\"id\": 1, \"name\": \"T\"},\n \"connectors\": [{\"id\": \"C1\"},\n   {\"part\": \"x\"}],\n"
        " \"pwms\": {\"id\": 2}}",
        R"({"switches": {"id": 5, "channel": "Clutch"}})",
    });
    EXPECT_FALSE(ext->reporter().ok());
    ASSERT_EQ(ext->reporter().messages().size(), 1u);
    const zarn::parsers::ErrorInfo& info = ext->reporter().messages().front();
    EXPECT_EQ(info.code, 3005);
    EXPECT_EQ(info.message, "\"id\" key not found in object");
    EXPECT_EQ(info.location.fileName, "doc1.json");
    EXPECT_EQ(info.location.line, 3u);
    EXPECT_EQ(info.location.column, 4u);
    EXPECT_EQ(ext->timers.size(), 1u);
    EXPECT_EQ(ext->connectors.size(), 1u);
    EXPECT_TRUE(ext->pwms.empty());
    // The next document is read all the same.
    ASSERT_EQ(ext->switches.size(), 1u);
    EXPECT_EQ(ext->switches[0]->channel, "Clutch");
}

TEST(EcuDefExtensionTest, ValuesOfTheWrongKindStopTheDocument)
{
    struct Case {
        const char* document;
        int32_t code;
        const char* message; // the start of it
    };
    const Case cases[] = {
        {R"([1, 2])", 1, "Expected object at root of file"},
        {"", 1, "Expected object at root of file"},
        {"{\"connectors\": [", 1001, "Expected BeginObject"},
        {R"({"connectors": [5]})", 1001, "Unexpected symbol: IntegerLiteral \"5\". Expected BeginObject"},
        {R"({"connectors": {"id": "C", "sections": {"id": "S", "pins": {"id": "P", "pullup": true}}}})", 1001,
         "Unexpected symbol: True \"true\". Expected StringLiteralOrNumber"},
        {R"({"connectors": {"id": "C", "size": 5}})", 1001, "Unexpected symbol: IntegerLiteral \"5\". Expected ObjectOrArray"},
        {R"({"connectors": {"id": "C", "size": [5]}})", 1001, "Unexpected symbol: EndArray \"]\". Expected NumericLiteral"},
        {R"({"connectors": {"id": "C", "sections": {"id": "S", "pins": {"id": "P", "dir": "X"}}}})", 1000,
         "Unknown pin direction X"},
        {R"({"connectors": {"id": "C", "sections": {"id": "S", "pins": {"id": "P", "wire": {"pattern": "zig"}}}}})",
         1000, "Unknown wire pattern zig"},
        {R"({"functions": {"id": "F", "enable_if": 3}})", 1001, "Unexpected symbol: IntegerLiteral \"3\". Expected BeginObject"},
        {R"({"a2ds": {"id": 1, "channel": ["x"]}})", 1001, "Unexpected symbol: BeginArray \"[\". Expected Value"},
    };
    for (const Case& c : cases) {
        const auto ext = extensionOf({c.document, R"({"ecu_family": ["M1", "M2"]})"});
        ASSERT_FALSE(ext->reporter().messages().empty()) << c.document;
        const zarn::parsers::ErrorInfo& info = ext->reporter().messages().front();
        EXPECT_EQ(info.code, c.code) << c.document;
        EXPECT_EQ(info.message.rfind(c.message, 0), 0u) << c.document << ": " << info.message;
        EXPECT_EQ(info.location.fileName, "doc1.json");
        if (*c.document != '\0') {
            EXPECT_GT(info.location.line, 0u) << c.document;
        }
        EXPECT_EQ(ext->ecuFamilies.size(), 2u) << c.document;
    }
}

TEST(EcuDefExtensionTest, PinDirectionsFollowTheResources)
{
    const auto ext = extensionOf({R"({"connectors": {"id": "C", "sections": {"id": "S", "pins": [
        {"id": "a"}, {"id": "b", "a2d": 0}, {"id": "c", "pwm": 0}, {"id": "d", "pwm": 2},
        {"id": "e", "swt": 1}, {"id": "f", "out_pin": 4, "dir": "i"}, {"id": "g", "a2d": -1}]}}})"});
    ASSERT_TRUE(ext->reporter().ok());
    const std::pair<const char*, PinDirection> cases[] = {
        {"a", PinDirection::Unset},  {"b", PinDirection::Input}, {"c", PinDirection::Unset},
        {"d", PinDirection::Output}, {"e", PinDirection::Input}, {"f", PinDirection::Input},
        {"g", PinDirection::Unset},
    };
    for (const auto& [id, dir] : cases)
        EXPECT_EQ(pinOf(*ext, "C", "S", id)->dir, dir) << id;
}

TEST(EcuDefExtensionTest, PullUpsAreSharedWithTheirInputs)
{
    const auto ext = extensionOf({R"({"a2ds": [{"id": 1, "pullup": 2200}, {"id": 2}, {"id": 3, "pullup": 100}],
        "connectors": {"id": "C", "sections": {"id": "S", "pins": [
          {"id": "p1", "a2d": 1}, {"id": "p2", "a2d": 2, "pullup": "option('PU') * 1000"},
          {"id": "p3", "a2d": 3, "pullup": -4700}, {"id": "p4", "a2d": 9, "pullup": 5}]}}})"});
    ASSERT_TRUE(ext->reporter().ok());
    EXPECT_EQ(pinOf(*ext, "C", "S", "p1")->pullup, 2200);
    EXPECT_EQ(ext->findA2D(2)->pullupText, "option('PU') * 1000");
    EXPECT_EQ(pinOf(*ext, "C", "S", "p2")->pullupText, "option('PU') * 1000");
    EXPECT_EQ(ext->findA2D(3)->pullup, -4700);
    EXPECT_EQ(pinOf(*ext, "C", "S", "p4")->pullup, 5);
    EXPECT_EQ(ext->findA2D(9), nullptr);
}

TEST(EcuDefExtensionTest, OutPinOfNullClearsIt)
{
    const auto ext = extensionOf({R"({"pwms": {"id": 3, "out_pin": 7}})", R"({"pwms": {"id": 3, "out_pin": null}})"});
    ASSERT_EQ(ext->pwms.size(), 1u);
    EXPECT_FALSE(ext->pwms[0]->outPin.has_value());
}

TEST(EcuDefExtensionTest, TemplatesMakeTheSubFunctionsTheyMatch)
{
    const auto ext = extensionOf({R"({
        "functions": [{"id": "Outputs", "functions": ["Output7", "Other", "output8"]}],
        "function_templates": [{"id": "Output$N", "name": "Output $1", "help": "$$ $& $9",
            "options": ["Out$1 Mode"], "locals": "L$1", "inputs": "I$1",
            "enable_if": {"option": "Out$1 Enable", "expr": "option('Out$1') != 0",
                          "exclude": {"options": "Out$1 Mode"}}}]})"});
    ASSERT_TRUE(ext->reporter().ok());
    ASSERT_EQ(ext->allFunctions.size(), 2u);
    const auto& made = *ext->allFunctions[1];
    EXPECT_EQ(made.id, "Output7");
    EXPECT_EQ(made.name, "Output 7");
    EXPECT_EQ(made.help, "$ Output7 $9");
    EXPECT_EQ(made.options, (std::vector<std::string>{"Out7 Mode"}));
    EXPECT_EQ(made.locals, (std::vector<std::string>{"L7"}));
    EXPECT_TRUE(made.inputs.empty());
    EXPECT_EQ(made.enableIf.option, "Out7 Enable");
    EXPECT_EQ(made.enableIf.expr.text, "option('Out7') != 0");
    EXPECT_EQ(made.enableIf.exclude.options, (std::vector<std::string>{"Out$1 Mode"}));
    // "output8" finds the template without regard to case, but its regular
    // expression asks for the case of the pattern.
    EXPECT_FALSE(ext->templateMatched());
    ASSERT_EQ(ext->functionTemplates.size(), 1u);
    EXPECT_EQ(ext->functionTemplates[0]->pattern, "Output$N");
}

TEST(EcuDefExtensionTest, RefusedTemplatePatternsAreReportedOnce)
{
    const auto ext = extensionOf({
        R"({"functions": {"id": "F", "functions": ["Ab", "Xy"]},
            "function_templates": [{"id": "A${[a-z]}"}, {"id": "X$?"}, {"id": "Q$%"}]})",
        R"({"ecu_family": "M"})",
    });
    // "${" and "$%" are refused by the pattern set, each once although both
    // documents end in a resolution; "$?" enters it, but its regular
    // expression asks for an optional dollar, so "Xy" is not made.
    ASSERT_EQ(ext->reporter().messages().size(), 2u);
    EXPECT_EQ(ext->reporter().messages()[0].message, "Unexpected character after '$' ({)");
    EXPECT_EQ(ext->reporter().messages()[1].message, "Unexpected character after '$' (%)");
    EXPECT_EQ(ext->reporter().messages()[1].location.fileName, "doc1.json");
    EXPECT_EQ(ext->reporter().messages()[1].location.line, 2u);
    EXPECT_EQ(ext->allFunctions.size(), 1u);
}

TEST(EcuDefExtensionTest, ATemplateThatMatchesItsOwnSubFunctionsStops)
{
    const auto ext = extensionOf({R"({"functions": {"id": "Root", "functions": "F1"},
        "function_templates": {"id": "F$*", "functions": "$&x"}})"});
    EXPECT_EQ(ext->allFunctions.size(), 1 + Ext::kMaxTemplateFunctions);
    ASSERT_EQ(ext->reporter().messages().size(), 1u);
    EXPECT_NE(ext->reporter().messages()[0].message.find("1024"), std::string::npos);
}

TEST(EcuDefExtensionTest, OptionGroupsMatchNamesAliasesAndSharedMemory)
{
    zarn::RefCountedGuardedPtr<Zin> zin(new Zin());
    auto add = [&](const char16_t* name, uint32_t address) {
        auto option = std::make_unique<Option>(zin.get(), name, DataRef(address, 1));
        Option* raw = option.get();
        zin->options.append(std::move(option));
        return raw;
    };
    Option* oil = add(u"OIL Input", 0x10);
    Option* fuelAlias = add(u"Fuel", 0x11);
    fuelAlias->aliases().push_back(u"Fuel Input");
    Option* spare = add(u"Spare Input", 0x12);
    Option* shared = add(u"Shared", 0x10);
    Option* other = add(u"Other", 0x13);
    const auto ext = extensionOf({R"({"a2d_options": ["$* input"], "a2d_options_exclude": "spare$*"})"});
    EXPECT_TRUE(ext->inA2DOptions(*oil));
    EXPECT_TRUE(ext->inA2DOptions(*fuelAlias));
    EXPECT_FALSE(ext->inA2DOptions(*spare));
    EXPECT_TRUE(ext->inA2DOptions(*shared));
    EXPECT_FALSE(ext->inA2DOptions(*other));
    EXPECT_FALSE(ext->inPwmOptions(*oil));
}

TEST(EcuDefExtensionTest, DefaultsAndTheRestOfTheRecords)
{
    const auto ext = extensionOf({R"({"default_pin": {"size": [2, 3], "shape": "RECT"}, "unknown": {"x": [1]},
        "system_constants": [{"id": "K", "value": "1"}, {"id": "K", "value": "2"}],
        "timers": {"id": 1, "tc_alias": 4, "valid": 0, "channels": ["a", "b"]},
        "connectors": {"id": "C", "sections": {"id": "S", "diagram": [{"shape": "circle", "fill": true,
            "stroke_width": 2.5}, {"id": "d"}]}}})"});
    ASSERT_TRUE(ext->reporter().ok());
    EXPECT_EQ(ext->defaultPinSize, (Size{2, 3}));
    EXPECT_EQ(ext->defaultPinShape, ShapeKind::Rect);
    ASSERT_EQ(ext->systemConstants.size(), 1u);
    EXPECT_EQ(ext->systemConstants[0]->value, "2");
    EXPECT_EQ(ext->timers[0]->tcAlias, 4);
    EXPECT_FALSE(ext->timers[0]->valid);
    EXPECT_EQ(ext->timers[0]->channels.size(), 2u);
    const auto& diagram = ext->connectors[0]->sections[0]->diagram;
    ASSERT_EQ(diagram.size(), 2u);
    EXPECT_EQ(diagram[0]->shape, ShapeKind::Circle);
    EXPECT_TRUE(diagram[0]->fill);
    EXPECT_EQ(diagram[0]->strokeWidth, 2.5);
    EXPECT_EQ(diagram[1]->shape, ShapeKind::Rect);
    EXPECT_EQ(ext->sources().size(), 1u);
}

TEST(EcuDefExtensionTest, ResourceNames)
{
    const auto ext = extensionOf({R"({"connectors": {"id": "C", "sections": {"id": "S", "pins": [
        {"id": "a", "a2d": 5}, {"id": "b", "pwm": 3, "out_pin": 7}, {"id": "c", "swt": 2, "timer": 1}]}}})"});
    const auto a = pinOf(*ext, "C", "S", "a");
    const auto b = pinOf(*ext, "C", "S", "b");
    const auto c = pinOf(*ext, "C", "S", "c");
    EXPECT_EQ(a->longResourceName(), zarn::String(u"A2D A05"));
    EXPECT_EQ(a->shortResourceName(), zarn::String(u"A05"));
    EXPECT_EQ(b->longResourceName(), zarn::String(u"PWM P3, Out Pin O7"));
    EXPECT_EQ(b->shortResourceName(), zarn::String(u"P3, O7"));
    EXPECT_EQ(c->longResourceName(), zarn::String(u"Switch S2, Timer T1"));
    EXPECT_EQ(c->shortResourceName(), zarn::String(u"S2, T1"));
}

} // namespace
} // namespace zarncom
