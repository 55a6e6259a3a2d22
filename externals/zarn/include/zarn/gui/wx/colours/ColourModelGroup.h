#pragma once
// The groups a colour model lists: the two actions "Custom..." and "Default",
// the recent colours, and one group per colour group of the toolkit. A group
// is the node of its colours' model indexes.

#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/model/ModelIndex.h"

class wxWindow;

namespace zarn::gui::wx {

class ColourGroup;

// Whether a colour stands for a colour at all: the unset colour follows the
// invalid source.
bool isColourSet(const SmartColour& colour);

class ColourModelGroup : public ModelPrivate {
public:
    ~ColourModelGroup() override;

    virtual String groupName() const = 0;
    virtual int entryCount() const = 0;
    // Empty out of range.
    virtual String entryText(int index) const = 0;
    // The unset colour out of range.
    virtual SmartColour entryColour(int index) const = 0;
    // Puts the entry into target; false when nothing was chosen.
    virtual bool applyEntry(wxWindow* control, int index, SmartColour& target) = 0;
    virtual bool isRecentGroup() const { return false; }
};

using ColourModelGroupPtr = RCPtr<ColourModelGroup>;

class ColourModelGroupRecent : public ColourModelGroup {
public:
    String groupName() const override;
    int entryCount() const override;
    String entryText(int index) const override;
    SmartColour entryColour(int index) const override;
    bool applyEntry(wxWindow* control, int index, SmartColour& target) override;
    bool isRecentGroup() const override { return true; }
};

// One colour group of the toolkit; the group outlives the model.
class ColourModelGroupGeneric : public ColourModelGroup {
public:
    explicit ColourModelGroupGeneric(ColourGroup& group) : group_(&group) {}

    String groupName() const override;
    int entryCount() const override;
    String entryText(int index) const override;
    SmartColour entryColour(int index) const override;
    bool applyEntry(wxWindow* control, int index, SmartColour& target) override;

    ColourGroup& colourGroup() const noexcept { return *group_; }

private:
    ColourGroup* group_;
};

// An action without colours of its own.
class ColourModelGroupSingleBase : public ColourModelGroup {
public:
    explicit ColourModelGroupSingleBase(const String& name) : name_(name) {}

    String groupName() const override { return name_; }
    int entryCount() const override { return 0; }
    String entryText(int) const override { return String(); }
    SmartColour entryColour(int) const override { return SmartColour(); }

private:
    String name_;
};

// Opens the system colour dialog on the target's bytes.
class ColourModelGroupPicker : public ColourModelGroupSingleBase {
public:
    ColourModelGroupPicker();
    bool applyEntry(wxWindow* control, int index, SmartColour& target) override;
};

class ColourModelGroupDefault : public ColourModelGroupSingleBase {
public:
    ColourModelGroupDefault();
    bool applyEntry(wxWindow* control, int index, SmartColour& target) override;
};

// The system colour dialog (full mode) on the colour's bytes; false when it
// was cancelled, the colour untouched.
bool chooseSystemColour(wxWindow* parent, Rgba& colour);

} // namespace zarn::gui::wx

namespace zarn::gui::wx {

// A generic group for each colour group of the toolkit: System, Named,
// Preferences, then the extra groups in the order they were added.
std::vector<ColourModelGroupPtr> makeToolkitColourModelGroups();

} // namespace zarn::gui::wx
