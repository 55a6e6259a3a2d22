#pragma once
// The open setup document: owns the store session (through its editing
// proxy), the node tree that mirrors it, and the bond to the undo history.
// Every write of a node comes here and becomes one undoable store command;
// after undo and redo the proxy tells the document, which brings the tree
// back in step and raises the node events.

#include <setup/displays/DisplayTypeInfo.h>
#include <opalite/ItemWalker.h>
#include <opalite/ListenerList.h>
#include <opalite/OpaliteUndoListener.h>
#include <opalite/OpaliteUndoProxy.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupNameIndex.h>
#include <setup/document/SetupReferenceIndex.h>
#include <setup/document/SetupParts.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/command/UndoHandler.h"
#include "zarn/property/PropertyUndoHost.h"
#include "zarn/units/UnitID.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <set>
#include <unordered_map>
#include <vector>

class Channel;
class SetupChannel;
class SetupCheckModel;
class SetupGroupImpl;
class SetupItemImpl;

// The fonts' bytes stay owned by the store while the document is open.
struct EmbeddedFontData {
    const void* data = nullptr;
    int32_t size = 0;
    int32_t faceIndex = 0;
};

// How a CAN port is used: 0 no such port.
enum PortMode : int { PortNone = 0, PortCanReceive = 1, PortObdii = 2 };

// Numbered names: prefix, the number in decimal, suffix.
struct UniqueNamePattern {
    std::string prefix;
    std::string suffix;
    // Tried before any numbered name when not empty.
    zarn::String preferredName;

    zarn::String nameFor(uint32_t number) const;
};

// The file steps of a save, so that each can be made to fail in tests.
class SetupFileSteps {
public:
    virtual ~SetupFileSteps();
    virtual bool exists(const zarn::String& path);
    // The store writes the session to the file; its status, 0 on success.
    virtual uint32_t write(Opalite5::Session& session, const zarn::String& path);
    // A fresh read-only session opens the file; true when it could.
    virtual bool verify(const zarn::String& path);
    // Puts the file in place of the target as every file is replaced
    // (zarn/os/FileReplace.h); throws zarn::Exception with the reason.
    virtual void replace(const zarn::String& from, const zarn::String& to);

    static SetupFileSteps& standard();
};

