// The setup document's file side: opening checks and upgrades, the safe
// write and the three saves, notes, and the models the document hands out.

#include <opalite/ValueAccessors.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/BuildVersion.h>
#include <setup/document/SetupFileTypes.h>
#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>
#include <setup/document/TagDefinitionsModel.h>

#include "document/CurrentFailure.h"
#include "document/SetupIds.h"
#include "document/WholeStep.h"

#include "qmr/stf/LegacyTexts.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/command/DisallowEditingUndoHandler.h"
#include "zarn/domain/SetupFileException.h"
#include "zarn/os/FileReplace.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

using namespace setupids;

// The order counts: detectSetupKind() stops at the first type found, so a store that holds live
// items of both 23 and 105 is taken as 23.
constexpr uint16_t kKindTids[] = {23, 105, kTidLockedSetup};
// equipmentTids() reports a type only if it stands here.
constexpr uint16_t kEquipmentTids[] = {2, 3, 6, 9, 12, 25};

// One handler serves every document in the process. Keeping it as a function-local static means it
// is built on first use, so it can be installed at any point of start-up.
SetupModel::RunawayHandler& runawayHandler()
{
    static SetupModel::RunawayHandler handler;
    return handler;
}

// A refusal of a file being opened names it as a failed open does.
zarn::String inSetupFile(const zarn::String& path, const zarn::String& why)
{
    // A document without a path has no file to name, so the reason stands alone.
    if (path.empty())
        return why;
    return zarn::translate(u"Could not open setup file\n%0\n\n%1").arg(path).arg(why).str();
}

// Gives 0 for a value that is absent or not exactly four bytes long. upgradeVersion() builds on
// this: a setup without a usable version counts as version 0 and is converted.
uint32_t readU32(OP5_ITEM item, uint16_t vid)
{
    uint32_t value = 0;
    if (OP5_getValueSize(item, vid) == sizeof value)
        OP5_getValue(item, vid, &value, sizeof value);
    return value;
}

} // namespace

// --- file steps ---

SetupFileSteps::~SetupFileSteps() = default;

bool SetupFileSteps::exists(const zarn::String& path)
{
    return zarn::pathExists(path);
}

uint32_t SetupFileSteps::write(Opalite5::Session& session, const zarn::String& path)
{
    return session.saveToFile(path);
}

// Opens the written file read-only in a session of its own, so the check reads what is on disk and
// leaves the document's session alone. Only success of the open is tested; contents are not
// compared.
bool SetupFileSteps::verify(const zarn::String& path)
{
    Opalite5::Session check;
    // The parameters carry just the address of this text, so it has to live until open() has
    // returned.
    const std::u16string wide(path);
    const OP5_PARAMS params =
        Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY, reinterpret_cast<uint64_t>(wide.c_str()));
    return check.open(&params) == 0;
}

// Turns the replace error into zarn::Exception, the type writeStore() catches in order to add
// where the finished copy lies.
void SetupFileSteps::replace(const zarn::String& from, const zarn::String& to)
{
    try {
        zarn::replaceFile(zarn::toUtf8(from), zarn::toUtf8(to));
    } catch (const zarn::FileReplaceError& error) {
        throw zarn::Exception(zarn::fromUtf8(error.what()));
    }
}

SetupFileSteps& SetupFileSteps::standard()
{
    static SetupFileSteps steps;
    return steps;
}

// The pointer is kept, not owned: the steps must outlive their use by this document. Null brings
// back the standard steps.
void SetupModel::setFileSteps(SetupFileSteps* steps) noexcept
{
    fileSteps_ = steps;
}

// --- validation ---

uint16_t SetupModel::detectSetupKind() const
{
    // Returns the first listed type whose item at index 0 exists and is not detached, or 0 if
    // there is none. A detached item is treated like a missing one.
    for (const uint16_t tid : kKindTids) {
        if (OP5_ITEM item = OP5_getItem(storeRoot(), tid, 0); item && !OP5_isItemDetached(item))
            return tid;
    }
    return 0;
}

