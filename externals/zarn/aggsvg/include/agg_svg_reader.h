#pragma once
// agg::svg::svg_reader reads an SVG document into the SVG path renderer of
// AGG's example sources (agg_svg_path_renderer.h, compiled from libagg-dev's
// documentation folder). The XML itself is read by zarn's XML node table.
//
// Understood: svg (viewBox), g, path, rect, circle, ellipse, line, polyline,
// polygon; fill, fill-opacity, fill-rule, stroke, stroke-width,
// stroke-opacity, stroke-linecap, stroke-linejoin, stroke-miterlimit,
// transform and style. clipPath content is skipped; other elements are ignored
// and their children read. Gradient references are not drawn yet.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "agg_color_rgba.h"
#include "agg_svg_path_renderer.h"
#include "agg_trans_affine.h"

namespace agg::svg {

// A document the reader refuses; what() is the message.
class svg_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct view_box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class svg_reader {
public:
    // Numbers beyond this magnitude are refused, so that nothing the reader
    // stores can overflow on its way to the rasteriser.
    static constexpr double max_magnitude = 1e9;

    explicit svg_reader(path_renderer& renderer);

    // Reads the whole document; throws svg_error. What was read before the
    // fault stays in the renderer.
    void parse(std::string_view text);
    // The svg element's viewBox; zeros until one is read.
    const view_box& viewBox() const noexcept { return view_box_; }

    // Half the widest stroke after its shape's transform: the renderer rounds
    // caps and joins in steps that grow with it, so a drawing checks it
    // against the scale it is rendered at.
    double stroke_extent() const noexcept { return stroke_extent_; }

    // SVG path data into the renderer's current path (between its begin_path
    // and end_path); throws svg_error.
    void parse_path_data(std::string_view data);

    // The value rules, usable on their own; they throw svg_error.
    static rgba8 parse_color(std::string_view text);
    static trans_affine parse_transform(std::string_view text);
    // Leading spaces skipped, then as C's atof reads it (0 when no number).
    static double parse_number(std::string_view text);

private:
    class element;
    void start_element(const element& e);
    void end_element(std::string_view name);
    // Applies a presentation attribute; false for a name it does not know.
    bool parse_attribute(std::string_view name, std::string_view value, bool in_svg = false);
    void parse_style(std::string_view style);
    void parse_path(const element& e);
    struct number_attribute {
        std::string_view name;
        double* value;
    };
    // Applies the presentation attributes and reads the shape's own numbers.
    void read_shape_numbers(const element& e, std::initializer_list<number_attribute> numbers);
    void parse_rect(const element& e);
    void parse_circle(const element& e);
    void parse_ellipse(const element& e);
    void parse_line(const element& e);
    void parse_poly(const element& e, bool close);
    void parse_view_box(std::string_view value);
    // begin_path and end_path of the renderer, tracking stroke widths.
    void begin_shape();
    void end_shape();
    double stroke_width() const;

    path_renderer& renderer_;
    path_tokenizer tokenizer_;
    std::string scratch_;
    view_box view_box_;
    bool path_open_ = false;
    // The stroke width of each attribute set the reader pushed.
    std::vector<double> stroke_widths_;
    double stroke_extent_ = 0;
};

} // namespace agg::svg
