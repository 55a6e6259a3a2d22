#include "qmr/stf/Output.h"

namespace qmr::stf {

const Source* Output::dataSource() const
{
    if (!resolved_ && parent_)
        resolved_ = parent_->dataSource();
    return resolved_;
}

void Output::setParent(std::shared_ptr<Channel> parent)
{
    parent_ = std::move(parent);
    resolved_ = nullptr;
}

bool Output::readsFrom(const Channel& other) const
{
    const Channel* current = parent_.get();
    // Links are refused when they would close a cycle; the bound only guards damaged state.
    for (size_t steps = 0; current && steps < 1000000; ++steps) {
        if (current == &other)
            return true;
        const Output* output = current->asOutput();
        current = output ? output->parent_.get() : nullptr;
    }
    return false;
}

} // namespace qmr::stf
