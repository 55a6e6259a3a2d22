#pragma once
// Automatic saving of locked setups: a locked copy (".zvsp") and a run log
// (".log") beside a setup, written on a worker thread after each request.

#include "export/locked/LockedThumbnails.h"

#include "zarn/base/String.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class AutoSaveLockedSetup { Never = 0, OnSave = 1, WhenProgramming = 2 };
enum class OverwriteAutoSave { AlwaysAsk = 0, AlwaysOverwrite = 1, Never = 2 };

// The setup's folder and file name without its last extension, then ".zvsp".
zarn::String lockedSetupPath(const zarn::String& setupPath);

// The session's answers to the overwrite question; never stored.
struct AutoSaveSessionAnswers {
    bool dontAsk = false;
    bool overwrite = false;
};

enum class AutoSaveStep { Ignore, Queue, Ask, Cancel };
enum class AutoSaveQuestionAnswer { Overwrite, DontOverwrite, Cancel };

// What a request comes to before any question: the settings, whether the
// locked file exists and the session's answers.
AutoSaveStep autoSaveStep(const zarn::String& setupPath, AutoSaveLockedSetup mode, OverwriteAutoSave overwrite,
                          bool lockedExists, const AutoSaveSessionAnswers& session);
// The user's answer to the question; a ticked "Don't ask again this session"
// is remembered unless the answer was Cancel.
AutoSaveStep autoSaveAfterQuestion(AutoSaveQuestionAnswer answer, bool dontAskAgain, AutoSaveSessionAnswers& session);

// The compiled form of a setup, made on the worker from a copy of its file.
struct AutoSaveBinary {
    std::vector<uint8_t> binary;
    uint16_t displayType = 0;
    std::string setupName; // UTF-8
};

class AutoSaveLockedSetupService {
public:
    // Compiles the copy; throws on failure. May log through onThreadMessage.
    using BinaryMaker = std::function<AutoSaveBinary(const zarn::String& setupCopy, AutoSaveLockedSetupService& log)>;
    // Called on the GUI thread (through the message-delegate server).
    using SavedReport = std::function<void(const zarn::String& lockedPath)>;
    using Notify = std::function<void(int level, const zarn::String& text)>;

    // tempFolder: where the copies of the setups go (the temporary folder
    // when empty); each copy is deleted after its run.
    AutoSaveLockedSetupService(BinaryMaker maker, SavedReport onSaved, Notify notify, zarn::String tempFolder = {});
    AutoSaveLockedSetupService(const AutoSaveLockedSetupService&) = delete;
    AutoSaveLockedSetupService& operator=(const AutoSaveLockedSetupService&) = delete;
    // Lets a running export finish, drops the rest of the queue.
    ~AutoSaveLockedSetupService();

    // Draws the page pictures of the locked setups written from now on.
    void setThumbnailRenderer(LockedThumbnailRenderer renderer);

    // Any thread. embedPath is the "Embed Setup Path" setting at the time of
    // the request; a path already waiting is not queued twice.
    void enqueue(const zarn::String& setupPath, bool embedPath);
    // Writes one locked setup; throws on failure (the worker logs it).
    void exportSetup(const zarn::String& setupPath, bool embedPath);
    // Log sink of a run; errors are also shown as notifications.
    void onThreadMessage(int level, const zarn::String& text);

    // Blocks until the queue is empty and no export runs.
    void waitUntilIdle();
    std::vector<zarn::String> waiting() const;

private:
    struct Request {
        zarn::String path;
        bool embedPath = true;
    };
    void workerLoop();
    void runRequest(const Request& request);

    BinaryMaker maker_;
    SavedReport onSaved_;
    Notify notify_;
    zarn::String tempFolder_;
    LockedThumbnailRenderer thumbnails_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> queue_;
    bool running_ = true;
    bool busy_ = false;
    std::thread worker_;
    std::ofstream log_;
};
