/*
 * Checks what validators say about a text: acceptable as it stands, intermediate because more
 * typing could complete it, or invalid. A table pairs texts with expected states, and each row
 * carries a factory, so a row gets a fresh validator and no state leaks between rows. Separate
 * tests cover what a table cannot show: fixup editing a string in place, a base changed on a live
 * validator, very long texts, and the reference count behind shared validators.
 */
#include <gtest/gtest.h>

#include <string>

#include "zarn/gui/wx/text/Validator.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// The factory is a plain function pointer, so building the static table creates no validator; that
// happens inside the test. The text is converted to String there too.
struct ValidatorCase {
    const char* name;
    RCPtr<Validator> (*make)();
    std::u16string text;
    Validator::State state;
};

RCPtr<Validator> validatorTestDouble() { return RCPtr<Validator>(new DoubleValidator()); }
RCPtr<Validator> validatorTestDoubleEmpty()
{
    // The validator is configured through its concrete type before the pointer is wrapped, since
    // the returned handle is typed as the base Validator.
    auto* validator = new DoubleValidator();
    validator->setAllowEmpty(true);
    return RCPtr<Validator>(validator);
}
RCPtr<Validator> validatorTestInt10() { return RCPtr<Validator>(new IntValidator(10)); }
RCPtr<Validator> validatorTestInt16() { return RCPtr<Validator>(new IntValidator(16)); }
RCPtr<Validator> validatorTestUInt10() { return RCPtr<Validator>(new UIntValidator(10)); }
// Maximum 255, base 16, at least two digits: "A" is in range but one digit short, "0A" is
// complete, and "100" is 256 and so past the maximum.
RCPtr<Validator> validatorTestByte() { return RCPtr<Validator>(new UIntValidator(255, 16, 2)); }

constexpr auto kInvalid = Validator::Invalid;
constexpr auto kIntermediate = Validator::Intermediate;
constexpr auto kAcceptable = Validator::Acceptable;

// The validators differ on similar input. A lone "-" is acceptable to the double validator but
// intermediate to the int one. Letters are invalid for double yet intermediate for int, while
// "12." is invalid for int. Limits are tested on both sides: 18446744073709551615 is the largest
// 64-bit unsigned value and passes, one more fails.
const ValidatorCase kValidatorCases[] = {
    {"double", validatorTestDouble, u"1.5", kAcceptable},
    {"double", validatorTestDouble, u"-1e5", kAcceptable},
    {"double", validatorTestDouble, u".5", kAcceptable},
    {"double", validatorTestDouble, u"e5", kAcceptable},
    {"double", validatorTestDouble, u"-", kAcceptable},
    {"double", validatorTestDouble, u"+", kAcceptable},
    {"double", validatorTestDouble, u"1.", kIntermediate},
    {"double", validatorTestDouble, u"1e", kIntermediate},
    {"double", validatorTestDouble, u"1e-", kIntermediate},
    {"double", validatorTestDouble, u".", kIntermediate},
    {"double", validatorTestDouble, u"1.5.", kInvalid},
    {"double", validatorTestDouble, u"1,5", kInvalid},
    {"double", validatorTestDouble, u" 1", kInvalid},
    {"double", validatorTestDouble, u"abc", kInvalid},
    {"double", validatorTestDouble, u"", kIntermediate},
    {"double allowing empty", validatorTestDoubleEmpty, u"", kAcceptable},
    {"int 10", validatorTestInt10, u"-", kIntermediate},
    {"int 10", validatorTestInt10, u"12", kAcceptable},
    {"int 10", validatorTestInt10, u"-12", kAcceptable},
    {"int 10", validatorTestInt10, u"abc", kIntermediate},
    {"int 10", validatorTestInt10, u"1-2", kIntermediate},
    {"int 10", validatorTestInt10, u"12.", kInvalid},
    {"int 10", validatorTestInt10, u"3000000000", kInvalid},
    {"int 10", validatorTestInt10, u"2147483647", kAcceptable},
    {"int 10", validatorTestInt10, u"-2147483648", kAcceptable},
    {"int 10", validatorTestInt10, u"", kIntermediate},
    {"int 16", validatorTestInt16, u"0x1F", kAcceptable},
    {"int 16", validatorTestInt16, u"1F", kAcceptable},
    {"int 16", validatorTestInt16, u"0x", kIntermediate},
    {"int 16", validatorTestInt16, u"zz", kIntermediate},
    {"int 16", validatorTestInt16, u"0x-1", kInvalid},
    {"uint 10", validatorTestUInt10, u"-1", kInvalid},
    {"uint 10", validatorTestUInt10, u"18446744073709551615", kAcceptable},
    {"uint 10", validatorTestUInt10, u"18446744073709551616", kInvalid},
    {"uint 10", validatorTestUInt10, u"", kIntermediate},
    {"byte", validatorTestByte, u"A", kIntermediate},
    {"byte", validatorTestByte, u"0A", kAcceptable},
    {"byte", validatorTestByte, u"FF", kAcceptable},
    {"byte", validatorTestByte, u"100", kInvalid},
};

