#pragma once
// qmr::LoggerSetup: what the log data model reads and edits of the logger
// setup a log file carries: its file, logger type, texts, saves, access
// control and data rate. LoggerSetupStu is the one implementation.

#include <cstdint>
#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

namespace qmr {

class LoggerSetupStu;
class SetupAclInterface;

namespace stf {
class File;
}

class LoggerSetup : public zarn::GuardedObject {
public:
    ~LoggerSetup() override;

    // The file's access control; null without a file.
    virtual SetupAclInterface* accessControl() const = 0;
    virtual zarn::String filePath() const = 0;
    virtual uint16_t loggerType() const = 0;
    virtual zarn::String description() const = 0;
    // The kept path follows a successful saveAs, never a saveCopyAs.
    virtual bool saveAs(const zarn::String& path) = 0;
    virtual bool saveCopyAs(const zarn::String& path) = 0;
    virtual zarn::String comment() const = 0;
    virtual void setComment(const zarn::String& text) = 0;
    virtual void notesText(zarn::String& out) const = 0;
    virtual void setNotesText(const zarn::String& text) = 0;
    // The container is saved protected exactly when the file has an access list.
    virtual void refreshProtection() = 0;
    virtual std::unique_ptr<LoggerSetup> clone() const = 0;
    // Bytes per second the logger records.
    virtual double dataRate() const = 0;
    virtual uint32_t typeLimit() const = 0;
    // The log file kind of the container; 0 without a file.
    virtual uint32_t fileKind() const = 0;

    // Builds the catalogue of the source's logger type into setup and copies
    // the source's setup over it; false when the source refuses
    // "extract_setup" (the catalogue stays). Throws zarn::Exception when no
    // file could be made, and the catalogue builders' failures.
    static bool createNewSetup(LoggerSetupStu& setup, stf::File& source);
};

// The logger setup of a log file, as the log data model hands it out.
// copied (when given) tells whether the source let its setup be copied.
std::unique_ptr<LoggerSetupStu> loggerSetupOf(stf::File& source, bool* copied = nullptr);

} // namespace qmr
