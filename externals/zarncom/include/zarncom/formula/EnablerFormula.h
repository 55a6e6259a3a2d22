#pragma once
// zarncom::EnablerFormula: the condition that enables a function of a
// definition extension. It compiles its text for one calibration, keeps the
// messages, and evaluates again whenever it is recompiled or a change of the
// calibration's region data touches memory the formula reads, handing each
// truth value to its callback. An invalid formula counts as true.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/markup/parsers/Reporter.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/formula/FormulaA2LVM.h"
#include "zarncom/kinds/EcuRangeSet.h"

namespace zarncom {

class EnablerFormula : public zarn::GuardedObject {
public:
    EnablerFormula();
    ~EnablerFormula() override;
    EnablerFormula(const EnablerFormula&) = delete;
    EnablerFormula& operator=(const EnablerFormula&) = delete;

    // Follows the calibration's region-data changes and recompiles; the one
    // held already (while alive) changes nothing.
    void setCalibration(ICalibration* calibration);
    void setValueChangedCallback(std::function<void(bool)> callback);
    // The validity afterwards; the same text of a valid formula is not compiled again.
    bool setText(const zarn::String& text);
    const std::deque<zarn::parsers::ErrorInfo>& messages() const { return reporter_.messages(); }
    // True unless a program runs to exactly 0; an invalid formula gives true
    // without calling the callback.
    bool evaluate();
    // Evaluates once when one of the changes overlaps the memory read.
    void onRegionDataChanged(const std::vector<ChangeDetail>& changes);

    const zarn::String& text() const noexcept { return text_; }
    bool isValid() const { return reporter_.ok(); }
    ICalibration* calibration() const { return calibration_.get(); }
    const EcuRangeSet& dependencies() const noexcept { return dependencies_; }
    bool hasProgram() const { return zarncom::hasProgram(program_); }

private:
    void recompile();
    void reportException(const std::string& text);

    zarn::String text_;
    zarn::parsers::ListReporter reporter_;
    std::unique_ptr<FormulaA2LVM> program_;
    zarn::GuardedPtr<ICalibration> calibration_;
    EcuRangeSet dependencies_;
    std::function<void(bool)> valueChanged_;
};

} // namespace zarncom
