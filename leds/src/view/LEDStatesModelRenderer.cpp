/*
 * Draws LED colours and LED patterns into grid cells. The states renderer puts a colour swatch at
 * the left of a cell and narrows the cell's rectangle so that the text starts after it, while the
 * rule conditions renderer paints a row of LED squares through drawLEDPattern. Both policies hold
 * their model through a guarded pointer and paint just the background when it is null. A colour is
 * either fixed or driven by a channel, and driven ones are shown as a gradient.
 */
#include <leds/view/LEDStatesModelRenderer.h>

#include <leds/view/LEDSwatches.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace leds {

namespace {

namespace gw = zarn::gui::wx;

wxColour wxColourOf(uint32_t argb)
{
    return wxColour(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
}

int swatchWidth(const gw::GridCellRenderInfo& info)
{
    return info.dc != nullptr ? gw::ColourGridCellRenderPolicy::swatchWidth(*info.dc) : 20;
}

// Red to green to blue through the list's own colours, for a colour that a
// channel drives: column i takes the gradient's colour at i / size.
wxBitmap directDriveSwatch(const LEDColourModel& colours, int size)
{
    std::vector<uint32_t> stops;
    const int entries = colours.rowCount(zarn::ModelIndex::invalid());
    for (int v = 0; v < entries; ++v)
        if (!colours.isChannelColour(uint16_t(v)))
            stops.push_back(colours.argbOf(uint16_t(v)));
    // At least one stop is needed: with none, stops.size() - 1 would wrap around and the lookups
    // below would read past the vector.
    if (stops.empty())
        stops.push_back(LEDColourModel::kOpaqueBlack);
    wxImage image(size, size);
    for (int i = 0; i < size; ++i) {
        // With three stops and size 8, column 4 gives 4 / 8 * 2 = 1.0, exactly the middle stop,
        // and the last column gives 1.75, three quarters of the way from the middle stop to the
        // last.
        const double at = stops.size() == 1 ? 0.0 : double(i) / size * double(stops.size() - 1);
        const size_t first = std::min(size_t(at), stops.size() - 1);
        const size_t second = std::min(first + 1, stops.size() - 1);
        const double t = at - double(first);
        const auto mix = [&](int shift) {
            const double a = double((stops[first] >> shift) & 0xFF);
            const double b = double((stops[second] >> shift) & 0xFF);
            return static_cast<unsigned char>(a + (b - a) * t + 0.5);
        };
        const unsigned char red = mix(16), green = mix(8), blue = mix(0);
        for (int y = 0; y < size; ++y)
            image.SetRGB(i, y, red, green, blue);
    }
    return wxBitmap(image);
}

// The value starts at zero, so whatever getValue leaves unwritten reads as 0; for the flash time
// that means no flash triangle.
template <class T>
T stateValue(const SetupItem& state, uint16_t vid)
{
    T value{};
    state.getValue(vid, &value, sizeof value);
    return value;
}

} // namespace

LEDStatesModelRenderer::LEDStatesModelRenderer(LEDStatesModel* model)
{
    policy_.model = zarn::GuardedPtr<LEDStatesModel>(model);
}

void LEDStatesModelRenderPolicy::drawDecoration(gw::GridCellRenderInfo& info)
{
    gw::drawCellBackground(info);
    LEDStatesModel* states = model.get();
    uint32_t argb = 0;
    const zarn::ModelIndex index = states ? states->index(info.row, info.column, zarn::ModelIndex::invalid()) : zarn::ModelIndex();
    if (states == nullptr || !states->swatchColour(index, argb))
        return;
    wxDC& dc = *info.dc;
    const int width = swatchWidth(info);
    const wxRect swatch(info.rect.x, info.rect.y, width, info.rect.height);
    // A colour that a channel drives shows the colours it runs through.
    const std::shared_ptr<const LEDColourModel> colours = states->colourModelForRow(info.row);
    const zarn::ModelIndex entry = colours->rowOf(states->colourValue(index));
    gw::Gradient gradient;
    // The order of the tests matters: an invalid entry has no row to look up, and paintSwatch
    // fills the gradient only when it returns true. Anything else falls back to the plain colour.
    if (entry.isValid() && colours->item(entry.row()).isChannel && paintSwatch(*colours, entry.row(), gradient)) {
        gw::Gradient::drawGradientSwatch(dc, swatch, gradient, *wxBLACK);
    } else {
        dc.SetBrush(wxBrush(wxColourOf(argb)));
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.DrawRectangle(swatch);
    }
    // The width stops at zero in a column narrower than the swatch and its margin.
    info.rect.x += width + hMargin;
    info.rect.width = std::max(0, info.rect.width - width - hMargin);
}

wxSize LEDStatesModelRenderPolicy::decorationSize(gw::GridCellRenderInfo& info) const
{
    const bool swatch = info.column == LEDStatesModel::kColourColumn || info.column == LEDStatesModel::kFlashColourColumn;
    return wxSize(swatch ? swatchWidth(info) : 0, 0);
}

void drawLEDPattern(wxDC& dc, const wxRect& cell, const SetupItem& condition, const LEDLayout& layout,
                    const LEDColourModel& colours)
{
    const int n = int(layout.leds.size());
    if (n == 0 || cell.width <= 0 || cell.height <= 0)
        return;
    const int percent = std::max(1, dc.GetPPI().x * 100 / 96);
    const int gap = 2 * percent / 100;
    // Dividing by n + 1 leaves room for one more square than is drawn. For 8 LEDs in a 200 by 20
    // cell at 96 PPI, gap is 2, room is 198 / 9 - 2 = 20 and s is 16, so the squares start every
    // 18 pixels. At a width of 60, room is 4 but s falls only to the minimum of 8, and the row
    // becomes longer than the cell.
    const int room = (cell.width - gap) / (n + 1) - gap;
    int s = 4 * cell.height / 5;
    if (s > room)
        s = std::max(room, 8 * percent / 100);
    if (s <= 0)
        return;
    int x = cell.x + gap;
    const int y = cell.y + (cell.height - s) / 2;
    const wxPen outline(wxColour(127, 127, 127), 1);
    // Made when the first driven colour turns up and reused for the other squares, which have the
    // same size.
    std::optional<wxBitmap> swatch;
    const auto directDrive = [&](int left) {
        if (!swatch)
            swatch = directDriveSwatch(colours, s);
        dc.DrawBitmap(*swatch, left, y);
    };
    auto& item = const_cast<SetupItem&>(condition);
    for (int led = 0; led < n; ++led, x += s + gap) {
        // The previous round left the outline pen set, which would put a grey edge on the fills
        // and triangles.
        dc.SetPen(*wxTRANSPARENT_PEN);
        // States are found by LED number, not by position, so a condition may hold a state for LED
        // 3 alone and the others are drawn black.
        const zarn::RCPtr<SetupItem> state = item.findLocalUInt16(TID_STATE, VID_IDNUM, uint16_t(led));
        if (!state) {
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(x, y, s, s);
        } else {
            const uint16_t c = stateValue<uint16_t>(*state, VID_FILL_COLOUR);
            const uint16_t f = stateValue<uint16_t>(*state, VID_FLASH_COLOUR);
            const uint16_t t = stateValue<uint16_t>(*state, VID_MILLISECS);
            const bool dc1 = colours.isChannelColour(c);
            const bool df = colours.isChannelColour(f);
            if (dc1) {
                directDrive(x);
            } else {
                dc.SetBrush(wxBrush(wxColourOf(colours.argbOf(c))));
                dc.DrawRectangle(x, y, s, s);
            }
            // The square is split along its diagonal: fill colour upper left, flash colour lower
            // right. With both driven the halves would look alike, so no triangle is drawn. A
            // driven flash colour is a bitmap that covers the whole square, so the fill colour is
            // laid over the upper left half again.
            if (t != 0 && !(dc1 && df)) {
                const int r = x + s - 1, b = y + s - 1;
                if (df) {
                    directDrive(x);
                    const wxPoint upperLeft[] = {{x, y}, {r, y}, {x, b}};
                    dc.SetBrush(wxBrush(wxColourOf(colours.argbOf(c))));
                    dc.DrawPolygon(3, upperLeft);
                } else {
                    const wxPoint lowerRight[] = {{x, b}, {r, b}, {r, y}};
                    dc.SetBrush(wxBrush(wxColourOf(colours.argbOf(f))));
                    dc.DrawPolygon(3, lowerRight);
                }
            }
        }
        dc.SetPen(outline);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(x, y, s, s);
    }
}

LEDRuleConditionsModelRenderer::LEDRuleConditionsModelRenderer(LEDRuleConditionsModel* model)
{
    policy_.model = zarn::GuardedPtr<LEDRuleConditionsModel>(model);
    // The colour model exists even without a valid rule, while a layout that stays unset tells the
    // drawing code to paint no pattern.
    policy_.colours = std::make_shared<LEDColourModel>();
    if (model != nullptr && model->rule() && model->rule()->isValid()) {
        const auto setup = std::static_pointer_cast<SetupModel>(model->rule()->setup()->shared_from_this());
        policy_.layout = setup->displayTypeInfo().leds;
        policy_.colours->setSetup(setup);
    }
}

void LEDRuleConditionsModelRenderPolicy::drawDecoration(gw::GridCellRenderInfo& info)
{
    gw::drawCellBackground(info);
    LEDRuleConditionsModel* conditions = model.get();
    if (conditions == nullptr || !layout || info.column != LEDRuleConditionsModel::kStateColumn || info.dc == nullptr)
        return;
    const zarn::RCPtr<SetupItem> condition = conditions->itemAt(info.row);
    if (condition && condition->isValid())
        drawLEDPattern(*info.dc, info.rect, *condition, *layout, *colours);
}

} // namespace leds
