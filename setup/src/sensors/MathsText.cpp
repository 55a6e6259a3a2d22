#include <setup/sensors/MathsText.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "qmr/grammar/MathVMException.h"
#include "qmr/legacy/LegacyMath.h"
#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/Exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reference ids 1 to 64 are a channel's inputs; 65 and above are its own.
constexpr uint16_t kLastArgumentReference = 64;

zarn::String storedText(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return zarn::String(std::move(text));
}

// The token list of a maths item from before scripts, as text in its own
// (left to right) meaning; empty when the item has none.
zarn::String legacyTokenText(const SetupItem& item)
{
    const OP5_ITEM handle = item.storeItem();
    if (!handle)
        return {};
    qmr::LegacyMathExpression expression;
    zarn::String text;
    if (expression.readTokens(handle))
        expression.toScript(text);
    return text;
}

// The display's tokens of the script, or why it has none. Channels named in
// the script are refused: nothing in an archive says which input they are.
std::optional<zarn::String> compileTokens(const zarn::String& script, std::vector<qmr::LegacyMathToken>& tokens)
{
    qmr::OpaliteMath::SyntaxTree tree;
    const qmr::MathParseResult parsed = qmr::OpaliteMath::parseSetupScript(script, tree);
    if (!parsed.ok)
        return parsed.message;
    if (!tree.errors().empty())
        return tree.errors().front().message;
    try {
        qmr::OpaliteMath::programText(tree, tokens);
    } catch (const qmr::MathVMException& error) {
        return error.message();
    }
    return std::nullopt;
}

// False for a token the store cannot hold.
bool writeToken(SetupItem& child, const qmr::LegacyMathToken& token)
{
    if (token.kind == qmr::OpaliteMath::kTokenConstant) {
        child.setValueT<double>(VID_DOUBLE, token.value);
        if (child.hasValue(VID_OPERATOR))
            child.deleteValue(VID_OPERATOR);
        return true;
    }
    if (token.kind > qmr::OpaliteMath::kTokenConstant)
        return false;
    // A channel reference keeps no index: the reader numbers them in order.
    child.setValueT<int16_t>(VID_OPERATOR, static_cast<int16_t>(token.kind > 0 ? token.kind : 0));
    if (child.hasValue(VID_DOUBLE))
        child.deleteValue(VID_DOUBLE);
    return true;
}

} // namespace

zarn::String mathsSourceText(const SetupItem& mathsItem)
{
    zarn::String text = storedText(mathsItem, VID_MATH_FUNCTION_SRC);
    if (text.empty())
        text = storedText(mathsItem, VID_LONG_VARSTR);
    if (text.empty())
        text = legacyTokenText(mathsItem);
    return text;
}

zarn::String mathsTokenText(const SetupItem& mathsItem)
{
    return legacyTokenText(mathsItem);
}

zarn::String mathsDisplayText(const SetupItem& mathsItem, SetupItem& channelItem)
{
    zarn::String text = storedText(mathsItem, VID_LONG_VARSTR);
    if (text.empty())
        text = legacyTokenText(mathsItem);
    qmr::OpaliteMath::ScriptCheck check = qmr::OpaliteMath::checkScript(text);
    if (check.pieces.empty())
        return text;
    // $a is the channel's input a: its reference record of id a.
    for (uint16_t a = 1; a <= kLastArgumentReference; ++a) {
        const zarn::RCPtr<SetupItem> record = channelItem.findReference(a);
        if (!record)
            break;
        check.addArgument(a, storedText(*record, VID_NAME));
    }
    return check.joinedText();
}

std::optional<zarn::String> storeMathsTokens(SetupItem& mathsItem, const zarn::String& script)
{
    if (!mathsItem.isValid())
        throw zarn::ObjectExpiredException();
    std::vector<qmr::LegacyMathToken> tokens;
    if (std::optional<zarn::String> refused = compileTokens(script, tokens))
        return refused;
    writeMathsTokens(mathsItem, tokens);
    return std::nullopt;
}

std::vector<size_t> writeMathsTokens(SetupItem& mathsItem, const std::vector<qmr::LegacyMathToken>& tokens)
{
    const int count = static_cast<int>(tokens.size());
    const zarn::RCPtr<SetupGroup> group = mathsItem.group(TID_GROUP, 1);
    if (group)
        group->resize(count);
    if (!group || group->size() != count)
        throw zarn::Exception(zarn::translate(u"The store refused the maths channel's token list"));
    std::vector<size_t> skipped;
    for (int i = 0; i < count; ++i)
        if (const zarn::RCPtr<SetupItem> child = group->item(i))
            if (!writeToken(*child, tokens[static_cast<size_t>(i)]))
                skipped.push_back(static_cast<size_t>(i));
    return skipped;
}
