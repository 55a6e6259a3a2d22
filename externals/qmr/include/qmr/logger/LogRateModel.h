#pragma once
// The rates a logger offers, as a list model: an "OFF" row, then fixed rates
// fastest first. ECU loggers offer multiples of a base period, every other
// logger fixed periods from 1 ms to 5 minutes.

#include <cstdint>
#include <memory>

#include "qmr/time/SampleRate.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

struct LogRateItem {
    // A fixed rate of 1 ms.
    LogRateItem();
    LogRateItem(uint8_t itemKind, int64_t itemMultiplier, Rational itemPeriod, zarn::String itemText);
    // n times the base period.
    static LogRateItem multiple(int64_t n, Rational base);
    static LogRateItem microseconds(int64_t us);
    static LogRateItem off();

    // Fixed: multiplier × period (or the period alone); any other kind with 1/1.
    SampleRate rate() const;
    // Rows with a multiplier keep their own period; the text follows the rate.
    void setBasePeriod(Rational base);

    uint8_t kind = SampleRate::Fixed;
    int64_t multiplier = 0;
    Rational period{1, 1000};
    zarn::String text;
};

struct LogRateModelTraits : zarn::ModelTraits<LogRateItem> {
    LogRateModelTraits();

    Rational basePeriod{1, 1000};
};

// The setting of a channel: a count of 100 ns units, then a period in ns.
struct LogRateSetting {
    int64_t ticks = 0;
    int64_t periodNs = 0;
};

class LogRateModel : public zarn::DequeModel<LogRateItem, LogRateModelTraits> {
public:
    ~LogRateModel() override;

    virtual SampleRate rateFor(const LogRateSetting& setting) const = 0;
    virtual std::unique_ptr<LogRateModel> clone() const = 0;
    virtual void setBasePeriod(Rational period);
    // A copy of the first row of that rate; the default item when none.
    virtual LogRateItem itemForRate(const SampleRate& rate) const;
    // The offered rate equal to or nearest (the faster neighbour) the rate.
    virtual SampleRate nearestRate(const SampleRate& rate) const;
    virtual bool fitsPeriod(const LogRateSetting& setting) const;
    virtual zarn::ModelIndex indexOfRate(const SampleRate& rate) const;
    // Exact text match; the default item when none.
    virtual LogRateItem itemForText(const zarn::String& text) const;

    Rational basePeriod() const noexcept { return traits_.basePeriod; }

protected:
    // The rows replaced at once, announced as inserted.
    void assignRows(std::deque<LogRateItem> items);
    void copyFrom(const LogRateModel& other);
};

// ECU loggers: multiples of the base period.
class LogRateModelQV80 : public LogRateModel {
public:
    LogRateModelQV80();
    // The slowest offered rate, whatever the setting.
    SampleRate rateFor(const LogRateSetting& setting) const override;
    std::unique_ptr<LogRateModel> clone() const override;
};

// Every other logger: absolute periods.
class LogRateModelQL1 : public LogRateModel {
public:
    LogRateModelQL1();
    // The offered rate nearest the setting's period in 100 ns units.
    SampleRate rateFor(const LogRateSetting& setting) const override;
    std::unique_ptr<LogRateModel> clone() const override;
};

} // namespace qmr