class SetupModel final : public Setup,
                         public OpaliteUndoListener,
                         public zarn::UndoHandlerListener,
                         public zarn::PropertyUndoHost {
public:
    // ModeImport: a new setup that an XML import fills; its checks wait
    // until the import has read the document.
    enum Mode { ModeDocument = 0, ModeDefault = 1, ModePreview = 2, ModeNew = 3, ModeImport = 4 };

    // Opens a setup file; InvalidSetupFileException when the store cannot.
    static std::shared_ptr<SetupModel> create(const zarn::String& path);
    static std::shared_ptr<SetupModel> createPreview(const zarn::String& path);
    static std::shared_ptr<SetupModel> createNew(uint16_t displayType);
    static std::shared_ptr<SetupModel> createDefault(uint16_t displayType);
    static std::shared_ptr<SetupModel> createImport(uint16_t displayType);
    static std::shared_ptr<SetupModel> createClone(const SetupModel& source);

    ~SetupModel() override;

    // Labelled opener of an edit's undo step: inactive while undo runs or when
    // a macro is already open (the edit joins it and the outer label wins).
    // The label is translated.
    static SetupUndoScope UndoScope(Setup& setup, const char* label);
    static SetupUndoScope UndoScope(const zarn::RCPtr<SetupItem>& item, const char* label);

    // Setup
    zarn::RCPtr<SetupGroup> storeRootGroup(uint16_t tid) override;
    zarn::RCPtr<SetupItem> storeRootItem() const override;
    zarn::RCPtr<SetupItem> rootItem() const override;
    int setupKind() const override;
    int mode() const override { return mode_; }
    void setAsynchronousUpdates(bool on) override { asynchronousUpdates_ = on; }
    bool asynchronousUpdates() const override { return asynchronousUpdates_; }
    bool isInitialised() const override { return initialised_; }
    void setUndoHandler(zarn::UndoHandler* handler) override;
    void beginUndoMacro(std::unique_ptr<zarn::MacroCommand> macro) override;
    void beginUndoMacro(const zarn::String& name) override;
    using Setup::endUndoMacro;
    void endUndoMacro(const zarn::String& name) override;
    bool reopenUndoMacro() override;
    // zarn::PropertyUndoHost: a property edit is one undo step, named when it
    // ends; inside an open macro it joins that macro.
    void openPropertyUndoScope(const zarn::String& label) override;
    void closePropertyUndoScope(const zarn::String& name) override;
    void suspendRecording() override;
    void resumeRecording() override;
    zarn::UndoHandler* undoHandler() const override { return history_; }
    bool isUndoExecuting() const override;
    uint32_t undoIndex() const override;
    void setUndoIndex(int index) override;
    void combineUndo(int start, const zarn::String& name) override;
    void clearUndoHistory() override;
    void beginInsert() override;
    void endInsert() override;
    bool isInserting() const override { return insertDepth_ != 0; }
    // The number of the batch of queued notices going out (or last gone out).
    uint64_t notificationBatch() const noexcept { return batch_; }
    void addUpdateListener(SetupUpdateListener* listener) override { updateListeners_.add(listener); }
    void removeUpdateListener(SetupUpdateListener* listener) override { updateListeners_.remove(listener); }
    void flushNodeNotifications() override;
    void beginAdjustValue() override;
    void endAdjustValue() override;
    zarn::RCPtr<SetupItem> itemForHandle(OP5_ITEM handle) const override;
    // The node layer's name for the same lookup.
    zarn::RCPtr<SetupItem> itemFor(OP5_ITEM handle) const { return itemForHandle(handle); }
    uint64_t changeCount() const override { return lastSeen_; }
    // The session's revision becomes the recorded one: what load, save and
    // the checks write themselves is not the user's edit.
    void markRevisionSaved() noexcept { lastSeen_ = proxy_.revision(); }

    // Runs the edit so that, when it throws part-way, every store change it
    // made is taken back whole (the node tree following) before the error
    // goes on, whether or not anything records; a finished edit joins the
    // open undo step as one command. Nests.
    template <class Edit>
    void runWhole(Edit&& edit)
    {
        proxy_.openJournal();
        try {
            edit();
        } catch (...) {
            takeBackWhole();
            throw;
        }
        proxy_.keepJournal();
    }

    OpaliteUndoProxy& proxy() noexcept { return proxy_; }
    const OpaliteUndoProxy& proxy() const noexcept { return proxy_; }
    OP5_ITEM storeRoot() const noexcept { return proxy_.root(); }
    bool automaticFixesApplied() const noexcept { return automaticFixes_; }
    bool mustRename() const noexcept { return mustRename_; }
    uint16_t setupKindTid() const noexcept { return setupKindTid_; }
    // major, minor, build, revision of the program that last saved the file.
    const std::array<int32_t, 4>& editorVersion() const noexcept { return editorVersion_; }

    // The file.
    void setNotes(const zarn::String& text) override;
    zarn::String notes() const override;
    bool save() override;
    bool saveAs(const zarn::String& path) override;
    bool saveCopy(const zarn::String& path) override;
    void close() override;
    bool isModified() const override { return lastSeen_ != saved_; }
    bool canSaveInPlace() const override { return !path_.empty() && !mustRename_; }
    zarn::String path() const override { return path_; }
    zarn::String fileName() const override;
    const DisplayTypeInfo& displayTypeInfo() const override { return displayType_; }
    std::vector<uint16_t> equipmentTids() const override;
    bool isPredefinedName(const zarn::String& name) const override;
    void clearPath();
    // Names the document's file without writing it; the next save goes there.
    void setPath(const zarn::String& path);
    // The safe write: the parts' derived data rebuilt, then the store through
    // a temporary file beside the target (beside the file a link names),
    // checked by reading it back, then put in its place.
    bool writeTo(const zarn::String& path);
    // Why the last write that returned false wrote nothing, in the store's
    // words; empty after one that succeeded.
    const zarn::String& lastWriteError() const noexcept { return lastWriteError_; }
    // A display setup's file must carry its display type's extension.
    bool extensionMismatch(const zarn::String& path) const;
    zarn::String displayExtension() const;
    // Not owned; null puts the standard steps back.
    void setFileSteps(SetupFileSteps* steps) noexcept;

    // Validation.
    uint16_t detectSetupKind() const;
    bool isDisplayTypeSupported() const;
    void validate();
    // Saves a copy beside the file (or in the application folder); its path.
    // Throws zarn::Exception with the reason when no copy was written.
    zarn::String saveBackup();
    // What the user is told when change notifications run away: where the
    // backup was saved, or why none could be.
    zarn::String runawayBackupText();
    // What happens when change notifications run away: by default a backup,
    // a message and an immediate stop. Tests put their own.
    using RunawayHandler = std::function<void(SetupModel&)>;
    static void setRunawayHandler(RunawayHandler handler);

    // Channels, graphics, units, models.
    std::weak_ptr<setupparts::Channel> channelByName(const zarn::String& name) const override;
    setupparts::UnifiedChannelModel& channelModel() const override;
    std::vector<std::weak_ptr<setupparts::Channel>> channelsOfType(uint32_t type) const override;
    std::weak_ptr<setupparts::Channel> addChannel(int kind, const zarn::String& name) override;
    std::weak_ptr<setupparts::Channel> addChannelWithTID(uint16_t tid, const zarn::String& name) override;
    std::weak_ptr<setupparts::Channel> findChannelOfType(const zarn::String& name, uint32_t type) const override;
    std::weak_ptr<setupparts::Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) const override;
    zarn::String inputSensorDescription(const zarn::RCPtr<SetupItem>& item) const override;
    // The live channel that presents the item; empty for none and for a null item.
    zarn::GuardedPtr<SetupChannel> channelOfItem(const zarn::RCPtr<SetupItem>& item) const;
    // The channel of exactly that name among those the kind filter offers,
    // in the form the filter asks for (Channel::asKind); empty when there is
    // none or it does not take that form.
    zarn::GuardedPtr<Channel> findChannelAs(const zarn::String& name, uint32_t kindFilter) const;
    setupparts::GraphicModel& graphicModel() const override;
    setupparts::GraphicInputModel& graphicInputModel() const override;
    zarn::GuardedPtr<setupparts::GraphicSourceBase> graphicForName(const zarn::String& name) override;
    zarn::GuardedPtr<setupparts::GraphicSourceBase> findGraphic(const zarn::String& name) const override;
    zarn::GuardedPtr<setupparts::GraphicSourceBase> graphicForItem(const zarn::RCPtr<SetupItem>& item) override;
    std::shared_ptr<zarn::units::UnitSystem> unitSystem() const override { return unitSystem_; }
    std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const override { return unitPreferences_; }
    const setupparts::UnitPreferencesModel::Entry&
    unitPreferenceFor(const setupparts::UnitPreferencesModel::Entry& entry) const override;
    void applyUnitPreferencesNow() override;
    void applyUnitPreferences() override;
    bool unitPreferencesAutomatic() const override;
    zarn::RCPtr<SetupItem> screenPageItem(uint16_t pageId) const override;
    setupparts::Screen& screen() const override;
    std::shared_ptr<setupparts::ScreenGraphics> screenGraphics() const override { return screenGraphics_; }
    std::shared_ptr<Setup> defaultSetup() override;
    setupparts::LEDSetup& ledSetup() const override;
    SetupCheckModel& setupCheckModel() const override;
    setupparts::AlarmTriggerModel& alarmTriggerModel() const override;
    setupparts::TagDefinitionsModel& tagDefinitionsModel() override;
    void reduceToScreenPackage(uint16_t pageId) override;
    void collectUsedCharacters(std::vector<char32_t>& result) const override;
    zarn::RCPtr<SetupItem> embedFont(const zarn::String& path) override;
    bool eraseFont(const zarn::String& name) override;
    Opalite5::Session session() const override;
    // Rebuilds the node tree from the store.
    void loadNodeStructure();

    // --- document members (SetupModelMembers.cpp) ---
    // The item under the store root that holds channels, sensors, pages and ports.
    zarn::RCPtr<SetupItem> displayItem() const { return rootItem(); }
    int documentKind() const { return setupKind(); }
    // Page `id` through the screen; null when it has none.
    zarn::RCPtr<SetupItem> pageItem(uint16_t id) const;
    // Page 0's setup name; "Undefined" without page 0.
    std::string setupName() const;
    // One undo step "Set setup name" when the name changes.
    void setSetupName(const std::string& name);
    // Major, letter and build of page 0's setup version, as "3R000".
    std::string versionText() const;
    // The hidden page 32767 that holds the embedded fonts.
    zarn::RCPtr<SetupItem> findFontPage() const;
    zarn::RCPtr<SetupItem> fontPageItem() const { return findFontPage(); }
    zarn::RCPtr<SetupItem> ensureFontPage();
    EmbeddedFontData embeddedFontData(const std::string& fontName, int variantIndex) const;

    // --- embedded fonts (SetupModelFonts.cpp) ---
    // Hashes and face items for fonts stored without them, then registers
    // every font with the process; the "Load Fonts" step of opening.
    void loadFonts();
    // Rebuilds the font item's face items from the font file.
    void fillFontFaces(const zarn::RCPtr<SetupItem>& fontItem, const zarn::String& path);
    // Faces the system added; 0 when the digest was registered already.
    int registerPrivateFont(const std::string& digest, const void* bytes, size_t size);
    // SHA-1 of the bytes as 40 lower-case hexadecimal digits.
    static std::string fontDigest(const void* bytes, size_t size);
    // The file's stem, "-" and a six-character tag from the digest.
    static zarn::String embeddedFontName(const zarn::String& path, const std::string& digest);
    // Gives the setup item, alone in its group, another TID in the store and
    // makes it the document's kind; not recorded (SetupModelPackage.cpp).
    void retypeSetupItem(uint16_t tid);
    zarn::String pageName(uint16_t id) const;
    bool hasLowSideDrivers() const { return !displayType_.lowSideDrivers.empty(); }
    bool hasColourLeds() const { return displayType_.leds && !displayType_.leds->monochrome; }
    bool hasMonochromeLeds() const { return displayType_.leds && displayType_.leds->monochrome; }
    bool supportsSensorType(uint16_t tid) const { return displayType_.supportedSensorTypes.contains(tid); }
    bool hasNightMode() const { return displayType_.hasNightMode; }
    bool hasOdometer() const { return displayType_.hasOdometer; }
    bool hasConfigurableEvents() const { return displayType_.hasConfigurableEvents; }
    bool hasLapTime() const { return displayType_.hasLapTime; }
    uint32_t screenCount() const { return displayType_.nScreens; }
    uint32_t screenWidth() const { return displayType_.width; }
    uint32_t screenHeight() const { return displayType_.height; }
    bool hasPerScreenTimerTriggers() const { return displayType_.hasPerScreenTimerTriggers; }
    const std::set<uint16_t>& supportedSensorTypes() const { return displayType_.supportedSensorTypes; }
    const std::vector<uint16_t>& supportedGaugeTypes() const { return displayType_.supportedGaugeTypes; }
    // The display type's setup-file extension, without the dot.
    zarn::String fileExtension() const { return displayExtension(); }
    bool needsFileExtension(const zarn::String& path) const { return extensionMismatch(path); }
    // Replaces the path's extension by the display type's when it needs one.
    void ensureFileExtension(zarn::String& path) const;

    // CAN ports, numbered from 0.
    zarn::RCPtr<SetupItem> portItem(int port) const;
    PortMode portMode(int port) const;
    // zarn::InternalException "Invalid port mode" for another mode.
    void setPortMode(int port, int mode);
    // Removes the port's CAN-received channels that are not predefined, as one step.
    void clearCanReceive(int port);
    // The port of a CAN source item by its place among the external equipment; -1.
    int canPortOfSource(const zarn::RCPtr<SetupItem>& source) const;
    zarn::RCPtr<SetupItem> externalEquipmentItem(int index) const;
    // The item that holds a CAN port's receive sources; null past the ports.
    zarn::RCPtr<SetupItem> canPortItem(int port) const { return externalEquipmentItem(port); }
    // 1 normal receive, 2 OBD-II; leaving OBD-II first removes the port's
    // receive channels.
    void setCanPortMode(int port, int mode) { setPortMode(port, mode); }

    // The history's position, -1 without a history; undoTo goes back (or
    // forward) to one and drops what could be redone from there.
    int undoPosition() const { return history_ ? static_cast<int>(undoIndex()) : -1; }
    void undoTo(int position) { setUndoIndex(position); }
    // Delivers the store changes queued by a batch and refreshes the channels,
    // so that a step still open can read its own new channels.
    void flushChannelChanges();
    zarn::GuardedPtr<SetupChannel> channelOf(const zarn::RCPtr<SetupItem>& item) const { return channelOfItem(item); }

    // Items by name.
    zarn::RCPtr<SetupItem> findEventManagerOutput() const;
    // An engine-management output wins over a display output of the name.
    zarn::RCPtr<SetupItem> findOutputNamed(const std::string& name) const;
    zarn::RCPtr<SetupItem> findItemNamed(uint16_t tid, const zarn::String& name) const;
    zarn::RCPtr<SetupItem> findItemNamed(uint16_t tid, const std::string& name) const;
    bool hasOutputNamed(const zarn::String& name) const;
    zarn::RCPtr<SetupItem> menuChannelItem() const;
    std::weak_ptr<setupparts::Channel> menuChannel() const;
    // A channel of an add-channel kind, marked as made automatically.
    zarn::RCPtr<SetupItem> addAutoChannel(int kind, const zarn::String& name);
    // A hidden page-0 gauge that watches the source by name, once per name.
    void addMonitorChannel(const zarn::RCPtr<SetupItem>& source);

    // --- channels and sources (SetupModelChannels.cpp) ---
    // A channel item alone at the end of the setup item; zarn::Exception
    // "Duplicate channel name: " when a channel has the name already.
    zarn::RCPtr<SetupItem> createOutput(const zarn::String& name, uint16_t outputType);
    // The sensor a new channel of the name gets: the setup's colour gradient,
    // the one item of a shared kind, else a new sensor item.
    zarn::RCPtr<SetupItem> sensorFor(const zarn::String& name, uint16_t tid);
    // A channel with its sensor. Everything that can refuse it is checked
    // before anything is written.
    zarn::RCPtr<SetupItem> createChannelWithSensor(const zarn::String& name, uint16_t outputType, uint16_t tid);
    // A CAN source at the end of external equipment `equipmentIndex`.
    zarn::RCPtr<SetupItem> addCanSource(const zarn::String& name, int equipmentIndex);
    // The display item's "x1 scalar" (multiplier 1), made when missing.
    zarn::RCPtr<SetupItem> findOrCreateUnityScalar();
    // An item of a channel type under the parent, named with the name or the
    // first free name followed by 0, 1, 2 ... among its siblings.
    zarn::RCPtr<SetupItem> createTypedItem(const zarn::RCPtr<SetupItem>& parent, const zarn::String& name,
                                           uint16_t tid);

    // Names unique across the whole store, not only among siblings.
    zarn::String makeUniqueName(uint16_t tid, const zarn::String& baseName, const UniqueNamePattern& pattern) const;
    zarn::String uniqueItemName(uint16_t tid, const UniqueNamePattern& pattern) const;
    zarn::String uniqueOutputName(const UniqueNamePattern& pattern) const;
    // Every tagged item below the store root.
    ItemWalker tagItemWalker() const;

    // Units by text, parsed once per document; the references live as long as it.
    const zarn::units::UnitID& unitOfValue(const SetupItem& item, uint16_t vid);
    const zarn::units::UnitID& cachedUnit(const zarn::String& text);
    zarn::String unitLabel(const zarn::units::UnitID& unit) const;
    // Null before the tree is built.
    SetupReferenceIndex* referenceIndex() const noexcept { return referenceIndex_.get(); }
    // Null until a unique name is first asked for.
    SetupNameIndex* nameIndex() const noexcept { return nameIndex_.get(); }
    // The name index with the names of the TID, filled from the node tree
    // when the TID is first asked for; null without a tree.
    SetupNameIndex* ensureNameIndex(uint16_t tid) const;

    // The node layer's writes. Each makes one store command through the proxy
    // and answers false when the store or the proxy refused (nothing changed).
    // The new item's handle; OpaliteError when the store refuses the append.
    OP5_ITEM appendItem(SetupItemImpl& node, uint16_t tid);
    // The node of the new last child of the source's TID; zarn::InternalException
    // "SetupModel::appendCopyOf failed" when refused.
    zarn::RCPtr<SetupItem> appendCopyOf(SetupItemImpl& node, OP5_ITEM source);
    // Copies of every child of one TID of a store item (of any session) become
    // the node's last children of that TID, as one step; "SetupModel::appendCopiesOf
    // failed" when refused.
    void appendCopiesOf(SetupItemImpl& node, OP5_ITEM sourceParent, uint16_t tid, int first = 0);
    // The node's children of the TID from the index on, as one step.
    bool deleteItemsFrom(SetupItemImpl& node, uint16_t tid, int first);
    bool deleteItems(SetupItemImpl& node, uint16_t tid);
    bool deleteItem(SetupItemImpl& node, uint16_t tid, int index);
    // Moves the store item to the index inside its group.
    bool moveItem(OP5_ITEM item, int index);
    bool deleteValue(SetupItemImpl& node, uint16_t vid);
    bool setValue(SetupItemImpl& node, uint16_t vid, const void* bytes, uint32_t size);
    bool setData(SetupItemImpl& node, uint32_t size, const void* bytes);
    bool setUtf16(SetupItemImpl& node, uint16_t vid, const char16_t* text);
    bool setUtf8(SetupItemImpl& node, uint16_t vid, const char* text);
    bool setRawString(SetupItemImpl& node, uint16_t vid, const char* text);

    // Queues the event while a batch is open, else delivers it at once.
    void postNodeEvent(const SetupNodeEvent& event);

    // While one is open, every item inserted in a batch is new to the batch
    // until its events go out: what happens below it (values written,
    // children inserted or moved) is told by its own insertion, once, and
    // raises no events of its own unless someone listens on the way up to
    // it. Items are new to the store's step as well (OpaliteUndoProxy::
    // NewItemsScope), so an import records one command per item it adds.
    // Scopes nest.
    class NewItemsScope {
    public:
        explicit NewItemsScope(SetupModel& setup);
        ~NewItemsScope();
        NewItemsScope(const NewItemsScope&) = delete;
        NewItemsScope& operator=(const NewItemsScope&) = delete;

    private:
        SetupModel& setup_;
        OpaliteUndoProxy::NewItemsScope store_;
    };
    // The group made the node for an item it inserted.
    void noteInsertedNode(SetupItemImpl& node) noexcept;
    const SetupNodeEventQueue& pendingNodeEvents() const noexcept { return queue_; }

    // OpaliteUndoListener: the store changed under the tree by undo or redo.
    void valueChanged(const OpaliteLocationPtr& location, uint16_t vid) override;
    void itemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span) override;
    void itemsInserted(const OpaliteLocationPtr& location, const TidSpan& span) override;
    void itemMoved(const OpaliteLocationPtr& location, const TidSpan& span) override;

    // zarn::UndoHandlerListener: the history runs commands.
    void onBeginNotifyScope() override { beginInsert(); }
    void onEndNotifyScope() override { endInsert(); }

