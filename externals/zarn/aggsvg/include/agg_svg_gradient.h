#pragma once
// Gradients an svg_reader read, and the gradient references of its paths:
// what AGG's SVG path renderer has no room for. The attributes that place a
// gradient (coordinates, units, spread, references to other gradients) are
// kept as written, for the drawing to interpret.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agg_color_rgba.h"
#include "agg_trans_affine.h"

namespace agg::svg {

class gradient {
public:
    enum kind_e { linear = 0, radial = 1 };

    struct stop {
        double offset;
        rgba8 color;
    };

    virtual ~gradient() = default;

    kind_e kind() const noexcept { return kind_; }

    std::string id;
    trans_affine transform;
    // Every other attribute, in document order: name, value as written.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<stop> stops;

    // The value of a named attribute; empty when there is none.
    std::string_view attribute(std::string_view name) const noexcept;
    void add_stop(double offset, const rgba8& color) { stops.push_back(stop{offset, color}); }

protected:
    explicit gradient(kind_e kind) noexcept : kind_(kind) {}

private:
    kind_e kind_;
};

class linear_gradient : public gradient {
public:
    linear_gradient() noexcept : gradient(linear) {}
};

class radial_gradient : public gradient {
public:
    radial_gradient() noexcept : gradient(radial) {}
};

class gradient_store {
public:
    // A reference keeps at most this many bytes (a whole UTF-8 sequence more
    // is never cut into).
    static constexpr size_t max_reference = 63;

    // The gradient references of one path, empty when it has none.
    struct path_paint {
        std::string fill;
        std::string stroke;
    };

    std::vector<std::unique_ptr<gradient>>& gradients() noexcept { return gradients_; }
    const std::vector<std::unique_ptr<gradient>>& gradients() const noexcept { return gradients_; }
    // The last gradient with this id, nullptr when none.
    const gradient* find(std::string_view id) const noexcept;

    // One entry per path the readers of this store ended, in order: with a
    // renderer that starts empty, entry i belongs to its path i.
    std::vector<path_paint>& paths() noexcept { return paths_; }
    const std::vector<path_paint>& paths() const noexcept { return paths_; }

    // The reference of a url value: the text between its first "#" and the
    // next ")", cut to max_reference bytes; empty without them.
    static std::string reference(std::string_view url);

private:
    std::vector<std::unique_ptr<gradient>> gradients_;
    std::vector<path_paint> paths_;
};

} // namespace agg::svg
