#pragma once
// A colour gradient value: colour stops along 0..1 with a bias curve each.
// Copies share their data until one of them changes it; a stop handed out
// for change makes later copies take their own data.

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

#include <wx/colour.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/SmartColour.h"

class wxDC;
class wxRect;

namespace zarn::gui::wx {

class Gradient {
public:
    // A stop's colour and blend: bias 0.5 is linear; curve is 1 - 1 / bias.
    struct Entry {
        SmartColour colour;
        double bias = 0.5;
        double curve = -1.0;

        Entry() = default;
        explicit Entry(const SmartColour& c, double b = 0.5) : colour(c) { setBias(b); }
        // Held within (0, 1]: a bias of 0 or less (or not a number) would
        // divide by zero, one above 1 makes the blend's denominator pass
        // through 0. Those ends give the stops' own colours.
        void setBias(double b);
    };

    struct Stop {
        Entry* entry = nullptr;
        double position = 0;
    };

    // The stops by position; equal positions keep their order of addition.
    class StopIndex {
    public:
        StopIndex() = default;
        StopIndex(const StopIndex&) = delete;
        StopIndex& operator=(const StopIndex&) = delete;

        // Grows to exactly that capacity when it is larger; keeps the stops.
        void reserve(size_t capacity);
        // Grows to the larger of twice the capacity and the new length.
        void append(const Stop& stop);
        void sortByPosition();

        size_t size() const noexcept { return size_; }
        size_t capacity() const noexcept { return capacity_; }
        Stop& operator[](size_t i) noexcept { return stops_[i]; }
        const Stop& operator[](size_t i) const noexcept { return stops_[i]; }
        Stop* begin() noexcept { return stops_.get(); }
        Stop* end() noexcept { return stops_.get() + size_; }
        const Stop* begin() const noexcept { return stops_.get(); }
        const Stop* end() const noexcept { return stops_.get() + size_; }

    private:
        std::unique_ptr<Stop[]> stops_;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };

    class Data : public thread::RCObjectBase {
    public:
        Data() = default;
        // Stops in position order, index rebuilt, shareable; the fallback
        // colour is not copied.
        Data(const Data& other);
        Data& operator=(const Data&) = delete;

        // Appends an entry and its stop without sorting.
        Entry& append(const Entry& entry, double position);

        bool shareable = true;
        StopIndex index;
        std::list<Entry> entries;
        // The colour of a position that is not a number.
        SmartColour fallback;
    };

    // Two unset (opaque black) stops at 0 and 1.
    Gradient();
    Gradient(const Gradient& other);
    Gradient& operator=(const Gradient& other);
    Gradient(Gradient&&) noexcept = default;
    Gradient& operator=(Gradient&&) noexcept = default;
    ~Gradient() = default;

    static Gradient empty() { return Gradient(); }
    // From first to second; the first stop takes the bias.
    static Gradient twoColours(const SmartColour& first, const SmartColour& second, double bias = 0.5);

    // New data, normalised.
    void reset();
    void setTwoColours(const SmartColour& first, const SmartColour& second, double bias);
    // Position clamped to 0..1; returns the new stop's index after sorting.
    int addStop(const Entry& entry, double position);
    // The stop's entry for change; later copies of this gradient take their
    // own data.
    Entry& stopAt(size_t index);

    size_t stopCount() const noexcept { return data_ ? data_->index.size() : 0; }
    const Entry& entryAt(size_t index) const { return *data_->index[index].entry; }
    double positionAt(size_t index) const { return data_->index[index].position; }
    // The first stop that uses the entry, or -1.
    int indexOfEntry(const Entry* entry) const noexcept;

    Rgba colourAt(double position) const;

    // Private copy when the data is shared.
    void detach();
    void detachUnshareable();
    // At least two stops, the first at 0, the last at 1, all within 0..1.
    void normalize();

    // The same data, or stop by stop equal positions, colours and biases.
    bool equals(const Gradient& other) const;
    friend bool operator==(const Gradient& a, const Gradient& b) { return a.equals(b); }
    bool sharesDataWith(const Gradient& other) const noexcept { return data_ == other.data_; }
    int32_t dataReferenceCount() const noexcept { return data_ ? data_->referenceCount() : 0; }

    // Paints the gradient across the rectangle: column i in the colour at
    // i / width, the whole height of the rectangle.
    static void drawStrip(wxDC& dc, const wxRect& rect, const Gradient& gradient);
    // The colours of drawStrip's columns, red, green, blue and alpha each.
    static void stripColours(const Gradient& gradient, int width, std::vector<Rgba>& out);
    // The strip one pixel inside the rectangle, outlined in the colour.
    static void drawGradientSwatch(wxDC& dc, const wxRect& rect, const Gradient& gradient, const wxColour& outline);

protected:
    // Refers to the data, or to a deep copy of it when it is not shareable.
    void assignData(Data* data);
    // The same for a pointer that may be null (no data then).
    void setData(Data* data);

private:
    RCPtr<Data> data_;
};

} // namespace zarn::gui::wx
