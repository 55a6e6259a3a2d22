#pragma once
// The log setup of a display that logs: a reduced copy of the export's working
// copy (screen 0, channels computed from plain sources, CAN definitions),
// saved as a store file beside the device binary.

#include <export/pipeline/SetupBinaryExporter.h>

#include <opalite/Session.h>

class LogSetupBuilder {
public:
    // The working copy is not owned.
    explicit LogSetupBuilder(const Opalite5::Session& source) : source_(source) {}

    // Code 2 "Failed to save log setup to \"%0\"." when the store cannot save.
    ExportResult save(const zarn::String& path, bool logCanFrames);
    // The reduced copy, built into the builder's own session.
    void build();
    const Opalite5::Session& session() const noexcept { return session_; }

private:
    const Opalite5::Session& source_;
    Opalite5::Session session_;
};
