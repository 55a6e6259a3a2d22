#pragma once
// How a model orders the rows that a sorting proxy shows. The proxy keeps the
// shown source rows in a deque and hands a range of it to the policy, which
// reorders that range in place.

#include <cstddef>
#include <deque>
#include <functional>

namespace zarn {

class Model;

// A range of a proxy's row list: `count` entries from `start`.
struct ModelSortRows {
    std::deque<int>& rows;
    std::size_t start = 0;
    std::size_t count = 0;

    std::deque<int>::iterator begin() const { return rows.begin() + static_cast<std::ptrdiff_t>(start); }
    std::deque<int>::iterator end() const { return begin() + static_cast<std::ptrdiff_t>(count); }
};

class ModelSortPolicy {
public:
    virtual ~ModelSortPolicy();
    // model: the model the row numbers belong to (the proxy's view model);
    // order 1 ascending, 2 descending.
    virtual void sort(const Model* model, ModelSortRows rows, int column, int order) = 0;
};

// One comparator per direction. The sort is unstable: rows that compare equal
// keep no defined order.
class ModelSortPolicyGeneric : public ModelSortPolicy {
public:
    // Whether row a sorts before row b.
    using Function = bool (*)(const Model* context, const Model* model, int column, int a, int b);
    struct Comparator {
        const Model* context = nullptr;
        Function function = nullptr;
    };

    ModelSortPolicyGeneric() = default;
    ModelSortPolicyGeneric(Comparator ascending, Comparator descending)
        : ascending_(ascending), descending_(descending)
    {
    }

    // Orders other than 1 and 2 leave the rows as they are.
    void sort(const Model* model, ModelSortRows rows, int column, int order) override;

    const Comparator& ascending() const noexcept { return ascending_; }
    const Comparator& descending() const noexcept { return descending_; }

private:
    Comparator ascending_;
    Comparator descending_;
};

// One comparator for both directions; the column is not used. Unstable too.
class ModelSortPolicyGenericFixed : public ModelSortPolicy {
public:
    using Comparator = std::function<bool(const Model* model, int a, int b)>;

    ModelSortPolicyGenericFixed() = default;
    explicit ModelSortPolicyGenericFixed(Comparator comparator) : comparator_(std::move(comparator)) {}

    // Order 0 leaves the rows alone; any other order sorts ascending by the
    // comparator. Without a comparator, sorting two or more rows throws
    // std::bad_function_call.
    void sort(const Model* model, ModelSortRows rows, int column, int order) override;

private:
    Comparator comparator_;
};

} // namespace zarn
