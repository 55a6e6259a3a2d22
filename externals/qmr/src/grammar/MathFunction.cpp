/*
 * Constructs the description of one maths function, moving its texts in and giving it an
 * identifier from uuidNew at creation.
 */
#include "qmr/grammar/MathFunction.h"

#include <utility>

namespace qmr {

MathFunction::MathFunction(zarn::String name, int32_t argumentCount, zarn::String signature, zarn::String help,
                           uint32_t flags, Callback callback)
    : callback(callback),
      argumentCount(argumentCount),
      name(std::move(name)),
      uuid(zarn::uuidNew(1)),
      signature(std::move(signature)),
      help(std::move(help)),
      flags(flags)
{
}

MathFunction::~MathFunction() = default;

} // namespace qmr
