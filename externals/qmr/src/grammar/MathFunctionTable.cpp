/*
 * Builds the shared function list on first use, once even with several threads, then hands out
 * references to it.
 */
#include "qmr/grammar/MathFunctionTable.h"

namespace qmr {

const MathFunctionList& OnceBuiltFunctionList::get()
{
    std::call_once(built_, [this] {
        // Filled apart from list_, so a builder that throws leaves list_ unchanged and the next
        // call tries again.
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

size_t mathFunctionCount()
{
    return mathFunctionTable().size();
}

const MathFunction& mathFunctionAt(size_t index)
{
    return *mathFunctionTable()[index];
}

} // namespace qmr
