/*
 * Tests the automation server within one process, along with its error names and the conversion of
 * GVariants to arguments. Most tests go through LoopbackBus, which parses argument text against
 * the declared types; those that check the server's own guards call it directly with a ready
 * GVariant. Client identity is just the sender string, so ":1.1" and ":1.2" play two clients.
 * Objects made for a client, and the count of clients, follow from calls under these names.
 */
#include "platform/automation/AutomationArg.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/LoopbackBus.h"

#include "TestObject.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

using namespace platform::automation;
using platform::automation::testing::EchoObject;
using platform::automation::testing::LoopbackBus;

namespace {

// A fresh server for each test, with one EchoObject at /test. The test keeps its own pointer to
// the object, to look at what calls did to it. The bus holds a reference to the server and is
// therefore declared after it.
class AutomationServerTest : public ::testing::Test {
protected:
    AutomationServerTest() : bus(server)
    {
        object = std::make_shared<EchoObject>();
        server.add("/test", object);
    }
    AutomationServer server;
    LoopbackBus bus;
    std::shared_ptr<EchoObject> object;
};

TEST(AutomationErrorTest, NamesRoundTrip)
{
    const struct {
        ErrorCode code;
        const char* name;
    } cases[] = {
        {ErrorCode::Fail, "ZarnVanticStudio.Error.Fail"},
        {ErrorCode::InvalidArg, "ZarnVanticStudio.Error.InvalidArg"},
        {ErrorCode::Pointer, "ZarnVanticStudio.Error.Pointer"},
        {ErrorCode::NotImpl, "ZarnVanticStudio.Error.NotImpl"},
        {ErrorCode::Unexpected, "ZarnVanticStudio.Error.Unexpected"},
        {ErrorCode::OutOfMemory, "ZarnVanticStudio.Error.OutOfMemory"},
        {ErrorCode::MemberNotFound, "ZarnVanticStudio.Error.MemberNotFound"},
    };
    // Both directions are checked from one table, so a name changed on one side alone fails here.
    for (const auto& c : cases) {
        EXPECT_STREQ(errorName(c.code), c.name);
        EXPECT_EQ(errorCodeOf(c.name), c.code);
    }
    // A name outside the table has no code of its own and falls back to Unexpected.
    EXPECT_EQ(errorCodeOf("org.freedesktop.DBus.Error.Failed"), ErrorCode::Unexpected);
}

TEST_F(AutomationServerTest, ValuesCrossInTheirOwnKinds)
{
    // The outputs are in GVariant's own text form, where int32 is the default and loses its
    // prefix: <int32 -5> prints as <-5>. The byte is the one value that changes type, coming back
    // as a plain int32 200.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"(<true>,)", "(<true>,)"},
        {"(<int32 -5>,)", "(<-5>,)"},
        {"(<uint32 7>,)", "(<uint32 7>,)"},
        {"(<int64 -9000000000>,)", "(<int64 -9000000000>,)"},
        {"(<uint64 9000000000>,)", "(<uint64 9000000000>,)"},
        {"(<2.5>,)", "(<2.5>,)"},
        {"(<'text'>,)", "(<'text'>,)"},
        {"(<()>,)", "(<()>,)"},
        {"(<byte 200>,)", "(<200>,)"},
        {"(<@a{sv} {'k': <1>}>,)", "(<{'k': <1>}>,)"},
        {"(<objectpath '/x/y'>,)", "(<objectpath '/x/y'>,)"},
    };
    for (const auto& c : cases) {
        // Echo takes one variant, hence the one-element tuple with its trailing comma.
        const Outcome r = bus.call(":1.1", "/test", "Echo", c.in);
        ASSERT_TRUE(r.ok()) << c.in << ": " << r.message();
        EXPECT_EQ(r.replyText(), c.out) << c.in;
    }
}

