#pragma once
// The mouse wheel turned through the X server, where the pointer is, as a
// person turns it: wxUIActionSimulator has no wheel. The caller holds
// UiInputLock and has moved the pointer (movePointer).

namespace zarn::test {

// Turns the wheel by whole notches, away from the user (up) for a positive
// count, towards the user (down) for a negative one, and waits until the
// program's windows have had every notch. False when the display cannot be
// reached or the notches did not all arrive.
bool turnWheel(int notches);

} // namespace zarn::test
