/*
 * Holds one setup document: the store behind proxy_, a tree of nodes mirroring it, and the
 * channel, graphic, screen and other models built on that tree. The static makers construct the
 * model and then call init, which loads the tree and models as one unrecorded batch and runs the
 * start-up checks. Edits made through nodes arrive at the write methods, which change the store
 * through the proxy. Node events are queued while a batch is open, and closing the outermost batch
 * sends them out and may run the checks. Changes reported back by the proxy, such as those of undo
 * and redo, are applied to the mirror by location.
 */
#include <setup/document/SetupModel.h>

#include <opalite/OpaliteLocation.h>
#include <opalite/OpaliteUndoCmd.h>
#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/TagDefinitionsModel.h>

#include <opalite5/Identifiers.h>

#include "document/CurrentFailure.h"
#include "document/SetupIds.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/domain/SetupFileException.h"
#include "zarn/os/Path.h"

#include <opalite/ValueAccessors.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/BuildVersion.h>

#include "zarn/units/UnitSystem.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <string>
#include <utility>

SetupUpdateListener::~SetupUpdateListener() = default;

Setup::~Setup() = default;

namespace {

// Runs the action when the scope ends, also while an exception passes.
template <class Action>
class OnExit {
public:
    explicit OnExit(Action action) : action_(std::move(action)) {}
    // Destructors are noexcept, so an action that throws here ends the program. Keep the actions
    // to steps that cannot fail, such as counting a depth down.
    ~OnExit() { action_(); }
    // A copy would run the action a second time, for instance lowering a depth twice for one
    // raise.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Action action_;
};

// Older setups left their CAN transmit messages and requests visible in the
// channel lists; marking them once here keeps showing a page from writing
// (and recording) it.
bool hideCanTransmitMessages(SetupItem& root)
{
    constexpr uint16_t kRidGroup = 65;
    bool wrote = false;
    const int count = root.itemCount(TID_OUTPUT);
    for (int index = 0; index < count; ++index) {
        const zarn::RCPtr<SetupItem> item = root.item(TID_OUTPUT, index);
        // A missing item yields a null group, so the test below leaves the round before item is
        // used.
        const zarn::RCPtr<SetupItem> group = item ? item->getReference(kRidGroup) : nullptr;
        if (!group || (group->tid() != TID_CAN_OUTPUT_SSR && group->tid() != TID_CAN_TX_WAKEUP))
            continue;
        uint8_t hidden = 0;
        // Messages already hidden are skipped, so a setup that was treated before causes no write
        // and is not reported as changed.
        if (item->hasValue(VID_HIDDEN) && item->getValueTP(VID_HIDDEN, &hidden) && hidden != 0)
            continue;
        // The insert stands left of || on purpose. The other way round, the first success would
        // short-circuit the rest and leave the later messages visible.
        wrote = item->insertValueT<uint8_t>(VID_HIDDEN, 1) || wrote;
    }
    return wrote;
}

} // namespace

// --- construction ---

