#pragma once
// Answers the cells of a model through the column declarations of its traits,
// and creates the cell editors the columns declare. The base gives the rows:
// Base::item(row) is the item of a row (a container element, or the item a
// proxy's source holds), asked only for rows that exist.

#include <cstddef>
#include <vector>
#include <type_traits>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelTraits.h"

namespace zarn {

template <typename Base, typename Traits>
class ModelAddTraits : public Base, public ModelEditorFactory {
public:
    using Element = typename Traits::Element;
    using Column = FieldTraitsColumn<Element>;

    using Base::Base;

    using Base::rowCount;
    int columnCount(const ModelIndex&) const override { return traits_.columnCount(); }

    String columnHeaderText(int column, const ModelIndex&) const override { return traits_.headerText(column); }
    Variant columnHeaderValue(const ModelIndex& index, int role) const override
    {
        if ((index.columnWord() & Traits::kColumnMarkBit) != 0)
            return Variant();
        return traits_.columnHeaderValue(index.column(), role);
    }
    String rowHeaderText(int, const ModelIndex&) const override { return String(); }

    ModelFlags flags(const ModelIndex& index) const override
    {
        // A whole row, as row selections hold it, is usable while its row is
        // there, whatever the base's own test says of columns.
        const bool wholeRow = index.signedColumn() == -1 && index.row() >= 0 &&
                              index.row() < this->rowCount(this->parent(index));
        if (!wholeRow && !this->isValidIndex(index))
            return 0u;
        decltype(auto) row = this->item(index.row());
        return traits_.flags(row, index);
    }

    // A negative row asks for the column-level value (the header's).
    Variant value(const ModelIndex& index, int role) const override
    {
        if (index.row() < 0)
            return traits_.columnLevelValue(index, role);
        if (!this->isValidIndex(index))
            return Variant();
        decltype(auto) row = this->item(index.row());
        return traits_.cellValue(row, index, role);
    }

    // The column's value for the row, asked with an index that carries the
    // column alone.
    Variant columnValue(const ModelIndex& index, int role) const override
    {
        if (!this->isValidIndex(index))
            return Variant();
        decltype(auto) row = this->item(index.row());
        return traits_.cellValue(row, ModelIndex(0, index.column()), role);
    }

    bool roleData(const ModelIndex& index, int role, Variant* out) const override
    {
        if (!this->isValidIndex(index))
            return false;
        decltype(auto) row = this->item(index.row());
        return traits_.roleData(row, index, role, out);
    }

    String text(const ModelIndex& index, int role) const override
    {
        if (!this->isValidIndex(index))
            return String();
        decltype(auto) row = this->item(index.row());
        return traits_.cellText(row, index, role);
    }

    bool setValue(const ModelIndex& index, int role, const Variant& value) override
    {
        if (!this->isValidIndex(index)) {
            if constexpr (requires(Base& base) { base.appendFromTemplate(index); }) {
                // No copy of a template can stand for the row being added
                // when the rows can only be moved.
                if constexpr (!std::is_copy_constructible_v<Element>) {
                    if (index.row() == this->rowCount(ModelIndex::invalid()))
                        throwVirtualItemNotSupported();
                }
                // The row just past the end of a list with a new-row template.
                GuardedPtr<Model> self(this);
                if (this->appendFromTemplate(index))
                    return self.isValid() && setValue(index, role, value);
            }
            return Base::setValue(index, role, value);
        }
        GuardedPtr<Model> self(this);
        bool done = false;
        {
            decltype(auto) row = this->item(index.row());
            done = traits_.setValue(row, index, role, value);
        }
        // A setter may have destroyed the model, the row or the row's object:
        // the row is looked up again before anyone is told.
        const bool alive = self.isValid() && this->isValidIndex(index) && modelRowAlive(this->item(index.row()));
        if (done) {
            if (alive)
                this->notifySelection(ModelSelection(index));
            return true;
        }
        return alive && Base::setValue(index, role, value);
    }

    // An existing row: its item is fetched (a proxy's source may drop the
    // model meanwhile), then the views are told.
    void refreshRow(const ModelIndex& index) override
    {
        if (!this->isValidIndex(index))
            return;
        GuardedPtr<Model> self(this);
        {
            [[maybe_unused]] decltype(auto) row = this->item(index.row());
        }
        if (self)
            this->notifySelectionReset();
    }

    bool editorOption() const override { return false; }

    // A new grid renderer over this model, with one reference for the caller.
    // Core cannot name the renderer: the call resolves where the GUI library's
    // ModelTraitsRenderer.h is included.
    template <typename Self = ModelAddTraits>
    auto createRenderer()
    {
        return createModelTraitsRenderer(static_cast<Self&>(*this));
    }

    // The grid's index is mapped down its proxy chain to this model. An
    // existing row gets its column's editor; the row just past the end of a
    // list that can add rows gets the editor of the row being added.
    wxWindow* createEditor(wxWindow* parent, Model& gridModel, const ModelIndex& gridIndex,
                           const Variant& currentValue, ModelEditorHost* host) override
    {
        FieldTraitsEditorParams params;
        params.factory = this;
        params.parent = parent;
        params.index = gridModel.mapTo(gridIndex, this);
        params.currentValue = currentValue;
        params.host = host;
        params.editorKind = traits_.editorKindOf(params.index);
        if (params.index.row() < 0 || traits_.column(params.index) == nullptr)
            return nullptr;
        if (params.index.row() < this->rowCount(ModelIndex::invalid())) {
            if (!this->isValidIndex(params.index))
                return nullptr;
            decltype(auto) row = this->item(params.index.row());
            return traits_.createEditor(row, params);
        }
        if constexpr (requires(Base& base) { base.newRowTemplate(); }) {
            if (params.index.row() == this->rowCount(ModelIndex::invalid()))
                return createNewRowEditor(params);
        }
        return nullptr;
    }

    // The editor of a cell of the row being added: made over the new-row
    // template, or over a default row that lives only for the call.
    wxWindow* createNewRowEditor(FieldTraitsEditorParams params)
    {
        if (params.index.row() < 0 || traits_.column(params.index) == nullptr)
            return nullptr;
        params.newRow = true;
        if constexpr (requires(Base& base) { base.newRowTemplate(); }) {
            if (Element* rowTemplate = this->newRowTemplate())
                return traits_.createEditor(*rowTemplate, params);
        }
        if constexpr (std::is_default_constructible_v<Element>) {
            Element scratch{};
            return traits_.createEditor(scratch, params);
        } else {
            return nullptr;
        }
    }

    // An editor the traits keep for reuse is hidden while its row is still
    // there; any other editor, and every editor of a row that is gone, is
    // destroyed once the current event has been handled.
    void destroyEditor(wxWindow* editor, Model& gridModel, const ModelIndex& gridIndex) override
    {
        const ModelIndex index = gridModel.mapTo(gridIndex, this);
        const FieldTraitsReusableEditor* kept = traits_.reusableEditor(editor);
        if (kept != nullptr && kept->hide && this->isValidIndex(index)) {
            kept->hide(editor);
            return;
        }
        // A kept editor that goes is no longer there to be shown again.
        std::erase_if(traits_.reusableEditors,
                      [editor](const FieldTraitsReusableEditor& record) { return record.window == editor; });
        disposeWindowLater(editor);
    }

    int columnSpan(const ModelIndex&) const override { return 1; }
    int rowSpan(const ModelIndex&) const override { return 1; }

    const Traits& traits() const noexcept { return traits_; }
    Traits& traits() noexcept { return traits_; }

protected:
    Traits traits_;
};

} // namespace zarn
