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

    IGradientSource* add(std::unique_ptr<IGradientSource> source);
    // The first source of that name, or null.
    IGradientSource* find(const String& sourceName) const;
    // Destroys the source when it belongs to the group.
    bool remove(IGradientSource* source);
    size_t size() const noexcept { return sources_.size(); }

private:
    String name_;
    std::vector<std::unique_ptr<IGradientSource>> sources_;
};

// The process-wide group of the preference gradients, made on first use.
class GradientGroupPreferences : public GradientGroup {
public:
    static GradientGroupPreferences& instance();

private:
    GradientGroupPreferences() : GradientGroup(String(u"Preferences")) {}
};

} // namespace zarn::gui::wx
