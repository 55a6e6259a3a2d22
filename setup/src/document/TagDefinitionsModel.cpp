/*
 * Merges the tag definitions of a shared file, a user file and the setup's own tag items into one
 * list of rows. Flags tell whether a definition is in the user file, the setup or both; one found
 * only in the shared file has neither. define() and remove() edit the setup in an undo scope, then
 * the user file, and finishChange() saves and rebuilds the list. Events from the setup's tag group
 * also rebuild it. Guarded pointers are held across notifications, because a listener may destroy
 * the model.
 */
#include <setup/document/SetupItemVisitor.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/document/TagDefinitionsModel.h>
#include <setup/document/TagText.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/Settings.h"
#include "zarn/value/Variant.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace setupparts {

namespace {

constexpr char16_t kTagIcon[] = u"label.png";

// An item without a name value gives an empty string.
zarn::String tagItemName(const SetupItem& item)
{
    std::u16string name;
    if (item.hasValue(VID_NAME))
        item.getUtf16(VID_NAME, name);
    return zarn::String(std::move(name));
}

bool fileExists(const zarn::String& path)
{
    std::error_code error;
    // With the error_code overload, a check that fails counts as a missing file and does not
    // throw.
    return std::filesystem::exists(std::filesystem::path(zarn::toUtf8(std::u16string_view(path))), error);
}

} // namespace

TagDefinitionTraits::TagDefinitionTraits()
{
    Column tag(zarn::translate(u"Tag"));
    tag.textFn = [](const TagDefinition& definition) { return definition.name; };
    tag.hasIcon = true;
    tag.roleValueFns[zarn::kIconRole] = [](const TagDefinition&) { return zarn::Variant(zarn::String(kTagIcon)); };
    columns.push_back(std::move(tag));
}

// --- the setup's tag items ---

SetupTagDefinitionsModel::SetupTagDefinitionsModel(SetupModel& setup)
{
    // Without a root item group_ stays null: names() and find() then come back empty, and append()
    // throws.
    if (const zarn::RCPtr<SetupItem> root = setup.rootItem())
        group_ = root->group(TID_TAG, 1);
    if (group_)
        group_->addListener(this);
}

SetupTagDefinitionsModel::~SetupTagDefinitionsModel()
{
    // The group can outlive this object, so the listener must be taken off before it is gone.
    if (group_)
        group_->removeListener(this);
}

std::vector<zarn::String> SetupTagDefinitionsModel::names() const
{
    std::vector<zarn::String> names;
    if (!group_)
        return names;
    const int count = group_->size();
    for (int i = 0; i < count; ++i)
        if (const zarn::RCPtr<SetupItem> item = group_->item(i))
            names.push_back(tagItemName(*item));
    return names;
}

zarn::RCPtr<SetupItem> SetupTagDefinitionsModel::find(const zarn::String& name) const
{
    if (!group_)
        return nullptr;
    const int count = group_->size();
    for (int i = 0; i < count; ++i) {
        zarn::RCPtr<SetupItem> item = group_->item(i);
        if (item && tagItemName(*item) == name)
            return item;
    }
    return nullptr;
}

// Throws on failure and never returns null, so the result needs no check.
zarn::RCPtr<SetupItem> SetupTagDefinitionsModel::append(const zarn::String& name)
{
    if (!group_)
        throw zarn::Exception(zarn::translate(u"The setup has no setup item to keep tag definitions in"));
    zarn::RCPtr<SetupItem> item = group_->insertItem(group_->size());
    if (!item || !item->setUtf16(VID_NAME, name.c_str()))
        throw zarn::Exception(zarn::translate(u"Could not create the tag definition \"%0\"").arg(name));
    return item;
}

// The event is not examined: whatever happened in the group, the receiver reads the names afresh.
void SetupTagDefinitionsModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    changed.emit();
}

// --- the merged definitions ---

