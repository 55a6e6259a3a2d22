// The texts and tokens of a maths sensor: which stored text is its script,
// the script with input names for display, and the display's token list,
// which is stored with its script or not at all.

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/MathsText.h>
#include <setup/sensors/SensorProperties.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using zarn::RCPtr;
using zarn::String;

namespace {

// One stored token: VID_OPERATOR alone, or VID_DOUBLE alone.
struct Stored {
    // Both are optional so that a row holding both values, or neither, is seen as it is and does
    // not compare equal to a proper token.
    std::optional<int16_t> op;
    std::optional<double> constant;

    friend bool operator==(const Stored&, const Stored&) = default;
};

Stored op(int16_t kind)
{
    return {kind, std::nullopt};
}

Stored constant(double value)
{
    return {std::nullopt, value};
}

// Lets gtest print the rows when a comparison fails. It is found through the namespace of Stored,
// so it must stay in the same one.
std::ostream& operator<<(std::ostream& out, const Stored& token)
{
    if (token.op)
        out << "op " << *token.op;
    if (token.constant)
        out << " constant " << *token.constant;
    return out;
}

// An absent value has to stay distinct from zero, because operator 0 is a real token, the channel
// reference.
template <class T>
std::optional<T> readValue(const SetupItem& item, uint16_t vid)
{
    T value{};
    return item.getValueTP(vid, &value) ? std::optional<T>(value) : std::nullopt;
}

// Reads both values of each child, in group order. If a row changed its kind and kept its old
// value, both would be set here and the comparison would fail.
std::vector<Stored> storedTokens(SetupItem& item)
{
    std::vector<Stored> tokens;
    for (int i = 0; i < item.itemCount(TID_GROUP); ++i) {
        const RCPtr<SetupItem> child = item.item(TID_GROUP, i);
        tokens.push_back({readValue<int16_t>(*child, VID_OPERATOR), readValue<double>(*child, VID_DOUBLE)});
    }
    return tokens;
}

std::string text(const SetupItem& item, uint16_t vid)
{
    std::string value;
    item.getUtf8(vid, value);
    return value;
}

class MathsTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        model->setUndoHandler(&history);
        maths = newItem(TID_MATHS, "Maths");
    }
    void TearDown() override { model->setUndoHandler(nullptr); }

    // Items go in as siblings under the root. EXPECT is used because ASSERT cannot return from a
    // function that gives a value.
    RCPtr<SetupItem> newItem(uint16_t tid, const char* name)
    {
        RCPtr<SetupItem> item = model->rootItem()->insertItem(tid, -1);
        EXPECT_TRUE(item);
        item->setUtf8(VID_NAME, name);
        return item;
    }
    // Legacy rows written straight into the item, as older setups hold them.
    void legacyRows(SetupItem& item, const std::vector<Stored>& rows)
    {
        for (const Stored& row : rows) {
            const RCPtr<SetupItem> child = item.insertItem(TID_GROUP, -1);
            if (row.op)
                child->insertValueT<int16_t>(VID_OPERATOR, *row.op);
            if (row.constant)
                child->insertValueT<double>(VID_DOUBLE, *row.constant);
        }
    }
    // An empty result means the tokens were stored; otherwise it holds the reason for the refusal,
    // which is printed with the failure.
    void store(const char16_t* script)
    {
        const std::optional<String> refused = storeMathsTokens(*maths, String(script));
        EXPECT_FALSE(refused) << zarn::toUtf8(refused.value_or(String()));
    }
    // Takes the same way in as an exchanged channel. The script is pasted into the XML unescaped,
    // so a script with < or & would have to be escaped by the caller. Errors thrown by
    // serializeSensor pass through to the test.
    static void loadScript(SetupItem& item, const std::string& script)
    {
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse("<channel><script>" + script + "</script></channel>");
        zarn::ArchiveElementScope root(reader, L"channel");
        ASSERT_TRUE(root.entered());
        MathSensorProperties::instance().serializeSensor(reader, item);
    }

    // Declared before the model, so it is still there while the model is destroyed.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> maths;
};

} // namespace

// --- storing tokens ---

TEST_F(MathsTextTest, APowerCallIsStoredAsFiveTokenRows)
{
    store(u"pow($1, 2)");
    // Channel 0, power, (, 2.0, ).
    EXPECT_EQ(storedTokens(*maths), (std::vector<Stored>{op(0), op(18), op(5), constant(2.0), op(6)}));
}

