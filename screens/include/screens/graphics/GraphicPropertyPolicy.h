#pragma once
// The property policies of graphic-valued properties: a property over a
// stored graphic or over a graphic source shows its name, and typed text
// picks the offered row of that name (none when no row has it). Both are
// edited in a GraphicPicker (registerGraphicPropertyEditors).

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

class Graphic;
class GraphicSource;
class GraphicSourceModel;

struct GraphicPropertyPolicy : zarn::PropertyPolicyBase {
    // Where names are looked up and what the picker offers; not owned. Null
    // offers the setup's graphic model.
    GraphicSourceModel* graphics = nullptr;

    zarn::String text(const zarn::GuardedPtr<Graphic>& value) const;
    // The first graphic of the row of that name; an unknown name gives none.
    bool parse(const zarn::String& text, zarn::GuardedPtr<Graphic>& value) const;
    zarn::Variant toVariant(const zarn::GuardedPtr<Graphic>& value) const { return zarn::Variant(text(value)); }
    bool fromVariant(const zarn::Variant& value, zarn::GuardedPtr<Graphic>& out) const;
};

struct GraphicSourcePropertyPolicy : zarn::PropertyPolicyBase {
    // Where names are looked up and what the picker offers; not owned. Null
    // offers the setup's graphic model.
    GraphicSourceModel* sources = nullptr;

    zarn::String text(const zarn::GuardedPtr<GraphicSource>& value) const;
    // The source of the row of that name; an unknown name gives the empty
    // source (GraphicSourceNull).
    bool parse(const zarn::String& text, zarn::GuardedPtr<GraphicSource>& value) const;
    zarn::Variant toVariant(const zarn::GuardedPtr<GraphicSource>& value) const
    {
        return zarn::Variant(text(value));
    }
    bool fromVariant(const zarn::Variant& value, zarn::GuardedPtr<GraphicSource>& out) const;
};
