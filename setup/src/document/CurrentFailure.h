#pragma once
// For the places that must not throw (destructors, store listeners): tells
// the process log which failure is being handled, and where.

void logCurrentFailure(const char* where) noexcept;

// Runs the body; a failure is logged, not thrown.
template <class Body>
void logFailures(const char* where, Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
        logCurrentFailure(where);
    }
}
