// Feeds arbitrary text to the formula compiler of definition extensions,
// without a calibration and against a small one with an option, a parameter,
// a table, a map and system constants (one of them naming itself), and runs
// what compiles. A compilation succeeds exactly when no message came and
// then leaves a program; a failed one leaves none; running throws only the
// machine's own exception or the interpolation's domain error. Depth of
// nesting must cost no stack: long runs of "(", "-" or "sysc(" are welcome.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "FuzzSupport.h"
#include "zarncom/formula/EnablerFormula.h"
#include "zarncom/formula/FormulaA2LVM.h"
#include "zarn/markup/parsers/Utf8.h"
#include "zarncom/testing/FormulaCalibration.h"

namespace {

zarncom::testing::FormulaCalibration& formulaFuzzCalibration()
{
    static zarncom::testing::FormulaCalibration* f = [] {
        auto* made = new zarncom::testing::FormulaCalibration();
        made->addOption(u"Mode", 0x1000);
        made->addParameter(u"Speed", 0x1001);
        made->addTable(u"T", 0x1010, 4, 10, 10);
        made->addMap(u"M", 0x1020, 3, 0, 1, 3, 10, -1);
        made->addConstant("A", "2 * option('Mode')");
        made->addConstant("LOOP", "sysc(LOOP) + 1");
        made->addConstant("B", "sysc(A) ? table('T') : map('M')");
        made->calibrate();
        made->setBytes(0x1000, {3, 200, 0, 0});
        made->setBytes(0x1010, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        made->setBytes(0x1020, {9, 8, 7, 6, 5, 4, 3, 2, 1});
        return made;
    }();
    return *f;
}

void formulaFuzzOne(std::string_view text, zarncom::ICalibration* calibration)
{
    std::unique_ptr<zarncom::FormulaA2LVM> vm;
    zarn::parsers::ListReporter reporter;
    const bool compiled = zarncom::compileFormula(vm, text, calibration, reporter);
    if (compiled != reporter.ok())
        fuzz::fail("the result and the messages disagree");
    if (compiled != zarncom::hasProgram(vm))
        fuzz::fail("a compiled formula without a program, or a failed one with one");
    for (const auto& message : reporter.messages())
        if (message.message.empty() && message.code != 3000)
            fuzz::fail("a message without text");
    try {
        zarncom::runFormula(vm);
    } catch (const zarncom::FormulaA2LVMException&) {
    } catch (const std::domain_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    formulaFuzzOne(text, nullptr);
    zarncom::testing::FormulaCalibration& f = formulaFuzzCalibration();
    formulaFuzzOne(text, &f.calibration());
    zarncom::EnablerFormula enabler;
    enabler.setCalibration(&f.calibration());
    enabler.setText(zarn::parsers::utf8ToString(text));
    enabler.evaluate();
    return 0;
}
