#pragma once
// qmr::ConstMathFunctionModel: the read-only list of functions a symbol table
// offers; the compiler resolves calls through its lookup.

#include <cstdint>
#include <vector>

#include "qmr/grammar/MathFunction.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSortPolicy.h"

namespace qmr {

// Why a lookup found nothing, over the enabled rows of the name.
struct MathFunctionLookupReport {
    bool noFunctionOfThatName = true;
    int32_t smallestCount = 0;
    int32_t largestCount = 0;
};

class ConstMathFunctionModel : public zarn::thread::RCObjectBase {
public:
    ConstMathFunctionModel() = default;
    ~ConstMathFunctionModel() override;

    void append(zarn::RCPtrConst<MathFunction> function);
    int rowCount() const noexcept { return static_cast<int>(rows_.size()); }
    // Null outside the rows.
    const MathFunction* function(int row) const noexcept;

    // The signature for the display role, the help text for the tooltip
    // role; empty for other roles and outside the rows.
    zarn::String data(int row, int role) const;
    // The first row whose text for the role equals text; invalid when none.
    zarn::ModelIndex find(const zarn::String& text, int role, bool caseSensitive) const;
    // Orders the row numbers by signature, ignoring case; other modes leave
    // them. Equal signatures keep no defined order.
    void sort(zarn::ModelSortRows rows, int role, zarn::ModelSortMode mode) const;

    // The enabled row of that name taking exactly that count; else the last
    // enabled variadic row of the name; else none, and the report says why.
    zarn::RCPtrConst<MathFunction> lookup(const zarn::String& name, int32_t argumentCount,
                                          MathFunctionLookupReport* report = nullptr) const;
    // Empties found, then appends every enabled row named exactly name
    // (letter case counted), in row order.
    void findAll(const zarn::String& name, std::vector<zarn::RCPtrConst<MathFunction>>& found) const;

private:
    std::vector<zarn::RCPtrConst<MathFunction>> rows_;
};

// A copy of every record of the function table, in table order; built on
// the first call, once, and kept to program exit.
const zarn::RCPtrConst<ConstMathFunctionModel>& allMathFunctionsModel();

} // namespace qmr
