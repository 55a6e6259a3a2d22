#pragma once
// Index of one cell of a zarn::Model: a row, a column and, for tree models, the
// node of the parent branch. One value stands both for the root of a model and
// for "no index": row -1, column 0x7FFFFFFF, no node.

#include <cstdint>

#include "zarn/base/RCPtr.h"

namespace zarn {

class Model;

// Base of tree nodes carried by indexes; the count is atomic so that an index
// may be released on any thread.
class ModelPrivate : public thread::RCObjectBase {
public:
    ~ModelPrivate() override;
    // Whether two node objects stand for the same node; identity by default.
    virtual bool equals(const ModelPrivate* other) const;
};

class ModelIndex {
public:
    // Low 31 bits of the column word; also "no column" / "all columns".
    static constexpr uint32_t kNoColumn = 0x7FFFFFFFu;
    // Bit 31 of the column word: the index holds a node.
    static constexpr uint32_t kNodeBit = 0x80000000u;

    // The root / invalid index.
    ModelIndex() noexcept = default;
    // The column keeps its low 31 bits, so -1 becomes kNoColumn.
    ModelIndex(int row, int column, ModelPrivate* node = nullptr) noexcept
        : row_(row), column_(static_cast<uint32_t>(column) & kNoColumn), node_(node)
    {
    }

    static const ModelIndex& invalid() noexcept;

    int row() const noexcept { return row_; }
    // The low 31 bits of the column word.
    int column() const noexcept { return static_cast<int>(column_); }
    // The column read as a signed 31-bit number (bit 30 is its sign).
    int signedColumn() const noexcept
    {
        return (column_ & 0x40000000u) != 0 ? static_cast<int>(column_ | kNodeBit) : static_cast<int>(column_);
    }
    // The column word as stored: bit 31 set when a node is held.
    uint32_t columnWord() const noexcept { return column_ | (node_ ? kNodeBit : 0u); }
    ModelPrivate* node() const noexcept { return node_.get(); }
    bool hasNode() const noexcept { return static_cast<bool>(node_); }

    bool isValid() const noexcept { return !isRoot(); }
    bool isRoot() const noexcept { return row_ == -1 && column_ == kNoColumn && !node_; }

    // Moves the index to another row of the same parent; without a model an
    // index that holds a node cannot be moved (throws zarn::Exception).
    void setRow(int row, const Model* model);

    friend bool operator==(const ModelIndex& a, const ModelIndex& b) noexcept;

private:
    int32_t row_ = -1;
    uint32_t column_ = kNoColumn;
    RCPtr<ModelPrivate> node_;
};

// The invisible root: the parent index of a model's top-level rows.
inline const ModelIndex& modelRoot() noexcept { return ModelIndex::invalid(); }

} // namespace zarn