namespace {

using namespace setupids;

uint64_t millisecondTimer()
{
    using namespace std::chrono;
    // Counted from the steady clock's own start, so it is good for order and distance within a run
    // but is not a time of day.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Only the display modules keep their device font tables, and the model table
// does not describe them yet.
bool keepsFontTables(const DisplayTypeInfo&)
{
    return false;
}

// "2.20.1.0": up to four decimal numbers; missing or unreadable parts stay 0.
std::array<int32_t, 4> parseVersion(const std::string& text)
{
    // For "2.20" the first part ends at 1 and the second at 4, which moves the start to 5, past
    // the text; the last two parts stay 0. "2.x.1" gives 2, 0, 1, 0, because from_chars leaves
    // value untouched when it finds no digits.
    std::array<int32_t, 4> version{};
    size_t at = 0;
    for (int32_t& part : version) {
        if (at > text.size())
            break;
        const size_t end = std::min(text.find('.', at), text.size());
        int32_t value = 0;
        std::from_chars(text.data() + at, text.data() + end, value);
        part = value;
        at = end + 1;
    }
    return version;
}

} // namespace


SetupModel::SetupModel(const zarn::String& path, int mode)
    : unitSystem_(std::make_shared<zarn::units::UnitSystem>()), parts_(std::make_unique<Parts>()),
      creationStamp_(millisecondTimer() * 1000)
{
    mode_ = mode;
    zarn::logging::info("SetupModel: open file");
    // The reason for a refusal is kept by the proxy, so it is logged and put into the message
    // before the exception leaves.
    if (!proxy_.openFile(path)) {
        zarn::logging::error("last error: ", proxy_.session().lastError());
        throw InvalidSetupFileException(zarn::translate(u"Could not open setup file\n%0\n\n%1")
                                            .arg(path)
                                            .arg(proxy_.lastErrorString()));
    }
    // A name given against the current folder (a command line's) still names
    // the file once that folder is forgotten: saving starts in its folder.
    path_ = zarn::absolutePath(path);
    initSetupChecker();
    validate();
}

SetupModel::SetupModel(const SetupModel& source, int mode)
    : unitSystem_(std::make_shared<zarn::units::UnitSystem>()), parts_(std::make_unique<Parts>()),
      creationStamp_(millisecondTimer() * 1000)
{
    mode_ = mode;
    zarn::logging::info("SetupModel: clone");
    // The whole store tree is copied, not the nodes: this model mirrors its own copy later, in
    // init. No path is taken over, so the copy does not name the source's file.
    if (!OP5_copyItem(source.storeRoot(), storeRoot()))
        throw zarn::InternalException(zarn::String(u"SetupModel: the setup could not be copied"));
    initSetupChecker();
    validate();
}

SetupModel::SetupModel(int mode, uint16_t displayType)
    : unitSystem_(std::make_shared<zarn::units::UnitSystem>()), parts_(std::make_unique<Parts>()),
      creationStamp_(millisecondTimer() * 1000)
{
    mode_ = mode;
    // A new setup counts as written by this build, which keeps fixGaugeGroupReferences from
    // treating it as an old file unless loadVersion reads another version from it.
    editorVersion_ = {buildversion::major, buildversion::minor, buildversion::build, buildversion::revision};
    displayType_.setType(displayType);
    initSetupChecker();
    auto builder = setupparts::SetupPartsFactory::instance().makeStructureBuilder();
    // A default setup is built from the same structure but is not flagged as a new document; only
    // ModeNew and ModeImport are.
    const bool newDocument = mode == ModeNew || mode == ModeImport;
    builder->create(*this, setupKindTid_, displayType_, nullptr, newDocument);
    builder->ensure(*this, setupKindTid_, displayType_, nullptr, newDocument);
}

std::shared_ptr<SetupModel> SetupModel::create(const zarn::String& path)
{
    // The constructor has finished before init runs, so if init throws, the pointer destroys a
    // complete object and ~SetupModel takes down whatever parts were made. The destructor
    // therefore has to cope with parts that are still null.
    std::shared_ptr<SetupModel> model(new SetupModel(path, ModeDocument));
    model->init();
    return model;
}

std::shared_ptr<SetupModel> SetupModel::createPreview(const zarn::String& path)
{
    std::shared_ptr<SetupModel> model(new SetupModel(path, ModePreview));
    model->init();
    return model;
}

std::shared_ptr<SetupModel> SetupModel::createNew(uint16_t displayType)
{
    std::shared_ptr<SetupModel> model(new SetupModel(ModeNew, displayType));
    model->init();
    return model;
}

std::shared_ptr<SetupModel> SetupModel::createDefault(uint16_t displayType)
{
    std::shared_ptr<SetupModel> model(new SetupModel(ModeDefault, displayType));
    model->init();
    return model;
}

std::shared_ptr<SetupModel> SetupModel::createImport(uint16_t displayType)
{
    std::shared_ptr<SetupModel> model(new SetupModel(ModeImport, displayType));
    model->init();
    return model;
}

std::shared_ptr<SetupModel> makeImportSetupModel(uint16_t displayType)
{
    return SetupModel::createImport(displayType);
}

std::shared_ptr<SetupModel> SetupModel::createClone(const SetupModel& source)
{
    std::shared_ptr<SetupModel> model(new SetupModel(source, ModeDocument));
    model->init();
    return model;
}

SetupModel::~SetupModel()
{
    // An exception leaving a destructor would end the program, so failures of the steps that may
    // throw are logged and the teardown goes on.
    if (history_)
        logFailures("SetupModel: leaving the undo history", [this] { history_->removeListener(this); });
    proxy_.removeListener(this);
    if (parts_) {
        // The LED part listens to the document's updates: it goes while the
        // listener list it leaves still lives.
        parts_->leds.reset();
        parts_->screen.reset();
        // It listens to the setup's tag group.
        parts_->tags.reset();
        logFailures("SetupModel: clearing the models", [this] {
            if (parts_->channels)
                parts_->channels->clear();
            if (parts_->graphics)
                parts_->graphics->clear();
        });
        // The rest go in the order the members would, but before the tree:
        // what they hold of it would keep it whole.
        parts_->tools.reset();
        parts_->fonts.reset();
        parts_->alarms.reset();
        parts_->channels.reset();
        parts_->graphicInputs.reset();
        parts_->graphics.reset();
    }
    unitPreferences_.reset();
    // Nodes held elsewhere outlive the session: they must read as detached.
    // The rest go now, while the session they were mirrored from still lives.
    rootNode_.reset(); // a link into the tree, not a holder
    // Set before the tree is released, so that itemForHandle answers null from here on and does
    // not follow client pointers to nodes that may be gone.
    closing_ = true;
    if (storeRootNode_)
        storeRootNode_->releaseTree(2); // this model and the root group
    // The root group can be held elsewhere and outlive the model, so its way back to the setup is
    // cut last.
    if (rootGroup_)
        rootGroup_->forgetSetup();
}

void SetupModel::initSetupChecker()
{
    zarn::logging::info("SetupModel: initSetupChecker");
    checkModel_ = std::make_unique<SetupCheckModel>(this);
    // Previews, imports and screen packages (kind 1) are not checked. Later code asks isEnabled
    // instead of repeating these conditions.
    checkModel_->setEnabled(mode_ != ModePreview && mode_ != ModeImport && setupKind() != 1);
}

// Gives 1 for a screen package, 2 for a locked setup and 0 for an ordinary one; callers compare
// with the bare numbers.
int SetupModel::setupKind() const
{
    if (setupKindTid_ == kTidScreenPages)
        return 1;
    return setupKindTid_ == kTidLockedSetup ? 2 : 0;
}

void SetupModel::reportAdhoc(const zarn::String& text)
{
    if (checkModel_)
        checkModel_->reportAdhoc(text, SetupLocation());
}

// Must run once, right after construction. The order inside matters: the store is upgraded before
// the nodes mirror it, the nodes come before the models that read them, and the models before the
// checks.
void SetupModel::init()
{
    zarn::logging::info("SetupModel: init");
    setupparts::SetupPartsFactory& factory = setupparts::SetupPartsFactory::instance();
    screenGraphics_ = factory.makeScreenGraphics(*this);
    const bool preview = mode_ == ModePreview;
    // Everything made while opening is one batch that nobody can undo.
    ++insertDepth_;
    suspendRecording();
    {
        // Runs on an exception as well, for example on an incompatible file, so depth and
        // recording are balanced again either way.
        OnExit leave([this] {
            --insertDepth_;
            resumeRecording();
        });
        if (preview) {
            // Read straight from the store, because no nodes exist yet. A missing value, or one of
            // another size, leaves the 0 and passes; 1 passes too, and 2 is refused.
            if (const OP5_ITEM item = Opalite5::childAt(storeRoot(), setupKindTid_, 0)) {
                uint32_t compatibility = 0;
                if (OP5_getValueSize(item, kVidCompatibilityVersion) == sizeof compatibility)
                    OP5_getValue(item, kVidCompatibilityVersion, &compatibility, sizeof compatibility);
                if (compatibility > 1)
                    throw IncompatibleSetupFileException(
                        zarn::translate(u"Setup not compatible with this version of %0").arg(buildversion::productName));
            }
        } else if (upgradeVersion()) {
            automaticFixes_ = true;
        }
        zarn::logging::info("SetupModel: loadNodeStructure");
        loadNodeStructure();
        zarn::logging::info("SetupModel: loadVersion");
        loadVersion();
        if (!preview) {
            removeFontTables();
            zarn::logging::info("SetupModel: Fix gauge group references");
            fixGaugeGroupReferences();
            if (rootNode_ && hideCanTransmitMessages(*rootNode_))
                automaticFixes_ = true;
            zarn::logging::info("SetupModel: create unit preferences");
            unitPreferences_ = factory.makeUnitPreferences(*this);
            // A new setup and the default comparison setup follow the preferences.
            if ((mode_ == ModeDefault || mode_ == ModeNew || mode_ == ModeImport) && rootNode_ &&
                !unitPreferences_->setAutoApply(true)) {
                const uint8_t on = 1;
                storeRootNode_->setValue(kVidAuto, &on, sizeof on);
            }
        }
        zarn::logging::info("SetupModel: create channel model");
        parts_->channels = factory.makeChannelModel(*this);
        // Connected before the channels load, so changes during loading are noted as well. The
        // flag is what later makes endInsert run the checks.
        parts_->channels->changed.connect([this] { changedDuringInsert_ = true; });
        zarn::logging::info("SetupModel: create graphic model");
        parts_->graphics = factory.makeGraphicModel(*this);
        zarn::logging::info("SetupModel: create screen model");
        parts_->screen = factory.makeScreen(*this);
        zarn::logging::info("SetupModel: load channels");
        parts_->channels->load(preview);
        zarn::logging::info("SetupModel: load graphic inputs");
        parts_->graphicInputs = factory.makeGraphicInputModel(*this);
        zarn::logging::info("SetupModel: Load Fonts");
        loadFonts();
        parts_->fonts = factory.makeEmbeddedFonts(*this);
        parts_->fonts->load();
        zarn::logging::info("SetupModel: load screens");
        parts_->screen->loadPages();
        zarn::logging::info("SetupModel: applyUnitPreferences");
        if (!preview)
            applyUnitPreferences();
        parts_->leds = factory.makeLedSetup(*this);
        // Only a display setup carries them: a locked setup is not ours to
        // change, and a screen package holds one page, not the display's channels.
        if (!preview && displayType_.hasLapTime && setupKind() == 0)
            factory.makeLapTiming(*this)->ensureDataCollator();
        parts_->alarms = factory.makeAlarmTriggerModel(*this);
        if (!parts_->tools)
            parts_->tools = factory.makeDocumentTools(*this);
        if (checkModel_->isEnabled()) {
            zarn::logging::info("SetupModel: Run startup setup checks");
            checkModel_->runStartupChecks();
            // The checks make channels (the speed input) that lap timing
            // takes by name; its inputs are chosen now, not when a page shows.
            if (!preview && displayType_.hasLapTime && setupKind() == 0)
                factory.makeLapTiming(*this)->ensureDataCollator();
            // The revision shows whether the two checks below wrote anything: 12 before and 15
            // after means they repaired something and the document counts as fixed. Writes of the
            // start-up checks above fall before this mark and are not part of the comparison.
            const uint64_t before = proxy_.revision();
            lastSeen_ = before;
            zarn::logging::info("SetupModel: Run orphan checks");
            checkModel_->checkOrphaned();
            zarn::logging::info("SetupModel: Run gauge checks");
            checkModel_->checkGauges();
            lastSeen_ = proxy_.revision();
            if (before != lastSeen_)
                automaticFixes_ = true;
        }
    }
    // A default setup is not the user's document, so fixes to it neither mark it modified nor
    // label its history.
    if (mode_ == ModeDefault)
        automaticFixes_ = false;
    // The batch was closed by counting down, not by endInsert, so the events of the whole opening
    // are still queued and go out here.
    flushNodeNotifications();
    // Channels the start-up checks made (a new setup's speed input) reach the
    // channel model only with that flush; the units check, which only reports,
    // looks again so that a new setup says what it says once reopened.
    if (!preview && checkModel_->isEnabled())
        checkModel_->checkUnits();
    lastSeen_ = proxy_.revision();
    // Fixes written straight into the store move no counter, so a fixed
    // document is marked modified by a saved count the counter never has.
    saved_ = automaticFixes_ ? 0 : lastSeen_;
    // A preview does not follow the proxy, so its node tree is not kept in step with changes
    // reported from there.
    if (!preview) {
        proxy_.beginChange.connect([] {});
        proxy_.endChange.connect([this] { lastSeen_ = proxy_.revision(); });
        proxy_.addListener(this);
        hearsProxy_ = true;
    }
    // Set at the very end: endInsert runs the standard checks only for an initialised document, so
    // the flush above does not start them.
    initialised_ = true;
    zarn::logging::info("SetupModel: initialized");
}

void SetupModel::loadVersion()
{
    if (!rootNode_)
        return;
    // A setup without the text keeps the version it already has, which for a new one was set in
    // the constructor.
    std::u16string text;
    if (rootNode_->getUtf16(kVidEditorVersion, text) && !text.empty())
        editorVersion_ = parseVersion(zarn::toUtf8(zarn::String(text)));
}

void SetupModel::removeFontTables()
{
    // The store is asked for the count first, so a setup without font tables is not written to and
    // not marked as fixed.
    if (keepsFontTables(displayType_) || !rootNode_ || OP5_getItemCount(rootNode_->storeItem(), kTidFontTable) == 0)
        return;
    zarn::logging::info("SetupModel: Remove font tables");
    deleteItems(*rootNode_, kTidFontTable);
    automaticFixes_ = true;
    if (checkModel_->isEnabled())
        reportAdhoc(zarn::translate(u"Removed unneccessary font tables to reduce file size."));
}

void SetupModel::fixGaugeGroupReferences()
{
    // Files saved before 2.20 keep the gauges' group references on the gauge.
    constexpr std::array<int32_t, 4> fixed{2, 20, 0, 0};
    if (editorVersion_ >= fixed)
        return;
    // The tools are made early for this step; init creates them later only if they are still
    // missing.
    parts_->tools = setupparts::SetupPartsFactory::instance().makeDocumentTools(*this);
    parts_->tools->fixGaugeGroupReferences();
}

void SetupModel::loadNodeStructure()
{
    if (storeRootNode_)
        storeRootNode_->detach();
    rootNode_.reset();
    // The index has to exist before load: a record that refreshes its entry while there is none
    // simply stays out of it. The name index is dropped rather than refilled, so name entries are
    // not made until there is a new one.
    referenceIndex_ = std::make_unique<SetupReferenceIndex>();
    nameIndex_.reset();
    rootGroup_ = new SetupGroupImpl(this, nullptr, 0);
    storeRootNode_ = new SetupItemImpl(rootGroup_.get(), proxy_.root());
    rootGroup_->adopt(storeRootNode_);
    storeRootNode_->load(scratch_);
    // The working root is the first item of the setup's kind under the store root. When there is
    // none rootNode_ stays null, which is why the steps of init test it.
    if (SetupGroupImpl* kind = storeRootNode_->findGroup(setupKindTid_); kind && kind->size() > 0)
        rootNode_ = static_cast<SetupItemImpl*>(kind->item(0).get());
}

zarn::RCPtr<SetupGroup> SetupModel::storeRootGroup(uint16_t tid)
{
    return storeRootNode_ ? storeRootNode_->group(tid, 1) : nullptr;
}

zarn::RCPtr<SetupItem> SetupModel::storeRootItem() const
{
    return zarn::RCPtr<SetupItem>(storeRootNode_.get());
}

zarn::RCPtr<SetupItem> SetupModel::rootItem() const
{
    return zarn::RCPtr<SetupItem>(rootNode_.get());
}

// --- undo ---

void SetupModel::setUndoHandler(zarn::UndoHandler* handler)
{
    // The model leaves the old history before joining the new one, and hands the same handler to
    // the proxy so both work with one history. A null handler is allowed and leaves the setup
    // without undo.
    if (history_)
        history_->removeListener(this);
    history_ = handler;
    proxy_.setUndoHandler(handler);
    if (history_)
        history_->addListener(this);
    applyAutomaticFixesLabel();
}

void SetupModel::takeBackWhole() noexcept
{
    // While the document opens it follows its own writes only: the nodes of
    // the edit would outlive its store items unless it hears them go.
    const bool listening = hearsProxy_;
    if (!listening)
        proxy_.addListener(this);
    proxy_.dropJournal();
    if (!listening)
        proxy_.removeListener(this);
    lastSeen_ = proxy_.revision();
}

void SetupModel::applyAutomaticFixesLabel()
{
    if (!automaticFixes_ || mode_ == ModeDefault)
        return;
    // The base row belongs to CommandHistory alone. The cast gives null for another kind of
    // handler, and also when there is no history, and the label is then left out.
    if (auto* history = dynamic_cast<zarn::CommandHistory*>(history_))
        history->setBaseRowText(zarn::translate(u"Automatic Fixes Applied"));
}

template <class Open>
void SetupModel::openMacro(Open&& open)
{
    if (isUndoExecuting())
        throw zarn::InternalException(
            zarn::translate(u"Undo is currently executing commands - cannot begin an undo macro"));
    // The batch opens before the macro, and opens even without a history, because endUndoMacro
    // closes a batch in either case. The two calls must therefore be paired whether or not undo is
    // in use.
    beginInsert();
    if (!history_)
        return;
    try {
        open(*history_);
    } catch (...) {
        // The history's refusal is what the caller must hear.
        logFailures("SetupModel: closing the batch of a refused macro", [this] { endInsert(); });
        throw;
    }
}

void SetupModel::beginUndoMacro(std::unique_ptr<zarn::MacroCommand> macro)
{
    openMacro([&](zarn::UndoHandler& history) { history.beginUndoMacro(std::move(macro)); });
}

void SetupModel::beginUndoMacro(const zarn::String& name)
{
    openMacro([&](zarn::UndoHandler& history) { history.beginUndoMacro(name); });
}

void SetupModel::endUndoMacro(const zarn::String& name)
{
    // A listener failing on the batch's events must not leave the macro open.
    std::exception_ptr failure;
    try {
        endInsert();
    } catch (...) {
        failure = std::current_exception();
    }
    if (history_) {
        if (isUndoExecuting())
            throw zarn::InternalException(
                zarn::translate(u"Undo is currently executing commands - cannot end an undo macro"));
        if (name.empty())
            history_->endUndoMacro();
        else
            history_->endUndoMacro(name);
        // The step is over: nothing is new to the next one.
        if (!history_->isUndoMacroOpen())
            proxy_.forgetNewItems();
    }
    // The listener's failure is passed on only now that the macro is closed, so the caller hears
    // of it and the history is still balanced.
    if (failure)
        std::rethrow_exception(failure);
}

bool SetupModel::reopenUndoMacro()
{
    if (isUndoExecuting())
        throw zarn::InternalException(
            zarn::translate(u"Undo is currently executing commands - cannot begin an undo macro"));
    // On false no batch was opened and endUndoMacro must not be called; on true the caller owes
    // one.
    if (!history_ || !history_->openPriorUndoMacro())
        return false;
    beginInsert();
    return true;
}

void SetupModel::openPropertyUndoScope(const zarn::String& label)
{
    propertyScopes_.emplace_back(*this, label);
}

void SetupModel::closePropertyUndoScope(const zarn::String& name)
{
    if (propertyScopes_.empty())
        return;
    // Moved off the stack before it is closed, so the stack no longer contains this scope while
    // close runs. Scopes close in reverse order of opening, and a close without an open one is
    // ignored.
    SetupUndoScope scope = std::move(propertyScopes_.back());
    propertyScopes_.pop_back();
    if (!name.empty())
        scope.setName(name);
    scope.close();
}

void SetupModel::suspendRecording()
{
    // Suspensions nest: with two in force the first resume leaves recording off and the second
    // turns it on. The raised inhibit_ also makes isUndoExecuting true, so openMacro refuses
    // macros meanwhile.
    ++inhibit_;
    if (++recordingOff_ == 1)
        proxy_.setRecording(false);
}

void SetupModel::resumeRecording()
{
    // An unmatched resume must not turn recording on under someone's suspension.
    if (recordingOff_ == 0)
        return;
    --inhibit_;
    if (--recordingOff_ == 0)
        proxy_.setRecording(true);
}

bool SetupModel::isUndoExecuting() const
{
    return inhibit_ != 0 || (history_ && history_->isExecuting());
}

uint32_t SetupModel::undoIndex() const
{
    // Without a history the result is the largest 32-bit value, which cannot be mistaken for the
    // first position, 0.
    return history_ ? static_cast<uint32_t>(history_->position()) : 0xFFFFFFFFu;
}

void SetupModel::setUndoIndex(int index)
{
    // Asking for the present position returns before discardRedo, so the steps that could be
    // redone survive such a call.
    if (index < 0 || !history_ || index == history_->position())
        return;
    // Going back from 7 to 4 undoes three steps, and dropping the redo part then makes that final:
    // they cannot be brought back.
    history_->setPosition(index);
    history_->discardRedo();
}

void SetupModel::combineUndo(int start, const zarn::String& name)
{
    // The negative check comes before the cast, which would otherwise turn -1 into a huge unsigned
    // position.
    if (start < 0 || !history_ || start == history_->position())
        return;
    history_->combineUndo(static_cast<unsigned>(start), name);
}

void SetupModel::clearUndoHistory()
{
    if (!history_)
        return;
    if (history_->position() == 1)
        automaticFixes_ = true;
    history_->clear();
    applyAutomaticFixesLabel();
}

void SetupModel::beginAdjustValue()
{
    if (!history_)
        return;
    auto macro = std::make_unique<zarn::MacroCommand>(zarn::translate(u"Adjust Value"));
    zarn::MacroCommand* opened = history_->beginUndoMacro(std::move(macro));
    if (!opened)
        return;
    // The macro is remembered so that endAdjustValue can name the step after what was done in it.
    adjustMacro_ = opened;
    SetupUndoScope::forceNewMacroFlag() = true;
}

void SetupModel::endAdjustValue()
{
    // Cleared before any return. The flag is kept by SetupUndoScope, not by this model, so it
    // would stay set if the history had been taken away during the drag.
    SetupUndoScope::forceNewMacroFlag() = false;
    if (!history_)
        return;
    zarn::MacroCommand* macro = std::exchange(adjustMacro_, nullptr);
    if (!macro || !history_->isUndoMacroOpen())
        return;
    // The label comes from the first command of the drag. If that one is called "Set Width", the
    // merged step takes that name; an empty macro is closed without one.
    zarn::String label;
    if (!macro->isEmpty())
        label = macro->children().front()->text();
    // Closing merges the steps of the drag into one.
    if (label.empty())
        history_->endUndoMacro();
    else
        history_->endUndoMacro(label);
}

// --- batches and node events ---

void SetupModel::beginInsert()
{
    if (++insertDepth_ == 1)
        updateListeners_.forEach([](SetupUpdateListener& l) { l.updateBegun(); });
}

void SetupModel::endInsert()
{
    if (insertDepth_ == 0)
        throw zarn::InternalException(zarn::String(u"SetupModel beginInsert/endInsert mismatch"));
    // Items removed or inserted may leave references dangling.
    if (insertDepth_ == 1 && checkModel_ && checkModel_->isEnabled() && queue_.hasItemRemoval())
        checkModel_->checkReferences();
    if (--insertDepth_ > 0)
        return;
    {
        ++endInsertNotificationDepth_;
        OnExit leave([this] { --endInsertNotificationDepth_; });
        flushNodeNotifications();
    }
    // Still above 0 means this batch was opened inside the flush of an outer endInsert. It reports
    // its end and leaves changedDuringInsert_ set, so the checks run once, in the outer call.
    if (endInsertNotificationDepth_ > 0) {
        updateListeners_.forEach([](SetupUpdateListener& l) { l.updateEnded(); });
        return;
    }
    const bool changed = std::exchange(changedDuringInsert_, false);
    updateListeners_.forEach([](SetupUpdateListener& l) { l.updateEnded(); });
    if (changed && checkModel_ && checkModel_->isEnabled() && initialised_ && !checkingAfterEdit_) {
        checkingAfterEdit_ = true;
        // Declared before the scope and so destroyed after it: a batch ended by the scope's
        // closing still finds the flag set and does not start the checks again.
        OnExit done([this] { checkingAfterEdit_ = false; });
        // One Undo takes back the fixes of the run.
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        checkModel_->runStandardChecks();
        checkModel_->checkGauges();
    }
}

void SetupModel::flushChannelChanges()
{
    // The refresh below happens even with an empty queue, where flushNodeNotifications returns
    // before its own.
    flushNodeNotifications();
    if (parts_ && parts_->channels)
        parts_->channels->refresh();
}

void SetupModel::flushNodeNotifications()
{
    ++notificationDepth_;
    OnExit leave([this] { --notificationDepth_; });
    if (queue_.empty())
        return;
    // While events go out the document reads as executing undo, so a listener that tries to open a
    // macro through openMacro gets an exception.
    ++inhibit_;
    OnExit uninhibit([this] { --inhibit_; });
    changedDuringInsert_ = true;
    // Keeps a batch open during the flush, so events that listeners cause are queued, not sent in
    // the middle of it. If this was the outermost batch, endInsert below flushes again, round by
    // round, until the queue is empty.
    beginInsert();
    // What the events going out tell is told: items inserted from here on,
    // by listeners too, are new to the next batch.
    ++batch_;
    try {
        queue_.flush();
    } catch (...) {
        // The batch must be balanced even when a listener fails. A second failure while closing is
        // logged, so the first one is what reaches the caller.
        logFailures("SetupModel::flushNodeNotifications", [this] { endInsert(); });
        throw;
    }
    endInsert();
    lastSeen_ = proxy_.revision();
    if (parts_ && parts_->channels)
        parts_->channels->refresh();
}

void SetupModel::postNodeEvent(const SetupNodeEvent& event)
{
    // A record's changed values may make it point elsewhere.
    if ((event.flags() & (SetupNodeEvent::Item | SetupNodeEvent::ValueChanged)) ==
        (SetupNodeEvent::Item | SetupNodeEvent::ValueChanged))
    {
        auto* node = static_cast<SetupItemImpl*>(event.node().get());
        node->refreshReferenceEntry();
        node->refreshNameEntry();
    }
    // Inside a batch the event waits in the queue unless a new item's insertion already covers it;
    // outside one it goes to the node at once.
    if (insertDepth_ > 0) {
        if (toldByNewItem(event))
            return;
        checkNotificationDepth();
        queue_.add(event);
    } else {
        event.node()->notify(event);
    }
}

SetupModel::NewItemsScope::NewItemsScope(SetupModel& setup) : setup_(setup), store_(setup.proxy_)
{
    // A count rather than a flag, so scopes may nest and the inner one's end does not switch the
    // outer one off.
    ++setup_.newItemsDepth_;
}

SetupModel::NewItemsScope::~NewItemsScope()
{
    --setup_.newItemsDepth_;
}

void SetupModel::noteInsertedNode(SetupItemImpl& node) noexcept
{
    // Outside a batch its insertion goes out at once, and so does all after it.
    if (newItemsDepth_ > 0 && insertDepth_ > 0)
        node.markNewInBatch(batch_);
}

// Decides whether an event can be dropped because the insertion of an item above it, in the same
// batch, already tells of it. Say new item N has a child whose value changes: with no listener on
// the child, on N or between them, the answer is true. A listener on any of those makes it false,
// and the event is queued.
bool SetupModel::toldByNewItem(const SetupNodeEvent& event) const noexcept
{
    // Removals still go out: what leaves the tree may be heard by its own listeners.
    if (newItemsDepth_ == 0 || (event.flags() & SetupNodeEvent::Removed))
        return false;
    const SetupGroupImpl* group = nullptr;
    bool listened = false;
    if (event.flags() & SetupNodeEvent::Item) {
        const auto* item = static_cast<const SetupItemImpl*>(event.node().get());
        listened = item->hasListeners();
        group = item->parentGroupImpl();
    } else {
        group = static_cast<const SetupGroupImpl*>(event.node().get());
    }
    // Up to the root: the topmost new item decides, as the event would
    // have passed every listener below it.
    bool told = false;
    while (group) {
        listened = listened || group->hasListeners();
        const SetupItemImpl* owner = group->owner();
        if (!owner)
            break;
        listened = listened || owner->hasListeners();
        // Listeners above the new item do not count, since told is set before they are looked at;
        // they hear of the insertion itself. A new item further up overwrites the answer of a
        // lower one.
        if (owner->isNewInBatch(batch_))
            told = !listened;
        group = owner->parentGroupImpl();
    }
    return told;
}

// --- the node layer's writes ---

void SetupModel::warnWithoutMacro() const
{
    // Only a hint in the log: the write goes ahead. Nothing is logged without a history, while
    // recording is suspended or while undo runs, as no macro is expected then.
    if (history_ && inhibit_ == 0 && recordingOff_ == 0 && !history_->isUndoMacroOpen())
        zarn::logging::warning("Active undo macro expected");
}

template <class Op>
bool SetupModel::forward(const char* what, Op&& op)
{
    // The proxy refuses null, detached and foreign items by throwing; to the
    // node layer that is a write that did not happen.
    try {
        return op();
    } catch (...) {
        logCurrentFailure(what);
        return false;
    }
}

OP5_ITEM SetupModel::appendItem(SetupItemImpl& node, uint16_t tid)
{
    // Runs on each way out of the method, refusals and exceptions included. The other write
    // methods open the same way.
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    OP5_ITEM parent = node.storeItem();
    // A detached parent, or one from another store session, is turned away here, so the caller
    // sees null and not the proxy's exception.
    if (!parent || OP5_isItemDetached(parent) || OP5_getItemSession(parent) != proxy_.session().handle())
        return nullptr;
    // A store refusal (OpaliteError) reaches the caller.
    return proxy_.appendItem(parent, tid);
}

zarn::RCPtr<SetupItem> SetupModel::appendCopyOf(SetupItemImpl& node, OP5_ITEM source)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    OP5_ITEM parent = node.storeItem();
    if (!source || !parent || OP5_isItemDetached(source))
        throw zarn::InternalException(zarn::String(u"SetupModel::appendCopyOf failed"));
    const uint16_t tid = OP5_getTid(source, nullptr);
    // The copy goes to the end of its type, so the old count is its index: with three items there,
    // the new one is number 3, and just that one is added to the mirror.
    const auto before = static_cast<int>(OP5_getItemCount(parent, tid));
    if (!forward("SetupModel::appendCopyOf", [&] { return proxy_.appendCopyOf(parent, source); }))
        throw zarn::InternalException(zarn::String(u"SetupModel::appendCopyOf failed"));
    auto* group = static_cast<SetupGroupImpl*>(node.group(tid, 1).get());
    group->insertLocal(before, before, scratch_);
    return group->item(before);
}

