#pragma once
// How a model orders the rows that a sorting proxy shows. The proxy keeps the
// shown source rows in a deque and hands a range of it to the policy, which
// reorders that range in place.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace zarn {

class Model;

// How a view orders a model's rows; the names are stored ("None", "Ascending",
// "Descending").
enum class ModelSortMode : int32_t { None = 0, Ascending = 1, Descending = 2 };

// A range of a proxy's row list: `count` entries from `start`.
struct ModelSortRows {
    // The whole list.
    ModelSortRows(std::deque<int>& rows) : rows(rows), start(0), count(rows.size()) {}
    // A range reaching past the list is cut at its end.
    ModelSortRows(std::deque<int>& rows, std::size_t start, std::size_t count)
        : rows(rows), start(start < rows.size() ? start : rows.size()),
          count(count < rows.size() - this->start ? count : rows.size() - this->start)
    {
    }

    std::deque<int>& rows;
    std::size_t start = 0;
    std::size_t count = 0;

    std::deque<int>::iterator begin() const { return rows.begin() + static_cast<std::ptrdiff_t>(start); }
    std::deque<int>::iterator end() const { return begin() + static_cast<std::ptrdiff_t>(count); }
};

class ModelSortPolicy {
public:
    virtual ~ModelSortPolicy();
    // model: the model the row numbers belong to (the proxy's view model).
    virtual void sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode) = 0;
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

    // Modes other than Ascending and Descending leave the rows as they are.
    void sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode) override;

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

    // None leaves the rows alone; any other mode sorts ascending by the
    // comparator. Without a comparator, sorting two or more rows throws
    // std::bad_function_call.
    void sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode) override;

private:
    Comparator comparator_;
};

} // namespace zarn
