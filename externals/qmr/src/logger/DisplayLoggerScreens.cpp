#include "DisplayLoggerGeneration.h"

#include <set>

#include "opalite5/Identifiers.h"
#include "platform/fonts/FreeTypeFace.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {

using namespace displaylogger;

namespace {

constexpr size_t kDlpRowsPerPage = 24;
constexpr size_t kDlpRowsPerColumn = 12;
constexpr uint32_t kDlpKeyColour = 0x404080;

OP5_ITEM dlpAddKeyEvent(OP5_ITEM page, uint8_t key, uint8_t type)
{
    OP5_ITEM event = appendChild(page, TID_KEYPAD_EVENT);
    writeFixed<uint8_t>(event, VID_KEY_ID, key);
    writeFixed<uint8_t>(event, VID_EVENT_TYPE, type);
    writeFixed<uint16_t>(event, VID_IDNUM, 0);
    writeFixed<uint16_t>(event, VID_PRIORITY, 0);
    return event;
}

} // namespace

uint32_t displayLoggerKindColour(uint32_t kind)
{
    switch (kind) {
    case 1:
        return 0x00FF00;
    case 2:
        return 0x00D8FF;
    case 3:
        return 0xFF9400;
    case 4:
        return 0x7F7F00;
    case 5:
        return 0xFF00B2;
    default:
        return 0xFFFFFF;
    }
}

OP5_ITEM displayLoggerKeyEvent(OP5_ITEM page, uint8_t key)
{
    const uint32_t count = OP5_getItemCount(page, TID_KEYPAD_EVENT);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM event = OP5_getItem(page, TID_KEYPAD_EVENT, int32_t(i));
        uint8_t id = 0;
        if (readFixed(event, VID_KEY_ID, id) && id == key)
            return event;
    }
    return dlpAddKeyEvent(page, key, 6);
}

void addPageKeys(OP5_ITEM page)
{
    writeFixed<uint16_t>(dlpAddKeyEvent(page, 1, 6), VID_COUNT, 10);
    dlpAddKeyEvent(page, 5, 6);
    dlpAddKeyEvent(page, 4, 6);
}

OP5_ITEM DisplayLoggerSetupBuilder::Generation::addTextGauge(OP5_ITEM page, const zarn::String& name,
                                                              const zarn::String& text, uint16_t x, uint16_t y,
                                                              uint32_t colour) const
{
    OP5_ITEM gauge = appendChild(page, TID_GAUGE);
    writeFixed<uint16_t>(gauge, VID_GAUGE, 7);
    writeText(gauge, VID_NAME, name);
    writeFixed(gauge, VID_POSX, x);
    writeFixed(gauge, VID_POSY, y);
    writeFixed(gauge, VID_TEXT_RGB, colour);
    writeText(gauge, VID_VARSTR, text);
    writeFixed<uint16_t>(gauge, VID_FONT_POINT_SIZE, 18);
    writeText(gauge, VID_FONT, u"Arial");
    writeFixed<uint8_t>(gauge, VID_DIRECTION, 0);
    writeFixed<uint32_t>(gauge, VID_FONT_ADDR, 0);
    return gauge;
}

OP5_ITEM DisplayLoggerSetupBuilder::Generation::addValueGauge(OP5_ITEM page, const zarn::String& name, uint16_t x,
                                                               uint16_t y, int32_t output,
                                                               const zarn::String& format, uint32_t colour) const
{
    OP5_ITEM gauge = appendChild(page, TID_GAUGE);
    writeFixed<uint16_t>(gauge, VID_GAUGE, 6);
    writeText(gauge, VID_NAME, name);
    writeFixed(gauge, VID_POSX, x);
    writeFixed(gauge, VID_POSY, y);
    writeFixed(gauge, VID_TEXT_RGB, colour);
    writeFixed<uint32_t>(gauge, VID_BK_RGB, 0);
    writeText(gauge, VID_FORMAT, format);
    writeFixed<uint16_t>(gauge, VID_FONT_POINT_SIZE, 18);
    writeText(gauge, VID_FONT, u"Arial");
    writeFixed<uint8_t>(gauge, VID_JUSTIFY, 2);
    writeFixed<uint32_t>(gauge, VID_FONT_ADDR, 0);
    if (OP5_ITEM target = itemOf(output))
        OP5_createReference(gauge, 1, VID_NAME, target);
    return gauge;
}

