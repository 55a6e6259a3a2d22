#pragma once
// The log setup of a display that logs: a reduced copy of the export's working
// copy (screen 0, channels computed from plain sources, CAN definitions),
// saved as a store file beside the device binary.

#include <export/pipeline/SetupBinaryExporter.h>

#include <opalite/Session.h>
#include <opalite/CanSource.h>

class LogSetupBuilder {
public:
    // The working copy is not owned.
    explicit LogSetupBuilder(const Opalite5::Session& source) : source_(source) {}

    // Code 2 "Failed to save log setup to \"%0\"." when the store cannot save.
    ExportResult save(const zarn::String& path, bool logCanFrames);
    // The reduced copy, built into the builder's own session.
    void build();
    // With CAN-frame logging: the channels read from one CAN frame share the
    // frame's representative source (the one the record table gave the
    // frame's byte mask); the frame's other sources go.
    void bindCanFrames();
    const Opalite5::Session& session() const noexcept { return session_; }
    // The frames of buses 0 and 1 the last binding found.
    const CanBusMessages& frames() const noexcept { return frames_; }

private:
    const Opalite5::Session& source_;
    Opalite5::Session session_;
    CanBusMessages frames_;
};
