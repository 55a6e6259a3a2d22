/*
 * Maps a property's values to a table of choices and back. Writing goes from value to fixed name,
 * display goes from value to translated label, and all text that comes in, from an archive or a
 * variant, runs through parse(). The property class below adds the archive step on top of the
 * policy, and the policy's editor offers the labels through the installed editor maker.
 */
#pragma once
// Choices of the preferences: shown as translated labels, archived by their
// fixed names, so that a file written in one language reads back in any
// other. Reading takes a name (any case), a label or its translation; a text
// that matches none changes nothing.

#include <type_traits>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/text/NumberText.h"
#include "zarn/value/EnumNameMap.h"

#include "settings/PreferenceEditors.h"
#include "zarn/value/Variant.h"

namespace vantic::settings {

template <typename T>
struct SettingsChoicePolicy : zarn::PropertyPolicyBase {
    struct Choice {
        zarn::String name;   // archived
        zarn::String label;  // shown translated
        T value;
    };
    std::vector<Choice> choices;
    T defaultValue{};
    // While false, isDefaultValue() denies every value, so the T{} in defaultValue is not mistaken
    // for a real default.
    bool hasDefault = false;

    // The result points into choices and is valid until that vector changes; with duplicate values
    // the first entry wins.
    const Choice* choiceOf(const T& value) const
    {
        for (const Choice& choice : choices)
            if (choice.value == value)
                return &choice;
        return nullptr;
    }
    zarn::String nameOf(const T& value) const
    {
        const Choice* choice = choiceOf(value);
        return choice ? choice->name : zarn::String();
    }
    zarn::String text(const T& value) const
    {
        const Choice* choice = choiceOf(value);
        return choice ? zarn::translate(choice->label).str() : zarn::String();
    }
    // On false, value is left as it was.
    bool parse(const zarn::String& text, T& value) const
    {
        const zarn::String wanted = zarn::trim(text);
        // Names are tried for the whole table before any label, so a name beats another choice's
        // label: if one choice is labelled "Off" and a later one is named "off", the text "Off"
        // selects the later one. Labels, unlike names, must match in case.
        for (const Choice& choice : choices)
            if (zarn::compareNamesNoCase(choice.name, wanted) == 0) {
                value = choice.value;
                return true;
            }
        for (const Choice& choice : choices)
            if (choice.label == wanted || zarn::translate(choice.label).str() == wanted) {
                value = choice.value;
                return true;
            }
        // A bool also takes whatever stringToBool accepts, even if no choice lists that text.
        if constexpr (std::is_same_v<T, bool>) {
            bool ok = false;
            const bool parsed = zarn::stringToBool(wanted, &ok);
            if (ok) {
                value = parsed;
                return true;
            }
        }
        return false;
    }
    bool isDefaultValue(const T& value) const { return hasDefault && value == defaultValue; }
    // A list of the translated labels, in order.
    template <typename P>
    wxWindow* createEditor(zarn::Model*, P* property, wxWindow* parent, const T&, long style) const
    {
        std::vector<zarn::String> texts;
        for (const Choice& choice : choices)
            texts.push_back(zarn::translate(choice.label).str());
        return makePreferenceEditor(*property, texts, parent, style);
    }
    // A variant carries the archived name, not the label, so it does not depend on the language.
    zarn::Variant toVariant(const T& value) const { return zarn::Variant(nameOf(value)); }
    bool fromVariant(const zarn::Variant& value, T& out) const { return parse(value.toString(), out); }
};

// A choice bound to its owner's getter and setter that archives the name.
template <typename T, typename Owner>
using SettingsChoiceAccessor = zarn::PropertyAccessorMfn<Owner, T (Owner::*)() const, void (Owner::*)(T)>;

template <typename T, typename Owner>
class SettingsChoiceProperty final
    : public zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, T, SettingsChoicePolicy<T>>,
                             SettingsChoiceAccessor<T, Owner>> {
public:
    using Base = zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, T, SettingsChoicePolicy<T>>,
                                 SettingsChoiceAccessor<T, Owner>>;
    using Base::Base;

    void serialize(zarn::ArchiveXmlDoc& doc) override
    {
        if (!doc.isReading()) {
            // An expired property has no value to ask for and writes nothing.
            if (!this->isExpired())
                this->writeValueText(doc, this->policy().nameOf(this->value()));
            return;
        }
        zarn::String text;
        // Parsed into a local, so the owner's setter runs only for a text that was both read and
        // recognised.
        T parsed{};
        if (this->readValueText(doc, text) && this->policy().parse(text, parsed))
            this->assign(parsed);
    }
};

} // namespace vantic::settings
