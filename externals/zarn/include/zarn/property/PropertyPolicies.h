#pragma once
// Value policies of typed properties: how a value turns into the text shown in
// a grid cell.

#include <concepts>
#include <utility>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

namespace zarn {

// Digits after the decimal point needed to show the value, at most 15; a
// value within 1e-7 of an integer needs none.
int decimalPlaces(double value);

struct YesNoPolicy {
    static String text(bool value);
};

struct RealPropertyPolicy {
    int decimals = -1;         // negative: the stream's default formatting
    int minimumDecimals = -1;  // negative: unset
    bool emptyForNaN = false;

    String text(double value) const;
};

// A property whose policy holds its own list of choices, each a text and the
// value it stands for; the list's order is the order shown.
template <typename T>
struct ChoicePolicy {
    std::vector<std::pair<String, T>> choices;

    // The text of the first choice with the value; "" when none has it.
    String textOf(const T& value) const
    {
        for (const auto& [text, choice] : choices)
            if (choice == value)
                return text;
        return String();
    }
    String text(const T& value) const { return textOf(value); }
};

template <typename T>
concept DisplayNamed = requires(const T& target) {
    { target.displayName() } -> std::convertible_to<String>;
};

// A property that refers to another object by a guarded pointer shows that
// object's name, or nothing once the object is gone.
template <DisplayNamed T>
struct GuardedReferencePolicy {
    static String text(const GuardedPtr<T>& target)
    {
        if (const T* object = target.get())
            return object->displayName();
        return String();
    }
};

template <DisplayNamed SetupChannel>
using InputChannelPolicy = GuardedReferencePolicy<SetupChannel>;
template <DisplayNamed Channel>
using ChannelEventPolicy = GuardedReferencePolicy<Channel>;
template <DisplayNamed GraphicSource>
using GraphicSourcePropertyPolicy = GuardedReferencePolicy<GraphicSource>;
template <DisplayNamed Graphic>
using GraphicPropertyPolicy = GuardedReferencePolicy<Graphic>;

} // namespace zarn
