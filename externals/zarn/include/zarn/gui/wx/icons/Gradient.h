#pragma once
// A colour gradient value: colour stops along 0..1, shared between copies.

#include <memory>
#include <vector>

#include <wx/colour.h>

namespace zarn::gui::wx {

struct GradientStop {
    double offset = 0;
    wxColour colour;

    friend bool operator==(const GradientStop& a, const GradientStop& b)
    {
        return a.offset == b.offset && a.colour == b.colour;
    }
};

class Gradient {
public:
    Gradient() = default;
    explicit Gradient(std::vector<GradientStop> stops)
        : stops_(std::make_shared<const std::vector<GradientStop>>(std::move(stops)))
    {
    }

    const std::vector<GradientStop>& stops() const noexcept { return stops_ ? *stops_ : empty(); }
    bool isEmpty() const noexcept { return stops().empty(); }
    // Copies share their data; equal stops are equal gradients.
    bool sharesDataWith(const Gradient& other) const noexcept { return stops_ == other.stops_; }

    friend bool operator==(const Gradient& a, const Gradient& b)
    {
        return a.stops_ == b.stops_ || a.stops() == b.stops();
    }

private:
    static const std::vector<GradientStop>& empty()
    {
        static const std::vector<GradientStop> none;
        return none;
    }

    std::shared_ptr<const std::vector<GradientStop>> stops_;
};

} // namespace zarn::gui::wx