private:
    struct Parts {
        std::unique_ptr<setupparts::Screen> screen;
        std::unique_ptr<setupparts::GraphicModel> graphics;
        std::unique_ptr<setupparts::GraphicInputModel> graphicInputs;
        std::unique_ptr<setupparts::UnifiedChannelModel> channels;
        std::unique_ptr<setupparts::LEDSetup> leds;
        std::unique_ptr<setupparts::AlarmTriggerModel> alarms;
        std::unique_ptr<setupparts::TagDefinitionsModel> tags;
        std::unique_ptr<setupparts::EmbeddedFonts> fonts;
        std::unique_ptr<setupparts::DocumentTools> tools;
    };
    // Open file.
    SetupModel(const zarn::String& path, int mode);
    // Clone.
    SetupModel(const SetupModel& source, int mode);
    // New for a display type; mode 1 is the default setup.
    SetupModel(int mode, uint16_t displayType);
    void initSetupChecker();
    void init();
    bool upgradeVersion();
    bool convertStringsToUtf8();
    void loadVersion();
    void removeFontTables();
    void fixGaugeGroupReferences();
    void reportAdhoc(const zarn::String& text);
    void writeEditorVersion();
    // writeTo's write of the store as it stands.
    bool writeStore(const zarn::String& path);
    // The labelled operation's macro rule; true when it opened one to close.
    bool openLabelled(const zarn::String& label);
    void closeLabelled(bool opened);
    template <class Op>
    bool forward(const char* what, Op&& op);
    // Refused while undo runs; opens the batch, then the history's macro.
    template <class Open>
    void openMacro(Open&& open);
    void checkNotificationDepth();
    // The event's node lies below an item new to the batch and nobody
    // listens between them: the item's insertion tells it.
    bool toldByNewItem(const SetupNodeEvent& event) const noexcept;
    void warnWithoutMacro() const;
    void applyAutomaticFixesLabel();
    // The failed edit of runWhole leaves the store; the model hears it go.
    void takeBackWhole() noexcept;
    SetupItemImpl* nodeAt(const OpaliteLocationPtr& location) const;
    SetupGroupImpl* childGroupAt(const OpaliteLocationPtr& location, uint32_t tid);
    // Makes the command at the node's store item and hands it to the proxy;
    // a refused item or a command that throws gives false.

    std::unique_ptr<SetupReferenceIndex> referenceIndex_;
    mutable std::unique_ptr<SetupNameIndex> nameIndex_;
    zarn::RCPtr<SetupGroupImpl> rootGroup_;
    zarn::RCPtr<SetupItemImpl> storeRootNode_;
    zarn::RCPtr<SetupItemImpl> rootNode_;
    zarn::UndoHandler* history_ = nullptr;
    OpaliteUndoProxy proxy_;
    uint16_t setupKindTid_ = 23;
    uint64_t lastSeen_ = 1;
    uint64_t saved_ = 1;
    zarn::String path_;
    int mode_ = ModeDocument;
    bool mustRename_ = false;
    DisplayTypeInfo displayType_;
    bool asynchronousUpdates_ = false;
    uint64_t insertDepth_ = 0;
    SetupNodeEventQueue queue_;
    // Counts the flushes of the queue: an item new to the batch is marked
    // with the count, and is new no longer once the queue went out.
    uint64_t batch_ = 1;
    int newItemsDepth_ = 0;
    int32_t inhibit_ = 0;
    int32_t recordingOff_ = 0;
    bool changedDuringInsert_ = false;
    // The checks after an edit make edits of their own; those start no second run.
    bool checkingAfterEdit_ = false;
    bool automaticFixes_ = false;
    bool initialised_ = false;
    bool closing_ = false;
    // The model hears the proxy's undo and redo (from the end of init on).
    bool hearsProxy_ = false;
    uint32_t notificationDepth_ = 0;
    int32_t endInsertNotificationDepth_ = 0;
    std::unique_ptr<SetupCheckModel> checkModel_;
    std::shared_ptr<zarn::units::UnitSystem> unitSystem_;
    std::shared_ptr<setupparts::ScreenGraphics> screenGraphics_;
    std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences_;
    std::unique_ptr<Parts> parts_;
    Opalite5::ListenerList<SetupUpdateListener> updateListeners_;
    std::shared_ptr<Setup> defaultSetup_;
    std::array<int32_t, 4> editorVersion_{};
    uint64_t creationStamp_ = 0;
    zarn::MacroCommand* adjustMacro_ = nullptr;
    // The property edits in progress, innermost last.
    std::vector<SetupUndoScope> propertyScopes_;
    SetupFileSteps* fileSteps_ = nullptr;
    zarn::String lastWriteError_;
    std::vector<uint16_t> scratch_;
    // Unit texts to their parsed form; node-based, so references stay valid.
    std::unordered_map<std::u16string, zarn::units::UnitID> unitCache_;
    std::u16string unitScratch_;
    zarn::units::UnitID emptyUnit_;
    // Digests of the fonts registered with the process for this document.
    std::set<std::string> privateFonts_;
};

// A new setup of the display model in the form an XML import fills: its
// pages, CAN ports and predefined channels as a new setup has them, the
// setup checks not run yet (the import runs them once it has read the document).
std::shared_ptr<SetupModel> makeImportSetupModel(uint16_t displayType);
