#include "qmr/program/MathOptimizer.h"

namespace qmr {

size_t MathOptimizer::run(MathInstruction*, size_t count)
{
    return count;
}

} // namespace qmr
