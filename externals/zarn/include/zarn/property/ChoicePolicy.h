#pragma once
// Value policies of properties that hold one value out of a list: the list
// belongs to the policy, so two properties of one type may offer different
// lists. Texts match exactly; a text that names no choice gives the
// policy's default.

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/value/Variant.h"

namespace zarn {

template <typename T>
struct Choice {
    String text;
    T value;
};

template <typename T>
struct ChoicePolicy : PropertyPolicyBase {
    using Choice = zarn::Choice<T>;

    // Written only when not at the default; borderless editor.
    ChoicePolicy() : PropertyPolicyBase{2, kEditorBorderNone} {}
    ChoicePolicy(std::vector<Choice> choices, T defaultValue)
        : PropertyPolicyBase{2, kEditorBorderNone}, choices(std::move(choices)), defaultValue(defaultValue)
    {
    }

    // A list whose texts are shown translated: each choice keeps its text as
    // written for archives, which then read back under any language.
    static ChoicePolicy translated(std::vector<Choice> choices, T defaultValue)
    {
        std::vector<String> names;
        names.reserve(choices.size());
        for (Choice& choice : choices) {
            names.push_back(choice.text);
            choice.text = translate(choice.text).str();
        }
        ChoicePolicy policy(std::move(choices), defaultValue);
        policy.archiveNames = std::move(names);
        return policy;
    }

    // The text of the first choice with the value; "" when none has it.
    String textOf(const T& value) const
    {
        for (const Choice& choice : choices)
            if (choice.value == value)
                return choice.text;
        return String();
    }
    // The value of the first choice with exactly this text (case counts);
    // the default when none has it.
    T valueOf(const String& text) const
    {
        for (const Choice& choice : choices)
            if (choice.text == text)
                return choice.value;
        return defaultValue;
    }

    String text(const T& value) const { return textOf(value); }
    bool parse(const String& text, T& value) const
    {
        value = valueOf(text);
        return true;
    }
    Variant toVariant(const T& value) const { return Variant(textOf(value)); }
    // A number matches only a choice whose text is that number.
    bool fromVariant(const Variant& variant, T& value) const { return parse(variant.toString(), value); }
    bool isDefaultValue(const T& value) const { return value == defaultValue; }

    // Archives hold the text as written where the list has one; reading takes
    // that text or, as older files hold it, the text shown now.
    String archiveText(const T& value) const
    {
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].value == value)
                return i < archiveNames.size() ? archiveNames[i] : choices[i].text;
        return String();
    }
    bool parseArchiveText(const String& text, T& value) const
    {
        for (std::size_t i = 0; i < choices.size() && i < archiveNames.size(); ++i) {
            if (archiveNames[i] == text) {
                value = choices[i].value;
                return true;
            }
        }
        return parse(text, value);
    }

    std::vector<Choice> choices;
    T defaultValue{};
    // The untranslated texts of a translated list, in the order of `choices`;
    // empty when the texts are shown as written.
    std::vector<String> archiveNames;
};

// Some values of an enumeration in a chosen order, each shown by its name in
// the enumeration's table.
template <typename E>
    requires std::is_enum_v<E>
struct EnumChoicePolicy : ChoicePolicy<E> {
    EnumChoicePolicy() = default;
    EnumChoicePolicy(std::initializer_list<E> values) : EnumChoicePolicy(std::vector<E>(values)) {}
    explicit EnumChoicePolicy(const std::vector<E>& values)
    {
        this->saveMode = 1;
        const EnumNameMap<E>& names = EnumNameMap<E>::instance();
        for (const E value : values)
            this->choices.push_back({names.textOf(value), value});
        this->defaultValue = static_cast<E>(0);
    }
};

} // namespace zarn
