#pragma once
// agg::svg::svg_reader reads an SVG document into the SVG path renderer of
// AGG's example sources (agg_svg_path_renderer.h, compiled from libagg-dev's
// documentation folder), and its gradients into a gradient_store.
//
// Understood: svg (viewBox, or width and height without one), g, clipPath, path, rect, circle, ellipse, line,
// polyline, polygon, linearGradient, radialGradient and stop; fill,
// fill-opacity, fill-rule, stroke, stroke-width, stroke-opacity,
// stroke-linecap, stroke-linejoin, stroke-miterlimit, stop-color,
// stop-opacity, transform and style. Nothing inside a clipPath is drawn;
// other elements are skipped and their content read. The XML is read byte by
// byte: where it stops being XML, reading ends and what came before stays.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agg_color_rgba.h"
#include "agg_svg_gradient.h"
#include "agg_svg_path_renderer.h"
#include "agg_trans_affine.h"

namespace agg::svg {

// A document the reader refuses; what() is the message.
class svg_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    static constexpr size_t npos = size_t(-1);
    // Where in the document: the byte offset of the tag being read (npos when
    // the error came from outside a document), its line from 1 and its
    // column in bytes from 1 (0 without a place).
    size_t offset() const noexcept { return offset_; }
    int line() const noexcept { return line_; }
    int column() const noexcept { return column_; }
    void locate(std::string_view document, size_t offset) noexcept;

private:
    size_t offset_ = npos;
    int line_ = 0;
    int column_ = 0;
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

    // Gradients go to a store of the reader's own (see gradients()).
    explicit svg_reader(path_renderer& renderer);
    // Gradients and the gradient references of paths go to the caller's
    // store, which outlives the reader as the renderer does.
    svg_reader(path_renderer& renderer, gradient_store& gradients);
    ~svg_reader();
    svg_reader(const svg_reader&) = delete;
    svg_reader& operator=(const svg_reader&) = delete;

    // Reads the document until its end or the first byte that is not XML
    // there; throws svg_error, located in the document. What was read before
    // a fault stays in the renderer, and the renderer's attribute stack is as
    // it was before. Text without any svg element is refused.
    void parse(std::string_view text);
    // The svg element's viewBox; without one, (0, 0, width, height) when the
    // element gives both in pixels; zeros until either is read.
    const view_box& viewBox() const noexcept { return view_box_; }
    gradient_store& gradients() noexcept { return *gradients_; }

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
    class events;
    using attribute = std::pair<std::string_view, std::string_view>;

    // One attribute set the reader pushed on the renderer's stack (the first
    // entry stands for the set it found there), with what the renderer
    // cannot hold.
    struct attr_set {
        enum kind_e { base, group, clip, shape } kind = base;
        size_t depth = 0;  // of the element that pushed it
        double stroke_width = 1;  // the renderer's sets start with 1
        std::string fill_gradient;
        std::string stroke_gradient;
    };

    void element_start(std::string_view name, size_t at, size_t depth);
    void element_end(std::string_view name, size_t depth);
    void process_pending();
    void push_group(attr_set::kind_e kind);
    void pop_group();
    // Ends every path and pops every set the reader began or pushed.
    void unwind() noexcept;

    // Applies a presentation attribute; false for a name it does not know.
    bool parse_attribute(std::string_view name, std::string_view value);
    // stop_only: a stop's style, of which only stop-color and stop-opacity
    // count, so that nothing else of it reaches later elements.
    void parse_style(std::string_view style, bool stop_only = false);
    void parse_path();
    struct number_attribute {
        std::string_view name;
        double* value;
    };
    // Applies the presentation attributes and reads the shape's own numbers.
    void read_shape_numbers(std::initializer_list<number_attribute> numbers);
    void parse_rect();
    void parse_circle();
    void parse_ellipse();
    void parse_line();
    void parse_poly(bool close);
    void parse_gradient(gradient::kind_e kind);
    void parse_stop();
    void parse_view_box(std::string_view value);
    void parse_viewport_size(std::string_view width, std::string_view height);
    // begin_path and end_path of the renderer.
    void begin_shape();
    void end_shape();

    path_renderer& renderer_;
    std::unique_ptr<gradient_store> own_gradients_;
    gradient_store* gradients_;
    path_tokenizer tokenizer_;
    std::string scratch_;
    view_box view_box_;
    rgba8 stop_color_{0, 0, 0, 0};
    bool path_open_ = false;
    bool clip_open_ = false;
    size_t clip_depth_ = 0;

    // The element whose start came last, while its attributes are collected.
    bool pending_ = false;
    std::string_view pending_name_;
    size_t pending_at_ = 0;
    size_t pending_depth_ = 0;
    std::vector<attribute> attributes_;

    std::vector<attr_set> sets_;
    gradient* current_gradient_ = nullptr;
    bool svg_seen_ = false;
    // Where an error is placed: the tag being processed.
    size_t error_at_ = svg_error::npos;
    double stroke_extent_ = 0;
};

} // namespace agg::svg
