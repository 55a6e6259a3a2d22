// Draws the program's SVG icon as a square PNG of a given size, for the icon
// theme's fixed-size folders:
//
//   vantic_icon_render <icon.svg> <size> <out.png>

#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "agg_pixfmt_rgba.h"
#include "agg_svg_path_renderer.h"
#include "agg_svg_reader.h"
#include "agg_svg_render.h"

#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"

namespace {

// Returns 1 so that main can report a failure and exit in a single return statement.
int iconRenderFailure(const std::string& what)
{
    std::fprintf(stderr, "vantic_icon_render: %s\n", what.c_str());
    return 1;
}

} // namespace

// Work runs in order from arguments to SVG text, parsed paths, pixels and PNG. The output file is
// opened only after encoding, so an earlier failure leaves an existing one untouched.
int main(int argc, char** argv)
{
    if (argc != 4)
        return iconRenderFailure("usage: vantic_icon_render <icon.svg> <size> <out.png>");
    const std::string_view sizeText = argv[2];
    int size = 0;
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // Comparing end with the text's end rejects trailing characters: "48px" parses as 48 but stops
    // at the "p". An overflowing number sets error instead.
    if (error != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 || size > 1024)
        return iconRenderFailure("the size must be a number from 1 to 1024, not \"" + std::string(sizeText) + "\"");
    std::ifstream in(argv[1], std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and is caught here; an empty file passes on to the
    // parser.
    if (!in.good() && !in.eof())
        return iconRenderFailure(std::string("cannot read ") + argv[1]);
    try {
        agg::svg::path_renderer paths;
        agg::svg::svg_reader reader(paths);
        reader.parse(svg);
        agg::trans_affine mtx;
        const agg::svg::view_box& box = reader.viewBox();
        if (!agg::svg::fit_transform(box, 0, 0, size, size, mtx))
            return iconRenderFailure(std::string(argv[1]) + " has no size to draw (no viewBox)");
        agg::svg::check_reach(paths, reader.stroke_extent(), mtx, size, size);
        zarn::image::RgbaImage image(size, size, true);
        // The buffer only points into the image's pixels, so drawing fills the image that writePng
        // encodes, and image must outlive it.
        agg::rendering_buffer buffer(image.row(0), unsigned(size), unsigned(size), int(image.stride()));
        agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths, buffer, mtx, 1.0);
        const std::vector<uint8_t> png = zarn::image::writePng(image);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Closing flushes the buffered bytes, so the test below also catches a write that fails
        // only then.
        out.close();
        if (!out)
            return iconRenderFailure(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        return iconRenderFailure(std::string(argv[1]) + ": " + e.what());
    }
    return 0;
}