bool SetupModel::isDisplayTypeSupported() const
{
    // The accepted numbers have gaps: 0, 10, 11 and 14 are refused, as is everything from 26 up to
    // 0xFFFE.
    const uint16_t type = displayType_.type;
    return (type >= 1 && type <= 9) || type == 12 || type == 13 || (type >= 15 && type <= 25) || type == 0xFFFF;
}

// Settles the setup kind first, then the display type, then the structure. Each stage reads
// members set by the one before, so the order must stay. It throws if the store has no live setup
// item or the display type cannot be used.
void SetupModel::validate()
{
    zarn::logging::info("SetupModel: validate");
    setupKindTid_ = detectSetupKind();
    OP5_ITEM setup = setupKindTid_ ? OP5_getItem(storeRoot(), setupKindTid_, 0) : nullptr;
    if (!setup || OP5_isItemDetached(setup)) {
        // Even on this failure the kind does not stay 0; it falls back to 23.
        setupKindTid_ = setupKindTid_ ? setupKindTid_ : 23;
        throw InvalidSetupFileException(zarn::translate(u"%0 does not contain a valid %1 setup.")
                                            .arg(fileName())
                                            .arg(buildversion::productName));
    }
    // Validation's own writes are not edits.
    struct Seen {
        // The destructor runs on every way out below, including the preview return and the throws,
        // so the revision is marked as saved whichever path is taken.
        SetupModel& model;
        ~Seen() { model.markRevisionSaved(); }
    } seen{*this};
    // Done before the display type is compared, so a locked setup whose type gets corrected below
    // adds no report about it.
    if (setupKindTid_ == kTidLockedSetup && checkModel_)
        checkModel_->setEnabled(false);
    // 0 stands for both no path and an extension that gives no type.
    const uint16_t extensionType = path_.empty() ? 0 : displayTypeOfFile(path_);
    uint16_t type = extensionType;
    // A stored type counts only if it has exactly two bytes; otherwise the extension must supply
    // one.
    if (OP5_getValueSize(setup, kVidDisplayType) == sizeof type) {
        uint16_t stored = 0;
        OP5_getValue(setup, kVidDisplayType, &stored, sizeof stored);
        type = stored;
        // The extension wins over the stored number, except when it gives 0 or 6. With 5 stored,
        // an extension of type 7 rewrites the value to 7, while one of type 6 leaves it at 5.
        if (stored != extensionType && extensionType != 0 && extensionType != 6) {
            zarn::logging::info("Changed VID_DISPLAY_TYPE from ", stored, " to ", extensionType);
            if (checkModel_ && checkModel_->isEnabled())
                reportAdhoc(zarn::translate(u"File extension did not match the display type; changed the display type ID."));
            OP5_setValue(setup, kVidDisplayType, &extensionType, sizeof extensionType);
            type = extensionType;
        }
    } else {
        // Neither the store nor the file name tells the type, so nothing is written and the open
        // is refused.
        if (extensionType == 0)
            throw UnknownSetupFileTypeException(inSetupFile(path_, zarn::translate(u"Unknown file extension.")));
        OP5_setValue(setup, kVidDisplayType, &extensionType, sizeof extensionType);
    }
    // Must come before the support test and the extension check, since both read displayType_.
    displayType_.setType(type);
    if (isDisplayTypeSupported()) {
        // A preview gets neither the rename flag nor the structure builder. The display type may
        // already have been corrected in the store by now.
        if (mode_ == ModePreview) {
            zarn::logging::info("SetupModel: skipping validate for preview");
            return;
        }
        // From here save() refuses until a saveAs() under a fitting name has succeeded.
        if (extensionMismatch(path_))
            mustRename_ = true;
        setupparts::SetupPartsFactory::instance().makeStructureBuilder()->ensure(*this, setupKindTid_, displayType_,
                                                                                 nullptr, false);
        return;
    }
    // Type 0 skips this block and ends at the last throw. It gets that far when 0 is stored and
    // the extension gives 0 or 6, because neither of those overrides the stored value.
    if (type != 0) {
        // The model table describes only the types we support; the others are
        // named by the display-type table. A number neither table knows is
        // no display's: the file is damaged, not of another kind.
        const DisplayTypeRow* row = findDisplayTypeExtension(type);
        // A name equal to that of a default-built DisplayTypeInfo means that setType() found no
        // entry for the number.
        if (!row && displayType_.name == DisplayTypeInfo().name)
            throw zarn::Exception(inSetupFile(
                path_, zarn::translate(u"The setup's display type %0 is not the type of any display.").arg(type)));
        throw zarn::Exception(inSetupFile(path_, zarn::translate(u"%0 setups are not supported by %1")
                                                     .arg(row ? row->name : zarn::fromUtf8(displayType_.name))
                                                     .arg(buildversion::productName)));
    }
    throw UnknownSetupFileTypeException(inSetupFile(path_, zarn::translate(u"Unknown display type.")));
}

