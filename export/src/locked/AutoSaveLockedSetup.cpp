/*
 * Decides whether saving a setup should also refresh its locked setup, and does that work in the
 * background. The autoSave functions turn the user's settings and answers into a step, and
 * enqueue() takes the requests to be carried out. One worker thread, started with the first
 * request, takes them in order: it copies the setup, has the binary made, builds and verifies the
 * locked setup, then replaces the old one. mutex_ guards the queue, the busy and running flags and
 * the thumbnail renderer. Reports to the outside are posted through the MessageDelegateServer.
 */
#include "export/locked/AutoSaveLockedSetup.h"

#include "export/locked/LockedExportTask.h"
#include "export/locked/LockedSetup.h"
#include "export/locked/LockedSetupFormat.h"

#include <cerrno>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <filesystem>

zarn::String lockedSetupPath(const zarn::String& setupPath)
{
    // The extension is replaced, so a setup that already carries it maps to itself, which
    // autoSaveStep() tests for.
    return zarn::stemPath(setupPath) + u"." + vantic::exporting::kLockedSetupExtension;
}

AutoSaveStep autoSaveStep(const zarn::String& setupPath, AutoSaveLockedSetup mode, OverwriteAutoSave overwrite,
                          bool lockedExists, const AutoSaveSessionAnswers& session)
{
    if (setupPath.empty() || mode == AutoSaveLockedSetup::Never)
        return AutoSaveStep::Ignore;
    // A locked setup is never written over its own source.
    if (lockedSetupPath(setupPath) == setupPath)
        return AutoSaveStep::Ignore;
    // The overwrite setting matters only for an existing file; even with Never a first locked
    // setup is made.
    if (!lockedExists)
        return AutoSaveStep::Queue;
    switch (overwrite) {
    case OverwriteAutoSave::Never: return AutoSaveStep::Ignore;
    case OverwriteAutoSave::AlwaysOverwrite: return AutoSaveStep::Queue;
    case OverwriteAutoSave::AlwaysAsk: break;
    }
    // An answer remembered for the session counts only under AlwaysAsk, since the other two
    // settings have returned already.
    if (session.dontAsk)
        return session.overwrite ? AutoSaveStep::Queue : AutoSaveStep::Ignore;
    return AutoSaveStep::Ask;
}

AutoSaveStep autoSaveAfterQuestion(AutoSaveQuestionAnswer answer, bool dontAskAgain, AutoSaveSessionAnswers& session)
{
    // A cancelled question remembers nothing, even if the user ticked the box not to be asked
    // again.
    if (answer == AutoSaveQuestionAnswer::Cancel)
        return AutoSaveStep::Cancel;
    if (dontAskAgain) {
        session.dontAsk = true;
        session.overwrite = answer == AutoSaveQuestionAnswer::Overwrite;
    }
    return answer == AutoSaveQuestionAnswer::DontOverwrite ? AutoSaveStep::Ignore : AutoSaveStep::Queue;
}

AutoSaveLockedSetupService::AutoSaveLockedSetupService(BinaryMaker maker, SavedReport onSaved, Notify notify,
                                                       zarn::String tempFolder)
    : maker_(std::move(maker)), onSaved_(std::move(onSaved)), notify_(std::move(notify)),
      tempFolder_(std::move(tempFolder))
{
}

AutoSaveLockedSetupService::~AutoSaveLockedSetupService()
{
    {
        // The lock is released before the join; the worker needs the mutex to see running_ and to
        // finish its request.
        std::lock_guard lock(mutex_);
        running_ = false;
        // Waiting requests are dropped, but one in progress runs to its end and the join waits for
        // it.
        queue_.clear();
    }
    wake_.notify_all();
    // No thread exists if nothing was ever queued.
    if (worker_.joinable())
        worker_.join();
    log_.close();
}

// A path already waiting is not queued twice, and its first embedPath stays in force. A request
// being worked on has left the queue, so saving the same setup again meanwhile queues another run
// with the newer content.
void AutoSaveLockedSetupService::enqueue(const zarn::String& setupPath, bool embedPath)
{
    std::lock_guard lock(mutex_);
    const bool waiting =
        std::any_of(queue_.begin(), queue_.end(), [&](const Request& r) { return r.path == setupPath; });
    if (!waiting)
        queue_.push_back({setupPath, embedPath});
    wake_.notify_all();
    // Done under the lock, so that two callers cannot both start a worker.
    if (!worker_.joinable())
        worker_ = std::thread([this] { workerLoop(); });
}

void AutoSaveLockedSetupService::setThumbnailRenderer(LockedThumbnailRenderer renderer)
{
    std::lock_guard lock(mutex_);
    thumbnails_ = std::move(renderer);
}

void AutoSaveLockedSetupService::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    // An empty queue alone is not enough, as the last request may still be running. busy_ is set
    // under the same lock that pops the request, so no gap shows between the two.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

// A snapshot of the queue; the request in progress is not in it.
std::vector<zarn::String> AutoSaveLockedSetupService::waiting() const
{
    std::lock_guard lock(mutex_);
    std::vector<zarn::String> paths;
    for (const auto& request : queue_)
        paths.push_back(request.path);
    return paths;
}

void AutoSaveLockedSetupService::workerLoop()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !running_ || !queue_.empty(); });
            // Checked before the queue is touched, since a stop also wakes the worker with nothing
            // to pop.
            if (!running_)
                break;
            request = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        if (!request.path.empty())
            runRequest(request);
        // Closed before idleness is announced, so that whoever waits finds the log complete.
        log_.close();
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
    idle_.notify_all();
}

