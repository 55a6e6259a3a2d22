#pragma once
// Everything that lists graphics is one of these: a one-column model whose
// rows are graphic sources, with names, thumbnails and lookups. The change
// signal is the model's selectionChanged; an empty selection means that any
// row may have changed.

#include <screens/graphics/GraphicSource.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/value/Variant.h"

class GraphicModel;
class SetupItem;

// The order of the models' source caches: items by identity.
struct GraphicItemOrder {
    bool operator()(const zarn::RCPtr<SetupItem>& a, const zarn::RCPtr<SetupItem>& b) const noexcept
    {
        return a.get() < b.get();
    }
};

class GraphicSourceModel : public zarn::Model {
public:
    ~GraphicSourceModel() override;

    virtual zarn::String nameAt(int row) const = 0;
    // A bitmap variant fitting width x height; null when the row has no graphic.
    virtual zarn::Variant thumbnailAt(int row, int width, int height) const = 0;
    // The first row whose name equals the text exactly; invalid when none.
    virtual zarn::ModelIndex indexOfName(const zarn::String& name) const = 0;
    // The first row holding that very source; invalid when none.
    virtual zarn::ModelIndex indexOfSource(const zarn::GuardedPtr<GraphicSource>& source) const = 0;
    // Empty outside the rows.
    virtual zarn::GuardedPtr<GraphicSource> sourceAt(int row) const = 0;
    virtual zarn::GuardedPtr<GraphicSource> sourceForItem(const zarn::RCPtr<SetupItem>& item) const = 0;
    virtual bool isInputAt(int row) const = 0;
    virtual GraphicModel* graphicModel() const = 0;
    // A new stored graphic from an image file; empty for models that cannot add.
    virtual zarn::GuardedPtr<GraphicSource> addFromFile(const zarn::String& path, const zarn::String& name) = 0;

protected:
    GraphicSourceModel() = default;
    // The walks of indexOfName and indexOfSource over rowCount() rows.
    zarn::ModelIndex findNameInRows(const zarn::String& name) const;
    zarn::ModelIndex findSourceInRows(const zarn::GuardedPtr<GraphicSource>& source) const;
    // Emits selectionChanged with an empty selection.
    void emitChanged();
};