// Returns true only if the setup was converted. It needs setupKindTid_ from validate(), and must
// run before the item nodes are built, because convertStringsToUtf8() throws once they exist.
bool SetupModel::upgradeVersion()
{
    if (mode_ == ModePreview || setupKindTid_ == kTidLockedSetup)
        return false;
    OP5_ITEM setup = OP5_getItem(storeRoot(), setupKindTid_, 0);
    if (!setup || OP5_isItemDetached(setup))
        throw zarn::Exception(zarn::translate(u"Invalid setup file"));
    const uint32_t version = readU32(setup, kVidCompatibilityVersion);
    // Version 2 and up is refused, 1 is left as it is, and 0, which includes a missing value, goes
    // on to the conversion.
    if (version > 1) {
        std::u16string editor;
        Opalite5::getUtf16(setup, kVidEditorVersion, editor);
        throw zarn::Exception(inSetupFile(
            path_, zarn::translate(u"Upgrade of %0 is required\n\nSetup is not compatible with this version of %0.\n\n"
                                   u"Setup was previously edited with version %1")
                       .arg(buildversion::productName)
                       .arg(zarn::String(editor))));
    }
    if (version == 1)
        return false;
    // The texts are converted before the version is stamped. If the conversion throws, the setup
    // still carries its old version and is not mistaken for a converted one.
    convertStringsToUtf8();
    reportAdhoc(zarn::translate(u"Converted strings to UTF-8"));
    // Keeps save() from putting the converted setup over the file it came from; saveAs() clears
    // the flag.
    mustRename_ = true;
    const uint32_t current = qmr::stf::kSetupCompatibilityVersion;
    if (OP5_setValue(setup, kVidCompatibilityVersion, &current, sizeof current) != 0)
        throw zarn::Exception(zarn::translate(u"Invalid setup file"));
    zarn::logging::info("SetupModel: compatibility version changed.  Was ", version, ", now ", current);
    reportAdhoc(zarn::translate(u"Setup compatibility version changed from %0 to %1.").arg(version).arg(current));
    return true;
}

bool SetupModel::convertStringsToUtf8()
{
    // The conversion rewrites texts directly in the store, beneath the item nodes, so it is
    // allowed only while no node tree exists.
    if (storeRootNode_)
        throw zarn::Exception(zarn::String(u"utf8 conversion must be done before loading setup item structure"));
    return qmr::stf::convertLegacyTexts(storeRoot());
}

void SetupModel::setRunawayHandler(RunawayHandler handler)
{
    // Replaces the handler for all documents. An empty function brings back the built-in ending,
    // which logs a backup message and aborts.
    runawayHandler() = std::move(handler);
}

