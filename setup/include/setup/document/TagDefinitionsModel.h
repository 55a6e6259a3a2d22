#pragma once
// The tag definitions of one open setup, merged from three places: the
// setup's own tag items (TID_TAG, travelling with the file), the user's
// "tags.xml" beside the user settings, which this model reads and writes,
// and a shared "tags.xml" under the system data folders, only read. One row
// per name, ordered by UTF-16 code units.

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupParts.h>
#include <setup/document/TagDefinitionsFile.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>
#include <map>
#include <vector>

class SetupModel;

namespace setupparts {

struct TagDefinition {
    // Bit 1: the user's file holds the name; bit 2: a tag item of the setup.
    enum Flags : int32_t { kUserFile = 1, kSetup = 2 };
    zarn::String name;
    int32_t flags = 0;
    bool operator==(const TagDefinition&) const = default;
};

// One column "Tag": the name, with the icon "label.png".
struct TagDefinitionTraits : zarn::ModelTraits<TagDefinition> {
    TagDefinitionTraits();
};

// The setup's TID_TAG items (each names one tag in VID_NAME) under the setup
// item; `changed` after any change below the group, undo and redo included.
class SetupTagDefinitionsModel : public SetupNodeListener {
public:
    // No setup item: no group and no names.
    explicit SetupTagDefinitionsModel(SetupModel& setup);
    ~SetupTagDefinitionsModel() override;
    SetupTagDefinitionsModel(const SetupTagDefinitionsModel&) = delete;
    SetupTagDefinitionsModel& operator=(const SetupTagDefinitionsModel&) = delete;

    const zarn::RCPtr<SetupGroup>& group() const noexcept { return group_; }
    std::vector<zarn::String> names() const;
    // The first item whose name equals it, or null.
    zarn::RCPtr<SetupItem> find(const zarn::String& name) const;
    // A new TID_TAG item of the name; zarn::Exception without a setup item.
    zarn::RCPtr<SetupItem> append(const zarn::String& name);

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    zarn::Signal<> changed;

private:
    zarn::RCPtr<SetupGroup> group_;
};

class TagDefinitionsModel : public zarn::DequeModel<TagDefinition, TagDefinitionTraits> {
public:
    struct Paths {
        zarn::String user;
        zarn::String shared;
    };
    // "tags.xml" beside Settings::defaultPath(), and the first
    // "<dir>/ZARN/VanticStudio/tags.xml" that exists for the absolute folders
    // of $XDG_DATA_DIRS (/usr/local/share and /usr/share when unset).
    static Paths defaultPaths();

    // Reads both files. One that cannot be read or parsed is not thrown:
    // it reads as empty, its message waits in loadErrors(), and the user's
    // file is then never written, so what it held is not lost.
    TagDefinitionsModel(SetupModel& setup, Paths paths);
    ~TagDefinitionsModel() override;

    // The rows mirror the definitions: they go through remove, never the list.
    bool insertRow(int, const zarn::ModelIndex&) override { return false; }
    bool removeRow(int, const zarn::ModelIndex&) override { return false; }
    bool removeRows(const zarn::ModelSelection&) override { return false; }

    bool contains(const zarn::String& name) const;
    // The row of the name, or null.
    const TagDefinition* find(const zarn::String& name) const;
    // zarn::Exception "Invalid tag name "%0"" for a name the rule refuses.
    // Otherwise the setup item in one step "Define Tag: %0", then the user's
    // file, then the list. The setup change stays when the file fails.
    void define(const zarn::String& name);
    // Nothing for an unknown name. A setup definition goes in one step
    // "Delete tag "%0"" with every reference to it; a user-file one leaves
    // the file; a shared one stays defined.
    void remove(const zarn::String& name);
    // Whether some item's tag text holds the name; the users' descriptions
    // are appended to the list when one is given.
    bool isUsed(const zarn::String& name, std::vector<zarn::String>* users = nullptr) const;
    void updateList();

    const Paths& paths() const noexcept { return paths_; }
    const std::vector<zarn::String>& loadErrors() const noexcept { return loadErrors_; }
    // The load errors, once: the first editor that asks shows them.
    std::vector<zarn::String> takeLoadErrors();
    bool userFileWritable() const noexcept { return userFileWritable_; }
    SetupTagDefinitionsModel& setupPart() noexcept { return setupPart_; }

private:
    // Removes the tag from the tag text of every item of the setup.
    void removeReferences(const zarn::String& name);
    void writeUserFile();
    // Writes the user's file when it changed, then the list.
    void finishChange(bool userFileChanged);

    SetupModel& setup_;
    Paths paths_;
    SetupTagDefinitionsModel setupPart_;
    std::map<std::u16string, TagDefinition> definitions_;
    TagDefinitionsFile shared_;
    TagDefinitionsFile user_;
    bool userFileWritable_ = true;
    std::vector<zarn::String> loadErrors_;
};

} // namespace setupparts
