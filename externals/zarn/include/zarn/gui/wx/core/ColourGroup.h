#pragma once
// Named groups of colour sources: "System", "Named" and "Preferences". A
// reference text is the group name, a slash and the colour name.

#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/ColourSource.h"

namespace zarn::gui::wx {

class ColourGroup : public GuardedObject {
public:
    explicit ColourGroup(const String& name) : name_(name) {}
    ColourGroup(const ColourGroup&) = delete;
    ColourGroup& operator=(const ColourGroup&) = delete;
    virtual ~ColourGroup() = default;

    const String& name() const noexcept { return name_; }
    virtual void referenceText(const IColourSource* source, String& out) const;
    virtual int size() const = 0;
    virtual IColourSource* at(int index) const = 0;
    // First index whose value equals in all four bytes, else -1.
    virtual int indexOfValue(const Rgba& value) const;
    // First index whose name matches without regard to case, else -1.
    virtual int indexOfName(const String& text) const;

private:
    String name_;
};

class ColourGroupSystem : public ColourGroup {
public:
    static constexpr int kCount = 31;
    static ColourGroupSystem& instance();
    ~ColourGroupSystem() override;

    int size() const override { return kCount; }
    IColourSource* at(int index) const override;
    ColourSourceSystem* source(int index) const;

private:
    ColourGroupSystem();
    // Tells the followers of every system colour, in index order.
    void onSystemColoursChanged();

    std::vector<std::unique_ptr<ColourSourceSystem>> sources_;
};

class ColourGroupStatic : public ColourGroup {
public:
    static constexpr int kCount = 146;
    static ColourGroupStatic& named();
    ~ColourGroupStatic() override;

    int size() const override { return static_cast<int>(sources_.size()); }
    IColourSource* at(int index) const override;
    // Also takes the legacy names ZarnCharcoal... (exact case).
    int indexOfName(const String& text) const override;

private:
    ColourGroupStatic();
    std::vector<std::unique_ptr<ColourSourceStatic>> sources_;
};

class ColourGroupCustomBase : public ColourGroup {
public:
    using ColourGroup::ColourGroup;
    ~ColourGroupCustomBase() override;

    int size() const override { return static_cast<int>(sources_.size()); }
    IColourSource* at(int index) const override;
    // Takes ownership; null is refused.
    void add(std::unique_ptr<ColourSourceCustomBase> source);
    void clear();

private:
    std::vector<std::unique_ptr<ColourSourceCustomBase>> sources_;
};

class ColourGroupPreferences : public ColourGroupCustomBase {
public:
    static ColourGroupPreferences& instance();
    ~ColourGroupPreferences() override;

private:
    ColourGroupPreferences() : ColourGroupCustomBase(String(u"Preferences")) {}
};

// indexOfName then at; null when absent.
IColourSource* findByName(const ColourGroup& group, const String& text);
// System 0, Named 1, Preferences 2, extra groups from 3; -1 when absent.
int groupIndexByName(const String& text);
ColourGroup* groupAt(int index);
int groupCount();
// Groups looked up after the three built-in ones; the caller keeps them alive.
void addExtraColourGroup(ColourGroup* group);
void removeExtraColourGroup(ColourGroup* group);

} // namespace zarn::gui::wx
