#pragma once
// qmr::stf::File: an stf log file, a data-store container a logger writes
// and the program reads, annotates and writes back. This holds its
// lifecycle (open, load, save, save as, close), the main item, the run
// time, the time tick, the comment and the lap marks.

#include <cstdint>
#include <memory>
#include <vector>

#include "opalite/Session.h"
#include "qmr/stf/LapMark.h"
#include "qmr/stf/Source.h"
#include "qmr/stf/TimeSource.h"
#include "qmr/time/Rational.h"
#include "zarn/base/String.h"

namespace qmr::stf {

inline constexpr uint16_t kDefaultLoggerType = 25;

class File {
public:
    File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // False with the reason in errorText(); the path is kept once the container opened.
    bool open(const zarn::String& path);
    bool openFromMemory(const void* bytes, uint64_t size);
    // The structure, then the data; false when either fails.
    bool load();
    // Writes the comment and saves the container, objects not flushed first.
    // A failed save leaves the file on disk as it was.
    bool save(const zarn::String& path, zarn::String* errorText = nullptr);
    // Flushes and saves; the path is kept on success.
    bool saveAs(const zarn::String& path);
    bool saveTo(const zarn::String& path);
    // A memory image of the flushed container; false without session.
    bool saveToBuffer(zarn::ByteBuffer& buffer);
    void close();
    void flush();

    // Creates a container with a main item of the logger type when none is open.
    OP5_SESSION ensureSession();
    bool isStreamed() const;
    // Null while no container is open.
    OP5_SESSION session() const noexcept { return session_ ? session_->handle() : nullptr; }
    OP5_STREAM createStream() const;
    void destroyStream(OP5_STREAM stream) const;

    uint16_t loggerType() const noexcept { return loggerType_; }
    OP5_ITEM mainItem() const noexcept { return mainItem_; }
    uint32_t runTime() const noexcept { return runTime_; }
    int64_t runTimeNs() const noexcept { return int64_t(runTime_) * 1000000; }
    void setRunTime(uint32_t ms) noexcept { runTime_ = ms; }
    const Rational& timeTick() const noexcept { return timeTick_; }
    const zarn::String& comment() const noexcept { return comment_; }
    void setComment(const zarn::String& text) { comment_ = text; }
    const zarn::String& fileNameText() const noexcept { return fileNameText_; }
    bool isEcuLog() const noexcept { return ecuLog_; }
    bool isCsvImport() const noexcept { return csvImport_; }
    bool hasData() const noexcept { return hasData_; }
    const zarn::String& errorText() const noexcept { return errorText_; }
    const zarn::String& path() const noexcept { return path_; }

    size_t sourceCount() const noexcept { return sources_.size(); }
    // Not checked: index below sourceCount().
    const std::shared_ptr<Source>& sourceAt(size_t index) const { return sources_[index]; }

    const std::vector<LapMark>& lapMarks() const noexcept { return lapMarks_.marks; }
    uint8_t lapStartBeacon() const noexcept { return lapMarks_.lapStartBeacon; }
    void setLapMarks(const LogDataMarkerList& markers, uint8_t lapStartBeacon);

    // The program's name in the message that refuses a file of a newer version.
    void setProductName(const zarn::String& name) { productName_ = name; }

private:
    bool openSession(const OP5_PARAMS& params);
    bool loadStructure();
    bool attachData();
    void readSources();
    void linkTimeSource(Source& source);
    void resetSession();
    void newSession();
    void writeComment();

    std::unique_ptr<Opalite5::LegacySession> session_;
    OP5_ITEM mainItem_ = nullptr;
    uint16_t loggerType_ = kDefaultLoggerType;
    uint32_t runTime_ = 0;
    Rational timeTick_{1, 1000};
    bool ecuLog_ = false;
    bool csvImport_ = false;
    bool hasData_ = false;
    zarn::String fileNameText_;
    zarn::String comment_;
    LapMarkList lapMarks_;
    std::vector<std::shared_ptr<Source>> sources_;
    // With the bookmarks of their time index items.
    std::vector<std::pair<int32_t, std::shared_ptr<TimeSource>>> timeSources_;
    zarn::String errorText_;
    zarn::String path_;
    zarn::String productName_ = u"Vantic Studio";
};

} // namespace qmr::stf
