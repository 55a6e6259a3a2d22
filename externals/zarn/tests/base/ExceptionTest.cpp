/*
 * Checks the exception types and the error text helpers: the text each constructor builds, which
 * kinds write a log line, and how Windows-style codes and errno values turn into words. Two pieces
 * of shared state matter here. The logger is one for the process, so tests that count lines put a
 * memory logger in place before they construct anything, and others destroy it first. errno is the
 * other: it is set directly before the call that reads it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cerrno>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/base/PortLogLines.h"

using zarn::String;

TEST(ExceptionTest, MessageWhatAndLogLine)
{
    zarn::test::ScopedMemoryLogger log;
    // The constructor writes the log line, so the memory logger has to exist before this. The
    // message stays UTF-16 while what() is UTF-8: U+00E9 comes back as the two bytes C3 A9.
    const zarn::Exception e(String(u"Bad \u00E9 thing"));
    EXPECT_EQ(e.message(), u"Bad \u00E9 thing");
    EXPECT_STREQ(e.what(), "Bad \xC3\xA9 thing");
    EXPECT_TRUE(e.secondText().empty());
    // An assertion that stops the test, since the next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("<Error> :zarn::Exception: Bad \xC3\xA9 thing"), std::string::npos);

    const zarn::Exception copy(e);  // copying never logs
    EXPECT_EQ(copy.message(), e.message());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ExceptionTest, WhichKindsLog)
{
    // The counts below are running totals: 0 after the InternalException, 1 after the
    // ResourceNotFoundException, 2 after the WinApiException, and still 2 after the
    // narrow_cast_error.
    zarn::test::ScopedMemoryLogger log;
    { zarn::InternalException e(String(u"internal")); }
    EXPECT_EQ(log.lines().size(), 0u);
    { zarn::ResourceNotFoundException e(String(u"resource")); }
    EXPECT_EQ(log.lines().size(), 1u);
    { zarn::WinApiException e(String(u"ctx"), 2); }
    EXPECT_EQ(log.lines().size(), 2u);
    { zarn::narrow_cast_error e("x"); }
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(ExceptionTest, NoLoggerNoLine)
{
    zarn::logging::destroyLogger();
    EXPECT_NO_THROW(zarn::Exception(String(u"nothing to log to")));
    // Braces are needed: with parentheses this would declare a function named empty instead of an
    // object.
    const zarn::Exception empty{String()};
    // An empty message does not give an empty what(); a fixed text takes its place.
    EXPECT_STREQ(empty.what(), "Unknown exception");
}

TEST(ExceptionTest, WinApiMessageAndCodes)
{
    const zarn::WinApiException e(String(u"X"), 5);
    // The context comes first, then a blank line, then the code's text, which brings its own full
    // stop and newline.
    EXPECT_EQ(e.message(), u"X\n\nPermission denied.\n");
    EXPECT_EQ(e.errorCode(), 5u);

    EXPECT_EQ(zarn::formatWinApiError(2), u"No such file or directory.\n");
    EXPECT_EQ(zarn::formatWinApiError(3), u"Not a directory.\n");
    EXPECT_EQ(zarn::formatWinApiError(87), u"Invalid argument.\n");
    // Network codes with a sentence of their own use it. The others fall back by range: 12000
    // reads as a network error, while 11999, just below, and 12501, further up, read as system
    // errors.
    EXPECT_EQ(zarn::formatWinApiError(12007), u"No network connection: could not resolve the server's name.\n");
    EXPECT_EQ(zarn::formatWinApiError(12029), u"Could not connect to the server.\n");
    EXPECT_EQ(zarn::formatWinApiError(12501), u"System error 12501");
    EXPECT_EQ(zarn::formatWinApiError(11999), u"System error 11999");
    EXPECT_EQ(zarn::formatWinApiError(12000), u"Network error 12000");
}

TEST(ExceptionTest, ErrnoMapping)
{
    EXPECT_EQ(zarn::winErrorFromErrno(ENOENT), zarn::winerror::kFileNotFound);
    EXPECT_EQ(zarn::winErrorFromErrno(EACCES), zarn::winerror::kAccessDenied);
    EXPECT_EQ(zarn::winErrorFromErrno(ENOSPC), zarn::winerror::kDiskFull);
    // An errno without a Windows counterpart keeps its own text.
    const uint32_t code = zarn::winErrorFromErrno(ELOOP);
    // The code returned for ELOOP must still identify that errno, because formatWinApiError gets
    // nothing else to find the C library's text by.
    EXPECT_EQ(zarn::formatWinApiError(code), String(std::string(strerror(ELOOP)) + ".\n"));
}

// Every code's text, and every errno's through its code, reads in this
// system's words.
TEST(ExceptionTest, NoCodeTextIsInWindowsWords)
{
    // Matched as case-sensitive substrings, so an entry can also hit the middle of a sentence.
    const char16_t* windowsWords[] = {u"Win32",           u"WinHTTP", u"WinApi", u"WSA", u"The system cannot",
                                      u"Access is denied", u"The parameter is incorrect", u"handle is invalid"};
    const auto check = [&](uint32_t code) {
        const String text = zarn::formatWinApiError(code);
        for (const char16_t* word : windowsWords)
            EXPECT_EQ(text.find(word), String::npos) << code << ": " << zarn::toUtf8(text);
    };
    // Covers the named codes, the network range and the unnamed codes on both sides of it.
    for (uint32_t code = 0; code <= 15000; ++code)
        check(code);
    for (int err = 0; err < 134; ++err)
        check(zarn::winErrorFromErrno(err));
}

TEST(ExceptionTest, NarrowCast)
{
    EXPECT_EQ(zarn::narrow_cast<int>(uint64_t{42}), 42);
    EXPECT_THROW(zarn::narrow_cast<int>(uint64_t{1} << 40), zarn::narrow_cast_error);
    // Converting the result back to int would give -1 again, so comparing the round trip is not
    // enough to catch this; the change of sign has to be noticed. The same holds for 0x80000000u
    // below, one more than the largest int.
    EXPECT_THROW(zarn::narrow_cast<unsigned>(-1), zarn::narrow_cast_error);
    EXPECT_THROW(zarn::narrow_cast<int>(0x80000000u), zarn::narrow_cast_error);
    // The text names the types in plain words, the value and the range it left.
    const struct {
        // Each row casts between different types, so the cast is wrapped in a callable to fit one
        // table.
        std::function<void()> cast;
        const char* text;
    } cases[] = {
        {[] { (void)zarn::narrow_cast<int8_t>(300); }, "zarn::narrow_cast<int8, int32> of 300, outside -128 to 127, failed"},
        {[] { (void)zarn::narrow_cast<unsigned>(-1); }, "zarn::narrow_cast<uint32, int32> of -1, outside 0 to 4294967295, failed"},
        {[] { (void)zarn::narrow_cast<int>(uint64_t{1} << 32); },
         "zarn::narrow_cast<int32, uint64> of 4294967296, outside -2147483648 to 2147483647, failed"},
        {[] { (void)zarn::narrow_cast<int>(1.5); }, "zarn::narrow_cast<int32, double> of 1.5, which is not a whole number, failed"},
    };
    for (const auto& c : cases) {
        try {
            c.cast();
            // Reached only if the cast did not throw; without it such a row would pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const zarn::narrow_cast_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(ExceptionTest, RegistryExceptionConstructors)
{
    // No logger is wanted here, as only codes and texts are compared.
    zarn::logging::destroyLogger();
    const zarn::RegistryException withCode(String(u"Failed to open registry path: a"), 2);
    EXPECT_EQ(withCode.errorCode(), 2u);
    EXPECT_EQ(withCode.message(), u"Failed to open registry path: a\n\n" + zarn::formatWinApiError(2));

    // The code alone: its text is the whole message.
    const zarn::RegistryException codeOnly(uint32_t{5});
    EXPECT_EQ(codeOnly.errorCode(), 5u);
    EXPECT_EQ(codeOnly.message(), zarn::formatWinApiError(5));

    // The text alone: the thread's last error, taken from errno.
    errno = ENOENT;
    const zarn::RegistryException lastError(String(u"Incorrect type for conversion"));
    EXPECT_EQ(lastError.errorCode(), zarn::winerror::kFileNotFound);
    EXPECT_EQ(lastError.message(),
              u"Incorrect type for conversion\n\n" + zarn::formatWinApiError(zarn::winerror::kFileNotFound));

    const zarn::RegistryException copy(lastError);
    EXPECT_EQ(copy.errorCode(), lastError.errorCode());
    EXPECT_EQ(copy.message(), lastError.message());
}

TEST(ExceptionTest, LastErrorTextIsTheTextOfErrno)
{
    struct Case {
        int err;
        const char16_t* text;
    };
    const Case cases[] = {
        {ENOENT, u"No such file or directory.\n"},
        {EACCES, u"Permission denied.\n"},
        // The system's own reason, not that of the code it shares.
        {EISDIR, u"Is a directory.\n"},
        {EPERM, u"Operation not permitted.\n"},
        {0, u"The operation completed successfully.\n"},
    };
    for (const auto& c : cases) {
        // Set again for each row, since library calls made for the previous row may have changed
        // it.
        errno = c.err;
        EXPECT_EQ(zarn::lastErrorText(), String(c.text)) << c.err;
    }
    // Without a Windows counterpart the C library's text.
    errno = EDOM;
    // Checked first, because two empty texts would satisfy the comparison that follows.
    EXPECT_FALSE(zarn::lastErrorText().empty());
    EXPECT_EQ(zarn::lastErrorText(), zarn::formatWinApiError(zarn::winErrorFromErrno(EDOM)));
}

TEST(ExceptionText, NamesWhatWasThrown)
{
    // Throws a copy of its argument and hands the caught exception on as an exception_ptr, so one
    // helper serves class types and a plain int alike.
    const auto textOf = [](auto&& thrown) {
        try {
            throw thrown;
        } catch (...) {
            return zarn::exceptionText(std::current_exception());
        }
    };
    EXPECT_EQ(textOf(zarn::InternalException(u"Disk full")), zarn::String(u"Disk full"));
    // The narrow what() is read as UTF-8: bytes C3 A9 become U+00E9.
    EXPECT_EQ(textOf(std::runtime_error("caf\xc3\xa9")), zarn::String(u"caf\u00e9"));
    // A thrown value that carries no text and a null exception_ptr share the same fallback.
    EXPECT_EQ(textOf(42), zarn::String(u"Unspecified Exception"));
    EXPECT_EQ(zarn::exceptionText(nullptr), zarn::String(u"Unspecified Exception"));
}

TEST(LoggerPortLines, ResolveAndPortErrorsAreErrorLinesFlushedAtOnce)
{
    zarn::test::ScopedMemoryLogger log;
    zarn::logging::logResolveError(-2);
    zarn::logging::logPortError(String(u"Bind failed - error 98"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("<Error> :getaddrinfo failed with error: -2"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("<Error> :Bind failed - error 98"), std::string::npos) << log.lines()[1];
    // Two error lines, two flushes: neither line waits in a buffer for the next one.
    EXPECT_EQ(log.flushes(), 2);
}
