/*
 * Edits a floating-point number, keeping the value and the shown text in step. Text becomes a
 * value through parse, which rounds and clamps; a value becomes text through textOf, which applies
 * the decimal settings. Most setters end in the setText override, which reads the text back, so
 * the held value is the one the user sees. valueChanged is emitted when editing finishes and when
 * a buddy moves the value, not by the plain setters.
 */
#include "zarn/gui/wx/text/DoubleEdit.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

// Number texts in the classic form whatever the user's locale: the
// validator reads a decimal point only. Fifteen significant digits round-trip
// every typed decimal and hide the noise of stepped sums (0.1 + 0.2).
String doubleEditFormat(double value, std::chars_format format, int precision)
{
    char buffer[512];
    // A fixed format can outgrow the buffer: 1e300 with 250 decimals needs 552 characters. Such a
    // value falls back to 15 significant digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return String(std::string(buffer, result.ptr));
}

String doubleEditPlainText(double value) { return doubleEditFormat(value, std::chars_format::general, 15); }

} // namespace

DoubleEdit::DoubleEdit(wxWindow* parent, double value, long style)
    : TextEdit(parent, std::isnan(value) ? String() : doubleEditPlainText(value), style), value_(value)
{
    setValidator(RCPtr<Validator>(new DoubleValidator()));
    value_ = settle(value);
    editingFinished.connect(this, &DoubleEdit::onEditingFinished);
}

DoubleEdit::~DoubleEdit() = default;

double DoubleEdit::roundAndClamp(double x) const
{
    if (std::isnan(x))
        return x;
    // A negative count turns rounding off. Halves go away from zero: with no decimals 2.5 becomes
    // 3 and -2.5 becomes -3; with two, 1.236 becomes 1.24.
    if (roundingDecimals_ >= 0) {
        const double scale = std::pow(10.0, roundingDecimals_);
        const double scaled = scale * x;
        // Values too large to scale have no decimals left to round.
        if (std::isfinite(scaled) && std::isfinite(scale))
            x = scaled < 0 ? std::ceil(scaled - 0.5) / scale : std::floor(scaled + 0.5) / scale;
    }
    // The lowest double stands for no minimum. The maximum is applied last, so it wins if the
    // bounds cross.
    if (minimum_ != std::numeric_limits<double>::lowest()) {
        x = std::max(x, minimum_);
        x = std::min(x, maximum_);
    } else if (maximum_ != std::numeric_limits<double>::max()) {
        x = std::min(x, maximum_);
    }
    return x;
}

String DoubleEdit::textOf(double value) const
{
    if (allowEmpty_ && std::isnan(value))
        return String();
    if (fixedDecimals_ >= 0)
        return doubleEditFormat(value, std::chars_format::fixed, fixedDecimals_);
    // Fixed decimals take precedence; display decimals are only an upper limit. With three, 1.5 is
    // formatted as 1.500 and trimmed to 1.5, and 2 ends as 2 without its point. The test for a
    // point keeps the zeros of a whole number such as 100.
    if (displayDecimals_ >= 0) {
        String text = doubleEditFormat(value, std::chars_format::fixed, displayDecimals_);
        if (text.find(u'.') != String::npos) {
            while (!text.empty() && text.back() == u'0')
                text.pop_back();
            if (!text.empty() && text.back() == u'.')
                text.pop_back();
        }
        return text;
    }
    return doubleEditPlainText(value);
}

// On failure the output is left untouched, which callers use to keep their earlier value. On
// success it is already rounded and clamped.
bool DoubleEdit::parse(const String& text, double& value) const
{
    if (text.empty())
        return false;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok)
        return false;
    value = roundAndClamp(parsed);
    return true;
}

// Gives the value as it will read once shown: with two display decimals 3.14159 settles to 3.14.
// NaN and infinities skip the trip through text.
double DoubleEdit::settle(double value) const
{
    const double candidate = roundAndClamp(value);
    if (!std::isfinite(candidate))
        return candidate;
    double shown = candidate;
    return parse(textOf(candidate), shown) ? shown : candidate;
}

