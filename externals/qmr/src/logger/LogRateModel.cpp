/*
 * Keeps the list of logging rates a logger can be set to and answers lookups by rate, by text and
 * by nearest match. Each subclass constructor builds an Off row followed by fixed periods in
 * rising order and hands them to assignRows, which stores them and sends the notifications.
 * nearestRate depends on that order, and fitsPeriod judges a setting by the rate that the
 * subclass's rateFor picks for it. Cloning makes a fresh model of the same subclass and copies
 * traits and rows over it.
 */
#include "qmr/logger/LogRateModel.h"

#include <array>

#include "zarn/base/Format.h"

namespace qmr {

namespace {

Rational rateTimes(int64_t n, Rational period)
{
    return Rational{n * period.numerator, period.denominator};
}

bool rateRationalsEqual(Rational a, Rational b)
{
    return SampleRate(SampleRate::Fixed, a).equals(SampleRate(SampleRate::Fixed, b));
}

} // namespace

// rate() reads kind, multiplier and period, so those must be declared ahead of text, members being
// initialised in declaration order.
LogRateItem::LogRateItem() : text(rate().toText()) {}

LogRateItem::LogRateItem(uint8_t itemKind, int64_t itemMultiplier, Rational itemPeriod, zarn::String itemText)
    : kind(itemKind), multiplier(itemMultiplier), period(itemPeriod), text(std::move(itemText))
{
}

LogRateItem LogRateItem::multiple(int64_t n, Rational base)
{
    return LogRateItem(SampleRate::Fixed, n, base, SampleRate(rateTimes(n, base)).toText());
}

LogRateItem LogRateItem::microseconds(int64_t us)
{
    // Multiplier 0 marks a period that is complete in itself: 2000 becomes 2000/1000000 s, which
    // rate() passes on unscaled.
    const Rational period{us, 1000000};
    return LogRateItem(SampleRate::Fixed, 0, period, SampleRate(period).toText());
}

LogRateItem LogRateItem::off()
{
    // The 1/1000 period is only a filler, since rate() ignores the period of a kind other than
    // Fixed.
    return LogRateItem(SampleRate::Off, 0, Rational{1, 1000}, zarn::translate(u"OFF"));
}

SampleRate LogRateItem::rate() const
{
    if (kind != SampleRate::Fixed)
        return SampleRate(int8_t(kind));
    return SampleRate(multiplier != 0 ? rateTimes(multiplier, period) : period);
}

void LogRateItem::setBasePeriod(Rational base)
{
    if (multiplier == 0)
        period = base;
    text = rate().toText();
}

LogRateModelTraits::LogRateModelTraits()
{
    Column column(zarn::translate(u"Rate"));
    column.textFn = [](const LogRateItem& item) { return item.text; };
    columns.push_back(column);
}

LogRateModel::~LogRateModel() = default;

void LogRateModel::assignRows(std::deque<LogRateItem> items)
{
    rows_.clear();
    rows_ = std::move(items);
    // With no rows, size() - 1 would wrap round, so an empty list announces no insertion.
    if (!rows_.empty())
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, zarn::narrow_cast<int>(rows_.size() - 1));
    notifySelectionReset();
}

void LogRateModel::copyFrom(const LogRateModel& other)
{
    traits_ = other.traits_;
    assignRows(other.rows_);
}

void LogRateModel::setBasePeriod(Rational period)
{
    if (rateRationalsEqual(period, traits_.basePeriod))
        return;
    traits_.basePeriod = period;
    for (LogRateItem& item : rows_)
        item.setBasePeriod(period);
    notifySelectionReset();
}

// A miss gives a default item, not an error. Use indexOfRate where a miss must be told apart, as
// it returns an invalid index.
LogRateItem LogRateModel::itemForRate(const SampleRate& rate) const
{
    for (const LogRateItem& item : rows_)
        if (item.rate().equals(rate))
            return item;
    return LogRateItem();
}

// An exact match wins. Otherwise the walk remembers the last fixed row passed and stops at the
// first row beyond the request: 3 ms among 1, 2 and 5 ms gives 2 ms. A request ahead of the first
// fixed row gets that row, and one past the end gets the last.
SampleRate LogRateModel::nearestRate(const SampleRate& rate) const
{
    SampleRate best(SampleRate::Undefined);
    for (const LogRateItem& item : rows_) {
        const SampleRate offered = item.rate();
        if (offered.equals(rate))
            return offered;
        if (offered.kind == SampleRate::Off)
            continue;
        if (rate.less(offered))
            return best.kind == SampleRate::Fixed ? best : offered;
        best = offered;
    }
    return best;
}

bool LogRateModel::fitsPeriod(const LogRateSetting& setting) const
{
    if (setting.ticks == 0)
        return false;
    // On the QL1 list 20000 ticks give the 2 ms row, or 2,000,000 ns, which fits a periodNs up to
    // that figure.
    return rateFor(setting).periodNs() >= setting.periodNs;
}

zarn::ModelIndex LogRateModel::indexOfRate(const SampleRate& rate) const
{
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].rate().equals(rate))
            return index(int(row), 0, zarn::ModelIndex::invalid());
    return zarn::ModelIndex::invalid();
}

LogRateItem LogRateModel::itemForText(const zarn::String& text) const
{
    for (const LogRateItem& item : rows_)
        if (item.text.size() == text.size() && item.text == text)
            return item;
    return LogRateItem();
}

LogRateModelQV80::LogRateModelQV80()
{
    static constexpr std::array<int64_t, 16> kMultiples = {1,  2,  4,   5,   8,   10,  20,  25,
                                                           40, 50, 100, 125, 200, 250, 500, 1000};
    std::deque<LogRateItem> items{LogRateItem::off()};
    for (int64_t n : kMultiples)
        items.push_back(LogRateItem::multiple(n, traits_.basePeriod));
    assignRows(std::move(items));
}

SampleRate LogRateModelQV80::rateFor(const LogRateSetting&) const
{
    // The setting has no say here: the last row, built as 1000 times the base period, answers for
    // each of them.
    return rows_.empty() ? SampleRate(SampleRate::Undefined) : rows_.back().rate();
}

std::unique_ptr<LogRateModel> LogRateModelQV80::clone() const
{
    auto copy = std::make_unique<LogRateModelQV80>();
    copy->copyFrom(*this);
    return copy;
}

LogRateModelQL1::LogRateModelQL1()
{
    static constexpr std::array<int64_t, 17> kMicroseconds = {
        1000,    2000,    5000,    10000,    20000,    50000,    100000,    200000,   500000,
        1000000, 2000000, 5000000, 10000000, 30000000, 60000000, 120000000, 300000000};
    std::deque<LogRateItem> items{LogRateItem::off()};
    for (int64_t us : kMicroseconds)
        items.push_back(LogRateItem::microseconds(us));
    assignRows(std::move(items));
}

SampleRate LogRateModelQL1::rateFor(const LogRateSetting& setting) const
{
    // Dividing by 10,000,000 makes one tick 100 ns, so 20000 ticks ask for 2 ms.
    return nearestRate(SampleRate(Rational{setting.ticks, 10000000}));
}

std::unique_ptr<LogRateModel> LogRateModelQL1::clone() const
{
    auto copy = std::make_unique<LogRateModelQL1>();
    copy->copyFrom(*this);
    return copy;
}

} // namespace qmr
