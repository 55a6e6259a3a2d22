#pragma once
// Ties a telemetry link to the shared animation timer: every tick runs the
// guarded service step. Destroying the link disconnects it.

#include <memory>

#include "devices/telemetry/QmrTelemetry.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/AnimTimer.h"

class QmrTelemetryTimerLink {
public:
    explicit QmrTelemetryTimerLink(QmrTelemetry& telemetry,
        zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> timer = zarn::gui::wx::AnimTimer::instance());
    ~QmrTelemetryTimerLink();
    QmrTelemetryTimerLink(const QmrTelemetryTimerLink&) = delete;
    QmrTelemetryTimerLink& operator=(const QmrTelemetryTimerLink&) = delete;

    bool isConnected() const { return connection_.isConnected(); }

private:
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> timer_;
    zarn::SignalConnection connection_;
};

// Failures in a message box (or kept while boxes are suppressed).
class QmrTelemetryErrorBox {
public:
    static void show(const zarn::String& text);
};

// The hooks that give a telemetry link the program's timer and message box.
QmrTelemetry::Hooks qmrTelemetryWxHooks();
