#pragma once
// A named group of properties; it has no value, only its expanded state.

#include "zarn/property/Property.h"

namespace zarn {

class PropertyCategory : public Property {
public:
    PropertyCategory(const String& key, const String& label);

    PropertyCategory* asCategory() override { return this; }
    const String& key() const override { return key_; }
    const String& label() const override { return label_; }
    const String& description() const override { return description_; }
    bool isDefault() const override { return true; }
    bool isPersistent() const override { return persistent_; }
    bool isEditable() const override { return false; }
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }
    bool isCategory() const override { return true; }
    void expire() override {}

    void setPersistent(bool persistent) noexcept { persistent_ = persistent; }

protected:
    String key_;
    String label_;
    String description_;
    bool expanded_ = true;
    bool persistent_ = true;
};

} // namespace zarn
