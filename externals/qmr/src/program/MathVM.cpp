#include "qmr/program/MathVM.h"

#include "qmr/grammar/MathVMException.h"

// Bodies arrive with the virtual machine.
namespace qmr {
namespace {
[[noreturn]] void vmNotBuilt() { throw MathVMException(zarn::String(u"Not built.")); }
} // namespace

void MathValueBlock::updateUniform() noexcept {}
MathVM::FrameScope::FrameScope(MathVM& vm) : vm_(vm) {}
MathVM::FrameScope::~FrameScope() = default;
MathVM::MathVM() = default;
MathVM::~MathVM() = default;
MathValueBlock MathVM::bind(MathProgram&, int64_t) { vmNotBuilt(); }
bool MathVM::run(const MathProgram::ArgumentRange&, int64_t) { vmNotBuilt(); }
bool MathVM::evaluate(const MathProgram::ArgumentRange&, MathValueBlock&, int64_t) { vmNotBuilt(); }
void MathVM::push(const MathValueBlock&) { vmNotBuilt(); }
void MathVM::pushConstant(const MathValue&) { vmNotBuilt(); }
void MathVM::pushResultBlock() { vmNotBuilt(); }
void MathVM::growStack() { vmNotBuilt(); }
void MathVM::assignVariable(const MathValue&, const MathValue&, int64_t) { vmNotBuilt(); }
MathValue MathVM::readVariable(const MathValue&, int64_t) const { vmNotBuilt(); }
const MathValueBlock& MathVM::variableBlock(uint64_t) const { vmNotBuilt(); }
void MathVM::selectLayerFor(int64_t) { vmNotBuilt(); }
ChannelCursor& MathVM::channelFor(const MathValue&, int64_t) { vmNotBuilt(); }
ChannelCursor& MathVM::channelOfElement(const MathValueBlock&, const MathValue*) { vmNotBuilt(); }
bool MathVM::seek(int64_t) { vmNotBuilt(); }
int64_t MathVM::timeAt(int64_t) { vmNotBuilt(); }
int64_t MathVM::timeOfSample(int64_t) { vmNotBuilt(); }
int64_t MathVM::toLayerTime(int64_t, int64_t) { vmNotBuilt(); }
int64_t MathVM::sampleTime(int64_t) { vmNotBuilt(); }
int64_t MathVM::sampleCount() { vmNotBuilt(); }
void MathVM::load(MathValueBlock&) { vmNotBuilt(); }
MathValue MathVM::loadElement(MathValue, int64_t) { vmNotBuilt(); }
double MathVM::loadElementAsReal(MathValue) { vmNotBuilt(); }
void MathVM::castReal(MathValueBlock&) { vmNotBuilt(); }
void MathVM::castInt(MathValueBlock&) { vmNotBuilt(); }
void MathVM::castUnsigned(MathValueBlock&) { vmNotBuilt(); }
void MathVM::castBool(MathValueBlock&) { vmNotBuilt(); }
void MathVM::castRaw(MathValueBlock&) { vmNotBuilt(); }
void MathVM::loadRaw(MathValueBlock&) { vmNotBuilt(); }
MathValue MathVM::loadRawElement(MathValue, int64_t) { vmNotBuilt(); }
MathValue MathVM::castRawElement(MathValue, int64_t) { vmNotBuilt(); }
void MathVM::unifyKinds(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::prepareOperands(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::prepareIntegerOperands(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
MathProgram::Context& MathVM::currentState() { vmNotBuilt(); }
MathProgram::ArgumentRange& MathVM::currentArgumentRange() { vmNotBuilt(); }
bool MathVM::handleStop() { vmNotBuilt(); }
bool MathVM::handleEnd() { vmNotBuilt(); }
bool MathVM::handlePush() { vmNotBuilt(); }
bool MathVM::handleUnresolvedUnits() { vmNotBuilt(); }
bool MathVM::handleUnhandled() { vmNotBuilt(); }
bool MathVM::handleCall() { vmNotBuilt(); }
bool MathVM::handleNegate() { vmNotBuilt(); }
bool MathVM::handleLogicalNot() { vmNotBuilt(); }
bool MathVM::handleBitNot() { vmNotBuilt(); }
bool MathVM::handleMultiplyConstant() { vmNotBuilt(); }
bool MathVM::handleAddConstant() { vmNotBuilt(); }
bool MathVM::handleSubtractFromConstant() { vmNotBuilt(); }
bool MathVM::handleDivideConstant() { vmNotBuilt(); }
bool MathVM::handleConvertUnits() { vmNotBuilt(); }
bool MathVM::handleConvertUnitsPerLayer() { vmNotBuilt(); }
bool MathVM::handleLayerBegin() { vmNotBuilt(); }
bool MathVM::handleLayerEnd() { vmNotBuilt(); }
bool MathVM::lookupTableQuery() { vmNotBuilt(); }
void MathVM::opAdd(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opSubtract(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opMultiply(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opDivide(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opShiftLeft(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opShiftRight(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opModulo(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opPower(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opBitAnd(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opBitOr(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opBitXor(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opLogicalAnd(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opLogicalOr(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opEqual(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opNotEqual(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opGreater(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opLess(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opGreaterEqual(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opLessEqual(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opAddAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opSubtractAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opMultiplyAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opDivideAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opShiftLeftAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opShiftRightAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opModAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opAndAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opOrAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opXorAssign(MathValueBlock&, MathValueBlock&) { vmNotBuilt(); }
void MathVM::opNegate(MathValueBlock&) { vmNotBuilt(); }
void MathVM::opLogicalNot(MathValueBlock&) { vmNotBuilt(); }
void MathVM::opBitNot(MathValueBlock&) { vmNotBuilt(); }
MathVM::Handler MathVM::handlerFor(MathOp) { return &MathVM::handleUnhandled; }
int64_t realToSigned(double) noexcept { return 0; }
uint64_t realToUnsigned(double) noexcept { return 0; }
MathVM::Handler MathVM::handlerForCall(const MathFunction& function) { return function.callback; }

} // namespace qmr
