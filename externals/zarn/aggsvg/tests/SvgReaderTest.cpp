#include "agg_svg_reader.h"
#include "agg_svg_render.h"

#include "agg_pixfmt_rgba.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

using agg::svg::path_renderer;
using agg::svg::svg_error;
using agg::svg::svg_reader;

namespace {

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << '(' << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ')';
}

// A document read and drawn one to one into a 16 x 16 transparent raster.
class Drawn {
public:
    explicit Drawn(const std::string& svg) : pixels_(16 * 16 * 4, 0)
    {
        svg_reader reader(paths_);
        reader.parse(svg);
        box_ = reader.viewBox();
        agg::rendering_buffer buffer(pixels_.data(), 16, 16, 16 * 4);
        agg::svg::check_reach(paths_, reader.stroke_extent(), agg::trans_affine(), 16, 16);
        agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths_, buffer, agg::trans_affine(), 1.0);
    }

    Pixel at(int x, int y) const
    {
        const uint8_t* p = &pixels_[size_t(y * 16 + x) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    bool painted(int x, int y) const { return at(x, y).a != 0; }
    const agg::svg::view_box& viewBox() const { return box_; }
    agg::svg::view_box bounds()
    {
        agg::svg::view_box box;
        EXPECT_TRUE(agg::svg::path_bounds(paths_, box));
        return box;
    }

private:
    path_renderer paths_;
    std::vector<uint8_t> pixels_;
    agg::svg::view_box box_;
};

std::string svg(const std::string& body) { return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>"; }

// The message of what parsing the document throws, empty when it does not.
std::string failure(const std::string& document)
{
    path_renderer paths;
    svg_reader reader(paths);
    try {
        reader.parse(document);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kNone{0, 0, 0, 0};

} // namespace

TEST(SvgReaderTest, Colours)
{
    struct Case {
        const char* text;
        Pixel colour;
    };
    const Case cases[] = {
        {"#abc", {0xAA, 0xBB, 0xCC, 0xFF}},
        {"#123456", {0x12, 0x34, 0x56, 0xFF}},
        {"  #ff0000", kRed},
        {"#7fff0000", {0xFF, 0, 0, 0xFF}},  // one number: its low 24 bits
        {"rgb(100%,0%,0%)", kRed},
        {"rgb(0, 128, 255)", {0, 128, 255, 255}},
        {"rgba(0,0,255,0.5)", {0, 0, 255, 128}},
        {"rgb(300,0,0)", kRed},  // components beyond the range are clamped
        {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},
        {"yellowgreen", {154, 205, 50, 255}},
        {"aliceblue", {240, 248, 255, 255}},
        {"none", kNone},
    };
    for (const auto& c : cases) {
        const agg::rgba8 colour = svg_reader::parse_color(c.text);
        EXPECT_EQ((Pixel{colour.r, colour.g, colour.b, colour.a}), c.colour) << c.text;
    }
    for (const char* name : {"Red", "reddish", "currentColor", "lightgoldenrodyellowish"}) {
        try {
            svg_reader::parse_color(name);
            ADD_FAILURE() << name;
        } catch (const svg_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("parse_color: Invalid color name '") + name + "'");
        }
    }
}

TEST(SvgReaderTest, Transforms)
{
    const auto map = [](const char* transform, double x, double y) {
        svg_reader::parse_transform(transform).transform(&x, &y);
        return std::pair(x, y);
    };
    EXPECT_EQ(map("translate(10) scale(2)", 1, 1), std::pair(12.0, 2.0));
    EXPECT_EQ(map("translate(10,5)", 0, 0), std::pair(10.0, 5.0));
    EXPECT_EQ(map("matrix(1 0 0 1 5 6)", 1, 1), std::pair(6.0, 7.0));
    EXPECT_EQ(map("scale(2 3)", 1, 1), std::pair(2.0, 3.0));
    const auto [rx, ry] = map("rotate(30 10 10)", 10, 10);  // about (10, 10)
    EXPECT_NEAR(rx, 10, 1e-12);
    EXPECT_NEAR(ry, 10, 1e-12);
    const auto [qx, qy] = map("rotate(90)", 1, 0);
    EXPECT_NEAR(qx, 0, 1e-12);
    EXPECT_NEAR(qy, 1, 1e-12);
    const auto [sx, sy] = map("skewX(45)", 0, 1);
    EXPECT_NEAR(sx, 1, 1e-12);
    EXPECT_NEAR(sy, 1, 1e-12);
    EXPECT_EQ(map("translate() scale()", 3, 4), std::pair(3.0, 4.0));  // no arguments: no change

    struct Bad {
        const char* transform;
        const char* message;
    };
    const Bad bad[] = {
        {"rotate(30 10)", "parse_rotate: Invalid number of arguments"},
        {"matrix(1 0 0 1 5)", "parse_matrix: Invalid number of arguments"},
        {"translate(1 2 3)", "parse_transform_args: Too many arguments"},
        {"scale(2", "parse_transform_args: Invalid syntax"},
        {"scale 2", "parse_transform_args: Invalid syntax"},
        {"scale(1e9) scale(10)", "parse_transform: Transform out of range"},
        {"translate(1e999)", "parse_number: Number out of range '1e999'"},
    };
    for (const auto& b : bad) {
        try {
            svg_reader::parse_transform(b.transform);
            ADD_FAILURE() << b.transform;
        } catch (const svg_error& e) {
            EXPECT_EQ(std::string(e.what()), b.message) << b.transform;
        }
    }
}

TEST(SvgReaderTest, NumbersAreReadAsAtofDoesAndKeptFinite)
{
    EXPECT_EQ(svg_reader::parse_number("  2.5px"), 2.5);
    EXPECT_EQ(svg_reader::parse_number("-3e2"), -300);
    EXPECT_EQ(svg_reader::parse_number("abc"), 0);
    EXPECT_EQ(svg_reader::parse_number(""), 0);
    for (const char* text : {"1e999", "-1e999", "nan", "inf", "2e9"})
        EXPECT_THROW(svg_reader::parse_number(text), svg_error) << text;
}

namespace {

// A locale whose decimal point is a comma, made for the test: none may be
// installed. False when it cannot be made.
bool useCommaLocale(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "comma.def") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                           "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + (folder / "comma.def").string() +
                                "' -f ANSI_X3.4-1968 '" + (folder / "comma").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
        return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

} // namespace

TEST(SvgReaderTest, NumbersIgnoreTheProgramsLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const auto folder = std::filesystem::temp_directory_path() / ("zarn-svg-locale-" + std::to_string(::getpid()));
    if (!useCommaLocale(folder)) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    ASSERT_EQ(std::atof("1.5"), 1.0);  // the locale is in effect

    EXPECT_EQ(svg_reader::parse_number("1.5"), 1.5);
    path_renderer paths;
    svg_reader reader(paths);
    EXPECT_NO_THROW(reader.parse(svg("<path d='M0.5 0.5 L10.5 0.5 L10.5 4.5 Z' transform='scale(1.5)'/>")));
    agg::svg::view_box box;
    ASSERT_TRUE(agg::svg::path_bounds(paths, box));
    EXPECT_EQ(box.x, 0.75);
    EXPECT_EQ(box.width, 15);
    EXPECT_EQ(std::atof("1.5"), 1.0);  // and still is afterwards

    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
}

TEST(SvgReaderTest, ViewBox)
{
    EXPECT_EQ(Drawn("<svg viewBox='0 0 100 50'/>").viewBox().width, 100);
    const Drawn commas("<svg width='16' viewBox=' 1,2, 16,8'/>");
    EXPECT_EQ(commas.viewBox().x, 1);
    EXPECT_EQ(commas.viewBox().y, 2);
    EXPECT_EQ(commas.viewBox().width, 16);
    EXPECT_EQ(commas.viewBox().height, 8);
    // Reading stops at the first text that is no number.
    const Drawn partial("<svg viewBox='0 0 20 x'/>");
    EXPECT_EQ(partial.viewBox().width, 20);
    EXPECT_EQ(partial.viewBox().height, 0);
    EXPECT_EQ(Drawn("<svg/>").viewBox().width, 0);
}

TEST(SvgReaderTest, ShapesAndTheirBounds)
{
    struct Case {
        const char* body;
        double x, y, width, height;
    };
    const Case cases[] = {
        {"<rect x='1' y='2' width='3' height='4'/>", 1, 2, 3, 4},
        {"<rect x='1' y='2' width='10' height='10' rx='2'/>", 1, 2, 10, 10},
        {"<circle cx='5' cy='6' r='2'/>", 3, 4, 4, 4},
        {"<ellipse cx='5' cy='6' rx='3' ry='2'/>", 2, 4, 6, 4},
        {"<line x1='1' y1='9' x2='4' y2='2'/>", 1, 2, 3, 7},
        {"<polyline points='1,1 5,1 5,8'/>", 1, 1, 4, 7},
        {"<polygon points='2 3, 4 3 3 6'/>", 2, 3, 2, 3},
        {"<path d='M1 1 h4 v5 z'/>", 1, 1, 4, 5},
        {"<g transform='translate(10 0)'><rect width='2' height='2'/></g>", 10, 0, 2, 2},
        {"<rect width='2' height='2' transform='scale(3)'/>", 0, 0, 6, 6},
    };
    for (const auto& c : cases) {
        Drawn drawn(svg(c.body));
        const agg::svg::view_box box = drawn.bounds();
        EXPECT_NEAR(box.x, c.x, 1e-9) << c.body;
        EXPECT_NEAR(box.y, c.y, 1e-9) << c.body;
        EXPECT_NEAR(box.width, c.width, 1e-9) << c.body;
        EXPECT_NEAR(box.height, c.height, 1e-9) << c.body;
    }
}

TEST(SvgReaderTest, FillStrokeAndOpacity)
{
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16'/>")).at(8, 8), kBlack);  // filled black by default
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill='red'/>")).at(8, 8), kRed);
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill='none'/>")).at(8, 8), kNone);
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' style=' fill : #00f ; stroke:none;'/>")).at(8, 8),
              (Pixel{0, 0, 255, 255}));
    // Attributes apply in document order: a colour brings its own alpha.
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill-opacity='0.5' fill='red'/>")).at(8, 8), kRed);
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill='red' fill-opacity='0.5'/>")).at(8, 8),
              (Pixel{255, 0, 0, 128}));

    const Drawn stroked(svg("<line x1='0' y1='8' x2='16' y2='8' stroke='#0f0' stroke-width='4'/>"));
    EXPECT_EQ(stroked.at(8, 7), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(stroked.at(8, 2), kNone);
    // fill-rule evenodd leaves the inner square of two nested ones empty.
    const char* squares = "d='M0 0 H16 V16 H0 Z M4 4 H12 V12 H4 Z'";
    EXPECT_TRUE(Drawn(svg(std::string("<path ") + squares + "/>")).painted(8, 8));
    EXPECT_FALSE(Drawn(svg(std::string("<path fill-rule='evenodd' ") + squares + "/>")).painted(8, 8));
}

TEST(SvgReaderTest, AttributeSetsOfGroups)
{
    EXPECT_EQ(Drawn(svg("<g fill='red'><rect width='16' height='16'/></g>")).at(8, 8), kRed);
    // A self-closing group pushes and pops its attributes.
    EXPECT_EQ(Drawn(svg("<g fill='red'/><rect width='16' height='16'/>")).at(8, 8), kBlack);
    // A shape's attributes apply to that shape only.
    EXPECT_EQ(Drawn(svg("<rect width='1' height='1' fill='red'/><rect width='16' height='16'/>")).at(8, 8), kBlack);
    // Nothing inside a clipPath is drawn or changes the attributes.
    const Drawn clipped(svg("<clipPath><g fill='red'><rect width='16' height='16'/></g></clipPath>"
                            "<rect x='8' width='8' height='16'/>"));
    EXPECT_EQ(clipped.at(4, 8), kNone);
    EXPECT_EQ(clipped.at(12, 8), kBlack);
    // Attributes of the svg element itself are not applied; other elements
    // are ignored and their content read.
    EXPECT_EQ(Drawn(svg("<defs><rect width='16' height='16'/></defs>")).at(8, 8), kBlack);
    EXPECT_EQ(Drawn("<svg fill='red'><rect width='16' height='16'/></svg>").at(8, 8), kBlack);
}

TEST(SvgReaderTest, RefusedDocuments)
{
    struct Case {
        std::string document;
        const char* message;
    };
    const Case cases[] = {
        {svg("<rect width='-1' height='2'/>"), "parse_rect: Invalid width: -1.000000"},
        {svg("<rect width='2' height='-3'/>"), "parse_rect: Invalid height: -3.000000"},
        {svg("<ellipse rx='-1' ry='2'/>"), "parse_ellipse: Invalid x-radius: -1.000000"},
        {svg("<ellipse rx='1' ry='-2'/>"), "parse_ellipse: Invalid y-radius: -2.000000"},
        {svg("<polyline points=''/>"), "parse_poly: Too few coordinates"},
        {svg("<polyline points='1'/>"), "parse_poly: Too few coordinates"},
        {svg("<polyline points='1 2 3'/>"), "parse_poly: Odd number of coordinates"},
        {svg("<path d='M0 0'><path d='M1 1'/></path>"), "start_element: Nested path"},
        {svg("<path d='M0 0 F1'/>"), "parse_path: Invalid Command F"},
        {svg("<path d='M0 0 #1'/>"), "path_tokenizer::next : Invalid Character #"},
        {svg("<path d='M0 0 L1'/>"), "parse_path: Unexpected end of path"},
        {svg("<path d='M0 0 L1 1e999'/>"), "parse_path: Number out of range"},
        {svg("<rect x='nan' width='1' height='1'/>"), "parse_number: Number out of range 'nan'"},
        {svg("<rect width='1' height='1' fill='Red'/>"), "parse_color: Invalid color name 'Red'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.document), c.message) << c.document;
    EXPECT_EQ(failure("<html><svg/></html>"), "SVG document has no svg root element");
    // A document that is no XML is refused with the XML reader's message and
    // place: text before the first element, a document that ends early.
    EXPECT_EQ(failure("text"), "SVG parse error at line 1, column 0: Parse Failure");
    EXPECT_EQ(failure("<svg><rect width='2'"), "SVG parse error at line 1, column 20: Parse Failure");
}

TEST(SvgReaderTest, ZeroSizedShapesAddEmptyPaths)
{
    for (const char* body : {"<rect width='0' height='5'/>", "<ellipse rx='0' ry='5'/>", "<rect/>"}) {
        EXPECT_EQ(failure(svg(body)), "") << body;
        EXPECT_FALSE(Drawn(svg(body)).painted(0, 0)) << body;
    }
}

TEST(SvgReaderTest, WhatWasReadBeforeAFaultStays)
{
    path_renderer paths;
    svg_reader reader(paths);
    EXPECT_THROW(reader.parse(svg("<rect x='1' y='1' width='2' height='2'/><rect width='-1' height='1'/>")), svg_error);
    agg::svg::view_box box;
    ASSERT_TRUE(agg::svg::path_bounds(paths, box));
    EXPECT_EQ(box.x, 1);
}

TEST(SvgReaderTest, DeepNestingIsWalkedWithoutRecursion)
{
    std::string body;
    const int depth = 20000;
    for (int i = 0; i < depth; ++i)
        body += "<g>";
    body += "<rect width='16' height='16' fill='red'/>";
    for (int i = 0; i < depth; ++i)
        body += "</g>";
    EXPECT_EQ(Drawn(svg(body)).at(8, 8), kRed);
}

TEST(SvgReaderTest, StrokesFarBeyondTheRasterAreRefused)
{
    // A huge round cap would take billions of steps to draw.
    path_renderer paths;
    svg_reader reader(paths);
    reader.parse(svg("<line x1='0' y1='0' x2='1' y2='0' stroke='red' stroke-linecap='round' "
                     "stroke-width='1e9' transform='scale(1e8)'/>"));
    EXPECT_THROW(agg::svg::check_reach(paths, reader.stroke_extent(), agg::trans_affine(), 16, 16), svg_error);
    EXPECT_NO_THROW(agg::svg::check_reach(paths, reader.stroke_extent(), agg::trans_affine_scaling(1e-12), 16, 16));
}
