/*
 * Keeps a true-or-false formula up to date with a calibration and hands its value to a callback. A
 * new text or calibration goes through recompile(), which notes the objects the program reads and
 * then evaluates. Later, a data change that overlaps one of those objects evaluates again. A
 * result other than 0.0 counts as true.
 */
#include "zarncom/formula/EnablerFormula.h"

#include <exception>

#include "zarn/base/Exception.h"

namespace zarncom {

EnablerFormula::EnablerFormula() = default;

EnablerFormula::~EnablerFormula() = default;

void EnablerFormula::setCalibration(ICalibration* calibration)
{
    ICalibration* held = calibration_.get();
    // A held pointer that is null does not return here, even when the new one is null too, so
    // recompile() still drops the program.
    if (held != nullptr && held == calibration)
        return;
    if (held != nullptr)
        held->regionDataChanged.disconnectReceiver(this);
    calibration_ = calibration;
    if (calibration != nullptr)
        calibration->regionDataChanged.connect(this, &EnablerFormula::onRegionDataChanged);
    recompile();
}

void EnablerFormula::setValueChangedCallback(std::function<void(bool)> callback)
{
    valueChanged_ = std::move(callback);
}

bool EnablerFormula::setText(const zarn::String& text)
{
    // An unchanged text is compiled again only if it is not valid.
    if (text == text_ && isValid())
        return true;
    text_ = text;
    recompile();
    return isValid();
}

void EnablerFormula::reportException(const std::string& text)
{
    reporter_.report(zarn::parsers::ErrorInfo(zarn::parsers::SourceLocation{}, text, zarn::parsers::errc::kInternal));
}

void EnablerFormula::recompile()
{
    dependencies_.clear();
    reporter_.clear();
    ICalibration* calibration = calibration_.get();
    // A program runs only against the calibration it was compiled for.
    if (text_.empty() || calibration == nullptr) {
        // An empty text ends here without a call to the callback.
        program_.reset();
        if (text_.empty())
            return;
    } else {
        try {
            if (compileFormula(program_, zarn::toUtf8(text_), calibration, reporter_))
                for (MetaObject* object : program_->objects())
                    dependencies_.addObject(object);
        } catch (const zarn::Exception& e) {
            reportException(zarn::toUtf8(e.message()));
        } catch (const std::exception& e) {
            reportException(e.what());
        }
    }
    evaluate();
}

bool EnablerFormula::evaluate()
{
    if (!isValid())
        return true;
    if (program_ && calibration_.get() == nullptr)
        program_.reset();
    bool value = true;
    try {
        if (zarncom::hasProgram(program_))
            value = runFormula(program_) != 0.0;
    } catch (const zarn::Exception& e) {
        reportException(zarn::toUtf8(e.message()));
        return true;
    } catch (const std::exception& e) {
        reportException(e.what());
        return true;
    }
    if (valueChanged_)
        valueChanged_(value);
    return value;
}

void EnablerFormula::onRegionDataChanged(const std::vector<ChangeDetail>& changes)
{
    for (const ChangeDetail& change : changes) {
        // One overlap is enough, so a whole list of changes costs a single evaluation.
        if (dependencies_.overlaps({change.address, change.size, change.addressExtension})) {
            evaluate();
            return;
        }
    }
}

} // namespace zarncom
