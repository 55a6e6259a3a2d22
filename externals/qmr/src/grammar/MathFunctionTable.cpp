#include "qmr/grammar/MathFunctionTable.h"

namespace qmr {

void MathFunctionTable::build(MathFunctionList& list)
{
    // The table stays empty until the function library's records are
    // registered here.
    (void)list;
}

const MathFunctionList& OnceBuiltFunctionList::get()
{
    std::call_once(built_, [this] {
        MathFunctionList list;
        builder_(list);
        list_ = std::move(list);
    });
    return list_;
}

const MathFunctionList& mathFunctionTable()
{
    static OnceBuiltFunctionList table(&MathFunctionTable::build);
    return table.get();
}

} // namespace qmr
