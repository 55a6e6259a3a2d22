#pragma once
// The process-wide table of the maths language's functions: built on first
// use, once, and the same list for every caller after that.

#include <cstddef>
#include <mutex>
#include <vector>

#include "qmr/grammar/MathFunction.h"
#include "zarn/base/RCPtr.h"

namespace qmr {

using MathFunctionList = std::vector<zarn::RCPtrConst<MathFunction>>;

class MathFunctionTable {
public:
    // Appends the library's records, one per overload, in picker order.
    static void build(MathFunctionList& list);
};

// A list built once by its builder on the first get(). Callers during the
// build wait for it; a build that throws leaves the list unbuilt, and the
// next get() builds again.
class OnceBuiltFunctionList {
public:
    using Builder = void (*)(MathFunctionList&);

    explicit OnceBuiltFunctionList(Builder builder) noexcept : builder_(builder) {}
    OnceBuiltFunctionList(const OnceBuiltFunctionList&) = delete;
    OnceBuiltFunctionList& operator=(const OnceBuiltFunctionList&) = delete;

    const MathFunctionList& get();

private:
    Builder builder_;
    std::once_flag built_;
    MathFunctionList list_;
};

// The table built by MathFunctionTable::build; destroyed at program exit.
const MathFunctionList& mathFunctionTable();
size_t mathFunctionCount();
// Not checked: callers stay below mathFunctionCount().
const MathFunction& mathFunctionAt(size_t index);

} // namespace qmr
