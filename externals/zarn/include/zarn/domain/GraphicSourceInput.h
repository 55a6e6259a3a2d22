#pragma once
// The base of a graphic's inputs and of the graphic models, as far as the
// widget layer needs them; the graphics code adds the rest.

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"

// An input that graphic sources read; others keep weak handles on it.
class GraphicSourceInput : public zarn::GuardedObject {
public:
    // Makes the guard word on first use; EBadGuardedPtr when its handle count is full.
    zarn::GuardedPtr<GraphicSourceInput> guardedSelf() { return zarn::GuardedPtr<GraphicSourceInput>(this); }
};

// Base of the graphic input, graphic and graphic list models.
class GraphicSourceModel : public zarn::Model {
public:
    ~GraphicSourceModel() override = default;
};