TagDefinitionsModel::Paths TagDefinitionsModel::defaultPaths()
{
    Paths paths;
    paths.user = zarn::joinPath(zarn::directoryOf(zarn::Settings::defaultPath()), zarn::String(TagDefinitionsFile::kFileName));
    const char* variable = std::getenv("XDG_DATA_DIRS");
    // An unset variable and an empty one both fall back to the two default directories.
    std::string dirs = variable != nullptr && *variable != '\0' ? variable : "/usr/local/share:/usr/share";
    std::vector<zarn::String> candidates;
    size_t start = 0;
    // For "/a:/b" the entries are taken at 0 to 2 and 3 to 5; start then becomes 6, past the size
    // of 5, and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Relative entries are ignored, as the base directory rules say.
        if (!dir.empty() && dir.front() == '/')
            candidates.push_back(zarn::joinPath(
                zarn::joinPath(zarn::joinPath(zarn::fromUtf8(dir), zarn::String(zarn::kMakerFolder)),
                               zarn::String(zarn::kProductFolder)),
                zarn::String(TagDefinitionsFile::kFileName)));
        start = end + 1;
    }
    // Earlier directories take precedence, so the search stops at the first file that exists.
    for (const zarn::String& candidate : candidates)
        if (fileExists(candidate)) {
            paths.shared = candidate;
            break;
        }
    // With no file found, the first candidate still becomes the path; loading a missing file just
    // gives an empty list.
    if (paths.shared.empty() && !candidates.empty())
        paths.shared = candidates.front();
    return paths;
}

TagDefinitionsModel::TagDefinitionsModel(SetupModel& setup, Paths paths)
    : setup_(setup), paths_(std::move(paths)), setupPart_(setup)
{
    // Turns a load failure into a stored message, so a broken file does not keep the model from
    // being built. An empty path counts as success and leaves the file object without tags.
    auto load = [this](TagDefinitionsFile& file, const zarn::String& path) {
        if (path.empty())
            return true;
        try {
            file.load(path);
            return true;
        } catch (const zarn::Exception& e) {
            zarn::String message = e.message();
            if (!e.secondText().empty())
                message += u"\n" + e.secondText();
            loadErrors_.push_back(message);
            return false;
        }
    };
    load(shared_, paths_.shared);
    // Only the user file's outcome is kept, since the shared file is never written here.
    userFileWritable_ = load(user_, paths_.user);
    setupPart_.changed.connect(this, [this] { updateList(); });
    updateList();
}

TagDefinitionsModel::~TagDefinitionsModel() = default;

// The swap empties the stored list, so a message is handed out once.
std::vector<zarn::String> TagDefinitionsModel::takeLoadErrors()
{
    std::vector<zarn::String> errors;
    errors.swap(loadErrors_);
    return errors;
}

bool TagDefinitionsModel::contains(const zarn::String& name) const
{
    return definitions_.contains(name);
}

// The pointer leads into definitions_, which updateList() clears, so it must not be kept across a
// change.
const TagDefinition* TagDefinitionsModel::find(const zarn::String& name) const
{
    const auto found = definitions_.find(name);
    return found != definitions_.end() ? &found->second : nullptr;
}

void TagDefinitionsModel::updateList()
{
    definitions_.clear();
    // Flags add up by name: a tag in both the user file and the setup becomes one entry with both
    // flags.
    auto enter = [this](const zarn::String& name, int32_t flag) {
        TagDefinition& definition = definitions_[name];
        definition.name = name;
        definition.flags |= flag;
    };
    for (const zarn::String& name : shared_.names())
        enter(name, 0);
    for (const zarn::String& name : user_.names())
        enter(name, TagDefinition::kUserFile);
    for (const zarn::String& name : setupPart_.names())
        enter(name, TagDefinition::kSetup);

    zarn::GuardedPtr<zarn::Model> alive(this);
    // Counted before the rows are cleared, because the notice needs the old range: three rows give
    // 0 to 2. With no rows the range would end at -1, so no notice is sent.
    const int before = rowCount();
    rows().clear();
    if (before > 0)
        notifyRowsRemoved(zarn::ModelIndex::invalid(), 0, before - 1);
    // A listener may have destroyed the model during the notice, and then no member may be
    // touched.
    if (!alive)
        return;
    for (const auto& entry : definitions_)
        rows().push_back(entry.second);
    if (!rows().empty())
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, rowCount() - 1);
    if (alive)
        notifySelectionReset();
}