// Stops notifications that keep setting off further ones. A depth of 128 still passes; 129 ends in
// the handler or in abort().
void SetupModel::checkNotificationDepth()
{
    if (notificationDepth_ <= 128)
        return;
    zarn::logging::error("FATAL ERROR: SetupModel::checkNotificationDepth(): Notification depth exceeded limit");
    // The process may end in the next few lines, so the message is pushed out first.
    if (zarn::logging::Logger* logger = zarn::logging::getLogger())
        logger->flush();
    if (const RunawayHandler& handler = runawayHandler()) {
        handler(*this);
    } else {
        // Building this text is also what writes the backup, so it must happen before abort().
        zarn::logging::error(zarn::toUtf8(runawayBackupText()));
        if (zarn::logging::Logger* logger = zarn::logging::getLogger())
            logger->flush();
        std::abort();
    }
    // A handler that returns: the chain is still cut here.
    throw zarn::InternalException(
        zarn::String(u"SetupModel::checkNotificationDepth(): Notification depth exceeded limit"));
}

// Saves the backup as a side effect and returns the message to show. A failure of the save is
// turned into text instead of reaching the caller, who is already dealing with an error.
zarn::String SetupModel::runawayBackupText()
{
    // Only a backup that was written is named.
    try {
        return zarn::translate(u"An internal error occurred.\n\nA backup of your setup was saved to:\n%0")
            .arg(saveBackup())
            .str();
    } catch (...) {
        return zarn::translate(u"An internal error occurred.\n\nNo backup of your setup could be saved:\n%0")
            .arg(zarn::exceptionText(std::current_exception()))
            .str();
    }
}

// Writes a copy beside the setup and returns its path. With the extension "abc", "Plant.ABC"
// becomes "Plant.backup.abc"; a document without a path becomes "backup.abc" in the application
// folder. The name is the same each time, so a later backup replaces the earlier one.
zarn::String SetupModel::saveBackup()
{
    const zarn::String extension = displayExtension();
    const zarn::String tail = zarn::String(u"backup.") + extension;
    zarn::String target;
    if (!path_.empty()) {
        zarn::String folder = zarn::parentPath(path_);
        // A bare file name has no parent folder, so the current one is tested in its place. Setups
        // on drives that are not fixed are backed up to the application folder.
        if (zarn::getDriveType(folder.empty() ? zarn::String(u".") : folder) != zarn::drivetype::kFixed)
            folder = zarn::getAppFolder(4, true);
        zarn::String name = zarn::fileName(path_);
        const zarn::String suffix = zarn::String(u".") + zarn::toLower(extension);
        // The display's whole extension is cut off regardless of case, even if it has a dot
        // inside. A name with some other ending loses what fileStem() removes.
        if (zarn::endsWith(zarn::toLower(name), std::u16string_view(suffix)))
            name = zarn::String(std::u16string_view(name).substr(0, name.size() - suffix.size()));
        else
            name = zarn::fileStem(name);
        target = zarn::joinPath(folder, name + u"." + tail);
    } else {
        target = zarn::joinPath(zarn::getAppFolder(4, true), tail);
    }
    // False means that the first write failed, with the reason in lastWriteError_. Failed
    // verification or replacement arrives as an exception from writeStore() itself.
    if (!saveCopy(target))
        throw zarn::Exception(
            zarn::translate(u"The backup could not be saved to \"%0\".\n\n%1").arg(target).arg(lastWriteError_));
    return target;
}

// --- saving ---

zarn::String SetupModel::displayExtension() const
{
    return setupExtensionFor(displayType_.type);
}

bool SetupModel::extensionMismatch(const zarn::String& path) const
{
    // Only setups of kind 0 are tied to their display's extension.
    if (setupKind() != 0)
        return false;
    zarn::String extension = zarn::toLower(displayExtension());
    // The comparison needs the dot, or "myabc" would pass for the extension "abc". An empty
    // extension becomes ".", so a path matches only if it ends in a dot.
    if (extension.empty() || std::u16string_view(extension).front() != u'.')
        extension = zarn::String(u".") + extension;
    return !zarn::endsWith(zarn::toLower(path), std::u16string_view(extension));
}

zarn::String SetupModel::fileName() const
{
    return zarn::fileName(path_);
}