TEST_F(MathsTextTest, AnotherScriptRewritesTheRowsAndResizesTheGroup)
{
    // The product on the right of the sum gets its own brackets, so the rows spell 2 + ( $1 * 3 ):
    // 1 is plus, 3 is times, and 5 and 6 are the brackets.
    store(u"2 + $1 * 3");
    EXPECT_EQ(storedTokens(*maths),
              (std::vector<Stored>{constant(2.0), op(1), op(5), op(0), op(3), constant(3.0), op(6)}));
    // Each row changes its kind: a constant becomes an operator and back.
    store(u"$1 - 4");
    EXPECT_EQ(storedTokens(*maths), (std::vector<Stored>{op(0), op(2), constant(4.0)}));
    // $2 is stored as operator 0, just as $1 is: a row does not say which argument it refers to.
    // The group shrinks to two rows here and grows to five with the next script.
    store(u"-$2");
    EXPECT_EQ(storedTokens(*maths), (std::vector<Stored>{op(2), op(0)}));
    store(u"1 + 2 + 3");
    EXPECT_EQ(storedTokens(*maths), (std::vector<Stored>{constant(1.0), op(1), constant(2.0), op(1), constant(3.0)}));
}

// A code past 255 has no store form: its row keeps what it held and is named.
TEST_F(MathsTextTest, ATokenTheStoreCannotHoldLeavesItsRowAndIsReported)
{
    store(u"$1 + 2");
    // Row 1 still holds the plus from the script above, and keeps it because 300 does not fit;
    // index 1 is what the call returns. Code 255 marks a constant, so its 4.0 is stored as a
    // double. Code -1 ends up as operator 0 and is not reported.
    const std::vector<qmr::LegacyMathToken> tokens = {{0, 0.0}, {300, 0.0}, {255, 4.0}, {-1, 0.0}};
    EXPECT_EQ(writeMathsTokens(*maths, tokens), (std::vector<size_t>{1}));
    EXPECT_EQ(storedTokens(*maths), (std::vector<Stored>{op(0), op(1), constant(4.0), op(0)}));
}

TEST_F(MathsTextTest, StoringTheSameScriptAgainChangesNothing)
{
    store(u"pow($1, 2) + 1.5");
    // Both counters are compared: equal rows must not be written again, and no undo entry without
    // effect may be left behind.
    const uint64_t before = model->changeCount();
    const size_t entries = history.entryCount();
    store(u"pow($1, 2) + 1.5");
    EXPECT_EQ(model->changeCount(), before);
    EXPECT_EQ(history.entryCount(), entries);
}

TEST_F(MathsTextTest, AScriptTheDisplayCannotRunChangesNothingAndSaysWhy)
{
    const struct {
        const char16_t* script;
        const char* message;  // null: any non-empty message
    } cases[] = {
        {u"$1 +", nullptr},                       // does not parse
        {u"sgn($1)", "Undefined function: sgn"},  // offered in the menu, not run by the display
        {u"foo($1)", "Undefined function: foo"},
        {u"$1 [km/h]", "Unit expressions are not supported: [km/h]"},
        {u"'Speed' * 2", "Channels may not be referenced by name.  Use argument variables (e.g. $1, $2...$N)"},
        {u"x + 1", "Only function argument variables ($1, $2...$N) are supported"},
        {u"$1 % 2", "Instruction not supported"},
        {u"$1 > 2", "Instruction not supported"},
    };
    // A script that works goes in first, so that there are rows which a refused one could damage.
    store(u"pow($1, 2)");
    const std::vector<Stored> before = storedTokens(*maths);
    const uint64_t changes = model->changeCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.script)));
        const std::optional<String> refused = storeMathsTokens(*maths, String(c.script));
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->empty());
        if (c.message) {
            EXPECT_EQ(zarn::toUtf8(*refused), c.message);
        }
        EXPECT_EQ(storedTokens(*maths), before);
        EXPECT_EQ(model->changeCount(), changes);
    }
}

TEST_F(MathsTextTest, ADetachedItemCannotTakeTokens)
{
    // The script itself is valid, so the exception is about the item. It is thrown, not returned
    // as a refusal text like a script error.
    maths->remove();
    EXPECT_THROW(static_cast<void>(storeMathsTokens(*maths, String(u"$1"))), zarn::ObjectExpiredException);
}

// --- through the exchange of maths channels ---

TEST_F(MathsTextTest, AnExchangedScriptIsStoredWithItsTokens)
{
    loadScript(*maths, "pow($1, 2)");
    EXPECT_EQ(text(*maths, VID_MATH_FUNCTION_SRC), "pow($1, 2)");
    // Five rows are what pow($1, 2) gives when stored directly, so the exchange writes the script
    // and its tokens in one go.
    EXPECT_EQ(storedTokens(*maths).size(), 5u);
}

TEST_F(MathsTextTest, AnExchangedScriptThatCannotRunIsRefusedAndLeavesScriptAndTokens)
{
    loadScript(*maths, "pow($1, 2)");
    const std::vector<Stored> before = storedTokens(*maths);
    const uint64_t changes = model->changeCount();
    try {
        loadScript(*maths, "$1 % 2");
        // Reached only if nothing was thrown. FAIL then ends the test, and the checks after the
        // handler do not run.
        FAIL() << "the script was taken";
    } catch (const zarn::Exception& error) {
        // The message is a fixed opening followed by the reason that storeMathsTokens gives for
        // the same script.
        EXPECT_EQ(zarn::toUtf8(error.message()),
                  "The maths script cannot be stored for the display: Instruction not supported");
    }
    EXPECT_EQ(text(*maths, VID_MATH_FUNCTION_SRC), "pow($1, 2)");
    EXPECT_EQ(storedTokens(*maths), before);
    EXPECT_EQ(model->changeCount(), changes);
}

