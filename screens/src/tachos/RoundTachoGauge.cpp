#include <screens/tachos/RoundTachoGauge.h>

#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PropDescriptors.h>

#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

RoundTachoGauge::RoundTachoGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : TachoGaugeBase(model, std::move(item), kTypeCode, 1, false)
{
    singleSize_ = true;
    sizeFollowsHeight_ = true;
}

std::string RoundTachoGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-round-tacho" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

GaugeSize RoundTachoGauge::size() const
{
    const int32_t s = Gauge::size().height;
    return {s, s};
}

void RoundTachoGauge::setWidth(int width)
{
    setHeight(width);
}

void RoundTachoGauge::updateGeometry()
{
    width().value = size().width;
    storeSizeIfChanged();
    constrainAndStorePosition();
}

void RoundTachoGauge::initNew(const GaugeRect& rect)
{
    if (!setup()) {
        BarBaseGauge::initNew(rect);
        return;
    }
    SetupUndoScope scope = openUndoScope();
    BarBaseGauge::initNew(rect);
    setLabelFrequency(0);
    // The range first, so the segment size fits it whatever the rectangle gave.
    setStartValue(0);
    setEndValue(10);
    setSegmentSize(1);
    setFillColour(zarn::Rgba{0, 0, 0, 255});
    scope.close();
}

void RoundTachoGauge::loadFromSetup()
{
    BarBaseGauge::loadFromSetup();
    loadLabels();
    width().value = size().width;
}

void RoundTachoGauge::addToSetup(const GaugeRect& rect)
{
    BarBaseGauge::addToSetup(rect);
    addLabels();
}

bool RoundTachoGauge::showsStoredValues() const
{
    return BarBaseGauge::showsStoredValues() && labelsShowStored();
}

// --- drawing ---

int RoundTachoGauge::tickCount() const
{
    if (!hasDrawableRange())
        return 0;
    const double n = std::trunc(range() / segmentSize());
    // The setters allow at most 100 segments; a stored range may hold more.
    return n > 1000 ? 1000 : static_cast<int>(n);
}

std::pair<double, double> RoundTachoGauge::pointAt(double radius, double angle) const
{
    const double c = size().width * 0.5;
    return {c - radius * std::sin(angle), c + radius * std::cos(angle)};
}

double RoundTachoGauge::needleAngle() const
{
    const double seg = segmentSize();
    double x = std::trunc(inputPreviewValue() / seg + 0.5) * seg;
    // A NaN preview points at the start.
    if (std::isnan(x))
        x = startValue();
    x = std::clamp(x, startValue(), endValue());
    return (x - startValue()) * kSweep / range() + kStartAngle;
}

void RoundTachoGauge::render(GaugeRenderer& renderer)
{
    const int32_t w = size().width;
    renderer.setLineColour(lineColour(), 3.0);
    renderer.setFillColour(backgroundColour());
    renderer.drawEllipse(GaugeRect(0, 0, w, w));
    const int n = tickCount();
    if (n <= 0)
        return;
    const bool font = labelFont().isUsable();
    if (font)
        renderer.setFont(labelFont(), labelColour());
    const int32_t halfLine = font ? renderer.lineHeight() / 2 : 0;
    const auto at = [](double v) { return static_cast<int32_t>(std::trunc(v)); };
    for (int i = 0; i <= n; ++i) {
        const double angle = kStartAngle + i * kSweep / n;
        const bool major = labelFrequency() != 0 && i % labelFrequency() == 0;
        const auto [x0, y0] = pointAt(w * 9.0 / 20, angle);
        const auto [x1, y1] = pointAt((w - 2) / 2, angle);
        renderer.setLineColour(lineColour(), major ? 3.0 : 1.0);
        renderer.drawLine({at(x0), at(y0)}, {at(x1), at(y1)});
        // A divisor of 0 leaves the tick without a text.
        if (!major || !font || labelDivisor() == 0)
            continue;
        const zarn::String text = labelText(std::trunc(i * segmentSize() + startValue()));
        const auto [tx, ty] = pointAt(2.0 * w / 5, angle);
        renderer.drawText(text, {at(tx - 4), at(ty - halfLine)});
    }

    // The centre disc.
    const int32_t grow = w / 30 + 3;
    renderer.setLineColour(fillColour(), 0.0);
    renderer.setFillColour(fillColour());
    renderer.drawEllipse(GaugeRect(w / 2 - grow, w / 2 - grow, 1 + 2 * grow, 1 + 2 * grow));

    const double angle = needleAngle();
    const double length = w / 2 - 10;
    const auto [tipX, tipY] = pointAt(length, angle);
    const GaugePoint tip{at(tipX), at(tipY)};
    const double c = w * 0.5;
    const int32_t base = w / 30;
    if (base <= 1) {
        renderer.setLineColour(fillColour(), 1.0);
        renderer.drawLine({at(c), at(c)}, tip);
        return;
    }
    const double left = std::fmod(angle - std::numbers::pi / 2 + 2 * std::numbers::pi, 2 * std::numbers::pi);
    const double right = std::fmod(angle + std::numbers::pi / 2, 2 * std::numbers::pi);
    const auto [lx, ly] = pointAt(base, left);
    const auto [rx, ry] = pointAt(base, right);
    const std::array<GaugePoint, 3> needle{tip, GaugePoint{at(lx), at(ly)}, GaugePoint{at(rx), at(ry)}};
    renderer.fillPolygon(needle);
}

// --- properties ---

void RoundTachoGauge::defineProperties(MultiProperties& set)
{
    BarBaseGauge::defineProperties(set);
    addLabelAppearanceProperties(set);
    addLabelDataProperties(set);
    zarn::RealPropertyPolicy preview;
    preview.allowEmpty = true;
    const PreviewRange range = inputPreviewRange();
    preview.knobMinimum = range.minimum;
    preview.knobRange = range.maximum - range.minimum;
    set.addAccessorProperty([this] { return inputPreviewValue(); },
                            [this](const double& v) { setInputPreviewValue(v); }, preview,
                            propinfo::gauge::inputPreviewValue());
}
