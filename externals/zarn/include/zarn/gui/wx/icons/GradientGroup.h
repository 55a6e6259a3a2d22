#pragma once
// A named group of gradient sources ("Black", "TemperatureLight", ... under
// the user's group, or "Preferences"); it owns its sources and gives them
// their keys: the group's name, "/" and the source's name.

#include <memory>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/IGradientSource.h"

namespace zarn::gui::wx {

class GradientGroup {
public:
    explicit GradientGroup(String name) : name_(std::move(name)) {}
    GradientGroup(const GradientGroup&) = delete;
    GradientGroup& operator=(const GradientGroup&) = delete;
    // Destroys the sources, newest first; their followers hear of it.
    virtual ~GradientGroup();

    const String& name() const noexcept { return name_; }
    void key(const IGradientSource* source, String& out) const;

    // InternalException "Null pointer in 'push_back()'" for null; the group
    // is then unchanged.
    IGradientSource* add(std::unique_ptr<IGradientSource> source);
    // The first source of that name, or null.
    IGradientSource* find(const String& sourceName) const;
    IGradientSource* at(size_t index) const { return index < sources_.size() ? sources_[index].get() : nullptr; }
    // The first member of exactly that name, or -1.
    int indexOfName(const String& sourceName) const;
    // The first member whose current gradient equals the gradient, or -1.
    int indexOfGradient(const Gradient& gradient) const;
    // Destroys the source when it belongs to the group.
    bool remove(IGradientSource* source);
    size_t size() const noexcept { return sources_.size(); }
    int count() const noexcept { return static_cast<int>(sources_.size()); }

private:
    String name_;
    std::vector<std::unique_ptr<IGradientSource>> sources_;
};

// A group made at run time, such as the presets ("Predefined").
class GradientGroupCustom : public GradientGroup {
public:
    using GradientGroup::GradientGroup;
};

// The process-wide group of the preference gradients, made on first use.
class GradientGroupPreferences : public GradientGroup {
public:
    static GradientGroupPreferences& instance();

private:
    GradientGroupPreferences() : GradientGroup(String(u"Preferences")) {}
};

// The process-wide registry of gradient groups: index 0 is "Preferences",
// index i >= 1 the custom group at position i - 1 of the groups added.
int gradientGroupCount();
GradientGroup* gradientGroupAt(int index);
// The registry index of the group of exactly that name, or -1; "Preferences"
// is tried first.
int findGradientGroup(const String& name);
// Lists the group for the rest of the process and answers its position among
// the custom groups (registry index - 1); -1, and the group deleted, when a
// group of that name is listed already. InternalException for no group.
int addGradientGroup(std::unique_ptr<GradientGroup> group);
// An empty custom group of the name, added as addGradientGroup does.
int addCustomGradientGroup(const String& name);
// The source of a key (group name, "/", source name), or null.
IGradientSource* findGradientSource(const String& key);

} // namespace zarn::gui::wx
