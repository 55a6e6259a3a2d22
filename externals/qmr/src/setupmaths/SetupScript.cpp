/*
 * Turns a setup's maths script into a syntax tree, and cuts it into pieces in which channel
 * references can be swapped for channel names. checkScript parses through parseSetupScript into a
 * tree of its own and keeps just the verdict and the pieces. A caller then runs addArgument for
 * its channels and reads the result with joinedText. The constants and the function model are
 * built on first use and shared by later callers.
 */
#include "qmr/setupmaths/SetupMaths.h"

#include "zarn/base/Format.h"

#include <algorithm>
#include <array>

namespace qmr::OpaliteMath {

// finish() runs after a failed parse too. What it reports goes to tree.errors(), not into the
// returned result, which is fixed before it runs.
MathParseResult parseSetupScript(const zarn::String& script, SyntaxTree& tree, std::vector<MathSourceSpan>* spans)
{
    // No channels, constants or functions of its own: the builder knows the display's.
    const MathInfoRef info(new MathInfo);
    AstBuilder builder(tree, true);
    const MathParseResult result = parseMathScriptString(script, builder, spans, info);
    tree.finish();
    return result;
}

ScriptCheck checkScript(const zarn::String& script)
{
    ScriptCheck check;
    SyntaxTree tree;
    std::vector<MathSourceSpan> spans;
    const MathParseResult result = parseSetupScript(script, tree, &spans);
    check.ok = result.ok;
    check.position = result.position;
    check.length = result.length;
    check.message = result.message;
    // A failed script leaves pieces empty, so joinedText then gives an empty text.
    if (!check.ok)
        return check;

    std::vector<MathSourceSpan> variables;
    std::copy_if(spans.begin(), spans.end(), std::back_inserter(variables),
                 [](const MathSourceSpan& span) { return span.kind == toInt(MathOp::Variable); });
    std::stable_sort(variables.begin(), variables.end(),
                     [](const MathSourceSpan& a, const MathSourceSpan& b) { return a.start < b.start; });
    // Each reference becomes a piece of its own: "$0 + 2 * $1" has references at 0 to 2 and 9 to
    // 11 and gives "$0", " + 2 * " and "$1". addArgument relies on this, as it compares whole
    // pieces.
    size_t cursor = 0;
    for (const MathSourceSpan& span : variables) {
        const auto start = static_cast<size_t>(std::max(span.start, 0));
        const auto end = std::max(start, static_cast<size_t>(std::max(span.end, 0)));
        if (cursor < start)
            check.pieces.push_back(script.mid(cursor, start - cursor));
        check.pieces.push_back(script.mid(start, end - start));
        cursor = end;
    }
    if (cursor < script.size())
        check.pieces.push_back(script.mid(cursor));
    return check;
}

void ScriptCheck::addArgument(uint32_t index, const zarn::String& channelName)
{
    // The index in 8 bits, as the display numbers its inputs.
    const zarn::String key = u"$" + zarn::byteToString(static_cast<uint8_t>(index));
    const zarn::String quoted = u"'" + channelName + u"'";
    // A reference used twice is replaced in both places. The name goes in with quotes, so a
    // replaced piece cannot match the key of a later call.
    for (zarn::String& piece : pieces)
        if (piece == key)
            piece = quoted;
}

zarn::String ScriptCheck::joinedText() const
{
    zarn::String text;
    for (const zarn::String& piece : pieces)
        text += piece;
    return text;
}

const std::vector<MathConstant>& setupConstants()
{
    static const std::vector<MathConstant> constants = [] {
        std::vector<MathConstant> list;
        fillSetupConstants(list);
        return list;
    }();
    return constants;
}

zarn::RCPtrConst<ConstMathFunctionModel> setupFunctionModel()
{
    static const zarn::RCPtrConst<ConstMathFunctionModel> model = [] {
        // sgn is left out: the display has no token for it, so a script
        // calling it could never be stored. -1: any number of arguments.
        struct Entry {
            const char16_t* name;
            int32_t count;
        };
        static constexpr std::array<Entry, 15> kEntries = {{
            {u"abs", 1}, {u"sin", 1}, {u"cos", 1}, {u"tan", 1}, {u"asin", 1}, {u"acos", 1}, {u"atan", 1},
            {u"pow", 2}, {u"exp", 1}, {u"ln", 1}, {u"log10", 1}, {u"sqr", 1}, {u"sqrt", 1}, {u"min", -1},
            {u"max", -1},
        }};
        zarn::RCPtr<ConstMathFunctionModel> built(new ConstMathFunctionModel);
        const auto& all = allMathFunctionsModel();
        // An entry that allMathFunctionsModel() lacks is skipped, so the model can hold fewer
        // functions than the table.
        for (const Entry& entry : kEntries)
            if (auto function = all->lookup(entry.name, entry.count))
                built->append(std::move(function));
        return zarn::RCPtrConst<ConstMathFunctionModel>(built);
    }();
    return model;
}

} // namespace qmr::OpaliteMath