// Brings the LED setup's derived data up to date before writing, which changes the document.
// Callers that must leave it untouched go through saveCopy().
bool SetupModel::writeTo(const zarn::String& path)
{
    {
        // Holds the document alive during the rebuild. It also means that the document must be
        // owned by a shared_ptr, or shared_from_this() throws.
        const std::shared_ptr<Setup> self = shared_from_this();
        parts_->leds->rebuildDerivedData();
    }
    return writeStore(path);
}

// Returns false only if the temporary file could not be written. Later failures throw and leave
// the temporary file in place, named in the message, so the user's work can be recovered from it.
bool SetupModel::writeStore(const zarn::String& path)
{
    SetupFileSteps& steps = fileSteps_ ? *fileSteps_ : SetupFileSteps::standard();
    // Cleared first, so that a text found here afterwards belongs to this write.
    lastWriteError_.clear();
    // Always through a file beside the target, also for a new name, so that
    // no unchecked file ever carries the target's name. A link stays a link:
    // the file it names is replaced, so the new file is made beside that.
    const zarn::String target = zarn::fromUtf8(zarn::replacementTarget(zarn::toUtf8(path)));
    // For "a.abc" this is "a.abc.~tmp". Being in the target's folder, it can take the target's
    // place without moving to another drive.
    const zarn::String temp = target + u".~tmp";
    if (steps.write(proxy_.session(), temp) != 0) {
        lastWriteError_ = zarn::fromUtf8(proxy_.lastErrorString());
        zarn::logging::error("SetupModel: could not write ", zarn::toUtf8(temp), ": ", proxy_.lastErrorString());
        return false;
    }
    bool verified = false;
    // An exception from the check counts as a failed check: it is logged, and the verification
    // message below is thrown in its place.
    try {
        verified = steps.verify(temp);
    } catch (...) {
        logCurrentFailure("SetupModel: verifying the saved file");
    }
    if (!verified)
        throw zarn::Exception(zarn::translate(u"An error occurred saving the file (verification failed)\n"
                                              u"Existing file not overwritten, a copy of the corrupt file is at:\n%0")
                                  .arg(temp));
    try {
        steps.replace(temp, target);
    } catch (const zarn::Exception& error) {
        throw zarn::Exception(zarn::translate(u"Overwrite failure - is the file read-only or open in another "
                                              u"program?\n\nA copy of the saved file is at:\n%0\n\n%1")
                                  .arg(temp)
                                  .arg(error.message()));
    }
    return true;
}

void SetupModel::writeEditorVersion()
{
    // Without a root node the version is skipped silently.
    if (rootNode_)
        rootNode_->setUtf16(kVidEditorVersion, buildversion::versionText);
}

bool SetupModel::save()
{
    // Set after an upgrade or a mismatched extension; only saveAs() leads out of this state.
    if (mustRename_)
        throw zarn::Exception(zarn::translate(u"File must be renamed."));
    bool written = false;
    {
        SetupUndoScope scope(*this, SetupUndoScope::Inert);
        scope.openLabelled(zarn::translate(u"Save Setup"));
        // A save that fails part-way leaves the document as it was.
        written = wholeOrNothing(scope, [this] {
            writeEditorVersion();
            return writeTo(path_);
        });
    }
    // Read once the scope above has closed, so that whatever closing it does to the revision is
    // included. Otherwise a freshly saved document could look edited.
    if (written)
        saved_ = lastSeen_ = proxy_.revision();
    return written;
}

bool SetupModel::saveAs(const zarn::String& path)
{
    // Checked before anything is changed, so a wrong extension leaves the document as it was.
    // mustRename_ is not tested, since this is the call that settles it.
    if (extensionMismatch(path))
        throw zarn::Exception(zarn::translate(u"File must be given the extension .%0.").arg(displayExtension()));
    bool written = false;
    {
        SetupUndoScope scope(*this, SetupUndoScope::Inert);
        scope.openLabelled(zarn::translate(u"Save Setup As ").str() + path);
        writeEditorVersion();
        // Set ahead of the write, while path_ keeps the old value. That is why fileName() can
        // supply the former name on both failure paths.
        screen().setDocumentName(zarn::fileName(path));
        try {
            written = wholeOrNothing(scope, [&] { return writeTo(path); });
        } catch (...) {
            // The screen names the file the document still has.
            logFailures("SetupModel::saveAs", [this] { screen().setDocumentName(fileName()); });
            throw;
        }
        // A write that returns false does not pass through the catch block, so the name is put
        // back here as well.
        if (!written)
            screen().setDocumentName(fileName());
    }
    if (!written)
        return false;
    // The document takes on the new path only now, after the file is in place. Until then a failed
    // attempt leaves path_, the rename flag and the saved revision alone.
    path_ = path;
    mustRename_ = false;
    saved_ = lastSeen_ = proxy_.revision();
    return true;
}

