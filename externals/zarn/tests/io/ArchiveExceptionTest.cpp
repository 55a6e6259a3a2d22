// The archive exceptions: caught by kind, and context added on the way up.
#include <gtest/gtest.h>

#include <functional>

#include "zarn/io/ArchiveException.h"
#include "zarn/testing/LoggerTestSupport.h"

using zarn::String;

// Each entry is a callable rather than a stored exception, so the loop can raise a fresh one for
// every base type it checks. The typed check afterwards uses index 1, so the order of the array
// matters.
TEST(ArchiveExceptionTest, BothKindsAreArchiveExceptionsAndExceptions)
{
    const std::function<void()> throwers[] = {
        [] { throw zarn::ArchiveInvalidFileException(String(u"Failed to open \"f\" for reading")); },
        [] { throw zarn::ArchiveCorruptedException(String(u"Corrupted XML Archive:")); },
    };
    for (const auto& thrower : throwers) {
        EXPECT_THROW(thrower(), zarn::ArchiveException);
        EXPECT_THROW(thrower(), zarn::NonFatalException);
        EXPECT_THROW(thrower(), zarn::Exception);
    }
    EXPECT_THROW(throwers[1](), zarn::ArchiveCorruptedException);

    const zarn::ArchiveInvalidFileException original(String(u"invalid"));
    const zarn::ArchiveInvalidFileException copy(original);
    EXPECT_EQ(copy.message(), u"invalid");
}

TEST(ArchiveExceptionTest, AddContextExtendsMessageAndWhatAndLogsWithTheKind)
{
    zarn::test::ScopedMemoryLogger log;
    try {
        try {
            throw zarn::ArchiveCorruptedException(String(u"Corrupted XML Archive"));
        } catch (zarn::ArchiveException& e) {
            // The handler takes a non-const reference to the base, so the context lands in the
            // exception object in flight. The bare throw then passes on that same object with its
            // derived type; "throw e" would slice it to ArchiveException and the outer handler
            // would not match.
            e.addContext(u"\n/tmp/settings.xml");
            throw;
        }
    } catch (const zarn::ArchiveCorruptedException& e) {
        EXPECT_EQ(e.message(), u"Corrupted XML Archive\n/tmp/settings.xml");
        EXPECT_STREQ(e.what(), "Corrupted XML Archive\n/tmp/settings.xml");
    }
    const auto lines = log.lines();
    // This is an assertion because lines[1] is indexed next and must exist.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("<Error>"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("zarn::ArchiveCorruptedException: Corrupted XML Archive\n/tmp/settings.xml"),
              std::string::npos)
        << lines[1];
}

TEST(ArchiveExceptionTest, AddContextWithoutLoggerOnlyExtendsTheMessage)
{
    // The logger goes first, so addContext runs with none to write to and must still extend the
    // text.
    zarn::logging::destroyLogger();
    zarn::ArchiveInvalidFileException e(String(u"Failed to open \"a\" for reading"));
    EXPECT_NO_THROW(e.addContext(u"\na"));
    EXPECT_EQ(e.message(), u"Failed to open \"a\" for reading\na");
}