void SetupModel::appendCopiesOf(SetupItemImpl& node, OP5_ITEM sourceParent, uint16_t tid, int first)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    OP5_ITEM parent = node.storeItem();
    if (!sourceParent || !parent || OP5_isItemDetached(sourceParent))
        throw zarn::InternalException(zarn::String(u"SetupModel::appendCopiesOf failed"));
    const auto before = static_cast<int>(OP5_getItemCount(parent, tid));
    int32_t count = -1;
    if (!forward("SetupModel::appendCopiesOf", [&] { return (count = proxy_.appendCopiesOf(parent, sourceParent, tid, first)) >= 0; }))
        throw zarn::InternalException(zarn::String(u"SetupModel::appendCopiesOf failed"));
    // Zero copies is a success with nothing to mirror; only a negative count is a failure. With 4
    // items before and 3 copied, nodes 4 to 6 are added.
    if (count > 0) {
        auto* group = static_cast<SetupGroupImpl*>(node.group(tid, 1).get());
        group->insertLocal(before, before + count - 1, scratch_);
    }
}

bool SetupModel::deleteItemsFrom(SetupItemImpl& node, uint16_t tid, int first)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    auto* group = static_cast<SetupGroupImpl*>(node.group(tid, 1).get());
    // An index outside the group means there is nothing to delete and counts as success.
    if (first < 0 || first >= group->size())
        return true;
    if (!forward("SetupModel::deleteItemsFrom", [&] { return proxy_.deleteItemsFrom(node.storeItem(), tid, first); }))
        return false;
    // The mirror follows only after the store has agreed, so a refusal leaves both as they were.
    // From index 2 of 5 items, nodes 2 to 4 go.
    group->detachAndRemoveLocal(first, group->size() - 1);
    return true;
}

