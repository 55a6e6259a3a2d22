// The exception classes that callers tell apart by type, and their texts.
#include <gtest/gtest.h>

#include <functional>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/command/DisallowEditingUndoHandler.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/domain/SetupFileException.h"

using zarn::String;

namespace {

// Installs a translator that marks every text it translates.
class ScopedMarkingTranslator {
public:
    // Installs into the one shared Translator, so the mark applies to every translated text until
    // the destructor runs. "Invalid variant type" becomes "[Invalid variant type]", which shows
    // whether a text went through translation.
    ScopedMarkingTranslator()
    {
        zarn::Translator::instance().install(nullptr,
                                             [](void*, String& out, const String& in) { out = u"[" + in + u"]"; });
    }
    // Leaves no translator installed, whatever was there before, so two of these scopes must not
    // be nested.
    ~ScopedMarkingTranslator() { zarn::Translator::instance().install(nullptr, nullptr); }
};

// One exception with its expected text without and with the translator. The message is a function,
// so each call builds a new exception under the translator in force at that moment.
struct FixedTextCase {
    const char* name;
    std::function<String()> message;
    const char16_t* plain;
    const char16_t* translated;
};

} // namespace

// Of the four texts only that of VariantTypeException is translated; the others have to stay the
// same with the translator in place.
TEST(ExceptionKindsTest, FixedTextsAndTranslation)
{
    const FixedTextCase cases[] = {
        {"ObjectExpired", [] { return zarn::ObjectExpiredException().message(); }, u"Object Expired",
         u"Object Expired"},
        {"OperationAborted", [] { return zarn::OperationAbortedException().message(); }, u"Operation Aborted",
         u"Operation Aborted"},
        {"VariantType", [] { return zarn::VariantTypeException().message(); }, u"Invalid variant type",
         u"[Invalid variant type]"},
        {"EditingNotAllowed", [] { return EditingNotAllowedError().message(); },
         u"Editing of this object is not allowed", u"Editing of this object is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message(), c.plain);
        // Created after the plain check and destroyed at the end of each pass, so the next row
        // starts without a translator again.
        ScopedMarkingTranslator translator;
        EXPECT_EQ(c.message(), c.translated);
    }
}

TEST(ExceptionKindsTest, FamilyAndLogging)
{
    zarn::test::ScopedMemoryLogger log;
    // Callers that catch zarn::Exception catch every one of these.
    const std::function<void()> throwers[] = {
        [] { throw zarn::ObjectExpiredException(); },
        [] { throw zarn::VariantTypeException(); },
        [] { throw zarn::OperationAbortedException(); },
        [] { throw UnknownSetupFileTypeException(String(u"Unknown file extension.")); },
        [] { throw IncompatibleSetupFileException(String(u"Setup not compatible with this version of X")); },
        [] { throw InvalidSetupFileException(String(u"f does not contain a valid X setup.")); },
        [] { throw zarn::ArchiveException(String(u"archive")); },
    };
    for (const auto& thrower : throwers)
        EXPECT_THROW(thrower(), zarn::Exception);
    // Each of the seven exceptions leaves exactly one line in the memory log.
    EXPECT_EQ(log.lines().size(), std::size(throwers));

    EXPECT_THROW(throw zarn::ArchiveException(String(u"a")), zarn::NonFatalException);
    // A refused edit is a programming error and writes no log line of its own.
    EXPECT_THROW(throw EditingNotAllowedError(), zarn::InternalException);
    // Eight lines: seven from the loop and one from the ArchiveException just above. The refused
    // edit adds none.
    EXPECT_EQ(log.lines().size(), std::size(throwers) + 1);
}

TEST(ExceptionKindsTest, SetupFileMessagesAndCopies)
{
    const InvalidSetupFileException original(
        zarn::format(u"Could not open setup file\n%0\n\n%1").arg(u"/tmp/a.zsf").arg(u"Access is denied."));
    // A thrown exception may be copied on its way to the handler, so a copy has to keep both
    // message and what.
    const InvalidSetupFileException copy(original);
    EXPECT_EQ(copy.message(), u"Could not open setup file\n/tmp/a.zsf\n\nAccess is denied.");
    EXPECT_EQ(copy.message(), original.message());
    EXPECT_STREQ(copy.what(), original.what());

    const IncompatibleSetupFileException incompatible(
        zarn::translate(u"Setup not compatible with this version of %0").arg(u"Studio"));
    EXPECT_EQ(IncompatibleSetupFileException(incompatible).message(), u"Setup not compatible with this version of Studio");
}

TEST(ExceptionKindsTest, InternalRuleTexts)
{
    struct Row {
        int value;
    };
    const zarn::ModelTraits<Row> traits;
    // Caught by hand because the text is checked as well as the type. FAIL is reached only if the
    // call returns normally.
    try {
        traits.getDisplayText(Row{1}, 0);
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"ModelTraits: Unexpected function call getDisplayText");
    }
}

// The arguments after the value are width, base and fill: 31 is 1F in base 16 and gets six zeros
// in front, while 80004005 already fills the eight places. The single argument goes to %1 although
// there is no %0.
TEST(ExceptionKindsTest, HexResultCodeArgument)
{
    // Result codes in shell messages: eight upper-case hexadecimal digits.
    EXPECT_EQ(zarn::format(u"GetUIObjectOf failed. hr = %1").arg(uint32_t{31}, 8, 16, u'0').str(),
              u"GetUIObjectOf failed. hr = 0000001F");
    EXPECT_EQ(zarn::format(u"%1").arg(uint32_t{0x80004005}, 8, 16, u'0').str(), u"80004005");
}