// Leaves path_, mustRename_ and the saved revision unchanged, so the document still counts as
// edited afterwards. It returns false or throws just as writeStore() does.
bool SetupModel::saveCopy(const zarn::String& path)
{
    // Writing only reads the store, so the copy is written from the document's
    // own store through the same checked steps: a clone to write it from
    // would open the whole setup a second time. Derived data that a save
    // would rebuild needs the clone, so that the document stays as it was.
    if (!parts_->leds->rebuildsDerivedData())
        return writeStore(path);
    const std::shared_ptr<SetupModel> clone = createClone(*this);
    // The clone must write through the same steps as this document, or steps set here would be
    // bypassed.
    clone->setFileSteps(fileSteps_);
    const bool written = clone->writeTo(path);
    // Callers such as saveBackup() read the reason from this document, not from the clone.
    lastWriteError_ = clone->lastWriteError_;
    return written;
}

void SetupModel::close()
{
    // The nodes stand for items in the store, so they are detached while it is still open.
    if (storeRootNode_)
        storeRootNode_->detachTree();
    proxy_.close();
    path_.clear();
    // Taken after the close, so the closed document does not count as edited.
    saved_ = lastSeen_ = proxy_.revision();
}

// Tests the screen directly instead of calling screen(), which throws while there is none. The
// path can therefore be cleared before the screen is made.
void SetupModel::clearPath()
{
    path_.clear();
    if (parts_->screen)
        parts_->screen->setDocumentName(zarn::String());
}

void SetupModel::setPath(const zarn::String& path)
{
    // Has to come first, because fileName() below is derived from it.
    path_ = path;
    if (parts_->screen)
        parts_->screen->setDocumentName(fileName());
}

zarn::String SetupModel::notes() const
{
    // Stays empty if the setup has no notes item.
    std::u16string text;
    if (OP5_ITEM item = OP5_getItem(storeRoot(), kTidNotes, 0))
        Opalite5::getUtf16(item, kVidLongVarstr, text);
    return zarn::String(text);
}

// Creates the notes item the first time notes are set. It needs storeRootNode_, unlike notes(),
// which reads the store directly.
void SetupModel::setNotes(const zarn::String& text)
{
    // Opened before the item is looked up, so that a new item and its text fall under the same
    // label.
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(u"Set Notes"));
    zarn::RCPtr<SetupItem> item = storeRootNode_->item(kTidNotes, 0);
    if (!item)
        item = storeRootNode_->insertItem(kTidNotes, -1);
    if (!item || !item->setUtf16(kVidLongVarstr, std::u16string(text).c_str()))
        throw zarn::InternalException(zarn::String(u"The notes could not be stored"));
}

// --- what the document hands out ---

std::vector<uint16_t> SetupModel::equipmentTids() const
{
    // Keeps the order in which the store lists its types, not that of the table. Types 25, 7 and 2
    // in the store give 25 and 2.
    std::vector<uint16_t> tids;
    Opalite5::getTypeList(storeRoot(), tids);
    std::erase_if(tids, [](uint16_t tid) {
        return std::find(std::begin(kEquipmentTids), std::end(kEquipmentTids), tid) == std::end(kEquipmentTids);
    });
    return tids;
}

bool SetupModel::isPredefinedName(const zarn::String& name) const
{
    // The display's name lists are narrow text.
    return displayType_.isPredefinedChannel(zarn::toAnsi(name));
}