bool SetupModel::deleteItems(SetupItemImpl& node, uint16_t tid)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    return forward("SetupModel::deleteItems", [&] { return proxy_.deleteAllItems(node.storeItem(), tid); });
}

bool SetupModel::deleteItem(SetupItemImpl& node, uint16_t tid, int index)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    // Just the store is changed here; unlike deleteItemsFrom, this method does not touch the node
    // group itself.
    return forward("SetupModel::deleteItem", [&] { return proxy_.deleteItem(node.storeItem(), tid, index); });
}

bool SetupModel::moveItem(OP5_ITEM item, int index)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    // The caller gives just the item and its new index, so type and present index are read from
    // the store. A detached item has no usable parent and is logged and refused.
    OP5_ITEM parent = item && !OP5_isItemDetached(item) ? OP5_getParent(item) : nullptr;
    int32_t from = -1;
    const uint16_t tid = parent ? OP5_getTid(item, &from) : 0;
    if (!parent || tid == 0 || from < 0) {
        zarn::logging::error("SetupModel::moveItem: Could not get parent TID/index");
        return false;
    }
    return forward("SetupModel::moveItem", [&] { return proxy_.moveItem(parent, tid, from, index); });
}

bool SetupModel::deleteValue(SetupItemImpl& node, uint16_t vid)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    return forward("SetupModel::deleteValue", [&] { return proxy_.deleteValue(node.storeItem(), vid); });
}