OP5_ITEM DisplayLoggerSetupBuilder::Generation::addRectangle(OP5_ITEM page, const zarn::String& name, uint16_t x,
                                                              uint32_t lineColour) const
{
    OP5_ITEM gauge = appendChild(page, TID_GAUGE);
    writeFixed<uint16_t>(gauge, VID_GAUGE, 14);
    writeFixed<uint8_t>(gauge, VID_SHAPE, 1);
    writeFixed<uint8_t>(gauge, VID_THICKNESS, 1);
    writeText(gauge, VID_NAME, name);
    writeFixed(gauge, VID_POSX, x);
    writeFixed<uint16_t>(gauge, VID_POSY, 25);
    writeFixed<uint16_t>(gauge, VID_SIZEX, 218);
    writeFixed<uint16_t>(gauge, VID_SIZEY, 242);
    writeFixed<uint32_t>(gauge, VID_FILL_RGB, 0);
    writeFixed(gauge, VID_LINE_RGB, lineColour);
    return gauge;
}

int DisplayLoggerSetupBuilder::Generation::textWidth(const zarn::String& text)
{
    if (!measure_) {
        try {
            measure_ = std::make_unique<zarn::FreeTypeTextMeasure>(u"Arial", 12);
        } catch (const zarn::Exception& error) {
            // Without any installed face the legends still stand apart.
            builder_.message.emit(error.message());
        }
    }
    return measure_ ? measure_->width(text) : int(text.size()) * 8;
}

void DisplayLoggerSetupBuilder::Generation::addLegend(OP5_ITEM page, const std::vector<DisplayLoggerOutput>& list)
{
    std::set<uint32_t> kinds;
    for (const DisplayLoggerOutput& output : list)
        kinds.insert(output.kind);
    int x = 460;
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
        zarn::String text;
        for (const DisplayLoggerOutput& output : builder_.outputs_)
            if (output.kind == *kind && output.labelled) {
                text = output.label;
                break;
            }
        if (text.empty())
            continue;
        const int width = textWidth(text);
        addTextGauge(page, u"Legend" + text, text, uint16_t(x - width), 5, displayLoggerKindColour(*kind));
        x -= width + 10;
    }
}

void DisplayLoggerSetupBuilder::Generation::addRow(OP5_ITEM page, const DisplayLoggerOutput& output, size_t index,
                                                   int x, int y)
{
    const uint32_t colour = displayLoggerKindColour(output.kind);
    const int32_t bookmark = bookmarkOutput(output.fullName);
    zarn::String format = u"#.##";
    if (OP5_ITEM item = itemOf(bookmark))
        if (OP5_ITEM source = OP5_getReference(item, 65)) {
            double maximum = 0;
            readFixed(source, VID_MAX, maximum);
            format = maximum < 100 ? u"#.##" : maximum < 1000 ? u"#.#" : u"#";
        }
    addTextGauge(page, zarn::format(u"Text%0").arg(uint64_t(index)).str(), output.displayName, uint16_t(x),
                 uint16_t(y), colour);
    addValueGauge(page, zarn::format(u"Value%0").arg(uint64_t(index)).str(), uint16_t(x + 210), uint16_t(y),
                  bookmark, format, colour);
}