TEST(ValidatorTest, StatesOfTexts)
{
    for (const ValidatorCase& c : kValidatorCases) {
        const RCPtr<Validator> validator = c.make();
        // Many rows share a name, so the message adds the text to tell which one failed.
        EXPECT_EQ(validator->validate(String(c.text), 0), c.state)
            << c.name << " \"" << toUtf8(String(c.text)) << "\"";
    }
}

TEST(ValidatorTest, MinimumDigitsPadOnFixup)
{
    const UIntValidator byte(255, 16, 2);
    String text(u"A");
    // fixup rewrites its argument: one digit is below the minimum of two, so a zero is put in
    // front. The same validator then accepts the text it called intermediate before.
    byte.fixup(text);
    EXPECT_EQ(text, String(u"0A"));
    EXPECT_EQ(byte.validate(text, 0), Validator::Acceptable);
    // Long enough already: left alone.
    String full(u"FF");
    byte.fixup(full);
    EXPECT_EQ(full, String(u"FF"));
    // The other validators fix nothing.
    String plain(u"1.");
    DoubleValidator().fixup(plain);
    EXPECT_EQ(plain, String(u"1."));
}

TEST(ValidatorTest, ChangingTheBaseChangesWhatIsComplete)
{
    UIntValidator validator(10);
    // In base 10 the letters are merely unfinished, not invalid. After setBase(16) the same text
    // reads as 255 and is complete, so the base must be looked up at each call rather than fixed
    // at construction.
    EXPECT_EQ(validator.validate(u"FF", 0), Validator::Intermediate);
    validator.setBase(16);
    EXPECT_EQ(validator.validate(u"FF", 0), Validator::Acceptable);
    validator.setBase(10);
    EXPECT_EQ(validator.validate(u"255", 0), Validator::Acceptable);
}

TEST(ValidatorTest, ALongPastedTextIsJudgedWithoutRecursion)
{
    // With this many characters, a matcher that recursed once per character could exhaust the
    // stack. The three checks end in three different states: a long double is fine, letters stay
    // intermediate for an unsigned, and the sevens overflow an int.
    const String digits(200000, u'7');
    EXPECT_EQ(DoubleValidator().validate(digits, 0), Validator::Acceptable);
    EXPECT_EQ(UIntValidator(10).validate(String(200000, u'x'), 0), Validator::Intermediate);
    EXPECT_EQ(IntValidator(10).validate(digits, 0), Validator::Invalid);
}

TEST(ValidatorTest, EditsShareAValidatorByCount)
{
    RCPtr<UIntValidator> first(new UIntValidator(10));
    // Copying into a handle of the base type shares the same object and count, so the count goes
    // to 2 and falls back to 1 when that handle lets go.
    RCPtr<Validator> second = first;
    EXPECT_EQ(first->referenceCount(), 2);
    second = nullptr;
    EXPECT_EQ(first->referenceCount(), 1);
}

} // namespace
