// Whether a text survives being written into a script: asked of the grammar
// itself, so that what it skips (blanks, "#" comments) or cannot hold (other
// than ASCII, the closing quote) is never guessed at.

#include <cstdint>
#include <optional>

#include "qmr/grammar/IMathProgramBuilder.h"
#include "qmr/grammar/MathParse.h"

namespace qmr {
namespace {

// Keeps the one channel name or units text of a script.
class MathQuotingProbe final : public IMathProgramBuilder {
public:
    void setSource(const zarn::String&) override {}
    void begin() override { found.reset(); }
    void addOperator(MathOp) override {}
    void addInteger(int64_t) override {}
    void addUnsigned(uint64_t) override {}
    void addReal(double) override {}
    void addChannel(const zarn::String& name, int32_t, const MathInfoRef&) override { found = name; }
    void addUnits(const zarn::String& units, int32_t, const MathInfoRef&) override { found = units; }
    void addVariable(const zarn::String&, int32_t, const MathInfoRef&) override {}
    void addFunction(const zarn::String&, uint32_t, int32_t, const MathInfoRef&) override {}
    void addConstant(const zarn::String&, int32_t, const MathInfoRef&) override {}

    std::optional<zarn::String> found;
};

bool mathQuotingReadsBack(const zarn::String& script, std::u16string_view text)
{
    MathQuotingProbe probe;
    const MathParseResult parsed = parseMathScript(script.data(), script.size(), probe, nullptr, MathInfoRef());
    return parsed.ok && probe.found && std::u16string_view(*probe.found) == text;
}

} // namespace

bool isQuotableChannelName(std::u16string_view name)
{
    if (name.empty() || name.size() > kMathMaxScriptLength / 2)
        return false;
    zarn::String script(u"'");
    script.append(name);
    script.push_back(u'\'');
    return mathQuotingReadsBack(script, name);
}

bool isQuotableUnitsText(std::u16string_view text)
{
    if (text.size() > kMathMaxScriptLength / 2)
        return false;
    zarn::String script(u"0[");
    script.append(text);
    script.push_back(u']');
    return mathQuotingReadsBack(script, text);
}

} // namespace qmr
