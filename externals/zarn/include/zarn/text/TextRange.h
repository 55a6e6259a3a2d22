#pragma once
// zarn::TextRange: a non-owning range of narrow text, as the file, port and
// archive readers cut their input into fields.

#include <cstdint>
#include <string_view>

#include "zarn/base/String.h"
#include "zarn/base/StringView.h"

namespace zarn {

class TextRange : public NarrowStringView {
public:
    using NarrowStringView::NarrowStringView;
    TextRange() = default;
    TextRange(const NarrowStringView& view) : NarrowStringView(view) {}
    explicit TextRange(std::string_view text) : NarrowStringView(text.data(), text.data() + text.size()) {}

    // The part before the first c (all of it when there is none); this range
    // then starts after that c (or is left empty).
    TextRange splitAt(char c) { return takeUntil(c); }

    // The text as a signed 64-bit number, read as the C library reads it
    // (leading white space and a sign allowed, the number ends at the first
    // character that is not a digit). Base 0 means 16 after "0x", else 10.
    // ok tells whether a number was read; a value beyond 64 bits, or a base
    // outside 2..36, gives 0 and not ok.
    int64_t toInt64(int base, bool* ok = nullptr) const;
    // One character per byte; bytes outside printable ASCII become '?'.
    String toPrintableString() const;
    // The text read as narrow text is read everywhere (String's narrow constructor).
    String toString() const;
};

} // namespace zarn
