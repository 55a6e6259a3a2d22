/*
 * Implements a gauge that shows its input's description repeated over a chosen number of lines.
 * The line count is loaded from and written to the setup item, and together with the measured text
 * it decides the gauge's height. Edits to the count go through setLineCount, which keeps item,
 * geometry and listeners in step.
 */
#include <screens/gauges/TextHistoryGauge.h>

#include <screens/gauges/PropDescriptors.h>

#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <limits>

TextHistoryGauge::TextHistoryGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : TextInputGauge(model, std::move(item), kTypeCode)
{
}

std::string TextHistoryGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-text-history" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

void TextHistoryGauge::loadFromSetup()
{
    // Calls TextBaseGauge directly, so the background colour that TextInputGauge loads is not read
    // here.
    TextBaseGauge::loadFromSetup();
    if (item() && item()->hasValue(VID_COUNT))
        lineCount_.load(*item());
    refreshPreviewText();
}

void TextHistoryGauge::addToSetup(const GaugeRect& rect)
{
    TextBaseGauge::addToSetup(rect);
    if (item()) {
        lineCount_.insert(*item(), lineCount_.value);
        justify_.insert(*item(), justify_.value);
    }
    refreshPreviewText();
}

void TextHistoryGauge::check(SetupCheckModel& checks)
{
    TextBaseGauge::check(checks);
    checkInput(checks);
}

bool TextHistoryGauge::showsStoredValues() const
{
    uint16_t stored = 0;
    // Only a count that was actually read can differ; an item without one is left to the base
    // comparison.
    if (item() && item()->getValueTP<uint16_t>(VID_COUNT, &stored) && stored != lineCount_.value)
        return false;
    return TextInputGauge::showsStoredValues();
}

void TextHistoryGauge::updateGeometry()
{
    int32_t lineWidth = 0;
    int32_t lineHeight = 0;
    if (!text().empty()) {
        if (const FontMetricsPtr metrics = fontMetrics(font())) {
            const FontExtent e = fontTextExtent(metrics, text());
            lineWidth = e.width;
            lineHeight = e.height;
        }
    }
    const int32_t limit = std::numeric_limits<int16_t>::max();
    // Empty text or missing metrics give a size of zero. Three lines of height 20 give 60, while
    // 2000 such lines would give 40000 and are capped at 32767.
    const GaugeSize wanted{std::min(lineWidth, limit), std::min(lineHeight * int32_t{lineCount_.value}, limit)};
    if (!setSize(wanted))
        return;
    // During loading the new size is not written back, but listeners are still told.
    if (!isLoading())
        storeSizeIfChanged();
    notifyChanged();
}

void TextHistoryGauge::setLineCount(uint16_t count)
{
    if (count == lineCount_.value)
        return;
    // The transformed value may differ from the requested count, so the member, not the argument,
    // is stored below.
    lineCount_.value = transformed(lineCount_, count);
    if (item() && setup()) {
        SetupUndoScope scope = openUndoScope();
        lineCount_.insert(*item(), lineCount_.value);
        // Runs inside the undo scope so that a size stored by updateGeometry belongs to the same
        // undo step as the count.
        updateGeometry();
        scope.close();
    } else {
        updateGeometry();
    }
    // Needed even when the size stays the same, for example with empty text, where updateGeometry
    // returns without notifying.
    notifyChanged();
}

void TextHistoryGauge::initNew(const GaugeRect& rect)
{
    assignText(zarn::String(u"History"));
    setLineCount(3);
    zarn::GaugeFont font = pageDefaultFont();
    font.size = firstUseFontSize(rect.height, 0.2);
    setFont(font);
    setTextColour({0, 102, 128, 255});
    updateGeometry();
    centreIn(rect);
}

void TextHistoryGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addInputProperty(set);
    addPositionProperties(set);
    addTextColourProperty(set);
    addFontProperty(set);
    addJustifyProperty(set);
    set.addAccessorProperty([this] { return lineCount_.value; }, [this](const uint16_t& n) { setLineCount(n); },
                            zarn::UnsignedIntPolicy{}, propinfo::gauge::textHistoryLineCount());
}
