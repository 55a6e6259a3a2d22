// Drawing of the text gauges, through the renderer's text operations.

#include <screens/gauges/TextBaseGauge.h>
#include <screens/gauges/TextHistoryGauge.h>
#include <screens/gauges/TextMsgGauge.h>

#include <screens/gauges/GaugeRenderer.h>

#include <string_view>

namespace {

// Measures a single UTF-16 unit in the font last set on the renderer, so setFont must have run
// first.
int32_t textGaugeCharWidth(GaugeRenderer& renderer, char16_t c)
{
    return renderer.textExtent(zarn::String(std::u16string_view(&c, 1))).width;
}

} // namespace

void TextBaseGauge::render(GaugeRenderer& renderer)
{
    // A font the display cannot make draws no text, rather than no page.
    if (!font_.isUsable() || text_.empty())
        return;
    renderer.setFont(font_, drawColour());
    using D = zarn::GaugeDirection;
    const D direction = direction_.value;
    // Rightward text is drawn in one call and needs no measuring, unlike the other directions.
    if (direction == D::Right) {
        renderer.drawText(text_, {0, 0});
        return;
    }
    const FontExtent whole = renderer.textExtent(text_);
    const int32_t w = whole.width;
    const int32_t h = whole.height;
    const int32_t line = renderer.lineHeight();
    // Mirrored and rotated text is drawn as one string through a matrix, offset by the extent it
    // has before turning. Directions not listed here leave the switch and are drawn character by
    // character below.
    switch (direction) {
    case D::FlipX:
        renderer.drawText(text_, {w, 0}, {-1, 0, 0, 1, 0, 0});
        return;
    case D::FlipY:
        renderer.drawText(text_, {0, -h}, {1, 0, 0, -1, 0, 0});
        return;
    case D::RotateCW:
        renderer.drawText(text_, {0, -h}, {0, 1, -1, 0, 0, 0});
        return;
    case D::RotateCCW:
        renderer.drawText(text_, {h, w - h}, {0, -1, 1, 0, 0, 0});
        return;
    case D::Rotate180:
        renderer.drawText(text_, {w, -h}, {-1, 0, 0, -1, 0, 0});
        return;
    default:
        break;
    }
    const std::u16string_view chars(text_);
    int32_t x = 0;
    int32_t y = direction == D::Up ? size().height - line : 0;
    if (direction == D::Left) {
        // Characters are placed in reverse order but not mirrored, so "abc" appears as "cba".
        for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
            renderer.drawText(zarn::String(std::u16string_view(&*c, 1)), {x, y});
            x += textGaugeCharWidth(renderer, *c);
        }
        return;
    }
    for (const char16_t c : chars) {
        // Moving back by half the character's width centres the column on x = 0; a width of 9
        // gives x = -4.
        renderer.drawText(zarn::String(std::u16string_view(&c, 1)), {-(textGaugeCharWidth(renderer, c) / 2), y});
        y += direction == D::Up ? -line : line;
    }
}

void TextHistoryGauge::render(GaugeRenderer& renderer)
{
    if (!font().isUsable() || text().empty())
        return;
    // The history shows the plain text colour whatever the colour mode.
    renderer.setFont(font(), textColour());
    const int32_t line = renderer.lineHeight();
    const zarn::raster::AggCanvas* page = renderer.bitmap();
    for (int32_t index = 0; index < lineCount(); ++index) {
        const int64_t y = int64_t{index} * line;
        // A stored count may be large: lines below the page show nothing.
        if (page && renderer.origin().y + y >= page->height())
            break;
        renderer.drawText(text(), {0, static_cast<int32_t>(y)});
        // Without a positive line height y would never move down to the page end, so one pass is
        // enough.
        if (line <= 0)
            break;
    }
}

void TextMsgGauge::render(GaugeRenderer& renderer)
{
    const GaugeSize s = size();
    renderer.setFillColour(backgroundColour());
    renderer.setLineColour(borderColour_.value, 2);
    // The box is drawn ahead of the font tests, so it appears even when the text cannot.
    renderer.drawRectangle({0, 0, s.width, s.height});
    if (sampleMode_) {
        const FontGroup& group = fontGroups_[0];
        if (group.font.isUsable()) {
            renderer.setFont(group.font, group.colour);
            renderer.drawText(zarn::String(u"SMS"), {1, 1});
        }
        return;
    }
    const std::array<Line, 2> drawn = lines();
    const FontGroup& first = fontGroups_[static_cast<size_t>(drawn[0].group)];
    const FontGroup& second = fontGroups_[static_cast<size_t>(drawn[1].group)];
    // Both fonts are tested before either line is drawn, so one line never appears without the
    // other.
    if (!first.font.isUsable() || !second.font.isUsable())
        return;
    renderer.setFont(first.font, first.colour);
    // Read while the first font is still set, because the second line sits below the first: a
    // height of 18 puts it at y = 19.
    const int32_t line = renderer.lineHeight();
    renderer.drawText(drawn[0].text, {1, 1});
    renderer.setFont(second.font, second.colour);
    renderer.drawText(drawn[1].text, {1, line + 1});
}