void DoubleEdit::setText(const wxString& text)
{
    // Setting the text can run handlers that destroy this edit, so no member is touched afterwards
    // until the guard is checked.
    GuardedPtr<DoubleEdit> self(this);
    TextEdit::setText(text);
    if (!self)
        return;
    double parsed = value_;
    if (parse(this->text(), parsed))
        value_ = parsed;
    else if (allowEmpty_ && this->text().empty())
        // No value shown is no value held: a commit that follows must not
        // bring the number back that the text replaced.
        value_ = std::numeric_limits<double>::quiet_NaN();
}

void DoubleEdit::setValue(double value)
{
    value_ = roundAndClamp(value);
    // The override reads the shown text back: a value the edit cannot show
    // (NaN, an infinity) leaves the previous one.
    setText(toWx(textOf(value_)));
}

void DoubleEdit::setMinimum(double minimum)
{
    minimum_ = minimum;
    applyRange();
}

void DoubleEdit::setMaximum(double maximum)
{
    maximum_ = maximum;
    applyRange();
}

// Rewrites the text only if the new range moves the value: 5 stays under a maximum of 10 but
// becomes 3 under a maximum of 3.
void DoubleEdit::applyRange()
{
    const double clamped = roundAndClamp(value_);
    if (std::isnan(value_) || clamped != value_)
        setValue(clamped);
}

void DoubleEdit::setDisplayDecimals(int decimals)
{
    if (decimals == displayDecimals_)
        return;
    displayDecimals_ = decimals;
    // The text is read back, so fewer decimals shorten the value too: 1.23456 shown with two
    // becomes 1.23, and raising the count later does not restore the digits.
    setText(toWx(textOf(value_)));
}

void DoubleEdit::setFixedDecimals(int decimals)
{
    if (decimals == fixedDecimals_)
        return;
    fixedDecimals_ = decimals;
    setText(toWx(textOf(value_)));
}

void DoubleEdit::setRoundingDecimals(int decimals)
{
    if (decimals == roundingDecimals_)
        return;
    roundingDecimals_ = decimals;
    const double rounded = roundAndClamp(value_);
    // NaN differs from itself, so it needs its own test to be left alone.
    if (rounded != value_ && !std::isnan(value_)) {
        value_ = rounded;
        refreshText();
    }
}

void DoubleEdit::setAllowEmpty(bool allow)
{
    allowEmpty_ = allow;
    if (auto* doubles = dynamic_cast<DoubleValidator*>(validator().get()))
        doubles->setAllowEmpty(allow);
}

void DoubleEdit::refreshText()
{
    const String shown = textOf(value_);
    if (shown != text())
        setText(toWx(shown));
}

void DoubleEdit::onEditingFinished(const String& text)
{
    GuardedPtr<DoubleEdit> self(this);
    double parsed = 0.0;
    if (parse(text, parsed)) {
        // Settled before the signal, so listeners receive the number that will be shown. The text
        // is refreshed after it and so also picks up a value set by a listener.
        value_ = settle(parsed);
        valueChanged.emit(value_);
        if (!self)
            return;
    }
    // Text that is no number gives way to the value it replaced.
    refreshText();
}

void DoubleEdit::setBuddyValue(double value)
{
    if (std::isnan(value))
        return;
    const double before = value_;
    if (value == before)
        return;
    setValue(value);
    Update();
    // Compared after clamping: at a maximum of 10, a buddy asking for 12 while the value is 10
    // emits nothing.
    if (value_ != before)
        valueChanged.emit(value_);
}

Buddyable::Range DoubleEdit::buddyRange() const
{
    const int decimals = std::max(fixedDecimals_, roundingDecimals_);
    // The step is one unit of the last decimal, 0.01 for two decimals, or 0.1 when no positive
    // count is set.
    return Range{minimum_, maximum_, decimals > 0 ? std::pow(10.0, -decimals) : 0.1};
}

} // namespace zarn::gui::wx
