#include "qmr/legacy/LegacyMath.h"

#include <opalite/ReadWriteValueMixin.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "qmr/grammar/MathVMException.h"
#include "zarn/base/Exception.h"

namespace qmr {

namespace {

// The reference that leads from a maths channel to the item of its tokens.
constexpr uint16_t kLegacyTokensReference = 65;
constexpr uint16_t kLegacyMaxInput = 64;

bool legacyIsLive(OP5_ITEM item) noexcept { return item != nullptr && !OP5_isItemDetached(item); }

} // namespace

bool LegacyMathExpression::read(OP5_ITEM item)
{
    Opalite5::getString(item, VID_NAME, name);
    tokens.clear();
    channelNames.clear();

    OP5_ITEM tokenItem = OP5_getReference(item, kLegacyTokensReference);
    if (legacyIsLive(tokenItem))
        readTokens(tokenItem);

    // Reference entries 1 to 64 name the inputs; the others (the token
    // reference among them) are no input.
    const uint32_t count = OP5_getItemCount(item, TID_REFERENCE);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM entry = OP5_getItem(item, TID_REFERENCE, static_cast<int32_t>(i));
        if (!legacyIsLive(entry))
            continue;
        bool numbered = false;
        const uint16_t input = Opalite5::getValueOr<uint16_t>(entry, VID_RID, 0, &numbered);
        if (!numbered || input < 1 || input > kLegacyMaxInput)
            continue;
        if (channelNames.size() < input)
            channelNames.resize(input);
        zarn::String inputName;
        Opalite5::getString(entry, VID_NAME, inputName);
        channelNames[input - 1] = std::move(inputName);
    }
    return true;
}

bool LegacyMathExpression::readTokens(OP5_ITEM item)
{
    tokens.clear();
    channelNames.clear();

    bool autoGiven = false;
    const uint8_t autoFlag = Opalite5::getValueOr<uint8_t>(item, VID_AUTO, 1, &autoGiven);
    autoRange = !(autoGiven && autoFlag == 0);

    bool hasMin = false;
    bool hasMax = false;
    const double storedMin = Opalite5::getValueOr<double>(item, VID_MIN, 0.0, &hasMin);
    const double storedMax = Opalite5::getValueOr<double>(item, VID_MAX, 0.0, &hasMax);
    if (hasMin && hasMax) {
        minimum = storedMin;
        maximum = storedMax;
        autoRange = false;
    } else {
        minimum = Opalite5::getValueOr<double>(item, VID_LOW, minimum);
        maximum = Opalite5::getValueOr<double>(item, VID_HIGH, maximum);
    }

    // Channel references are stored as 0: they are numbered by appearance.
    uint8_t channel = 0;
    const uint32_t count = OP5_getItemCount(item, TID_GROUP);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM child = OP5_getItem(item, TID_GROUP, static_cast<int32_t>(i));
        if (!legacyIsLive(child))
            continue;
        bool isOperator = false;
        const int16_t kind = Opalite5::getValueOr<int16_t>(child, VID_OPERATOR, 0, &isOperator);
        if (isOperator) {
            if (kind >= 1) {
                tokens.push_back({kind, 0.0});
            } else {
                tokens.push_back({-int32_t(channel), 0.0});
                ++channel;
            }
            continue;
        }
        bool isConstant = false;
        const double value = Opalite5::getValueOr<double>(child, VID_DOUBLE, 0.0, &isConstant);
        if (isConstant)
            tokens.push_back({OpaliteMath::kTokenConstant, value});
    }
    return count > 0;
}

void LegacyMathExpression::toScript(zarn::String& output) const
{
    zarn::String text;
    const LegacyMathToken* previous = nullptr;
    for (const LegacyMathToken& token : tokens) {
        const bool afterOpen = previous != nullptr && previous->kind == OpaliteMath::kTokenOpen;
        switch (token.kind) {
        case OpaliteMath::kTokenOpen:
            if (!output.empty() && !afterOpen && !(previous != nullptr && isFunctionToken(previous->kind)))
                output += u' ';
            output += u'(';
            break;
        case OpaliteMath::kTokenClose:
            output += u')';
            break;
        case OpaliteMath::kTokenComma:
            output += u',';
            break;
        default:
            tokenText(token, text);
            if (!text.empty()) {
                if (!output.empty() && !afterOpen)
                    output += u' ';
                output += text;
            }
            break;
        }
        previous = &token;
    }
}

void LegacyMathExpression::tokenText(const LegacyMathToken& token, zarn::String& output) const
{
    output.clear();
    if (token.kind <= 0) {
        // An index past 8 bits is no input the display has.
        const auto index = zarn::narrow_cast<uint8_t>(-int64_t(token.kind));
        if (index < channelNames.size()) {
            output += u'\'';
            output += channelNames[index];
            output += u'\'';
        } else {
            output += u'$';
            output += zarn::String::number(static_cast<long long>(index) + 1);
        }
        return;
    }
    switch (token.kind) {
    case OpaliteMath::kTokenAdd:
        output = u"+";
        return;
    case OpaliteMath::kTokenSubtract:
        output = u"-";
        return;
    case OpaliteMath::kTokenMultiply:
        output = u"*";
        return;
    case OpaliteMath::kTokenDivide:
        output = u"/";
        return;
    case OpaliteMath::kTokenPi:
        output = u"PI";
        return;
    case OpaliteMath::kTokenPower:
        output = u"**";
        return;
    case OpaliteMath::kTokenConstant:
        output = OpaliteMath::legacyNumberText(token.value);
        return;
    default:
        if (isFunctionToken(token.kind))
            output = OpaliteMath::legacyFunctionName(token.kind);
        return;
    }
}

bool LegacyMathExpression::isFunctionToken(int32_t kind) noexcept
{
    return (kind >= 10 && kind <= 16) || (kind >= 19 && kind <= 23) || kind == 25 || kind == 26
           || (kind >= 40 && kind <= 43);
}

MathParseResult LegacyMathExpression::parseInto(OpaliteMath::SyntaxTree& tree) const
{
    LegacyMathParser parser(tree);
    parser.parseAll(tokens);
    if (tree.errors().empty())
        return MathParseResult{};
    return tree.errors().front();
}

void translateLegacyMathScript(const LegacyMathExpression& expression, zarn::String& output)
{
    OpaliteMath::SyntaxTree tree;
    const MathParseResult result = expression.parseInto(tree);
    // What the tree refused (an input past 8 bits) would be written wrongly.
    if (!result.ok)
        throw MathVMException(result.message);
    tree.scriptText(output, &expression.channelNames);
}

} // namespace qmr