bool SetupModel::setValue(SetupItemImpl& node, uint16_t vid, const void* bytes, uint32_t size)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    return forward("SetupModel::setValue", [&] { return proxy_.setValue(node.storeItem(), vid, bytes, size); });
}

bool SetupModel::setData(SetupItemImpl& node, uint32_t size, const void* bytes)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    // A size without bytes is refused, but size 0 with a null pointer is passed on as empty data.
    if (size != 0 && !bytes)
        return false;
    return forward("SetupModel::setData", [&] { return proxy_.insertData(node.storeItem(), size, bytes); });
}

bool SetupModel::setUtf16(SetupItemImpl& node, uint16_t vid, const char16_t* text)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    // A null text is written as an empty string, since constructing one from a null pointer is
    // undefined. The two setters below do the same.
    return forward("SetupModel::setUtf16",
                   [&] { return proxy_.setUtf16(node.storeItem(), vid, std::u16string(text ? text : u"")); });
}

bool SetupModel::setUtf8(SetupItemImpl& node, uint16_t vid, const char* text)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    return forward("SetupModel::setUtf8",
                   [&] { return proxy_.setUtf8(node.storeItem(), vid, std::string(text ? text : "")); });
}

bool SetupModel::setRawString(SetupItemImpl& node, uint16_t vid, const char* text)
{
    OnExit seen([this] { markRevisionSaved(); });
    warnWithoutMacro();
    return forward("SetupModel::setRawString",
                   [&] { return proxy_.setRawString(node.storeItem(), vid, std::string(text ? text : "")); });
}

