#include <opalite/SetupModel.h>

#include <opalite/OpaliteLocation.h>
#include <opalite/OpaliteUndoCmd.h>
#include <opalite/SetupGroupImpl.h>
#include <opalite/SetupItemImpl.h>

#include "CurrentFailure.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/domain/SetupFileException.h"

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
    ~OnExit() { action_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Action action_;
};

} // namespace

// --- construction ---

SetupModel::SetupModel(const zarn::String& path, int mode) : mode_(mode)
{
    zarn::logging::info("SetupModel: open file");
    const std::u16string wide(path);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    if (proxy_.session().open(&params) != 0) {
        zarn::logging::error("last error: ", proxy_.session().lastError());
        throw InvalidSetupFileException(zarn::translate(u"Could not open setup file\n%0\n\n%1")
                                            .arg(path)
                                            .arg(proxy_.lastErrorString()));
    }
    // The session is a new one: no cached location may survive.
    proxy_.dropLocation();
    path_ = path;
}

std::shared_ptr<SetupModel> SetupModel::create(const zarn::String& path)
{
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

SetupModel::~SetupModel()
{
    if (history_)
        logFailures("SetupModel: leaving the undo history", [this] { history_->removeListener(this); });
    proxy_.removeListener(this);
    // Nodes held elsewhere outlive the session: they must read as detached.
    if (storeRootNode_)
        storeRootNode_->detachTree();
    if (rootGroup_)
        rootGroup_->forgetSetup();
}

void SetupModel::init()
{
    zarn::logging::info("SetupModel: init");
    // Everything made while opening is one batch that nobody can undo.
    ++insertDepth_;
    suspendRecording();
    {
        OnExit leave([this] {
            --insertDepth_;
            resumeRecording();
        });
        zarn::logging::info("SetupModel: loadNodeStructure");
        loadNodeStructure();
    }
    if (mode_ == ModeDefault)
        automaticFixes_ = false;
    flushNodeNotifications();
    if (!automaticFixes_)
        saved_ = proxy_.revision();
    lastSeen_ = proxy_.revision();
    if (mode_ != ModePreview) {
        proxy_.endChange.connect([this] { lastSeen_ = proxy_.revision(); });
        proxy_.addListener(this);
    }
    initialised_ = true;
    zarn::logging::info("SetupModel: initialized");
}

void SetupModel::loadNodeStructure()
{
    if (storeRootNode_)
        storeRootNode_->detach();
    rootNode_.reset();
    referenceIndex_ = std::make_unique<SetupReferenceIndex>();
    rootGroup_ = new SetupGroupImpl(this, nullptr, 0);
    storeRootNode_ = new SetupItemImpl(rootGroup_.get(), proxy_.root());
    rootGroup_->adopt(storeRootNode_);
    storeRootNode_->load(scratch_);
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
    if (history_)
        history_->removeListener(this);
    history_ = handler;
    proxy_.setUndoHandler(handler);
    if (history_)
        history_->addListener(this);
    applyAutomaticFixesLabel();
}

void SetupModel::applyAutomaticFixesLabel()
{
    if (!automaticFixes_ || mode_ == ModeDefault)
        return;
    if (auto* history = dynamic_cast<zarn::CommandHistory*>(history_))
        history->setBaseRowText(zarn::translate(u"Automatic Fixes Applied"));
}

template <class Open>
void SetupModel::openMacro(Open&& open)
{
    if (isUndoExecuting())
        throw zarn::InternalException(
            zarn::translate(u"Undo is currently executing commands - cannot begin an undo macro"));
    beginInsert();
    if (!history_)
        return;
    try {
        open(*history_);
    } catch (...) {
        endInsert();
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
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool SetupModel::reopenUndoMacro()
{
    if (isUndoExecuting())
        throw zarn::InternalException(
            zarn::translate(u"Undo is currently executing commands - cannot begin an undo macro"));
    if (!history_ || !history_->openPriorUndoMacro())
        return false;
    beginInsert();
    return true;
}

void SetupModel::suspendRecording()
{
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
    return history_ ? static_cast<uint32_t>(history_->position()) : 0xFFFFFFFFu;
}

void SetupModel::setUndoIndex(int index)
{
    if (index < 0 || !history_ || index == history_->position())
        return;
    history_->setPosition(index);
    history_->discardRedo();
}

void SetupModel::combineUndo(int start, const zarn::String& name)
{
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
    adjustMacro_ = opened;
    SetupUndoScope::forceNewMacroFlag() = true;
}

void SetupModel::endAdjustValue()
{
    SetupUndoScope::forceNewMacroFlag() = false;
    if (!history_)
        return;
    zarn::MacroCommand* macro = std::exchange(adjustMacro_, nullptr);
    if (!macro || !history_->isUndoMacroOpen())
        return;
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
    if (--insertDepth_ > 0)
        return;
    {
        ++endInsertNotificationDepth_;
        OnExit leave([this] { --endInsertNotificationDepth_; });
        flushNodeNotifications();
    }
    if (endInsertNotificationDepth_ > 0) {
        updateListeners_.forEach([](SetupUpdateListener& l) { l.updateEnded(); });
        return;
    }
    changedDuringInsert_ = false;
    updateListeners_.forEach([](SetupUpdateListener& l) { l.updateEnded(); });
}

void SetupModel::flushNodeNotifications()
{
    ++notificationDepth_;
    OnExit leave([this] { --notificationDepth_; });
    if (queue_.empty())
        return;
    ++inhibit_;
    OnExit uninhibit([this] { --inhibit_; });
    changedDuringInsert_ = true;
    beginInsert();
    try {
        queue_.flush();
    } catch (...) {
        logFailures("SetupModel::flushNodeNotifications", [this] { endInsert(); });
        throw;
    }
    endInsert();
    lastSeen_ = proxy_.revision();
}

void SetupModel::checkNotificationDepth()
{
    if (notificationDepth_ <= 128)
        return;
    zarn::logging::error("FATAL ERROR: SetupModel::checkNotificationDepth(): Notification depth exceeded limit");
    if (zarn::logging::Logger* logger = zarn::logging::getLogger())
        logger->flush();
    // Listeners that keep changing the document in answer to its own events:
    // the chain is cut here rather than running out of stack.
    throw zarn::InternalException(
        zarn::String(u"SetupModel::checkNotificationDepth(): Notification depth exceeded limit"));
}

void SetupModel::postNodeEvent(const SetupNodeEvent& event)
{
    // A record's changed values may make it point elsewhere.
    if ((event.flags() & (SetupNodeEvent::Item | SetupNodeEvent::ValueChanged)) ==
        (SetupNodeEvent::Item | SetupNodeEvent::ValueChanged))
        static_cast<SetupItemImpl*>(event.node().get())->refreshReferenceEntry();
    if (insertDepth_ > 0) {
        checkNotificationDepth();
        queue_.add(event);
    } else {
        event.node()->notify(event);
    }
}

// --- the node layer's writes ---

void SetupModel::warnWithoutMacro() const
{
    if (history_ && inhibit_ == 0 && recordingOff_ == 0 && !history_->isUndoMacroOpen())
        zarn::logging::warning("Active undo macro expected");
}

template <class Command, class... Args>
bool SetupModel::run(OP5_ITEM at, Args&&... args)
{
    // A foreign, detached or null item is refused before anything is made, so
    // the command never lands on whatever item was current before.
    if (!proxy_.setCurrentItem(at))
        return false;
    std::unique_ptr<OpaliteUndoCmd> command;
    try {
        command = std::make_unique<Command>(proxy_, std::forward<Args>(args)...);
    } catch (...) {
        logCurrentFailure("SetupModel: store command refused");
        return false;
    }
    return proxy_.run(std::move(command));
}

OP5_ITEM SetupModel::appendItem(SetupItemImpl& node, uint16_t tid)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    OP5_ITEM parent = node.storeItem();
    if (!proxy_.setCurrentItem(parent))
        return nullptr;
    auto command = std::make_unique<OpaliteUndoCmdAppendItem>(proxy_, tid);
    const uint32_t count = OP5_getItemCount(parent, tid);
    OP5_ITEM made = count ? OP5_getItem(parent, tid, static_cast<int32_t>(count - 1)) : nullptr;
    // A refused command was taken out of the store again.
    if (!proxy_.run(std::move(command)))
        return nullptr;
    return made;
}

zarn::RCPtr<SetupItem> SetupModel::appendCopyOf(SetupItemImpl& node, OP5_ITEM source)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    OP5_ITEM parent = node.storeItem();
    if (!source || !parent)
        throw zarn::InternalException(zarn::String(u"SetupModel::appendCopyOf failed"));
    const uint16_t tid = OP5_getTid(source, nullptr);
    const auto before = static_cast<int>(OP5_getItemCount(parent, tid));
    if (!run<OpaliteUndoCmdInsertItemFrom>(parent, source))
        throw zarn::InternalException(zarn::String(u"SetupModel::appendCopyOf failed"));
    auto* group = static_cast<SetupGroupImpl*>(node.group(tid, 1).get());
    group->insertLocal(before, before, scratch_);
    return group->item(before);
}

bool SetupModel::deleteItems(SetupItemImpl& node, uint16_t tid)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    OP5_ITEM parent = node.storeItem();
    if (!parent || OP5_isItemDetached(parent))
        return false;
    const auto count = static_cast<int32_t>(OP5_getItemCount(parent, tid));
    const bool macro = history_ && !history_->isExecuting();
    if (macro)
        history_->beginUndoMacro(zarn::translate(u"Delete item blocks (%0)").arg(static_cast<unsigned>(tid)).str());
    bool deleted = true;
    try {
        for (int32_t index = count - 1; index >= 0 && deleted; --index)
            deleted = run<OpaliteUndoCmdDeleteItem>(parent, tid, index);
    } catch (...) {
        if (macro)
            history_->endUndoMacro();
        throw;
    }
    if (macro)
        history_->endUndoMacro();
    return deleted;
}

