#pragma once
// zarn::ModelProxy: a model that shows another model (its source) through an
// index mapping. The forwarding of every query is the base model's; a proxy
// holds the source, follows its signals and turns them into its own.
//
// A proxy never owns its source: it watches it through a guarded pointer and
// shows nothing once the source has died.

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"

namespace zarn {

class ModelProxy : public Model {
public:
    // Longer source chains than this are taken for loops.
    static constexpr int kMaxChainLength = 1024;

    ModelProxy() = default;
    ~ModelProxy() override;

    // The source while it is alive, whatever the index; else null.
    Model* sourceModel(const ModelIndex& index) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override = 0;
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override = 0;

    // Handlers of the source's signals.
    // One inserted row is passed on with its mapped row; several are not.
    virtual void onSourceRowsInserted(const ModelIndex& parent, int first, int last);
    virtual void onSourceRowsRemoved(const ModelIndex& parent, int first, int last);
    virtual void onSourceColumnsInserted(const ModelIndex& parent, int first, int last);
    virtual void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last);
    // Disconnects from the old source, connects to the new one (null allowed),
    // then sourceChanged and the selection reset. A source whose chain leads
    // back to this proxy is refused (InternalException).
    virtual void setSource(Model* source);
    virtual void onSourceAboutToReset();
    virtual void onSourceReset();
    // The source's selection mapped to this proxy; one that maps to nothing
    // is dropped.
    virtual void setSelection(const ModelSelection& selection, const Model* model);

    Model* source() const noexcept { return source_.get(); }

protected:
    // A second proxy over the same source, not connected to its signals: the
    // owner attaches it with setSource. Throws EBadGuardedPtr when the other
    // proxy's source has died.
    ModelProxy(const ModelProxy& other);

    // Throws InternalException when the source's chain leads back to this proxy.
    void refuseLoop(const Model* source) const;

    // Down and up the chain through the source; without a source an index
    // from below maps to nothing and a selection stays as it is.
    ModelIndex chainFromBase(const ModelIndex& baseIndex) const;
    ModelSelection chainSelectionToBase(const ModelSelection& selection) const;
    ModelSelection chainSelectionFromBase(const ModelSelection& selection) const;

private:
    void disconnectFrom(Model& source);
    void connectTo(Model& source);

    GuardedPtr<Model> source_;
    // Whether a source was given, so that a dead one can be told from none.
    bool hasSource_ = false;
};

} // namespace zarn
