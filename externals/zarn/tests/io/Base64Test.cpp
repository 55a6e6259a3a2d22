/*
 * Checks Base64 encoding and decoding over narrow text, wide text, raw buffers and streams. Known
 * vectors fix the expected output, a growing buffer then proves the round trip for many lengths,
 * and malformed input has to end in one particular exception. Two helpers carry the repeated work:
 * one turns decoded bytes into a string for comparison, the other runs a callable and checks the
 * message of what it throws.
 */
#include "zarn/io/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

using namespace zarn;

namespace {

std::string decodeToString(std::string_view text)
{
    const std::vector<uint8_t> bytes = base64Decode(text);
    return std::string(bytes.begin(), bytes.end());
}

// The missing exception is recorded with ADD_FAILURE, which does not return, so a loop over
// several inputs still reports the remaining ones. An exception outside the Exception family is
// not caught here and fails the calling test.
void expectBadSequence(const std::function<void()>& f, const std::string& what)
{
    try {
        f();
        ADD_FAILURE() << "no exception for " << what;
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"bad Base64 sequence") << what;
    }
}

} // namespace

TEST(Base64Test, Rfc4648Vectors)
{
    // The lengths cover each remainder modulo three: "f" leaves one byte and needs two "=", "fo"
    // leaves two and needs one, "foo" needs none.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(decodeToString(encoded), plain);
        String wide;
        base64Encode(plain, std::strlen(plain), wide);
        EXPECT_EQ(toUtf8(wide), encoded);
        const std::vector<uint8_t> fromWide = base64Decode(wide);
        EXPECT_EQ(std::string(fromWide.begin(), fromWide.end()), plain);
    }
    EXPECT_EQ(base64EncodedLength(0), 0u);
    // Four bytes make one full group of three and one started group, and each takes four
    // characters.
    EXPECT_EQ(base64EncodedLength(4), 8u);
}

TEST(Base64Test, EveryByteValueAndLengthRoundTrips)
{
    std::vector<uint8_t> bytes;
    // The buffer starts empty and gains one byte at the end of each round, so lengths 0 to 259 are
    // tested. Because 37 is odd, 256 successive values of n * 37 + 11 give 256 different bytes.
    for (int n = 0; n < 260; ++n) {
        const std::string text = base64Encode(bytes);
        ASSERT_EQ(text.size(), base64EncodedLength(bytes.size()));
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(base64Decode(text), bytes) << n;
        // Four characters decode to at most three bytes, so a buffer as long as the text is large
        // enough; the returned count tells how much of it was filled.
        std::vector<uint8_t> buffer(text.size());
        EXPECT_EQ(base64Decode(text.data(), text.size(), buffer.data()), bytes.size());
        bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
    }
}

TEST(Base64Test, BadSequences)
{
    const std::string cases[] = {
        "Zg=",       // not a multiple of four
        "Zm9vY",     // likewise
        "Zm=v",      // "=" in the third place only
        "=m9v",      // "=" first
        "Zm 9v",     // a blank
        "Zm9v\nYg==",
        "Zm9\x80",   // beyond ASCII
        "Zm9-",      // URL-safe alphabet is not this one
    };
    for (const std::string& c : cases)
        expectBadSequence([&] { base64Decode(c); }, c);
    expectBadSequence([] { base64Decode(String(u"Zm9\u00e9")); }, "wide non-ASCII");
}

TEST(Base64Test, StreamDecoderReadsFromThePositionToTheEnd)
{
    std::string big;
    for (int i = 0; i < 50000; ++i)
        big.push_back(static_cast<char>(i * 7));
    const std::string text = "skip" + base64Encode(big);
    TStdStringStream source(text);
    // The prefix consists of valid Base64 characters, so a decoder that started at 0 would not
    // throw but would put three extra bytes in front, which the comparison catches.
    source.seek(4, 0);
    TStdStringStream target;
    base64DecodeStream(source, target);
    EXPECT_EQ(target.str(), big);

    // A short final group is refused.
    TStdStringStream shortSource(std::string("Zm9vYg="));
    TStdStringStream sink;
    expectBadSequence([&] { base64Decode(shortSource, sink); }, "short stream group");
}