std::weak_ptr<setupparts::Channel> SetupModel::channelByName(const zarn::String& name) const
{
    return channelModel().channelByName(name);
}

// Throws until the channel model has been created, so the channel methods that go through here
// fail with a clear message and not on a null pointer.
setupparts::UnifiedChannelModel& SetupModel::channelModel() const
{
    if (!parts_->channels)
        throw zarn::InternalException(zarn::String(u"Channel model not created yet."));
    return *parts_->channels;
}

std::vector<std::weak_ptr<setupparts::Channel>> SetupModel::channelsOfType(uint32_t type) const
{
    return channelModel().channelsOfType(type);
}

std::weak_ptr<setupparts::Channel> SetupModel::addChannel(int kind, const zarn::String& name)
{
    // Negative kinds are the channel model's own word for "by sensor TID".
    if (kind < 0)
        throw zarn::Exception(zarn::translate(u"SetupModel::addChannel: Unhandled channel type"));
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(u"Add Channel %0").arg(name).str());
    // The 0 fills the TID place, which matters only for kind -1 as used by addChannelWithTID().
    return channelModel().addChannel(kind, 0, name);
}

std::weak_ptr<setupparts::Channel> SetupModel::addChannelWithTID(uint16_t tid, const zarn::String& name)
{
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(u"Add Channel %0").arg(name).str());
    return channelModel().addChannel(-1, tid, name);
}

// Finds the channel of that name only if it also has the given type. A name that belongs to a
// channel of another type gives an empty pointer.
std::weak_ptr<setupparts::Channel> SetupModel::findChannelOfType(const zarn::String& name, uint32_t type) const
{
    for (const std::weak_ptr<setupparts::Channel>& channel : channelsOfType(type)) {
        // Needed for the comparison below: an expired channel locks to null, and so does the
        // result for an unknown name, so the two would compare equal and a dead channel would be
        // returned.
        if (channel.expired())
            continue;
        if (std::weak_ptr<setupparts::Channel> named = channelByName(name); named.lock() == channel.lock())
            return channel;
    }
    return {};
}

std::weak_ptr<setupparts::Channel> SetupModel::channelForItem(const zarn::RCPtr<SetupItem>& item) const
{
    return channelModel().channelForItem(item);
}

setupparts::GraphicModel& SetupModel::graphicModel() const
{
    if (!parts_->graphics)
        throw zarn::InternalException(zarn::String(u"Graphic model not created yet."));
    return *parts_->graphics;
}

setupparts::GraphicInputModel& SetupModel::graphicInputModel() const
{
    if (!parts_->graphicInputs)
        throw zarn::InternalException(zarn::String(u"Graphic input model not created yet."));
    return *parts_->graphicInputs;
}

// Returns the graphic of that name, creating it if there is none. A created one does not count as
// an edit of the document.
zarn::GuardedPtr<setupparts::GraphicSourceBase> SetupModel::graphicForName(const zarn::String& name)
{
    if (zarn::GuardedPtr<setupparts::GraphicSourceBase> found = findGraphic(name))
        return found;
    // Declared after the lookup, so finding an existing graphic leaves the saved revision alone.
    // The destructor runs after endInsert() on both the normal and the failing path.
    struct Seen {
        SetupModel& model;
        ~Seen() { model.markRevisionSaved(); }
    } seen{*this};
    beginInsert();
    zarn::GuardedPtr<setupparts::GraphicSourceBase> made;
    try {
        made = graphicModel().createGraphic(name);
    } catch (...) {
        // beginInsert() has to be matched even when creation fails. Going through logFailures()
        // lets the original exception travel on.
        logFailures("SetupModel::graphicForName", [this] { endInsert(); });
        throw;
    }
    endInsert();
    return made;
}

zarn::GuardedPtr<setupparts::GraphicSourceBase> SetupModel::findGraphic(const zarn::String& name) const
{
    // Answers before graphicModel() is asked, so an empty name is harmless even while there is no
    // graphic model.
    if (name.empty())
        return {};
    return graphicModel().findGraphic(name);
}

