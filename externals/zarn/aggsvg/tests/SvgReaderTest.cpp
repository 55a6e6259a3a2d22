/*
 * Checks the SVG reader from single values up to painted pixels: colours, numbers and transforms,
 * then path bounds, gradients, error places and nesting limits. Drawn takes a document the whole
 * way, through parsing, the reach check and rendering, while failure and errorOf stop after
 * parsing and hand back what was thrown. With the identity transform one user unit is one pixel,
 * so coordinates in the documents can be read directly as pixel positions. Gradient tests give the
 * reader a gradient_store as well, and look at the references recorded there, because rendering
 * uses the paths alone.
 */
#include "agg_svg_reader.h"
#include "agg_svg_render.h"

#include "agg_pixfmt_rgba.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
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

// Lets GoogleTest print the components of a mismatch instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << '(' << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ')';
}

// A document read and drawn one to one into a 16 x 16 transparent raster.
class Drawn {
public:
    // The steps depend on their order: stroke_extent is asked for after parse has read the
    // strokes, and check_reach comes before render_paths so that an oversized drawing throws
    // instead of being rasterised. An error in any step leaves the constructor as an exception.
    explicit Drawn(const std::string& svg) : pixels_(16 * 16 * 4, 0)
    {
        svg_reader reader(paths_);
        reader.parse(svg);
        box_ = reader.viewBox();
        // The last argument is the row length in bytes: 16 pixels of 4 bytes, 64.
        agg::rendering_buffer buffer(pixels_.data(), 16, 16, 16 * 4);
        agg::svg::check_reach(paths_, reader.stroke_extent(), agg::trans_affine(), 16, 16);
        agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths_, buffer, agg::trans_affine(), 1.0);
    }

    Pixel at(int x, int y) const
    {
        // Rows follow each other without padding: pixel (12, 8) starts at byte (8 * 16 + 12) * 4 =
        // 560.
        const uint8_t* p = &pixels_[size_t(y * 16 + x) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    // Looks at alpha alone, so opaque black counts as painted and a partly covered edge pixel does
    // too.
    bool painted(int x, int y) const { return at(x, y).a != 0; }
    const agg::svg::view_box& viewBox() const { return box_; }
    // Not const because path_bounds takes the renderer by non-const reference. A drawing without
    // bounds fails the test here but still returns a box.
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

// Tests that check offsets or columns write out their own root element, as this one would shift
// the positions.
std::string svg(const std::string& body) { return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>"; }

// The message of what parsing the document throws, empty when it does not.
std::string failure(const std::string& document)
{
    path_renderer paths;
    svg_reader reader(paths);
    try {
        reader.parse(document);
    } catch (const std::exception& e) {
        // Catches other standard exceptions besides svg_error, so their messages show up in the
        // comparison too.
        return e.what();
    }
    return {};
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
// Equals the zero bytes the raster starts with, so it stands for a pixel that nothing was drawn
// on.
constexpr Pixel kNone{0, 0, 0, 0};

} // namespace

TEST(SvgReaderTest, Colours)
{
    struct Case {
        const char* text;
        Pixel colour;
    };
    // Short hex doubles each digit, so "a" becomes 0xAA. An alpha of 0.5 is 127.5 of 255 and
    // rounds up to 128.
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
    // Names match as a whole and with their case: "reddish" must not be taken for "red", nor the
    // last one for the colour name it begins with.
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
    // x and y are copies that transform changes in place, so the lambda can return them as the
    // mapped point.
    const auto map = [](const char* transform, double x, double y) {
        svg_reader::parse_transform(transform).transform(&x, &y);
        return std::pair(x, y);
    };
    // The rightmost transform acts on the point first: x is 1 * 2 + 10 = 12. With one argument
    // translate leaves y alone, so y is 1 * 2 = 2. The other order would give x = 22.
    EXPECT_EQ(map("translate(10) scale(2)", 1, 1), std::pair(12.0, 2.0));
    EXPECT_EQ(map("translate(10,5)", 0, 0), std::pair(10.0, 5.0));
    EXPECT_EQ(map("matrix(1 0 0 1 5 6)", 1, 1), std::pair(6.0, 7.0));
    EXPECT_EQ(map("scale(2 3)", 1, 1), std::pair(2.0, 3.0));
    // The centre of a rotation stays where it is. The sine and cosine are rounded, hence the
    // tolerance.
    const auto [rx, ry] = map("rotate(30 10 10)", 10, 10);  // about (10, 10)
    EXPECT_NEAR(rx, 10, 1e-12);
    EXPECT_NEAR(ry, 10, 1e-12);
    // A positive angle turns the x axis towards the y axis, which is clockwise on a raster whose y
    // grows downwards.
    const auto [qx, qy] = map("rotate(90)", 1, 0);
    EXPECT_NEAR(qx, 0, 1e-12);
    EXPECT_NEAR(qy, 1, 1e-12);
    // skewX adds y * tan(45) to x, so (0, 1) moves to (1, 1).
    const auto [sx, sy] = map("skewX(45)", 0, 1);
    EXPECT_NEAR(sx, 1, 1e-12);
    EXPECT_NEAR(sy, 1, 1e-12);
    EXPECT_EQ(map("translate() scale()", 3, 4), std::pair(3.0, 4.0));  // no arguments: no change
    // Numbers are cut as SVG cuts them: a sign or a second point starts the
    // next, an exponent's sign belongs to it.
    EXPECT_EQ(map("translate(1-5)", 0, 0), std::pair(1.0, -5.0));
    // Cut into 1e1 = 10 and -2.5e-1 = -0.25: the first minus sign starts a number, the second
    // belongs to an exponent.
    EXPECT_EQ(map("translate(1e1-2.5e-1)", 0, 0), std::pair(10.0, -0.25));
    // Cut into .5 and .25, so 2 * 0.5 and 4 * 0.25 both give 1.
    EXPECT_EQ(map("scale(.5.25)", 2, 4), std::pair(1.0, 1.0));

    struct Bad {
        const char* transform;
        const char* message;
    };
    // Too few arguments are reported by the transform that needs them, here three for a rotation
    // with a centre and six for a matrix, while one too many is already reported by the shared
    // argument parser. In the double scale both factors are accepted and their product, 1e10, is
    // what goes out of range.
    const Bad bad[] = {
        {"rotate(30 10)", "parse_rotate: Invalid number of arguments"},
        {"matrix(1 0 0 1 5)", "parse_matrix: Invalid number of arguments"},
        {"translate(1 2 3)", "parse_transform_args: Too many arguments"},
        {"scale(2", "parse_transform_args: Invalid syntax"},
        {"scale 2", "parse_transform_args: Invalid syntax"},
        {"scale(1e9) scale(10)", "parse_transform: Transform out of range"},
        {"translate(1e999)", "parse_number: Number out of range '1e999'"},
        {"translate(1e)", "parse_transform_args: Invalid number"},
        {"translate(- 1)", "parse_transform_args: Invalid number"},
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
    // Leading blanks are skipped and whatever follows the number is ignored. Text that does not
    // start with a number gives 0 and no error.
    EXPECT_EQ(svg_reader::parse_number("  2.5px"), 2.5);
    EXPECT_EQ(svg_reader::parse_number("-3e2"), -300);
    EXPECT_EQ(svg_reader::parse_number("abc"), 0);
    EXPECT_EQ(svg_reader::parse_number(""), 0);
    // "2e9" is an ordinary finite double and still refused, so the limit is one of size and not
    // just of what a double can hold. 1e9 is accepted as a stroke width further down.
    for (const char* text : {"1e999", "-1e999", "nan", "inf", "2e9"})
        EXPECT_THROW(svg_reader::parse_number(text), svg_error) << text;
}

namespace {

// A locale whose decimal point is a comma, made for the test: none may be
// installed. False when it cannot be made.
bool useCommaLocale(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    // Defines just the numeric category, since LC_NUMERIC is the one category that is switched.
    std::ofstream(folder / "comma.def") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                           "grouping 3;3\nEND LC_NUMERIC\n";
    // The -c option makes localedef write its output in spite of warnings, which the categories
    // absent from the definition would cause.
    const std::string command = "localedef -c -i '" + (folder / "comma.def").string() +
                                "' -f ANSI_X3.4-1968 '" + (folder / "comma").string() + "' >/dev/null 2>&1";
    // A result of -1 means no process could be started. A localedef that is absent or fails gives
    // another status, and that case shows up when setlocale does not find the locale.
    if (std::system(command.c_str()) == -1)
        return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    // LOCPATH has to be set before this call, because it tells the C library to look for "comma"
    // in the folder.
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

} // namespace

TEST(SvgReaderTest, NumbersIgnoreTheProgramsLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The process id keeps test programs that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("zarn-svg-locale-" + std::to_string(::getpid()));
    if (!useCommaLocale(folder)) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    // With a decimal comma atof stops at the point and returns 1. Without this check the test
    // could pass under the usual locale and prove nothing.
    ASSERT_EQ(std::atof("1.5"), 1.0);  // the locale is in effect

    EXPECT_EQ(svg_reader::parse_number("1.5"), 1.5);
    path_renderer paths;
    svg_reader reader(paths);
    EXPECT_NO_THROW(reader.parse(svg("<path d='M0.5 0.5 L10.5 0.5 L10.5 4.5 Z' transform='scale(1.5)'/>")));
    agg::svg::view_box box;
    ASSERT_TRUE(agg::svg::path_bounds(paths, box));
    // The path is scaled by 1.5: it starts at 0.5 * 1.5 = 0.75 and is 10 * 1.5 = 15 wide. Both the
    // path data and the transform argument therefore have to be read with a decimal point.
    EXPECT_EQ(box.x, 0.75);
    EXPECT_EQ(box.width, 15);
    EXPECT_EQ(std::atof("1.5"), 1.0);  // and still is afterwards

    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
}

TEST(SvgReaderTest, ViewBox)
{
    EXPECT_EQ(Drawn("<svg viewBox='0 0 100 50'/>").viewBox().width, 100);
    // Commas and blanks separate numbers in any mix, also before the first one. The width
    // attribute has no say once there is a viewBox.
    const Drawn commas("<svg width='16' viewBox=' 1,2, 16,8'/>");
    EXPECT_EQ(commas.viewBox().x, 1);
    EXPECT_EQ(commas.viewBox().y, 2);
    EXPECT_EQ(commas.viewBox().width, 16);
    EXPECT_EQ(commas.viewBox().height, 8);
    // Reading stops at the first text that is no number.
    const Drawn partial("<svg viewBox='0 0 20 x'/>");
    EXPECT_EQ(partial.viewBox().width, 20);
    // The "x" stands where the height should be, so the height stays 0 while the three numbers
    // before it are kept.
    EXPECT_EQ(partial.viewBox().height, 0);
    EXPECT_EQ(Drawn("<svg/>").viewBox().width, 0);
}

// Both lengths must be usable for either to count: a percentage, a zero or an absent height gives
// 0 by 0, not half a size. A viewBox takes precedence over both, as in the third case with 48 by
// 6.
TEST(SvgReaderTest, WidthAndHeightSizeADocumentWithoutViewBox)
{
    struct Case {
        const char* document;
        double width, height;
    };
    // User units are the viewport's pixels: the paths' bounds play no part.
    const Case cases[] = {
        {"<svg width='24' height='12'><rect x='2' y='2' width='4' height='4'/></svg>", 24, 12},
        {"<svg width=' 24px ' height='12px'><rect x='2' y='2' width='4' height='4'/></svg>", 24, 12},
        {"<svg width='24' height='12' viewBox='0 0 48 6'/>", 48, 6},
        {"<svg width='100%' height='12'><rect width='4' height='4'/></svg>", 0, 0},
        {"<svg width='24'><rect width='4' height='4'/></svg>", 0, 0},
        {"<svg width='0' height='12'/>", 0, 0},
    };
    for (const auto& c : cases) {
        const Drawn drawn(c.document);
        EXPECT_EQ(drawn.viewBox().x, 0) << c.document;
        EXPECT_EQ(drawn.viewBox().y, 0) << c.document;
        EXPECT_EQ(drawn.viewBox().width, c.width) << c.document;
        EXPECT_EQ(drawn.viewBox().height, c.height) << c.document;
    }
}

TEST(SvgReaderTest, PairsAfterAMoveAreLines)
{
    // Read as further moves, they would leave nothing to fill.
    EXPECT_TRUE(Drawn(svg("<path d='M 2 2 14 2 14 14 2 14 z'/>")).painted(8, 8));
    // Here the pairs are offsets from the previous point, giving (14, 2), (14, 14) and (2, 14):
    // the same square as above.
    EXPECT_TRUE(Drawn(svg("<path d='m 2,2 12,0 0,12 -12,0 z'/>")).painted(8, 8));
}

TEST(SvgReaderTest, RelativeCommandsAfterACloseStartFromTheSubpathsStart)
{
    // The second square is 8..12, not 6..10 as it would be if its move were absolute.
    const Drawn drawn(svg("<path d='M 2 2 h 4 v 4 z m 6 6 h 4 v 4 z'/>"));
    // The close returns to (2, 2), so the second shape starts at (8, 8). Had it continued from (6,
    // 6), it would start at (12, 12) and leave this pixel empty.
    EXPECT_TRUE(drawn.painted(10, 10));
    // An absolute move to (6, 6) would have partly covered this pixel.
    EXPECT_FALSE(drawn.painted(7, 7));
}

TEST(SvgReaderTest, ArcFlagsNeedNoSeparator)
{
    // Each packed form against the same arc spelt out; all sweep over the top
    // half of the circle around (8, 8), except the one with the other sweep.
    struct Case {
        // A flag is a single digit, so "0112" is flag 0, flag 1 and then 12, and "01.5" is 0, 1
        // and .5. Read as ordinary numbers, the arc would run short of arguments.
        const char* packed;
        const char* spelt;
    } cases[] = {
        {"M2 8a6 6 0 0112 0z", "M 2 8 a 6 6 0 0 1 12 0 z"},
        {"M2 8a6,6,0,0,112,0z", "M 2 8 a 6 6 0 0 1 12 0 z"},
        {"M2 8a6 6 0 01.5 0z", "M 2 8 a 6 6 0 0 1 0.5 0 z"},
        {"M2 8A6 6 0 0114 8z", "M 2 8 A 6 6 0 0 1 14 8 z"},
        {"M2 8a6 6 0 1012 0z", "M 2 8 a 6 6 0 1 0 12 0 z"},
        {"M2 8a6 6 0 0112 0 6 6 0 0112 0z", "M 2 8 a 6 6 0 0 1 12 0 a 6 6 0 0 1 12 0 z"},
    };
    for (const Case& c : cases) {
        Drawn packed(svg(std::string("<path d='") + c.packed + "'/>"));
        Drawn spelt(svg(std::string("<path d='") + c.spelt + "'/>"));
        // Bounds show a wrong radius, flag or end point as a number and do not depend on how edges
        // are smoothed.
        const agg::svg::view_box a = packed.bounds(), b = spelt.bounds();
        EXPECT_NEAR(a.x, b.x, 1e-9) << c.packed;
        EXPECT_NEAR(a.y, b.y, 1e-9) << c.packed;
        EXPECT_NEAR(a.width, b.width, 1e-9) << c.packed;
        EXPECT_NEAR(a.height, b.height, 1e-9) << c.packed;
    }
    EXPECT_TRUE(Drawn(svg("<path d='M2 8a6 6 0 0112 0z'/>")).painted(8, 4));
    // The same end points with sweep flag 0 take the lower half of the circle, which leaves (8, 4)
    // empty.
    EXPECT_FALSE(Drawn(svg("<path d='M2 8a6 6 0 0012 0z'/>")).painted(8, 4));
}

TEST(SvgReaderTest, ShapesAndTheirBounds)
{
    struct Case {
        const char* body;
        double x, y, width, height;
    };
    // The expected boxes follow from the points. "M2-2-1.5-.5" is (2, -2) and (-1.5, -0.5), so 3.5
    // by 1.5. "m 2 2 4 0 m 4 4 4 0 0 4 z" visits (2, 2), (6, 2), (10, 6), (14, 6) and (14, 10), so
    // 12 by 8. In "M 10 10 h 4 v 4 z l 2 -8" the line starts again from (10, 10) and ends at (12,
    // 2), which moves the top up to 2.
    const Case cases[] = {
        {"<rect x='1' y='2' width='3' height='4'/>", 1, 2, 3, 4},
        {"<rect x='1' y='2' width='10' height='10' rx='2'/>", 1, 2, 10, 10},
        {"<circle cx='5' cy='6' r='2'/>", 3, 4, 4, 4},
        {"<ellipse cx='5' cy='6' rx='3' ry='2'/>", 2, 4, 6, 4},
        {"<line x1='1' y1='9' x2='4' y2='2'/>", 1, 2, 3, 7},
        {"<polyline points='1,1 5,1 5,8'/>", 1, 1, 4, 7},
        {"<polygon points='2 3, 4 3 3 6'/>", 2, 3, 2, 3},
        {"<path d='M1 1 h4 v5 z'/>", 1, 1, 4, 5},
        // Pairs after a move are lines; a later move starts new ones.
        {"<path d='M 2 2 14 2 14 14 2 14 z'/>", 2, 2, 12, 12},
        {"<path d='m 2,2 12,0 0,12 -12,0 z'/>", 2, 2, 12, 12},
        {"<path d='M2-2-1.5-.5'/>", -1.5, -2, 3.5, 1.5},
        // A number with an exponent is one number, its sign included; a
        // second point starts the next number.
        {"<path d='M1e1 2E0 l5e-1-1.5e+0'/>", 10, 0.5, 0.5, 1.5},
        {"<path d='M-2.5e-1,1e-5 L1.5e-5-25E-1'/>", -0.25, -2.5, 0.25 + 1.5e-5, 2.5 + 1e-5},
        {"<path d='M1.5.5L4.5.5 4.5 3.5'/>", 1.5, 0.5, 3, 3},
        {"<path d='m 2 2 4 0 m 4 4 4 0 0 4 z'/>", 2, 2, 12, 8},
        // After a close the current point is the subpath's start.
        {"<path d='m 10 10 h 4 v 4 z m 2 2 h 1 v 1 z'/>", 10, 10, 4, 4},
        {"<path d='M 10 10 h 4 v 4 z l 2 -8'/>", 10, 2, 4, 12},
        {"<g transform='translate(10 0)'><rect width='2' height='2'/></g>", 10, 0, 2, 2},
        {"<rect width='2' height='2' transform='scale(3)'/>", 0, 0, 6, 6},
    };
    for (const auto& c : cases) {
        Drawn drawn(svg(c.body));
        // Bounds are taken after the element's own and its groups' transforms: the 2 by 2
        // rectangle under scale(3) measures 6 by 6.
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
    // Blanks around the property name and its value are dropped, and the semicolon at the end adds
    // no empty property.
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' style=' fill : #00f ; stroke:none;'/>")).at(8, 8),
              (Pixel{0, 0, 255, 255}));
    // Attributes apply in document order: a colour brings its own alpha.
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill-opacity='0.5' fill='red'/>")).at(8, 8), kRed);
    // With the opacity given last it takes effect on red: 0.5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill='red' fill-opacity='0.5'/>")).at(8, 8),
              (Pixel{255, 0, 0, 128}));

    const Drawn stroked(svg("<line x1='0' y1='8' x2='16' y2='8' stroke='#0f0' stroke-width='4'/>"));
    // A stroke of width 4 is centred on y = 8 and covers 6 to 10, so row 7 is fully covered and
    // row 2 is clear of it.
    EXPECT_EQ(stroked.at(8, 7), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(stroked.at(8, 2), kNone);
    // fill-rule evenodd leaves the inner square of two nested ones empty.
    const char* squares = "d='M0 0 H16 V16 H0 Z M4 4 H12 V12 H4 Z'";
    // Both squares run the same way round, so the winding number in the middle is 2: filled under
    // the default non-zero rule, empty under evenodd.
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
    // The rectangle inside the clipPath would cover this pixel, and the visible one starts at x =
    // 8.
    EXPECT_EQ(clipped.at(4, 8), kNone);
    // Red here would mean that the fill of the group inside the clipPath had leaked out.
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
    // Negative sizes are refused while zero is not, as a later test shows. Numbers in the messages
    // have six decimals, as std::to_string writes them. In the path with 1e9 and 1.5e9 it is the
    // second that fails, so the path limit lies between them. "1e", "e5" and "-." are errors in
    // path data, where a plain attribute without a number reads as 0.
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
        {svg("<path d='M0 0 L1 1e9 L1 1.5e9'/>"), "parse_path: Number out of range"},
        {svg("<path d='M0 0 L1 1e'/>"), "parse_path: Invalid number"},
        {svg("<path d='M0 0 L1 e5'/>"), "parse_path: Invalid number"},
        {svg("<path d='M0 0 L1 -.'/>"), "parse_path: Invalid number"},
        {svg("<rect x='nan' width='1' height='1'/>"), "parse_number: Number out of range 'nan'"},
        {svg("<rect width='1' height='1' fill='Red'/>"), "parse_color: Invalid color name 'Red'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.document), c.message) << c.document;
    // Text with no svg element anywhere is no picture; an svg element need
    // not be the root.
    for (const char* text : {"", "text", "<html/>", "<html><p>svg</p></html>", "<svg"})
        EXPECT_EQ(failure(text), "SVG document has no svg element") << text;
    // Unlike "<svg" above, whose tag is never finished, a complete svg element counts even inside
    // another root.
    EXPECT_EQ(failure("<html><svg/></html>"), "");
}

TEST(SvgReaderTest, ZeroSizedShapesAddEmptyPaths)
{
    // Zero is a valid size that covers nothing, and a width or height that is not given counts as
    // zero.
    for (const char* body : {"<rect width='0' height='5'/>", "<ellipse rx='0' ry='5'/>", "<rect/>"}) {
        EXPECT_EQ(failure(svg(body)), "") << body;
        EXPECT_FALSE(Drawn(svg(body)).painted(0, 0)) << body;
    }
}

TEST(SvgReaderTest, WhatWasReadBeforeAFaultStays)
{
    path_renderer paths;
    svg_reader reader(paths);
    // The first rectangle is already in the renderer when the second one throws, and parse does
    // not take it back. A caller that wants all or nothing has to discard the renderer itself.
    EXPECT_THROW(reader.parse(svg("<rect x='1' y='1' width='2' height='2'/><rect width='-1' height='1'/>")), svg_error);
    agg::svg::view_box box;
    ASSERT_TRUE(agg::svg::path_bounds(paths, box));
    EXPECT_EQ(box.x, 1);
}

TEST(SvgReaderTest, DeepNestingIsWalkedWithoutRecursion)
{
    std::string body;
    // Deep enough that one call frame or more per level could use up the stack, yet below the
    // nesting limit tested further down.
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
    // The number limit does not catch this: 1e9 and 1e8 are accepted on their own, but together
    // they make a stroke 1e17 units wide. The limit for a 16 by 16 raster is 2^24 + 16 = 16777232.
    reader.parse(svg("<line x1='0' y1='0' x2='1' y2='0' stroke='red' stroke-linecap='round' "
                     "stroke-width='1e9' transform='scale(1e8)'/>"));
    EXPECT_THROW(agg::svg::check_reach(paths, reader.stroke_extent(), agg::trans_affine(), 16, 16), svg_error);
    // The same paths pass under a scale of 1e-12, which brings the width down to 1e5. What counts
    // is the size on the raster, not in user units.
    EXPECT_NO_THROW(agg::svg::check_reach(paths, reader.stroke_extent(), agg::trans_affine_scaling(1e-12), 16, 16));
}

namespace {

// The error parsing the document throws; fails the test when it throws none.
svg_error errorOf(const std::string& document)
{
    path_renderer paths;
    svg_reader reader(paths);
    try {
        reader.parse(document);
    } catch (const svg_error& e) {
        return e;
    }
    // ADD_FAILURE rather than FAIL, because a fatal GoogleTest check cannot be used in a function
    // that returns a value. The test goes on with an empty error.
    ADD_FAILURE() << "no error: " << document;
    return svg_error("");
}

} // namespace

TEST(SvgReaderTest, ErrorsArePlacedAtTheirTag)
{
    const svg_error shape = errorOf("<svg>\n  <rect width='1' height='1'/>\n  <rect width='-1' height='1'/>\n</svg>");
    EXPECT_STREQ(shape.what(), "parse_rect: Invalid width: -1.000000");
    // The first line has 6 bytes with its newline, the second 31, and the third is indented by 2:
    // 6 + 31 + 2 = 39. Offsets count from 0, lines and columns from 1.
    EXPECT_EQ(shape.offset(), 39u);
    EXPECT_EQ(shape.line(), 3);
    EXPECT_EQ(shape.column(), 3);
    // A group's attributes are applied when its content starts.
    const svg_error group = errorOf("<svg><g fill='Red'>\n<rect/></g></svg>");
    EXPECT_STREQ(group.what(), "parse_color: Invalid color name 'Red'");
    // The place is that of the "<g" tag at byte 5, even though the attributes are applied later.
    EXPECT_EQ(group.offset(), 5u);
    EXPECT_EQ(group.line(), 1);
    EXPECT_EQ(group.column(), 6);
    const svg_error nested = errorOf("<svg><path d='M0 0'>\r\n\t<path d='M1 1'/></path></svg>");
    EXPECT_STREQ(nested.what(), "start_element: Nested path");
    // "\r\n" is one line break, not two, and the tab counts as one column.
    EXPECT_EQ(nested.line(), 2);
    EXPECT_EQ(nested.column(), 2);
    // The value rules on their own have no place.
    try {
        svg_reader::parse_color("Red");
        ADD_FAILURE();
    } catch (const svg_error& e) {
        EXPECT_EQ(e.offset(), svg_error::npos);
        EXPECT_EQ(e.line(), 0);
    }
}

TEST(SvgReaderTest, ReadingEndsWhereTheXmlDoes)
{
    struct Case {
        const char* document;
        Pixel at_4_8;
        Pixel at_12_8;
    };
    // Fills the left half in red, so that a pixel there tells whether the part before the break
    // was kept.
    const char* left = "<rect width='8' height='16' fill='red'/>";
    // The second pixel tells whether reading went on: kNone means the right rectangle was not
    // reached, black that it was drawn.
    const Case cases[] = {
        // Breaks off inside a tag: the element whose attributes were being read is not drawn.
        {"<svg><rect width='8' height='16' fill='red'/><rect x='8' width='8' height='16'", kRed, kNone},
        // A mismatched end tag ends the document.
        {"<svg><g>{left}</svg><rect x='8' width='8' height='16'/>", kRed, kNone},
        // A second root element is not read.
        {"<svg>{left}</svg><svg><rect x='8' width='8' height='16'/></svg>", kRed, kNone},
        // Comments, CDATA, processing instructions and a document type are read past.
        {"<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'b'>]><!-- x --><svg>{left}<!-- <rect/> -->"
         "<![CDATA[<rect/>]]><?pi <rect/>?><rect x='8' width='8' height='16'/></svg>",
         kRed, kBlack},
        // An attribute without a value is no XML.
        {"<svg>{left}<rect x='8' width='8' height='16' hidden/></svg>", kRed, kNone},
    };
    for (const auto& c : cases) {
        std::string document = c.document;
        // Replaces the first placeholder, which is enough as no document has more than one.
        if (const size_t at = document.find("{left}"); at != std::string::npos)
            document.replace(at, 6, left);
        // Malformed XML ends the reading quietly once an svg element was read, whereas a bad value
        // in well-formed XML throws.
        ASSERT_EQ(failure(document), "") << document;
        const Drawn drawn(document);
        EXPECT_EQ(drawn.at(4, 8), c.at_4_8) << document;
        EXPECT_EQ(drawn.at(12, 8), c.at_12_8) << document;
    }
}

// With the reference decoded the value would be "red" and accepted, so the error shows that it was
// not.
TEST(SvgReaderTest, AValueIsUsedAsItStands)
{
    // No entity decoding: the reference is part of the colour name.
    EXPECT_EQ(failure(svg("<rect width='1' height='1' fill='&#114;ed'/>")),
              "parse_color: Invalid color name '&#114;ed'");
}

TEST(SvgReaderTest, TheRenderersAttributeStackIsLeftAsItWas)
{
    // Three ways to leave elements open: the text ends early, a shape throws inside a group, and
    // an end tag does not match the open clipPath.
    for (const char* document : {"<svg><g fill='red'><g><clipPath><path d='M0 0 L1 1'>",
                                 "<svg><g><rect width='-1' height='1'/></g></svg>",
                                 "<svg><g><clipPath><clipPath/></g></clipPath></svg>"}) {
        path_renderer paths;
        {
            // The inner scope destroys the reader before the stack is looked at, so whatever its
            // destructor does to the stack is part of what is tested.
            svg_reader reader(paths);
            try {
                reader.parse(document);
            } catch (const svg_error&) {
            }
        }
        try {
            // Popping an empty stack throws, so the exception is the proof that nothing was left.
            // If the call returns, a set was still there.
            paths.pop_attr();
            ADD_FAILURE() << "a set was left on the stack: " << document;
        } catch (const agg::svg::exception& e) {
            EXPECT_STREQ(e.msg(), "pop_attr : Attribute stack is empty");
        }
    }
}

TEST(SvgReaderTest, ClipPathsAreNotDrawnAndChangeNothing)
{
    // A group inside a clipPath does not change the attribute stack, and a
    // stray clipPath end inside one closes neither it nor a parent's set.
    const Drawn clipped(svg("<g fill='red'><clipPath><g fill='blue'><clipPath/></g>"
                            "<rect width='16' height='16'/></clipPath>"
                            "<rect x='8' width='8' height='16'/></g><rect width='4' height='16'/>"));
    // Drawn after the outer group has ended, so neither its red nor the inner blue may apply.
    EXPECT_EQ(clipped.at(2, 8), kBlack);
    // Only the rectangle inside the clipPath covers this column.
    EXPECT_EQ(clipped.at(6, 8), kNone);
    // The outer group's red survives the clipPath; blue or black would mean its set was changed or
    // popped too early.
    EXPECT_EQ(clipped.at(12, 8), kRed);
    // Nothing inside it is read, gradients and stops included.
    path_renderer paths;
    agg::svg::gradient_store store;
    svg_reader reader(paths, store);
    // A stop outside a gradient is otherwise an error, so the lack of one shows that the
    // clipPath's content was skipped.
    EXPECT_NO_THROW(reader.parse(svg("<clipPath><linearGradient id='a'/><stop/></clipPath>")));
    EXPECT_TRUE(store.gradients().empty());
}

// The comment and the CDATA section split the group's text into several pieces, and the element's
// attributes must be pushed for the first of them alone.
TEST(SvgReaderTest, TextSplitByACommentProcessesItsElementOnce)
{
    // The group's set was pushed twice and popped once: its fill reached the
    // rectangle after it.
    EXPECT_EQ(Drawn(svg("<g fill='red'> a <!-- c --> b <![CDATA[c]]> </g><rect width='16' height='16'/>")).at(8, 8),
              kBlack);
    EXPECT_EQ(failure(svg("<path d='M0 0 L1 1'> a <!-- c --> b </path>")), "");
}

TEST(SvgReaderTest, Gradients)
{
    path_renderer paths;
    agg::svg::gradient_store store;
    svg_reader reader(paths, store);
    // The document covers attributes and styles on stops, a gradient that refers to another, and
    // references given directly, through a group and in a form that does not count.
    reader.parse(svg(R"svg(<defs>
        <linearGradient id="lin" x1="0" x2="1" gradientUnits="userSpaceOnUse" gradientTransform="scale(2) translate(1)">
          <stop offset="0.25" stop-color="#102030"/>
          <stop offset="50%" stop-color="red" stop-opacity="0.5"/>
          <stop offset="1" style="stop-color: blue; stop-opacity: 2"/>
          <stop offset="1" style="stop-opacity:0"/>
          <stop/>
        </linearGradient>
        <radialGradient id="rad" xlink:href="#lin" r="5"/>
      </defs>
      <rect width="4" height="4" fill="url(#lin)" stroke="url( #rad )"/>
      <g stroke="url(#lin)"><path d="M0 0 L1 1" fill="none"/></g>
      <circle r="1" fill="url(lin)"/>)svg"));

    ASSERT_EQ(store.gradients().size(), 2u);
    const agg::svg::gradient& lin = *store.gradients()[0];
    EXPECT_EQ(lin.kind(), agg::svg::gradient::linear);
    EXPECT_EQ(lin.id, "lin");
    EXPECT_EQ(lin.attribute("x2"), "1");
    EXPECT_EQ(lin.attribute("gradientUnits"), "userSpaceOnUse");
    EXPECT_EQ(lin.attribute("gradientTransform"), "");  // taken as the transform
    // The three are x1, x2 and gradientUnits; the id and the transform have members of their own.
    EXPECT_EQ(lin.attributes.size(), 3u);
    double x = 1, y = 1;
    // translate(1) acts first and moves x to 2, then scale(2) gives 4. For y it is 1 * 2 = 2.
    lin.transform.transform(&x, &y);  // the parsed transform applied after the gradient's own
    EXPECT_EQ(std::pair(x, y), std::pair(4.0, 2.0));
    struct Stop {
        double offset;
        Pixel colour;
    };
    // Offsets are stored as read, so "50%" is 50 and not 0.5; a user of the store has to expect
    // values above 1. The fourth stop sets just an opacity and takes its blue from the style
    // before it. The bare stop ends up at offset 0 and transparent.
    const Stop stops[] = {
        {0.25, {0x10, 0x20, 0x30, 255}},
        {50, {255, 0, 0, 128}},  // a percent sign is not read
        {1, {0, 0, 255, 255}},   // an opacity above 1 is full
        {1, {0, 0, 255, 0}},     // the style's colour lasts from stop to stop
        {0, kNone},
    };
    ASSERT_EQ(lin.stops.size(), std::size(stops));
    for (size_t i = 0; i < std::size(stops); ++i) {
        const agg::rgba8 c = lin.stops[i].color;
        EXPECT_EQ(lin.stops[i].offset, stops[i].offset) << i;
        EXPECT_EQ((Pixel{c.r, c.g, c.b, c.a}), stops[i].colour) << i;
    }
    const agg::svg::gradient& rad = *store.gradients()[1];
    EXPECT_EQ(rad.kind(), agg::svg::gradient::radial);
    EXPECT_EQ(rad.attribute("xlink:href"), "#lin");
    // The link is kept as a plain attribute and not followed: the stops of "lin" are not copied
    // here.
    EXPECT_TRUE(rad.stops.empty());
    EXPECT_EQ(store.find("rad"), &rad);
    EXPECT_EQ(store.find("none"), nullptr);

    // The references of each path; the fill flag stays as it was.
    ASSERT_EQ(store.paths().size(), 3u);
    EXPECT_EQ(store.paths()[0].fill, "lin");
    // Blanks after "#" names are kept while those before "#" are skipped, so this text does not
    // equal the id "rad".
    EXPECT_EQ(store.paths()[0].stroke, "rad ");
    EXPECT_EQ(store.paths()[1].fill, "");
    // Inherited from the group, while the path's own fill="none" leaves its fill reference empty.
    EXPECT_EQ(store.paths()[1].stroke, "lin");
    EXPECT_EQ(store.paths()[2].fill, "");  // no "#": no reference
    // The rect kept the default black fill under its gradient reference.
    agg::svg::view_box box;
    ASSERT_TRUE(agg::svg::path_bounds(paths, box));
    std::vector<uint8_t> pixels(16 * 16 * 4, 0);
    agg::rendering_buffer buffer(pixels.data(), 16, 16, 16 * 4);
    agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths, buffer, agg::trans_affine(), 1.0);
    // The alpha byte of pixel (2, 2). It is opaque because rendering draws the flat colour and
    // does not look at the store.
    EXPECT_EQ(pixels[(2 * 16 + 2) * 4 + 3], 255);
}

TEST(SvgReaderTest, StopsNeedAGradient)
{
    // The second and third cases show that a gradient stops accepting stops at its end, whether it
    // closes itself or has an end tag.
    for (const char* body : {"<stop offset='0'/>", "<linearGradient id='a'/><stop offset='0'/>",
                             "<radialGradient><stop/></radialGradient><stop/>"})
        EXPECT_EQ(failure(svg(body)), "parse_gradient_stop() outside of gradient tag!\n") << body;
    // Inside a gradient the colour is parsed by the same rules as a fill, with the same message.
    EXPECT_EQ(failure(svg("<linearGradient><stop stop-color='bad'/></linearGradient>")),
              "parse_color: Invalid color name 'bad'");
}

TEST(SvgReaderTest, AStopsStyleReachesNoLaterElement)
{
    // If the stop's style leaked, the rectangle would turn red or be scaled to nothing. Black at
    // (8, 8) rules out both.
    EXPECT_EQ(Drawn(svg("<linearGradient><stop style='fill:red;transform:scale(0)'/></linearGradient>"
                        "<rect width='16' height='16'/>"))
                  .at(8, 8),
              kBlack);
}

TEST(SvgReaderTest, GradientReferencesAreCutSafely)
{
    using agg::svg::gradient_store;
    const std::string long_name(100, 'g');
    // Names are cut to 63 bytes.
    EXPECT_EQ(gradient_store::reference("url(#" + long_name + ")"), long_name.substr(0, 63));
    // Exactly 63 bytes still fit whole, so the cut starts with the 64th.
    EXPECT_EQ(gradient_store::reference("url(#" + std::string(63, 'a') + ")"), std::string(63, 'a'));
    // Never inside a UTF-8 character: 62 bytes and a two-byte "é" at the cut.
    const std::string accented = std::string(62, 'a') + "\xC3\xA9" + "b";
    // A cut at 63 bytes would keep the first byte of "é" and lose the second. The whole character
    // is dropped instead, which leaves 62.
    EXPECT_EQ(gradient_store::reference("url(#" + accented + ")"), std::string(62, 'a'));
    // Without the closing bracket there is no reference, rather than a name that runs to the end
    // of the text.
    EXPECT_EQ(gradient_store::reference("url(#a"), "");
    EXPECT_EQ(gradient_store::reference("url(a)"), "");
    EXPECT_EQ(gradient_store::reference("url(#)"), "");
    EXPECT_EQ(gradient_store::reference("url(#a) url(#b)"), "a");

    path_renderer paths;
    gradient_store store;
    svg_reader reader(paths, store);
    reader.parse(svg("<rect width='1' height='1' style='fill:url(#" + long_name + ")'/>"));
    ASSERT_EQ(store.paths().size(), 1u);
    // The same cut applies when the reference arrives through a style attribute.
    EXPECT_EQ(store.paths()[0].fill.size(), 63u);
}

TEST(SvgReaderTest, ColourComponentsAndOpacitiesAreClamped)
{
    struct Case {
        const char* text;
        Pixel colour;
    };
    // Out-of-range components are clamped here, even 1e999, which parse_number refuses. 50% is
    // 127.5 and rounds to 128. Components that are absent count as 0 and an absent alpha as
    // opaque.
    const Case cases[] = {
        {"rgb(-20, 300, 1e999)", {0, 255, 255, 255}},
        {"rgb(150%, -5%, 50%)", {255, 0, 128, 255}},
        {"rgba(0, 0, 0, -1)", {0, 0, 0, 0}},
        {"rgba(0, 0, 0, 7)", {0, 0, 0, 255}},
        {"rgb(", {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const agg::rgba8 colour = svg_reader::parse_color(c.text);
        EXPECT_EQ((Pixel{colour.r, colour.g, colour.b, colour.a}), c.colour) << c.text;
    }
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill='red' fill-opacity='2'/>")).at(8, 8), kRed);
    // A negative opacity becomes 0, so the pixel stays untouched; it is no error.
    EXPECT_EQ(Drawn(svg("<rect width='16' height='16' fill='red' fill-opacity='-1'/>")).at(8, 8), kNone);
}

TEST(SvgReaderTest, ViewBoxIsReadFromSvgElementsOnly)
{
    // Taking the group's attribute would give 99, taking its style 50.
    EXPECT_EQ(Drawn("<svg viewBox='0 0 10 10'><g viewBox='0 0 99 99' style='viewBox:0 0 50 50'/></svg>").viewBox().width,
              10);
    // viewBox is an attribute and not a style property, so the width stays 0.
    EXPECT_EQ(Drawn("<svg style='viewBox:0 0 50 50'/>").viewBox().width, 0);
}

TEST(SvgReaderTest, NestingIsLimited)
{
    // 100 000 open elements are read; the one more is refused at its tag.
    const size_t groups = 99999;
    std::string body = "<svg>";
    body.reserve(groups * 3 + 64);
    for (size_t i = 0; i < groups; ++i)
        body += "<g>";
    // A rectangle that closes itself is still accepted at this depth.
    EXPECT_EQ(failure(body + "<rect/>"), "");
    const svg_error e = errorOf(body + "<g fill='red'>");
    EXPECT_STREQ(e.what(), "start_element: Elements nested too deeply");
    // 5 bytes of "<svg>" and 3 for each "<g>" come to 300002, the start of the refused tag.
    EXPECT_EQ(e.offset(), 5 + groups * 3);
}

TEST(SvgReaderTest, TheLastFillOrStrokeGivenWins)
{
    path_renderer paths;
    agg::svg::gradient_store store;
    svg_reader reader(paths, store);
    // All four rectangles inherit both references, and each overrides a different part of them.
    reader.parse(svg("<g fill='url(#a)' stroke='url(#b)'>"
                     "<rect width='16' height='16' fill='red'/>"
                     "<rect width='1' height='1' stroke='none'/>"
                     "<rect width='1' height='1' style='fill:none;stroke:blue'/>"
                     "<rect width='1' height='1' fill='red' style='fill:url(#c)'/>"
                     "</g>"));
    ASSERT_EQ(store.paths().size(), 4u);
    // A plain colour removes the inherited fill reference and leaves the stroke's in place.
    EXPECT_EQ(store.paths()[0].fill, "");
    EXPECT_EQ(store.paths()[0].stroke, "b");
    EXPECT_EQ(store.paths()[1].fill, "a");
    // "none" removes a reference just as a colour does.
    EXPECT_EQ(store.paths()[1].stroke, "");
    EXPECT_EQ(store.paths()[2].fill, "");
    EXPECT_EQ(store.paths()[2].stroke, "");
    // Within one element the style comes after the fill attribute here and replaces its colour
    // with a reference.
    EXPECT_EQ(store.paths()[3].fill, "c");
}

TEST(SvgReaderTest, TheDrawingsOpacityIsKeptWithinZeroToOne)
{
    struct Case {
        double opacity;
        int alpha;
    };
    // NaN is mapped to transparent, not passed on to the conversion to a byte. 0.5 gives 127.5,
    // rounded to 128.
    const Case cases[] = {{2.0, 255}, {1.0, 255}, {0.5, 128}, {-1.0, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        path_renderer paths;
        svg_reader reader(paths);
        reader.parse(svg("<rect width='4' height='4' fill='red'/>"));
        std::vector<uint8_t> pixels(4 * 4 * 4, 0);
        agg::rendering_buffer buffer(pixels.data(), 4, 4, 4 * 4);
        agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths, buffer, agg::trans_affine(), c.opacity);
        // The alpha byte of pixel (1, 1), which lies well inside the rectangle: (1 * 4 + 1) * 4 +
        // 3 = 23.
        EXPECT_EQ(pixels[(1 * 4 + 1) * 4 + 3], c.alpha) << c.opacity;
    }
}
