/*
 * Runs one telemetry poll; a standard exception is logged instead of reaching the caller, the
 * telemetry is stopped and the result is false.
 */
#include "devices/gui/QmrTelemetryStepGuard.h"

#include <exception>

#include "devices/telemetry/QmrTelemetry.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

bool QmrTelemetryStepGuard::step(QmrTelemetry& telemetry)
{
    try {
        telemetry.poll();
        return true;
    } catch (const std::exception& e) {
        zarn::logging::error(zarn::translate(u"QmrTelemetry exception: %0").arg(zarn::fromUtf8(e.what())).str());
    }
    telemetry.stop();
    return false;
}
