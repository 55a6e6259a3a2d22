#include "qmr/grammar/MathInfo.h"

namespace qmr {

MathInfo::MathInfo() : units(zarn::units::UnitSystem::create()) {}

MathInfo::~MathInfo() = default;

} // namespace qmr
