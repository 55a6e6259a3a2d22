/*
 * Checks how a command splits its work in two: run() executes the work and keeps its result, and
 * complete() hands that result to the continuation. The tests call both halves by hand on one
 * thread, so no service or queue takes part. They cover exceptions turned into codes, a value
 * passed along with the error, setError in place of run(), and handler commands, which do nothing
 * until complete().
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

#include "devices/service/Command.h"
#include "zarn/base/Exception.h"

namespace {

using Display::Error;

template <typename Throw>
Error runThrowing(Throw thrower)
{
    // Starts at 99 so that a continuation that never ran can't be mistaken for one that received
    // 0, 1 or 2.
    Error seen(99);
    auto command = Display::makeCommand([thrower]() -> Error { thrower(); return Error(); },
                                        [&seen](const Error& error) { seen = error; });
    command->run();
    command->complete();
    return seen;
}

TEST(CommandTest, ExceptionsBecomeCodes)
{
    Error e = runThrowing([] { throw zarn::OperationAbortedException(); });
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.text, zarn::String(u"Operation Aborted"));

    e = runThrowing([] { throw zarn::Exception(zarn::String(u"Port closed")); });
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.text, zarn::String(u"Port closed"));

    // A narrow text is read as UTF-8.
    e = runThrowing([] { throw std::runtime_error("Gerät fehlt"); });
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.text, zarn::String(u"Gerät fehlt"));

    // A thrown int carries no text, so the code is all that is left to report.
    e = runThrowing([] { throw 42; });
    EXPECT_EQ(e.code, 2);
    EXPECT_TRUE(e.text.empty());
}

TEST(CommandTest, ValueReachesTheContinuation)
{
    std::string seen;
    auto command = Display::makeCommand([] { return std::tuple<Error, std::string>(Error(), "01.05"); },
                                        [&seen](const Error& error, std::string value) {
                                            EXPECT_TRUE(error.ok());
                                            seen = value;
                                        });
    command->run();
    command->complete();
    EXPECT_EQ(seen, "01.05");
}

TEST(CommandTest, SetErrorLeavesTheValueDefault)
{
    Error seenError;
    std::string seenValue = "untouched";
    bool ran = false;
    auto command = Display::makeCommand(
        [&ran] {
            ran = true;
            return std::tuple<Error, std::string>(Error(), "value");
        },
        [&](const Error& error, std::string value) {
            seenError = error;
            seenValue = value;
        });
    // Takes the place of run(). The continuation still needs its string argument and gets a
    // default-constructed one, which is why "untouched" is overwritten.
    command->setError(Error(1));
    command->complete();
    EXPECT_FALSE(ran);
    EXPECT_EQ(seenError.code, 1);
    EXPECT_TRUE(seenValue.empty());
}

TEST(CommandTest, HandlerCommandOnlyCallsOnComplete)
{
    int calls = 0;
    int seen = 0;
    auto command = Display::makeHandlerCommand([&](int value) { ++calls; seen = value; }, 7);
    command->run();
    command->setError(Error(2));
    EXPECT_EQ(calls, 0);
    command->complete();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 7);
}

} // namespace