zarn::GuardedPtr<setupparts::GraphicSourceBase> SetupModel::graphicForItem(const zarn::RCPtr<SetupItem>& item)
{
    return graphicModel().graphicForItem(item);
}

// The result may be a reference to the argument itself, so the caller's entry must live as long as
// the result is used. A temporary would leave it dangling.
const setupparts::UnitPreferencesModel::Entry&
SetupModel::unitPreferenceFor(const setupparts::UnitPreferencesModel::Entry& entry) const
{
    if (!unitPreferences_)
        return entry;
    const setupparts::UnitPreferencesModel::Entry* found = unitPreferences_->find(entry);
    return found ? *found : entry;
}

// Applies the preferences whether or not they are set to be automatic; applyUnitPreferences() is
// the variant that asks first.
void SetupModel::applyUnitPreferencesNow()
{
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(u"Apply unit preferences"));
    channelModel().applyUnitPreferences();
}

void SetupModel::applyUnitPreferences()
{
    if (unitPreferencesAutomatic())
        applyUnitPreferencesNow();
}

// A choice kept in the preferences themselves comes first. Failing that, the setup's own one-byte
// flag decides, and without any preferences the answer is false.
bool SetupModel::unitPreferencesAutomatic() const
{
    uint8_t on = 0;
    if (unitPreferences_)
        if (const std::optional<bool> kept = unitPreferences_->autoApply())
            return *kept;
    if (!unitPreferences_ || OP5_getValueSize(storeRoot(), kVidAuto) != sizeof on)
        return false;
    OP5_getValue(storeRoot(), kVidAuto, &on, sizeof on);
    return on != 0;
}

zarn::RCPtr<SetupItem> SetupModel::screenPageItem(uint16_t pageId) const
{
    return screen().pageItem(pageId);
}

setupparts::Screen& SetupModel::screen() const
{
    if (!parts_->screen)
        throw zarn::InternalException(zarn::String(u"Screen not created yet."));
    return *parts_->screen;
}

// Built on first request and then shared, with the display type the document has at that moment.
std::shared_ptr<Setup> SetupModel::defaultSetup()
{
    if (!defaultSetup_) {
        zarn::logging::info("Creating default setup for comparisons");
        std::shared_ptr<SetupModel> made = createDefault(displayType_.type);
        // Set before the setup is handed out, as every caller gets the same object and compares
        // against it.
        made->setUndoHandler(&DisallowEditingUndoHandler::instance());
        // Stored only when complete, so a failure above leaves the member empty and the next call
        // tries again.
        defaultSetup_ = std::move(made);
    }
    return defaultSetup_;
}

setupparts::LEDSetup& SetupModel::ledSetup() const
{
    if (!parts_->leds)
        throw zarn::InternalException(zarn::translate(u"LED setup not created yet."));
    return *parts_->leds;
}

SetupCheckModel& SetupModel::setupCheckModel() const
{
    // Requires that a check model exists; validate() tests the pointer before using it.
    return *checkModel_;
}

setupparts::AlarmTriggerModel& SetupModel::alarmTriggerModel() const
{
    if (!parts_->alarms)
        throw zarn::InternalException(zarn::translate(u"Alarm trigger model not created yet."));
    return *parts_->alarms;
}

setupparts::TagDefinitionsModel& SetupModel::tagDefinitionsModel()
{
    // Unlike the models above, this one is made on demand, which is why the method is not const.
    if (!parts_->tags)
        parts_->tags = setupparts::SetupPartsFactory::instance().makeTagDefinitionsModel(*this);
    return *parts_->tags;
}

void SetupModel::collectUsedCharacters(std::vector<char32_t>& result) const
{
    // Without fonts the caller's list is left as it came.
    if (parts_->fonts)
        parts_->fonts->collectUsedCharacters(result);
}

Opalite5::Session SetupModel::session() const
{
    // Wraps the handle of the document's open session, so the caller works on the same store and
    // not on a copy.
    return Opalite5::Session(proxy_.session().handle());
}
