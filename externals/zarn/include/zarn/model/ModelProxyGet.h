#pragma once
// zarn::ModelProxyGet: an identity proxy that also knows its source as a T, so
// that columns of its own can ask the source for the item behind a row.

#include <typeinfo>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/ForwardingModelProxy.h"
#include "zarn/model/ModelTraits.h"

namespace zarn {

template <typename T>
class ModelProxyGet : public ForwardingModelProxy {
public:
    using SourceType = T;

    // The typed source while it is alive, else null.
    Model* sourceModel(const ModelIndex&) const override { return typedSource_.get(); }
    T* typedSource() const noexcept { return typedSource_.get(); }

    // A source that is not a T throws std::bad_cast and leaves the proxy
    // without any source, so that it neither shows nor passes on another
    // model's rows.
    void setSource(Model* source) override
    {
        T* typed = nullptr;
        if (source != nullptr) {
            typed = dynamic_cast<T*>(source);
            if (typed == nullptr) {
                typedSource_.reset();
                ForwardingModelProxy::setSource(nullptr);
                throw std::bad_cast();
            }
        }
        this->refuseLoop(source);
        typedSource_ = typed;
        ForwardingModelProxy::setSource(source);
    }

    // sourceChanged, then rows-inserted (root, 0, n - 1) for the n rows of a
    // live source, so that views show the new source's rows.
    void notifySourceChanged(Model* source) override
    {
        GuardedPtr<Model> self(this);
        ForwardingModelProxy::notifySourceChanged(source);
        if (!self)
            return;
        if (T* typed = typedSource_.get()) {
            const int rows = static_cast<const Model*>(typed)->rowCount(ModelIndex::invalid());
            if (rows > 0)
                this->notifyRowsInserted(ModelIndex::invalid(), 0, rows - 1);
        }
    }

    // The source's item of a row; a row beyond the source's items, or no
    // source, is a virtual item (InternalException).
    decltype(auto) item(int row) const
    {
        T* typed = typedSource_.get();
        if (typed == nullptr)
            throwVirtualItemNotSupported();
        return typed->item(row);
    }

private:
    GuardedPtr<T> typedSource_;
};

} // namespace zarn
