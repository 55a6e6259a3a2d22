#pragma once
// The output names a display's firmware publishes itself, grouped, each group
// with the message that explains why its channels cannot be changed.

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"

class PredefinedChannelGroup {
public:
    PredefinedChannelGroup(zarn::String title, zarn::String message, std::initializer_list<std::string_view> names);

    bool contains(std::string_view name) const;
    // Members match in any letter case from now on.
    void makeCaseInsensitive();
    void addNames(std::initializer_list<std::string_view> names);

    zarn::String title;
    zarn::String message;
    std::set<std::string, std::less<>> names;
    std::set<std::string, std::less<>> upperNames;
    bool exactMatch = true;
};

class PredefinedChannels {
public:
    // The groups of one display type.
    explicit PredefinedChannels(uint16_t displayType);

    bool contains(std::string_view name) const;
    PredefinedChannelGroup& addGroup(const zarn::String& title, const zarn::String& message,
                                     std::initializer_list<std::string_view> names);
    const std::vector<std::unique_ptr<PredefinedChannelGroup>>& groups() const noexcept { return groups_; }
    // The group of that (translated) title, or null.
    PredefinedChannelGroup* group(const zarn::String& title) const noexcept;

private:
    std::vector<std::unique_ptr<PredefinedChannelGroup>> groups_;
};
