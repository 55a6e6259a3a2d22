/*
 * Connects QmrTelemetry to the wxWidgets side: its errors go to a message box, and every tick of
 * an animation timer polls it through the step guard for as long as the link object lives.
 */
#include "devices/gui/QmrTelemetryTimerLink.h"

#include "devices/gui/QmrTelemetryStepGuard.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

QmrTelemetryTimerLink::QmrTelemetryTimerLink(QmrTelemetry& telemetry,
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> timer)
    : timer_(std::move(timer))
{
    // Bound to the telemetry's guard: a tick after it died does nothing.
    QmrTelemetry* target = &telemetry;
    connection_ = timer_->tick().connect(target, [target] { QmrTelemetryStepGuard::step(*target); });
}

QmrTelemetryTimerLink::~QmrTelemetryTimerLink()
{
    connection_.disconnect();
}

void QmrTelemetryErrorBox::show(const zarn::String& text)
{
    zarn::gui::wx::messageBoxOrQueue(text);
}

QmrTelemetry::Hooks qmrTelemetryWxHooks()
{
    QmrTelemetry::Hooks hooks;
    hooks.showError = &QmrTelemetryErrorBox::show;
    // Returned as shared_ptr<void>, the link still runs its own destructor when the last reference
    // goes, which ends the ticks.
    hooks.linkTimer = [](QmrTelemetry& telemetry) -> std::shared_ptr<void> {
        return std::make_shared<QmrTelemetryTimerLink>(telemetry);
    };
    return hooks;
}