void DisplayLoggerSetupBuilder::Generation::addPages(const std::vector<DisplayLoggerOutput>& list,
                                                     const zarn::String& baseTitle, bool minMax)
{
    const size_t pages = (list.size() + kDlpRowsPerPage - 1) / kDlpRowsPerPage;
    for (size_t p = 1; p <= pages; ++p) {
        const uint16_t id = nextScreenId();
        OP5_ITEM page = appendChild(equipment_, TID_SCREEN_PAGES);
        if (!page)
            return;
        const zarn::String title =
            pages > 1 ? zarn::format(u"%0 %1").arg(baseTitle).arg(uint64_t(p)).str() : baseTitle;
        writeText(page, VID_NAME, title);
        writeFixed(page, VID_IDNUM, id);
        addTextGauge(page, title, title, 20, 5, 0x0000FF);
        addLegend(page, list);
        addPageKeys(page);
        if (minMax) {
            OP5_ITEM toggle = dlpAddKeyEvent(page, 2, 17);
            if (OP5_ITEM output = itemOf(bookmarkOutput(u"min max toggle")))
                OP5_createReference(toggle, 66, VID_NAME, output);
        }
        writeFixed<uint32_t>(page, VID_SCREEN_RGB, 0);
        writeFixed<uint32_t>(page, VID_BK_RGB, 0x808000);
        writeFixed<uint32_t>(page, VID_LINE_RGB, 0xFF0000);
        writeFixed<uint32_t>(page, VID_FILL_RGB, 0xFFFF00);
        writeFixed<uint32_t>(page, VID_TEXT_RGB, 0xFFFF00);
        writeFixed<uint32_t>(page, VID_WARNING_RGB, 0x0000FF);
        writeText(page, VID_FONT, u"Arial");
        writeFixed<uint16_t>(page, VID_FONT_POINT_SIZE, 18);
        addRectangle(page, u"rect1", 20, 0x40);
        addRectangle(page, u"rect2", 242, 0x40);
        addTextGauge(page, u"KeyMenu", u"M", 5, 70, kDlpKeyColour);
        addTextGauge(page, u"KeyUp", u"+", 470, 70, kDlpKeyColour);
        addTextGauge(page, u"KeyDown", u"-", 470, 200, kDlpKeyColour);
        const size_t first = (p - 1) * kDlpRowsPerPage;
        const size_t onPage = std::min(kDlpRowsPerPage, list.size() - first);
        for (size_t c = 0; c < 2; ++c)
            for (size_t r = 0; r < kDlpRowsPerColumn; ++r) {
                const size_t i = kDlpRowsPerColumn * c + r;
                if (i < onPage)
                    addRow(page, list[first + i], i, int(24 + 222 * c), int(28 + 20 * r));
            }
        if (minMax)
            addTextGauge(page, u"KeyReset", u"R", 5, 200, kDlpKeyColour);
    }
}

void DisplayLoggerSetupBuilder::Generation::addDiagnosticsPages()
{
    std::vector<DisplayLoggerOutput> list;
    for (const DisplayLoggerOutput& output : builder_.outputs_)
        if (output.labelled && output.minMaxKind == 0 && !output.label.empty())
            list.push_back(output);
    addPages(list, u"Diagnostics", false);
}

void DisplayLoggerSetupBuilder::Generation::addMinMaxPages()
{
    std::vector<DisplayLoggerOutput> list;
    for (const DisplayLoggerOutput& output : builder_.outputs_) {
        if ((output.minMaxKind != 1 && output.minMaxKind != 2) || output.label.empty())
            continue;
        for (const DisplayLoggerOutput& primary : builder_.outputs_)
            if (primary.labelled && primary.primary && primary.baseName == output.baseName &&
                primary.label == output.label)
                list.push_back(output);
    }
    if (list.empty())
        return;
    if (OP5_ITEM page = screenPageZero())
        for (const DisplayLoggerOutput& output : list) {
            OP5_ITEM gauge = appendChild(page, TID_GAUGE);
            writeFixed<uint16_t>(gauge, VID_GAUGE, 10);
            if (OP5_ITEM target = itemOf(bookmarkOutput(output.fullName)))
                OP5_createReference(gauge, 66, VID_NAME, target);
        }
    addPages(list, u"Min / Max", true);
}

} // namespace qmr
