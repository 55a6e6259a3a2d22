// Icon::serialize: the icon description that action tables, docked-window
// descriptions and settings store.
#include <wx/image.h>
#include <wx/mstream.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Base64.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"
#include "zarn/gui/wx/icons/IconSourceColourized.h"
#include "zarn/gui/wx/icons/IconSourceIco.h"
#include "zarn/gui/wx/icons/IconSourceInverted.h"
#include "zarn/gui/wx/icons/IconSourcePngResource.h"
#include "zarn/gui/wx/icons/IconSourceResource.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/icons/IconSourceSvg.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace zarn::gui::wx {

namespace {

// Descriptions nest (a theme wrapper around a recoloured icon around ...);
// a stored one deeper than this is damaged.
constexpr int kMaxNesting = 16;

Rgba toRgba(const wxColour& c) { return Rgba{c.Red(), c.Green(), c.Blue(), c.Alpha()}; }
wxColour colourToWx(const Rgba& c) { return wxColour(c.red, c.green, c.blue, c.alpha); }

// Takes off one leading "dark-", so that a description names the same resource whichever theme was
// active when it was written.
String withoutDarkPrefix(String name)
{
    if (name.starts_with(u"dark-"))
        name.erase(0, 5);
    return name;
}

// An invalid bitmap gives an empty text, which readIcon turns into an empty icon.
std::string pngBase64(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return {};
    // Saving as PNG needs the handler registered. wxWidgets owns it from then on, and the test
    // keeps it from being added twice.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG))
        throw Exception(String(u"Icon::serialize: the picture cannot be stored as PNG"));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return base64Encode(bytes);
}

void serializeIcon(Icon& icon, Archive& archive, int depth);

// The nested "source" description of a wrapper.
Icon nestedSource(Archive& archive, int depth)
{
    Icon inner;
    // When the element is absent the scope tests false and the icon stays empty; the callers check
    // for that.
    ArchiveElementScope scope(archive, L"source");
    if (scope)
        serializeIcon(inner, archive, depth + 1);
    return inner;
}

// Writes the element, its colour attribute if a colour is given, and the inner icon in a "source"
// element, the layout that nestedSource reads back.
void writeNested(Archive& archive, const wchar_t* element, const IconSourcePtr& inner, const Rgba* colour, int depth)
{
    ArchiveElementScope scope(archive, element);
    if (colour != nullptr) {
        Rgba value = *colour;
        ArchiveXmlDoc::serializeColourAttribute(archive, L"colour", value);
    }
    ArchiveElementScope source(archive, L"source");
    Icon nested(inner);
    serializeIcon(nested, archive, depth + 1);
}

// The first form found wins, in the order autotheme, colourized, ico, svg, name, src, data. Name
// and base size are read beforehand; the base size stays -1 if absent and matters only to ico and
// svg.
void readIcon(Icon& icon, Archive& archive, int depth)
{
    String name;
    int baseSize = -1;
    serializeElement(archive, L"name", name);
    serializeElement(archive, L"base_size", baseSize);

    if (archive.hasElement(L"autotheme")) {
        ArchiveElementScope scope(archive, L"autotheme");
        const Icon inner = nestedSource(archive, depth);
        icon = inner.isEmpty() ? Icon() : Icon(std::make_shared<IconSourceAutoTheme>(inner.source()));
        return;
    }
    if (archive.hasElement(L"colourized")) {
        ArchiveElementScope scope(archive, L"colourized");
        Rgba colour;
        ArchiveXmlDoc::serializeColourAttribute(archive, L"colour", colour);
        const Icon inner = nestedSource(archive, depth);
        icon.reset();
        const IconSourcePtr& source = inner.source();
        if (!source)
            return;
        // Decides whether another recolouring layer is needed. None is added if the source already
        // carries this very colour, or if the colour is the current button text colour and the
        // source is a resource; a PNG resource is then wrapped under its own name instead.
        // Anything else gets the layer, so a PNG resource stored with some other colour is
        // recoloured.
        const bool buttonText = toRgba(systemColour(SystemColour::ButtonText)) == colour;
        if (const auto* c = dynamic_cast<const IconSourceColourized*>(source.get());
            c != nullptr && toRgba(c->colour()) == colour)
            icon.setSource(source);
        else if (buttonText && dynamic_cast<const IconSourceResource*>(source.get()) != nullptr)
            icon.setSource(source);
        else if (buttonText && dynamic_cast<const IconSourcePngResource*>(source.get()) != nullptr)
            icon.setSource(std::make_shared<IconSourceResource>(source, source->name()));
        else
            icon.setSource(std::make_shared<IconSourceColourized>(source, colourToWx(colour)));
        return;
    }
    String ico;
    if (serializeElement(archive, L"ico", ico)) {
        const std::vector<uint8_t> bytes = base64Decode(ico);
        icon = Icon(std::make_shared<IconSourceIco>(bytes.data(), bytes.size(), baseSize));
        return;
    }
    std::string svg;
    if (ArchiveXmlDoc::serializeBytesElement(archive, L"svg", svg)) {
        icon = Icon(IconSourceSvg::fromText(svg, baseSize));
        return;
    }
    if (!name.empty()) {
        // Names ending in "_png" are accepted too: "dark-open_png" becomes "dark-open.png" here
        // and "open.png" below.
        if (name.ends_with(u"_png"))
            name.replace(name.size() - 4, 4, u".png");
        name = withoutDarkPrefix(std::move(name));
        icon = findThemedResource(name);
        // An unknown resource is no error: it is logged and the icon is left empty, so the rest of
        // the archive can still be read.
        if (icon.isEmpty()) {
            if (auto* logger = logging::getLogger())
                logger->warning(u"Icon::serialize cannot find resource " + name);
            icon.reset();
        }
        return;
    }
    String src;
    if (serializeElement(archive, L"src", src)) {
        icon.reset();
        if (!src.empty())
            icon.loadFile(src);
        return;
    }
    std::string data;
    if (ArchiveXmlDoc::serializeBytesElement(archive, L"data", data)) {
        // Reset first, so that empty or undecodable data leaves an empty icon.
        icon.reset();
        if (data.empty())
            return;
        const std::vector<uint8_t> bytes = base64Decode(std::string_view(data));
        wxBitmap bitmap;
        if (decodePng(bytes.data(), bytes.size(), bitmap))
            icon = IconSourceScaled::create(bitmap);
    }
}

void writeIcon(const Icon& icon, Archive& archive, int depth)
{
    // An empty icon has a null source. Each dynamic_cast below then yields null, and if there is
    // no name either, nothing is written.
    const IconSource* source = icon.source().get();
    // Wrappers store their inner source recursively instead of their finished picture, so the
    // effect is applied again after reading.
    if (const auto* theme = dynamic_cast<const IconSourceAutoTheme*>(source)) {
        writeNested(archive, L"autotheme", theme->inner(), nullptr, depth);
        return;
    }
    if (const auto* colourized = dynamic_cast<const IconSourceColourized*>(source)) {
        const Rgba colour = toRgba(colourized->colour());
        writeNested(archive, L"colourized", colourized->inner(), &colour, depth);
        return;
    }
    if (const auto* ico = dynamic_cast<const IconSourceIco*>(source)) {
        int baseSize = ico->baseSize();
        serializeElement(archive, L"base_size", baseSize);
        String text = fromUtf8(base64Encode(ico->bytes().data(), ico->bytes().size()));
        serializeElement(archive, L"ico", text);
        return;
    }
    // A drawing without source text cannot be stored as svg and falls through to the forms below.
    const auto* svg = dynamic_cast<const IconSourceSvg*>(source);
    if (svg != nullptr && !svg->drawing().source().empty()) {
        int baseSize = svg->baseSize();
        serializeElement(archive, L"base_size", baseSize);
        std::string text = svg->drawing().source();
        ArchiveXmlDoc::serializeBytesElement(archive, L"svg", text);
        return;
    }
    // A picture inverted for the dark theme is stored as the resource it shows.
    const auto* inverted = dynamic_cast<const IconSourceInverted*>(source);
    if (dynamic_cast<const IconSourcePngResource*>(source) != nullptr ||
        dynamic_cast<const IconSourceResource*>(source) != nullptr || (inverted != nullptr && !inverted->name().empty())) {
        String name = withoutDarkPrefix(source->name());
        serializeElement(archive, L"name", name);
        return;
    }
    // Only the path is stored, not the pixels: reading loads the file again and gives an empty
    // icon if that fails.
    if (!icon.name().empty()) {
        String src = icon.name();
        serializeElement(archive, L"src", src);
        return;
    }
    // Everything else, vector drawings made in code included, as its picture.
    if (source != nullptr) {
        // Only the picture at scale 100 survives in this form, as the Base64 text of a PNG.
        std::string data = pngBase64(source->bitmap(100));
        ArchiveXmlDoc::serializeBytesElement(archive, L"data", data);
    }
}

// Reading and writing both come through here, with depth 0 for the icon itself and one more for
// each wrapper. Depth 16 passes and 17 throws, which bounds the recursion on a damaged
// description.
void serializeIcon(Icon& icon, Archive& archive, int depth)
{
    if (depth > kMaxNesting)
        throw Exception(String(u"Icon::serialize: the icon description is nested too deeply"));
    if (archive.isReading())
        readIcon(icon, archive, depth);
    else
        writeIcon(icon, archive, depth);
}

} // namespace

void Icon::serialize(Archive& archive) { serializeIcon(*this, archive, 0); }

} // namespace zarn::gui::wx
