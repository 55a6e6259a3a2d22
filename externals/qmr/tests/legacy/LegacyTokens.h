/*
 * Builds the tokens that tests string together into legacy maths formulas. A token is a kind and a
 * number; num alone fills in the number, and the others leave it at 0.0. A channel reference has
 * no kind of its own but is the negated index, so ch(3) has kind -3 and ch(0) has kind 0.
 */
#pragma once
// Display tokens for the tests of legacy maths, written as the lists read.

#include <cstdint>
#include <vector>

#include "qmr/setupmaths/SetupMaths.h"

namespace qmr::legacy_tokens {

using Tokens = std::vector<LegacyMathToken>;

// The reference to input channel index (0-based).
inline LegacyMathToken ch(int32_t index) { return {-index, 0.0}; }
inline LegacyMathToken num(double value) { return {OpaliteMath::kTokenConstant, value}; }
inline LegacyMathToken tok(int32_t kind) { return {kind, 0.0}; }

inline const LegacyMathToken kAdd = tok(OpaliteMath::kTokenAdd);
inline const LegacyMathToken kSub = tok(OpaliteMath::kTokenSubtract);
inline const LegacyMathToken kMul = tok(OpaliteMath::kTokenMultiply);
inline const LegacyMathToken kDiv = tok(OpaliteMath::kTokenDivide);
inline const LegacyMathToken kOpen = tok(OpaliteMath::kTokenOpen);
inline const LegacyMathToken kClose = tok(OpaliteMath::kTokenClose);
inline const LegacyMathToken kComma = tok(OpaliteMath::kTokenComma);
inline const LegacyMathToken kPow = tok(OpaliteMath::kTokenPower);
inline const LegacyMathToken kSkip = tok(OpaliteMath::kTokenSkipped);
inline const LegacyMathToken kPi = tok(OpaliteMath::kTokenPi);
// These kinds are bare numbers, so they must be kept in step by hand with OpaliteMath's numbering.
inline const LegacyMathToken kSin = tok(19);
inline const LegacyMathToken kSqrt = tok(21);
inline const LegacyMathToken kMin = tok(25);
inline const LegacyMathToken kMax = tok(26);
inline const LegacyMathToken kDerivative = tok(40);
inline const LegacyMathToken kFilter = tok(43);

} // namespace qmr::legacy_tokens