TEST_F(AutomationServerTest, BadCallsAnswerTheirErrors)
{
    // The first two rows get past the parser, because an unknown path or member has no signature
    // to parse against, and so test the server's answer. The two Add rows fail while the text is
    // parsed, as Add takes two integers. The last two come from members that run and then fail.
    const struct {
        const char* path;
        const char* member;
        const char* args;
        const char* error;
    } cases[] = {
        {"/nothing", "Echo", "(<1>,)", "ZarnVanticStudio.Error.MemberNotFound"},
        {"/test", "NoSuchMember", "()", "ZarnVanticStudio.Error.MemberNotFound"},
        {"/test", "Add", "('a', 'b')", "ZarnVanticStudio.Error.InvalidArg"},
        {"/test", "Add", "(1,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"/test", "Fail", "('it broke',)", "ZarnVanticStudio.Error.Fail"},
        {"/test", "Throw", "()", "ZarnVanticStudio.Error.Unexpected"},
    };
    for (const auto& c : cases) {
        const Outcome r = bus.call(":1.1", c.path, c.member, c.args);
        EXPECT_FALSE(r.ok()) << c.member;
        EXPECT_EQ(r.errorName(), c.error) << c.member << " " << c.args;
        EXPECT_FALSE(r.message().empty());
    }
    // The text of a failure reaches the caller unchanged, whether a member reports it or throws
    // it.
    EXPECT_EQ(bus.call(":1.1", "/test", "Fail", "('it broke',)").message(), "it broke");
    EXPECT_EQ(bus.call(":1.1", "/test", "Throw").message(), "thrown inside");
}

TEST_F(AutomationServerTest, ASignatureMismatchRunsNoMember)
{
    object->calls = 0;
    // Handed straight to the server, since LoopbackBus would refuse such arguments while parsing
    // and leave the server's own check untested.
    GVariant* wrong = g_variant_ref_sink(g_variant_new("(s)", "x"));
    const Outcome r = server.callMethod(":1.1", "/test", "ZarnVanticStudio.ITest", "Add", wrong);
    g_variant_unref(wrong);
    EXPECT_EQ(r.errorName(), "ZarnVanticStudio.Error.InvalidArg");
    // The error alone would not show that the member was left alone; the counter does.
    EXPECT_EQ(object->calls, 0);
}

TEST_F(AutomationServerTest, AHugeTextIsRefused)
{
    // One byte over the limit, the shortest text that must be refused. It travels inside a
    // variant, so the declared signature (v) matches and the length is what is wrong.
    const std::string huge(kMaxTextBytes + 1, 'a');
    GVariant* args = g_variant_ref_sink(g_variant_new("(v)", g_variant_new_string(huge.c_str())));
    const Outcome r = server.callMethod(":1.1", "/test", "", "Echo", args);
    g_variant_unref(args);
    EXPECT_EQ(r.errorName(), "ZarnVanticStudio.Error.InvalidArg");
}

TEST_F(AutomationServerTest, PropertiesReadAndWrite)
{
    // The value is checked on the object as well as through get, so a set and a get that merely
    // agree with each other would not pass.
    ASSERT_TRUE(bus.set(":1.1", "/test", "Level", "7").ok());
    EXPECT_EQ(object->level, 7);
    EXPECT_EQ(bus.get(":1.1", "/test", "Level").replyText(), "7");
    EXPECT_EQ(bus.set(":1.1", "/test", "Level", "'seven'").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    // The refused write leaves the 7 from before in place.
    EXPECT_EQ(object->level, 7);
    EXPECT_EQ(bus.get(":1.1", "/test", "Nope").errorName(), "ZarnVanticStudio.Error.MemberNotFound");
}

TEST_F(AutomationServerTest, AnObjectWithoutInterfaceAnswersMemberNotFound)
{
    // The interface text is cut off inside its tag and cannot be parsed. Adding the object still
    // works; the fault shows when it is used.
    server.add("/broken", std::make_shared<EchoObject>("<interface name='broken'"));
    EXPECT_EQ(server.interfaceInfo("/broken"), nullptr);
    // The arguments are null here, so the missing interface has to be answered before they are
    // looked at.
    const Outcome r = server.callMethod(":1.1", "/broken", "", "Echo", nullptr);
    EXPECT_EQ(r.errorName(), "ZarnVanticStudio.Error.MemberNotFound");
    EXPECT_EQ(server.getProperty(":1.1", "/broken", "", "Level").errorName(),
              "ZarnVanticStudio.Error.MemberNotFound");
}

TEST_F(AutomationServerTest, ObjectsMadeForAClientGoAtReleaseOrWhenItLeaves)
{
    // The numbers run on across clients: :1.1 gets /test/made/1 and 2, and :1.2 gets 3.
    const Outcome a = bus.call(":1.1", "/test", "Make");
    const Outcome b = bus.call(":1.1", "/test", "Make");
    const Outcome c = bus.call(":1.2", "/test", "Make");
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    EXPECT_EQ(a.replyText(), "('/test/made/1',)");
    // The three made objects and /test itself.
    EXPECT_EQ(server.objectCount(), 4u);
    // Another client may neither use nor release it.
    EXPECT_EQ(bus.call(":1.2", "/test/made/1", "Add", "(1, 2)").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    // The refusal is InvalidArg rather than MemberNotFound, and the owner's Add below still works,
    // so the foreign Release changed nothing.
    EXPECT_EQ(bus.call(":1.2", "/test/made/1", "Release").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(bus.call(":1.1", "/test/made/1", "Add", "(1, 2)").replyText(), "(3,)");
    EXPECT_TRUE(bus.call(":1.1", "/test/made/1", "Release").ok());
    EXPECT_EQ(server.find("/test/made/1"), nullptr);
    bus.leave(":1.1");
    // Object 2 was not released by its client; leaving is enough to remove it. Object 3 belongs to
    // :1.2 and stays.
    EXPECT_EQ(server.find("/test/made/2"), nullptr);
    EXPECT_NE(server.find("/test/made/3"), nullptr);
    EXPECT_NE(server.find("/test"), nullptr);
    bus.leave(":1.2");
    // Back to /test alone, which was added by the server's side and belongs to no client.
    EXPECT_EQ(server.objectCount(), 1u);
}

TEST_F(AutomationServerTest, TheHeldObjectEndsWithItsLastClient)
{
    int released = 0;
    server.setHeldObject("/test");
    server.lastClientReleased = [&] { ++released; };
    // Use makes a client: one arrives by a method call and the other by reading a property, and
    // both are counted.
    ASSERT_TRUE(bus.call(":1.1", "/test", "Add", "(1, 1)").ok());
    ASSERT_TRUE(bus.get(":1.2", "/test", "Level").ok());
    EXPECT_EQ(server.clientCount(), 2u);
    EXPECT_TRUE(bus.call(":1.1", "/test", "Release").ok());
    // The count goes from two to one, so the callback has to wait.
    EXPECT_EQ(released, 0);
    // The shared object stays for the others.
    EXPECT_NE(server.find("/test"), nullptr);
    bus.leave(":1.2");
    // Leaving counts like a Release, and the step from one to zero calls back exactly once.
    EXPECT_EQ(released, 1);
    EXPECT_NE(server.find("/test"), nullptr);
}

TEST_F(AutomationServerTest, OptionsArriveAsAMapAndObjectsAsPaths)
{
    GVariant* v = g_variant_ref_sink(g_variant_new_parsed("<@a{sv} {'deferred': <true>, 'x': <3>, 'n': <{'a': <1>}>}>"));
    const Arg arg = argFromVariant(v);
    // The variant is released before arg is looked at, so the conversion must have copied what it
    // needs.
    g_variant_unref(v);
    ASSERT_TRUE(arg.isOptions());
    const auto* map = arg.value.asMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->at(u"deferred").toBool());
    EXPECT_EQ(map->at(u"x").toInt(), 3);
    // The inner dictionary is converted as well, not left as an opaque value.
    ASSERT_NE(map->at(u"n").asMap(), nullptr);
    // An object path is a type of its own in D-Bus, so it is told apart from a string with the
    // same text.
    GVariant* o = g_variant_ref_sink(g_variant_new_parsed("<objectpath '/ZarnVanticStudio/OptionsMap/1'>"));
    const Arg path = argFromVariant(o);
    g_variant_unref(o);
    EXPECT_TRUE(path.isObject());
    EXPECT_EQ(path.path, "/ZarnVanticStudio/OptionsMap/1");
}

} // namespace