bool SetupModel::deleteItem(SetupItemImpl& node, uint16_t tid, int index)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    // Nothing at the index would make a command without effect: no success.
    if (!node.isValid() || !Opalite5::childAt(node.storeItem(), tid, index))
        return false;
    return run<OpaliteUndoCmdDeleteItem>(node.storeItem(), tid, static_cast<int32_t>(index));
}

bool SetupModel::moveItem(OP5_ITEM item, int index)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    OP5_ITEM parent = item && !OP5_isItemDetached(item) ? OP5_getParent(item) : nullptr;
    int32_t from = -1;
    const uint16_t tid = parent ? OP5_getTid(item, &from) : 0;
    if (!parent || tid == 0 || from < 0) {
        zarn::logging::error("SetupModel::moveItem: Could not get parent TID/index");
        return false;
    }
    if (index == from)
        return true;
    const auto count = static_cast<int>(OP5_getItemCount(parent, tid));
    if (index < 0 || index >= count || from > 0xFFFF || index > 0xFFFF)
        return false;
    return run<OpaliteUndoCmdMoveItem>(parent, tid, static_cast<uint16_t>(from), static_cast<uint16_t>(index));
}

bool SetupModel::deleteValue(SetupItemImpl& node, uint16_t vid)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    return run<OpaliteUndoCmdDeleteValue>(node.storeItem(), vid);
}

