#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathProgram.h"

// Bodies arrive with the program's preparation.
namespace qmr {
namespace {
[[noreturn]] void prepareNotBuilt() { throw MathVMException(zarn::String(u"Not built.")); }
} // namespace

bool MathProgram::prepare(LogChannel*, const std::vector<LayerInfo>&, int32_t) { prepareNotBuilt(); }
bool MathProgram::bindChannels(LogChannel*) { prepareNotBuilt(); }
void MathProgram::linkHandlers() { prepareNotBuilt(); }
void MathProgram::optimise() { prepareNotBuilt(); }
std::unique_ptr<MathProgram> MathProgram::clone() const { prepareNotBuilt(); }
void MathProgram::sizeCursorArrays() { prepareNotBuilt(); }
void MathProgram::resetContexts() { prepareNotBuilt(); }
void MathProgram::inputChannels(std::vector<LogChannel::Ptr>&) const { prepareNotBuilt(); }
bool MathProgram::readsChannel(const LogChannel&) const { prepareNotBuilt(); }
bool MathProgram::inputsUpToDate() const { prepareNotBuilt(); }

} // namespace qmr
