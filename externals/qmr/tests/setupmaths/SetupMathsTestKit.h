/*
 * Builds tokens and turns a tree's tokens, script text and errors into values that the setup maths
 * tests can compare and print.
 */
#pragma once
// What the setup maths tests share: tokens, their texts and the writers' output.

#include "qmr/setupmaths/SetupMaths.h"

#include <string>
#include <vector>

namespace qmr::OpaliteMath::testkit {

using Tokens = std::vector<LegacyMathToken>;

inline LegacyMathToken tok(int32_t kind, double value = 0.0)
{
    return LegacyMathToken{kind, value};
}

inline std::string showTokens(const Tokens& tokens)
{
    // A value is printed with six decimals, so two constants may look alike in a message and still
    // compare unequal.
    std::string text;
    for (const LegacyMathToken& token : tokens)
        text += "{" + std::to_string(token.kind) +
                (token.kind == kTokenConstant ? ", " + std::to_string(token.value) : "") + "}";
    return text;
}

inline std::string show(const zarn::String& text)
{
    return zarn::toUtf8(text);
}

inline std::string showErrors(const SyntaxTree& tree)
{
    std::string text;
    for (const MathParseResult& error : tree.errors())
        text += "[" + show(error.message) + " at " + std::to_string(error.position) + "]";
    return text;
}

inline Tokens tokensOf(const SyntaxTree& tree)
{
    Tokens tokens;
    // For a tree with errors programText leaves the vector as it is, so the result is empty.
    programText(tree, tokens);
    return tokens;
}

inline zarn::String textOf(const SyntaxTree& tree, const std::vector<zarn::String>* names = nullptr)
{
    zarn::String text;
    tree.scriptText(text, names);
    return text;
}

} // namespace qmr::OpaliteMath::testkit