void TagDefinitionsModel::writeUserFile()
{
    // A file that could not be read is left as the user has it.
    if (!userFileWritable_ || paths_.user.empty())
        return;
    const std::filesystem::path folder =
        std::filesystem::path(zarn::toUtf8(std::u16string_view(paths_.user))).parent_path();
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    user_.save(paths_.user);
}

void TagDefinitionsModel::define(const zarn::String& name)
{
    if (!tagtext::isValidName(name))
        throw zarn::Exception(zarn::translate(u"Invalid tag name \"%0\"").arg(name));
    {
        // The inner block ends the macro before the file is written, so a failing save leaves the
        // setup's edit as a finished undo step.
        SetupUndoScope scope(setup_, zarn::translate(u"Define Tag: %0").arg(name));
        setupPart_.append(name);
    }
    // The order of the test keeps user_ unchanged when its file could not be read. A name it
    // already holds gives false, and the file is not written again.
    finishChange(userFileWritable_ && user_.define(name));
}

void TagDefinitionsModel::finishChange(bool userFileChanged)
{
    // The list shows the setup's part of the change also when the file fails.
    zarn::GuardedPtr<zarn::Model> alive(this);
    try {
        if (userFileChanged)
            writeUserFile();
    } catch (...) {
        if (alive)
            updateList();
        throw;
    }
    if (alive)
        updateList();
}

void TagDefinitionsModel::removeReferences(const zarn::String& name)
{
    SetupItemVisitor visitor{setup_.storeRootItem(), 0, VID_TAGS};
    // Items are collected first and edited afterwards, so that changing values does not disturb
    // the visitor's walk.
    std::vector<zarn::RCPtr<SetupItem>> tagged;
    visitor.run([&](const zarn::RCPtr<SetupItem>& item) { tagged.push_back(item); });
    for (const zarn::RCPtr<SetupItem>& item : tagged) {
        std::u16string text;
        item->getUtf16(VID_TAGS, text);
        zarn::String changed(std::move(text));
        // Items whose text did not contain the tag are not written, which keeps them out of the
        // undo macro.
        if (tagtext::remove(changed, name))
            item->setUtf16(VID_TAGS, changed.c_str());
    }
}

void TagDefinitionsModel::remove(const zarn::String& name)
{
    const TagDefinition* definition = find(name);
    if (definition == nullptr)
        return;
    // Copied now, because the setup's events can rebuild definitions_ during the edit and leave
    // the pointer dangling.
    const int32_t flags = definition->flags;
    zarn::GuardedPtr<zarn::Model> alive(this);
    if ((flags & TagDefinition::kSetup) != 0) {
        SetupUndoScope scope(setup_, zarn::translate(u"Delete tag \"%0\"").arg(name));
        if (const zarn::RCPtr<SetupItem> item = setupPart_.find(name)) {
            // The references and the definition go in the same macro, so one undo brings both
            // back.
            removeReferences(name);
            item->remove();
        }
    }
    // A tag known only from the shared file has neither flag: nothing is removed, and the rebuilt
    // list still shows it.
    if (alive)
        finishChange((flags & TagDefinition::kUserFile) != 0 && user_.remove(name));
}

// Names are added to users without clearing it first; pass null when only the yes or no answer
// matters.
bool TagDefinitionsModel::isUsed(const zarn::String& name, std::vector<zarn::String>* users) const
{
    if (name.empty())
        return false;
    bool used = false;
    SetupItemVisitor visitor{setup_.storeRootItem(), 0, VID_TAGS};
    visitor.run([&](const zarn::RCPtr<SetupItem>& item) {
        std::u16string text;
        item->getUtf16(VID_TAGS, text);
        if (!tagtext::contains(zarn::String(std::move(text)), name))
            return;
        used = true;
        if (users != nullptr)
            users->push_back(item->displayName());
    });
    return used;
}

} // namespace setupparts
