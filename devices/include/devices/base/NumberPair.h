#pragma once
// NumberPair: a version value such as "01x04": its text, two non-negative
// numbers and the separator character between them. A failed parse leaves an
// invalid pair (empty text, both numbers -1).

#include <string>
#include <string_view>

class NumberPair {
public:
    // An empty pair: no text, both numbers 0, separator 0.
    NumberPair() = default;
    explicit NumberPair(std::string_view text) { parse(text); }

    // Skips everything before the first digit, reads digits, takes the next
    // character as the separator and reads digits again; anything missing,
    // trailing or out of range makes the pair invalid. Returns isValid().
    bool parse(std::string_view text);

    const std::string& text() const noexcept { return text_; }
    int first() const noexcept { return first_; }
    int second() const noexcept { return second_; }
    char separator() const noexcept { return separator_; }
    bool isValid() const noexcept { return first_ >= 0 && second_ >= 0; }

    // Orders by the first numbers, then by the second ones; a missing number
    // (-1) sorts first. Negative, zero or positive.
    int compare(const NumberPair& other) const noexcept;

    friend bool operator==(const NumberPair& a, const NumberPair& b) noexcept
    {
        return a.text_ == b.text_ && a.first_ == b.first_ && a.second_ == b.second_ && a.separator_ == b.separator_;
    }

private:
    void invalidate();

    std::string text_;
    int first_ = 0;
    int second_ = 0;
    char separator_ = 0;
};