TEST_F(MathsTextTest, AnEmptyExchangedScriptStoresNothing)
{
    loadScript(*maths, "pow($1, 2)");
    const uint64_t changes = model->changeCount();
    // An empty script element does not clear the sensor; the earlier script stays in place.
    loadScript(*maths, "");
    EXPECT_EQ(text(*maths, VID_MATH_FUNCTION_SRC), "pow($1, 2)");
    EXPECT_EQ(model->changeCount(), changes);
}

// --- the texts ---

TEST_F(MathsTextTest, TheSourceTextIsTheScriptElseTheLongTextElseTheLegacyTokens)
{
    // An empty text is passed over just like an absent one. In the second row the empty script
    // gives way to the long text, and in the fourth the empty long text gives way to the rows,
    // which read back as "$1 + 2".
    const struct {
        const char* name;
        const char16_t* script;    // VID_MATH_FUNCTION_SRC; null: absent
        const char16_t* longText;  // VID_LONG_VARSTR; null: absent
        bool tokens;               // legacy rows $1 + 2
        const char* expected;
    } cases[] = {
        {"script wins", u"$1 * 3", u"$2", true, "$1 * 3"},
        {"empty script", u"", u"$2 - 1", true, "$2 - 1"},
        {"long text", nullptr, u"$2 - 1", true, "$2 - 1"},
        {"legacy tokens", nullptr, u"", true, "$1 + 2"},
        {"nothing", nullptr, nullptr, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RCPtr<SetupItem> item = newItem(TID_MATHS, c.name);
        // Null leaves the value out, while an empty string is stored as such, so the table can
        // test both.
        if (c.script)
            item->setUtf16(VID_MATH_FUNCTION_SRC, c.script);
        if (c.longText)
            item->setUtf16(VID_LONG_VARSTR, c.longText);
        if (c.tokens)
            legacyRows(*item, {op(0), op(1), constant(2.0)});
        EXPECT_EQ(zarn::toUtf8(mathsSourceText(*item)), c.expected);
    }
}

TEST_F(MathsTextTest, TheDisplayTextNamesTheInputsOfTheChannelsReferences)
{
    const RCPtr<SetupItem> rpm = newItem(TID_OUTPUT, "RPM");
    const RCPtr<SetupItem> oil = newItem(TID_OUTPUT, "Oil");
    const RCPtr<SetupItem> channel = newItem(TID_OUTPUT, "Power");
    // The sensor's record comes first: $N goes by reference id, not by record position.
    ASSERT_TRUE(channel->setReference(65, VID_NAME, maths));
    // Reference 2 is set before reference 1, so numbering by position would give the names the
    // wrong way round.
    ASSERT_TRUE(channel->setReference(2, VID_NAME, oil));
    ASSERT_TRUE(channel->setReference(1, VID_NAME, rpm));

    // A number is replaced wherever it occurs, as with the two uses of $2. $3 has no reference and
    // stays as written, without holding up the others.
    const struct {
        const char16_t* longText;
        const char* expected;
    } cases[] = {
        {u"$2 * $1 + $2", "'Oil' * 'RPM' + 'Oil'"},
        {u"$1 + $3", "'RPM' + $3"},
        {u"$1 +", "$1 +"},  // does not parse: shown as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.longText)));
        maths->setUtf16(VID_LONG_VARSTR, c.longText);
        EXPECT_EQ(zarn::toUtf8(mathsDisplayText(*maths, *channel)), c.expected);
    }

    // Without the long text, the legacy rows: channel references numbered in order.
    maths->deleteValue(VID_LONG_VARSTR);
    // The script is set to $9 to show that the display text does not use it, unlike
    // mathsSourceText, which would prefer it. The rows read as $1 * $2 and then get the names.
    maths->setUtf16(VID_MATH_FUNCTION_SRC, u"$9");
    legacyRows(*maths, {op(0), op(3), op(0)});
    EXPECT_EQ(zarn::toUtf8(mathsDisplayText(*maths, *channel)), "'RPM' * 'Oil'");

    // A reference 1 removed ends the names there.
    channel->removeReference(1);
    // Names are collected from id 1 upwards until one is missing. Reference 2 still leads to Oil,
    // but with 1 gone it is not reached, so $2 stays as written too.
    maths->setUtf16(VID_LONG_VARSTR, u"$1 + $2");
    EXPECT_EQ(zarn::toUtf8(mathsDisplayText(*maths, *channel)), "$1 + $2");
}