// Nothing may escape from here: an exception leaving the thread's function would end the program.
void AutoSaveLockedSetupService::runRequest(const Request& request)
{
    try {
        exportSetup(request.path, request.embedPath);
    } catch (const zarn::Exception& e) {
        onThreadMessage(1, e.message());
    } catch (const std::exception& e) {
        onThreadMessage(1, zarn::fromUtf8(e.what()));
    } catch (...) {
        onThreadMessage(1, zarn::translate(u"Unknown exception").str());
    }
}

void AutoSaveLockedSetupService::exportSetup(const zarn::String& setupPath, bool embedPath)
{
    log_.close();
    // The log's name is the setup's full name plus .log, and each run starts it anew.
    log_.open(std::filesystem::path(std::u16string(setupPath + u".log")), std::ios::binary | std::ios::trunc);

    const zarn::String copy = zarn::GenerateTemporaryFileName(u"", tempFolder_);
    // The copy is ours alone; it goes whatever the run's outcome.
    struct CopyRemover {
        // A reference suffices because copy is declared first and so outlives the guard. The guard
        // is set before copying, which covers a copy that breaks off halfway.
        const zarn::String& path;
        ~CopyRemover() { zarn::deleteFile(path); }
    } removeCopy{copy};
    if (!zarn::copyFile(setupPath, copy, true))
        throw zarn::Exception(zarn::translate(u"Export failed: %0").arg(setupPath));
    const zarn::String lockedPath = lockedSetupPath(setupPath);

    AutoSaveBinary built = maker_(copy, *this);
    if (built.binary.empty())
        throw zarn::Exception(zarn::translate(u"Failed to read exported setup binary"));
    LockedExportValues values;
    values.sourceCopy = copy;
    values.displayType = built.displayType;
    values.setupName = built.setupName;
    values.options.embedName = embedPath;
    values.options.name = setupPath;
    {
        // The renderer is copied under the lock and run later without it, so slow rendering does
        // not block enqueue().
        std::lock_guard lock(mutex_);
        values.thumbnails = thumbnails_;
    }
    LockedSetup locked = buildLockedSetup(values, built.binary, [this](int level, const zarn::String& text) {
        onThreadMessage(level, text);
    });
    // buildLockedSetup() took its own copy of the binary and stamped that one. This copy needs the
    // same stamp, or the comparison after reopening would fail.
    stampSetupBinaryLength(built.binary);

    // Saved beside the target and proven readable before it replaces the
    // previous locked setup, which a failed run leaves as it was.
    const zarn::String temporary = zarn::GenerateTemporaryFileName(u"zvs", zarn::parentPath(lockedPath));
    struct TemporaryRemover {
        const zarn::String& path;
        // While this is false, every way out of the function deletes the temporary file.
        bool keep = false;
        ~TemporaryRemover()
        {
            if (!keep)
                zarn::deleteFile(path);
        }
    } removeTemporary{temporary};
    const uint32_t status = locked.save(temporary);
    if (status != 0) {
        onThreadMessage(1, zarn::translate(u"Failed to save locked setup\n\n%0\n\n%1")
                               .arg(lockedPath)
                               .arg(zarn::fromUtf8(locked.session().lastErrorString()))
                               .str());
        return;
    }
    {
        Opalite5::Session reopened;
        const std::u16string wide = temporary;
        const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
        // Stays empty when the file cannot be opened. As built.binary is not empty, the one
        // comparison below catches that case as well as altered content.
        std::vector<uint8_t> check;
        if (reopened.open(&params) == 0)
            verifyLockedSetupIntegrity(LockedSetup(reopened), check);
        if (check != built.binary) {
            onThreadMessage(1, zarn::translate(u"Failed to save locked setup\n\n%0\n\n%1")
                                   .arg(lockedPath)
                                   .arg(zarn::fromUtf8(reopened.lastErrorString()))
                                   .str());
            return;
        }
    }
    if (!zarn::moveFile(temporary, lockedPath, zarn::kMoveReplacing)) {
        // errno is read at once, before the calls that build the message can change it.
        const zarn::String cause = zarn::systemErrorText(errno);
        onThreadMessage(1,
                        zarn::translate(u"Failed to save locked setup\n\n%0\n\n%1").arg(lockedPath).arg(cause).str());
        return;
    }
    removeTemporary.keep = true;
    onThreadMessage(3, zarn::translate(u"Exported to %0").arg(lockedPath).str());
    // The callback and the path are copied into the posted call, which may run after this service
    // is gone.
    if (onSaved_)
        zarn::MessageDelegateServer::instance().postCall([report = onSaved_, lockedPath] { report(lockedPath); });
}

// Writes messages of any level to the log, but passes only level 1, used here for failures, on to
// the user.
void AutoSaveLockedSetupService::onThreadMessage(int level, const zarn::String& text)
{
    if (log_.is_open()) {
        const std::string line = std::string(zarn::logging::levelWord(level)) + ": " + zarn::toUtf8(text) + "\n";
        log_.write(line.data(), static_cast<std::streamsize>(line.size()));
        // Flushed line by line, so the log can be followed during a long run.
        log_.flush();
    }
    if (level == 1 && notify_)
        zarn::MessageDelegateServer::instance().postCall([notify = notify_, level, text] { notify(level, text); });
}