// --- following undo and redo ---

SetupItemImpl* SetupModel::nodeAt(const OpaliteLocationPtr& location) const
{
    // A location without steps names the store root itself. Groups are looked up with findGroup,
    // so following a path does not add any to the tree.
    SetupItemImpl* node = storeRootNode_.get();
    if (!node || !location)
        return nullptr;
    for (const Opalite5::TidIndex& step : location->steps()) {
        SetupGroupImpl* group = node->findGroup(step.tid);
        if (!group)
            return nullptr;
        const zarn::RCPtr<SetupItem> child = group->item(step.index);
        if (!child)
            return nullptr;
        node = static_cast<SetupItemImpl*>(child.get());
    }
    return node;
}

SetupGroupImpl* SetupModel::childGroupAt(const OpaliteLocationPtr& location, uint32_t tid)
{
    SetupItemImpl* node = nodeAt(location);
    // The span's type is wider than a TID. Without this test 0x10005 would be cut to 5 by the cast
    // below, and the wrong group would be changed.
    if (!node || tid > 0xFFFF) {
        zarn::logging::error("SetupModel: undo reached an item that the node tree does not hold");
        return nullptr;
    }
    return static_cast<SetupGroupImpl*>(node->group(static_cast<uint16_t>(tid), 1).get());
}

