/*
 * Serves a fixed list of names as rows directly under the root, in the order given. value() wraps
 * what text() returns, so both agree on the display and sort roles.
 */
#pragma once
// A flat one-column model of names for list and picker tests; display and
// sort roles give the name.

#include <string>
#include <utility>
#include <vector>

#include "zarn/model/Model.h"

namespace zarn::test {

class NamesModel : public Model {
public:
    explicit NamesModel(std::vector<std::string> names) : names_(std::move(names)) {}

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override
    {
        // Names have no children, which keeps the model flat.
        return parent.isRoot() ? static_cast<int>(names_.size()) : 0;
    }
    int columnCount(const ModelIndex&) const override { return 1; }
    String text(const ModelIndex& index, int role) const override
    {
        // An index outside the list, such as row -1, gives an empty text.
        if (index.row() < 0 || index.row() >= static_cast<int>(names_.size()))
            return String();
        return role == kDisplayRole || role == kSortRole ? String(names_[static_cast<std::size_t>(index.row())])
                                                         : String();
    }
    Variant value(const ModelIndex& index, int role) const override
    {
        // Other roles give a null value here, but an empty string from text().
        if (role != kDisplayRole && role != kSortRole)
            return Variant::null();
        return Variant(text(index, kDisplayRole));
    }

private:
    std::vector<std::string> names_;
};

} // namespace zarn::test
