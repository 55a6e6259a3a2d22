#pragma once
// The telemetry's service step as the animation timer runs it: a failing
// message must not reach the event loop, so it ends the link instead.

class QmrTelemetry;

class QmrTelemetryStepGuard {
public:
    // Polls the link; on a std::exception writes one Error line
    // "QmrTelemetry exception: %0" and stops the telemetry. False then.
    static bool step(QmrTelemetry& telemetry);
};