// The store has changed already; a mirror that cannot follow is logged, since
// failing here would make the history believe the step did not happen.
void SetupModel::valueChanged(const OpaliteLocationPtr& location, uint16_t)
{
    logFailures("SetupModel::valueChanged", [&] {
        // Goes through postNodeEvent like other changes, so the reference and name entries of the
        // item are renewed after an undo as well.
        if (SetupItemImpl* node = nodeAt(location))
            postNodeEvent(SetupNodeEvent(zarn::RCPtr<SetupItem>(node), SetupNodeEvent::ValueChanged));
    });
}

void SetupModel::itemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    logFailures("SetupModel::itemsRemoved", [&] {
        if (SetupGroupImpl* group = childGroupAt(location, span.tid))
            group->detachAndRemoveLocal(span.first, span.last);
    });
}

void SetupModel::itemsInserted(const OpaliteLocationPtr& location, const TidSpan& span)
{
    logFailures("SetupModel::itemsInserted", [&] {
        if (SetupGroupImpl* group = childGroupAt(location, span.tid))
            group->insertLocal(span.first, span.last, scratch_);
    });
}

void SetupModel::itemMoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    logFailures("SetupModel::itemMoved", [&] {
        if (SetupGroupImpl* group = childGroupAt(location, span.tid))
            group->moveLocal(span.first, span.last);
    });
}

