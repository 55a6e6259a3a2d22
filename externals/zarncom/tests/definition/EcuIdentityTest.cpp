/*
 * Checks how an EcuIdentity is read from a JSON object, compared with another identity and turned
 * into display, module and version texts. Two tables drive the matching and naming tests, and
 * single tests cover the remaining texts, the setters and refused input. Nearly all identities are
 * built through identityOf, which parses the JSON and reports a failed parse. The expected values
 * mainly fix precedence: which key wins when several are present.
 */
#include <gtest/gtest.h>

#include "zarncom/definition/EcuIdentity.h"

namespace zarncom {
namespace {

// A failed parse is reported as a non-fatal failure together with the text, and the identity is
// still returned, so the caller's own checks run as well.
EcuIdentity identityOf(const std::string& json)
{
    EcuIdentity identity;
    EXPECT_TRUE(identity.parse(json)) << json;
    return identity;
}

// The text in what is printed on failure and names the row, as the parameterised tests are
// otherwise told apart only by index.
struct MatchCase {
    const char* what;
    const char* a;
    const char* b;
    bool match;
};

// Many rows hold two keys that point in different directions, so they fix the order of the rules.
// For a zin, an equal ModelBuildID outweighs other names and versions, and a ModelBuildID on one
// side only prevents a match unless LegacyIdentity is true. For A2L, ForceMatch on one side or an
// equal FileSha1 outweighs differing EPKs, and differing EPKs outweigh an equal project name.
// Trailing spaces in Name do not count: "ECU1    " matches "ECU1".
const MatchCase kMatchCases[] = {
    {"no compared keys, neither a zin", R"({"X":"1"})", R"({"Y":"2"})", false},
    {"zin names and versions equal", R"({"Name":"ECU1    ","Version":"1.00a"})", R"({"Name":"ECU1","Version":"1.00a"})",
     true},
    {"zin, ModelBuildID on one side only", R"({"Name":"E","Version":"1","ModelBuildID":"7"})",
     R"({"Name":"E","Version":"1"})", false},
    {"zin, the same with LegacyIdentity", R"({"Name":"E","Version":"1","ModelBuildID":"7","LegacyIdentity":true})",
     R"({"Name":"E","Version":"1"})", true},
    {"zin, LegacyIdentity false does not relax", R"({"Name":"E","Version":"1","ModelBuildID":"7"})",
     R"({"Name":"E","Version":"1","LegacyIdentity":false})", false},
    {"zin, other names, same ModelBuildID", R"({"Name":"E","Version":"1","ModelBuildID":"7"})",
     R"({"Name":"F","Version":"2","ModelBuildID":"7"})", true},
    {"zin, other versions", R"({"Name":"E","Version":"1"})", R"({"Name":"E","Version":"2"})", false},
    {"zin against A2L with the same Name and EPK", R"({"Name":"E","EPK":"S","DefinitionType":"zin"})",
     R"({"Name":"E","EPK":"S","DefinitionType":"A2L"})", false},
    {"ForceMatch before the EPK test", R"({"DefinitionType":"A2L","EPK":"A","ForceMatch":1})",
     R"({"DefinitionType":"A2L","EPK":"B"})", true},
    {"same FileSha1", R"({"DefinitionType":"A2L","FileSha1":"ab","EPK":"A"})",
     R"({"DefinitionType":"A2L","FileSha1":"ab","EPK":"B"})", true},
    {"EPKs differ", R"({"DefinitionType":"A2L","EPK":"A","ProjectName":"P"})",
     R"({"DefinitionType":"A2L","EPK":"B","ProjectName":"P"})", false},
    {"XCP station against EPK", R"({"IsXcpConnect":true,"XcpStationID":"S"})", R"({"EPK":"S"})", true},
    {"XCP station against EPK, turned", R"({"EPK":"S"})", R"({"IsXcpConnect":true,"XcpStationID":"S"})", true},
    {"XCP with a Version is a zin", R"({"IsXcpConnect":true,"XcpStationID":"S","Version":"1"})", R"({"EPK":"S"})",
     false},
    {"XCP station against project name", R"({"IsXcpConnect":1,"XcpStationID":"P"})",
     R"({"DefinitionType":"A2L","ProjectName":"P","ProjectVersion":"x"})", true},
    {"a project value differs", R"({"DefinitionType":"A2L","ProjectName":"P","ModuleName":"M"})",
     R"({"DefinitionType":"A2L","ProjectName":"P","ModuleName":"N"})", false},
    {"one project value the same", R"({"DefinitionType":"A2L","ProjectName":"P"})",
     R"({"DefinitionType":"A2L","ProjectName":"P","ModuleName":"N"})", true},
    {"only file names the same", R"({"DefinitionType":"A2L","FileName":"f.a2l"})",
     R"({"DefinitionType":"A2L","FileName":"f.a2l"})", true},
};

class IdentityMatch : public ::testing::TestWithParam<MatchCase> {};

// Each row is checked in both orders, through the static and the member form, so a rule that looks
// at one side only must still give a symmetric answer.
TEST_P(IdentityMatch, FollowsTheRule)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(EcuIdentity::matches(identityOf(c.a), identityOf(c.b)), c.match) << c.what;
    EXPECT_EQ(identityOf(c.b).matches(identityOf(c.a)), c.match) << c.what << " (other order)";
}

INSTANTIATE_TEST_SUITE_P(Table, IdentityMatch, ::testing::ValuesIn(kMatchCases));

struct NameCase {
    const char* json;
    const char* display;
};

// In the long row, the ModelVersion entries are ordered by their n, not by position: a has 1 and b
// has 7, which gives "SL-1/7". VirtualVersion is preferred to Version. A Name that is present but
// empty yields "Unknown" and does not fall back to the EPK.
const NameCase kNameCases[] = {
    {"{}", "Unknown"},
    {R"({"EPK":"ABC"})", "ABC"},
    {R"({"Name":"M4 ","ModuleVersion":"v2","ModelVersion":[{"n":"b","v":"7"},{"n":"a","v":"1"}],"AccessLevel":"3"})",
     "M4-v2 SL-1/7 - 3"},
    {R"({"Name":"ECU1    ","Version":"1.00a"})", "ECU1-1.00a"},
    {R"({"Name":"E","VirtualVersion":"V9","Version":"1"})", "E-V9"},
    {R"({"Name":"E","AccessLevel":"2"})", "E- - 2"},
    {R"({"Name":"E"})", "E"},
    {R"({"Name":"","EPK":"X"})", "Unknown"},
    {R"({"ECU":"Box","EPK":"X"})", "Box"},
};

class IdentityName : public ::testing::TestWithParam<NameCase> {};

TEST_P(IdentityName, IsBuiltFromTheKeys)
{
    EXPECT_EQ(identityOf(GetParam().json).displayName(), GetParam().display) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Table, IdentityName, ::testing::ValuesIn(kNameCases));

// The text comes from the part after the last "_v", so "X_v3_v4" gives "v4". A project name that
// begins with the module name gives the rest after the underscore, "rev7". Where both are present,
// ModuleVersion is preferred to ProjectVersion.
TEST(EcuIdentity, ModuleTextFromTheProjectName)
{
    EXPECT_EQ(identityOf(R"({"ProjectName":"X_v3_v4"})").moduleText(), "v4");
    EXPECT_EQ(identityOf(R"({"ProjectName":"ENGINE_v1.2"})").moduleText(), "v1.2");
    EXPECT_EQ(identityOf(R"({"ProjectName":"MOD_rev7","ModuleName":"MOD"})").moduleText(), "rev7");
    EXPECT_EQ(identityOf(R"({"ProjectName":"plain"})").moduleText(), "");
    EXPECT_EQ(identityOf(R"({"ProjectVersion":"p","ModuleVersion":"m"})").moduleText(), "m");
}

// A key with a value of another kind still exists but reads as empty: the number 12 is no string,
// and the string "true" is no bool. The extension is returned in lower case, so ".ZIN" gives
// "zin".
TEST(EcuIdentity, ReadsOfOtherKindsAreEmpty)
{
    const EcuIdentity identity = identityOf(R"({"Name":12,"Flag":"true","Path":"C:\\defs\\Engine.ZIN"})");
    EXPECT_EQ(identity.getString("Name"), "");
    EXPECT_TRUE(identity.has("Name"));
    EXPECT_FALSE(identity.getBool("Flag"));
    EXPECT_EQ(identity.pathExtension("Path"), "zin");
    EXPECT_TRUE(identity.isZinDefinition());
    EXPECT_EQ(identity.versionText(), "");
}

// The order is ModelBuildID, then Version, then EPK; FileSha1 serves when it is the only key.
TEST(EcuIdentity, VersionTextPrefersTheModelBuild)
{
    EXPECT_EQ(identityOf(R"({"EPK":"e","Version":"v","ModelBuildID":"m"})").versionText(), "m");
    EXPECT_EQ(identityOf(R"({"EPK":"e","Version":"v"})").versionText(), "v");
    EXPECT_EQ(identityOf(R"({"FileSha1":"f"})").versionText(), "f");
}

TEST(EcuIdentity, SettersReplaceAndAppendAndJsonReadsBack)
{
    // Name starts as a bool to show that setName replaces a value of another kind and keeps its
    // place. New keys go to the end in the order of the calls, and untouched members such as Other
    // are kept; the exact text comparison depends on that order.
    EcuIdentity identity = identityOf(R"({"Name":true,"Other":[1,2]})");
    identity.setName("ECU1    ");
    identity.setVersion("1.00a");
    identity.setTrue("RestrictedAccess");
    EXPECT_EQ(identity.toJson(), R"({"Name":"ECU1    ","Other":[1,2],"Version":"1.00a","RestrictedAccess":true})");
    EcuIdentity again;
    ASSERT_TRUE(again.parse(identity.toJson()));
    EXPECT_EQ(again, identity);
    // name() drops the padding while nameRaw() keeps it, so the JSON round trip loses nothing.
    EXPECT_EQ(again.name(), "ECU1");
    EXPECT_EQ(again.nameRaw(), "ECU1    ");
}

// Valid JSON that is not an object and an object cut off in the middle are both answered with
// false, not with an exception.
TEST(EcuIdentity, ParseRefusesWhatIsNoObject)
{
    EcuIdentity identity;
    EXPECT_FALSE(identity.parse("[1]"));
    EXPECT_FALSE(identity.parse("{\"a\":"));
}

} // namespace
} // namespace zarncom
