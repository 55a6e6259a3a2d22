#include "zarncom/definition/ICalibration.h"

namespace zarncom {

ICalibration::~ICalibration() { destroyed_.emit(this); }

} // namespace zarncom