zarn::RCPtr<SetupItem> SetupModel::itemForHandle(OP5_ITEM handle) const
{
    // Once the tree is going, the store items' clients may be freed nodes.
    if (closing_ || !handle || OP5_isItemDetached(handle))
        return nullptr;
    if (OP5_getItemSession(handle) != proxy_.session().handle())
        return nullptr;
    // A node names itself on its store item until it is detached or dies.
    if (auto* node = static_cast<SetupItemImpl*>(OP5_getClientPtr(handle));
        node && node->storeItem() == handle && node->parentGroupImpl() &&
        node->parentGroupImpl()->setupPointer() == this)
        return zarn::RCPtr<SetupItem>(node);
    Opalite5::TidPath steps;
    Opalite5::tidPath(handle, steps);
    SetupItemImpl* node = storeRootNode_.get();
    for (const Opalite5::TidIndex& step : steps) {
        SetupGroupImpl* group = node ? node->findGroup(step.tid) : nullptr;
        if (!group)
            return nullptr;
        const zarn::RCPtr<SetupItem> child = group->item(step.index);
        // A missing child makes node null; the next round then finds no group and returns null,
        // and after the last step the result is simply an empty pointer.
        node = static_cast<SetupItemImpl*>(child.get());
    }
    return zarn::RCPtr<SetupItem>(node);
}

// --- labelled openers ---

SetupUndoScope SetupModel::UndoScope(Setup& setup, const char* label)
{
    // The scope starts inert and is opened under its label afterwards, so if openLabelled throws,
    // the scope object already exists and is destroyed in the normal way.
    SetupUndoScope scope(setup, SetupUndoScope::Inert);
    scope.openLabelled(label);
    return scope;
}

SetupUndoScope SetupModel::UndoScope(const zarn::RCPtr<SetupItem>& item, const char* label)
{
    // Checked first because the setup is taken from the item; with no item there is no setup to
    // open a scope on.
    if (!item)
        throw zarn::InternalException(zarn::String(u"No setup object for undo scope."));
    return UndoScope(*item->setup(), label);
}