bool SetupModel::setValue(SetupItemImpl& node, uint16_t vid, const void* bytes, uint32_t size)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    return run<OpaliteUndoCmdInsertValue>(node.storeItem(), vid, bytes, size);
}

bool SetupModel::setData(SetupItemImpl& node, uint32_t size, const void* bytes)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    if (size != 0 && !bytes)
        return false;
    return run<OpaliteUndoCmdInsertData>(node.storeItem(), size, bytes);
}

bool SetupModel::setUtf16(SetupItemImpl& node, uint16_t vid, const char16_t* text)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    return run<OpaliteUndoCmdInsertStringUTF16>(node.storeItem(), vid, std::u16string(text ? text : u""));
}

bool SetupModel::setUtf8(SetupItemImpl& node, uint16_t vid, const char* text)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    return run<OpaliteUndoCmdInsertStringUTF8>(node.storeItem(), vid, std::string(text ? text : ""));
}

bool SetupModel::setRawString(SetupItemImpl& node, uint16_t vid, const char* text)
{
    OnExit seen([this] { lastSeen_ = proxy_.revision(); });
    warnWithoutMacro();
    return run<OpaliteUndoCmdInsertStringRaw>(node.storeItem(), vid, std::string(text ? text : ""));
}

// --- following undo and redo ---

SetupItemImpl* SetupModel::nodeAt(const OpaliteLocationPtr& location) const
{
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
    if (!handle || OP5_isItemDetached(handle) || OP5_getItemSession(handle) != proxy_.session().handle())
        return nullptr;
    Opalite5::TidPath steps;
    Opalite5::tidPath(handle, steps);
    SetupItemImpl* node = storeRootNode_.get();
    for (const Opalite5::TidIndex& step : steps) {
        SetupGroupImpl* group = node ? node->findGroup(step.tid) : nullptr;
        if (!group)
            return nullptr;
        const zarn::RCPtr<SetupItem> child = group->item(step.index);
        node = static_cast<SetupItemImpl*>(child.get());
    }
    return zarn::RCPtr<SetupItem>(node);
}

// --- labelled openers ---

SetupUndoScope SetupModel::UndoScope(Setup& setup, const char* label)
{
    SetupUndoScope scope(setup, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(label).str());
    return scope;
}

SetupUndoScope SetupModel::UndoScope(const zarn::RCPtr<SetupItem>& item, const char* label)
{
    if (!item)
        throw zarn::InternalException(zarn::String(u"No setup object for undo scope."));
    return UndoScope(*item->setup(), label);
}
