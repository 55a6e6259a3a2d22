#pragma once
// Answers the cells of a row-container model through the column declarations
// of its traits, and creates the cell editors the columns declare.

#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/ModelEditorFactory.h"

namespace zarn {

template <typename Base, typename Traits>
class ModelAddTraits : public Base, public ModelEditorFactory {
public:
    using Element = typename Base::Element;
    using Column = FieldTraitsColumn<Element>;

    // Bit 30 of the column word marks a column that is not a declared one.
    static constexpr uint32_t kColumnMarkBit = 0x40000000u;

    int columnCount(const ModelIndex&) const override { return narrow_cast<int>(traits_.columns.size()); }

    ModelFlags flags(const ModelIndex& index) const override
    {
        if (!this->isValidIndex(index))
            return 0;
        const Element& row = this->element(index);
        const Column* col = column(index);
        if (col == nullptr)
            return kDefaultModelFlags;
        if (col->flagsFn)
            return static_cast<ModelFlags>(col->flagsFn(row));
        return static_cast<ModelFlags>(col->extraFlags) | kDefaultModelFlags;
    }

    Variant value(const ModelIndex& index, int role) const override
    {
        if (index.row() < 0)
            return headerValue(index, role);
        if (!this->isValidIndex(index))
            return Variant();
        return cellValue(this->element(index), index, role);
    }

    String text(const ModelIndex& index, int role) const override
    {
        if (!this->isValidIndex(index))
            return String();
        return cellText(this->element(index), index, role);
    }

    bool setValue(const ModelIndex& index, int role, const Variant& value) override
    {
        if (!this->isValidIndex(index)) {
            if (index.row() >= 0 && static_cast<std::size_t>(index.row()) == this->rows_.size() &&
                this->newRowTemplate_) {
                appendFromTemplate();
                return setValue(index, role, value);
            }
            return Base::setValue(index, role, value);
        }
        GuardedPtr<Model> self(this);
        bool done = false;
        if (const Column* col = column(index)) {
            Element& row = this->element(index);
            if (col->setValueFn && col->setValueFn(row, index, role, value)) {
                done = true;
            } else if (auto setter = col->roleSetFns.find(role); setter != col->roleSetFns.end()) {
                done = setter->second(row, value);
            }
        }
        // A setter may have destroyed the model or the row's object.
        const bool alive = self.isValid() && this->isValidIndex(index) && modelRowAlive(this->element(index));
        if (done) {
            if (alive)
                this->notifyDataChanged(index);
            return true;
        }
        return alive && Base::setValue(index, role, value);
    }

    bool editorOption() const override { return false; }

    // For a row of the container its element; for a row beyond it (the extra
    // row of an editable list) the new-row template, or a default element that
    // lives only for this call.
    wxWindow* createEditor(wxWindow* parent, Model& gridModel, const ModelIndex& gridIndex,
                           const Variant& currentValue, ModelEditorHost* host) override
    {
        const ModelIndex index = toOwnIndex(gridModel, gridIndex);
        const Column* col = column(index);
        if (col == nullptr || !col->editorFn || index.row() < 0)
            return nullptr;
        FieldTraitsEditorParams params;
        params.factory = this;
        params.parent = parent;
        params.index = index;
        params.currentValue = currentValue;
        params.host = host;
        params.editorKind = col->editorKind != -1 ? col->editorKind : traits_.defaultEditorKind;
        if (static_cast<std::size_t>(index.row()) < this->rows_.size())
            return col->editorFn(this->rows_[static_cast<std::size_t>(index.row())], params);
        params.newRow = true;
        if (this->newRowTemplate_)
            return col->editorFn(*this->newRowTemplate_, params);
        Element scratch{};
        return col->editorFn(scratch, params);
    }

    const Traits& traits() const noexcept { return traits_; }
    Traits& traits() noexcept { return traits_; }

protected:
    // The declared column of an index, or null when bit 30 of its column word
    // is set or it lies beyond the declarations.
    const Column* column(const ModelIndex& index) const
    {
        const uint32_t number = index.columnWord() & ModelIndex::kNoColumn;
        if ((number & kColumnMarkBit) != 0 || number >= traits_.columns.size())
            return nullptr;
        return &traits_.columns[number];
    }

    Variant headerValue(const ModelIndex& index, int role) const
    {
        const Column* col = column(index);
        if (col != nullptr && col->headerValueFn) {
            Variant answer = col->headerValueFn(role);
            if (!answer.isEmpty())
                return answer;
        }
        if (role == 12)
            return Variant(static_cast<int32_t>(col != nullptr ? col->columnId : -1));
        return Variant();
    }

    Variant cellValue(const Element& row, const ModelIndex& index, int role) const
    {
        if (const Column* col = column(index)) {
            if (col->valueFn) {
                Variant answer = col->valueFn(row, index, role);
                if (!answer.isEmpty())
                    return answer;
            }
            if (auto getter = col->roleValueFns.find(role); getter != col->roleValueFns.end())
                return getter->second(row);
        }
        if (role == 12) {
            const Column* col = column(index);
            return Variant(static_cast<int32_t>(col != nullptr ? col->columnId : -1));
        }
        return Variant();
    }

    String cellText(const Element& row, const ModelIndex& index, int role) const
    {
        const Column* col = column(index);
        if (col == nullptr)
            return String();
        if (role == kDisplayRole)
            return col->textFn ? col->textFn(row) : cellValue(row, index, 13).toString();
        if (role == kToolTipRole)
            return col->toolTipFn ? col->toolTipFn(row) : cellText(row, index, kDisplayRole);
        if (auto textFn = col->roleTextFns.find(role); textFn != col->roleTextFns.end())
            return textFn->second(row);
        return String();
    }

    // Follows the grid model's source chain down to this model.
    ModelIndex toOwnIndex(const Model& gridModel, const ModelIndex& index) const
    {
        ModelIndex mapped = index;
        const Model* model = &gridModel;
        while (model != nullptr && model != static_cast<const Model*>(this)) {
            mapped = model->mapToSource(mapped);
            model = model->sourceModel();
        }
        return model != nullptr ? mapped : ModelIndex::invalid();
    }

    Traits traits_;

private:
    void appendFromTemplate()
    {
        const int row = narrow_cast<int>(this->rows_.size());
        this->rows_.push_back(*this->newRowTemplate_);
        this->notifyRowsInserted(ModelIndex::invalid(), row, row);
        this->notifySelectionReset();
    }
};

} // namespace zarn
