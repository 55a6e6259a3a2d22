/*
 * Converts graphic and graphic source properties to and from text. Both parse() methods look the
 * text up by name in the policy's model, and both fromVariant() methods go through parse(), so
 * typed text and variants follow the same rules.
 */
#include <screens/graphics/GraphicPropertyPolicy.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>

namespace {

zarn::GuardedPtr<GraphicSource> sourceNamed(const GraphicSourceModel* model, const zarn::String& name)
{
    // A missing model or an empty name counts as not found, and the callers turn that into their
    // own empty value.
    if (model == nullptr || name.empty())
        return {};
    const zarn::ModelIndex index = model->indexOfName(name);
    return index.isValid() ? model->sourceAt(index.row()) : zarn::GuardedPtr<GraphicSource>();
}

} // namespace

zarn::String GraphicPropertyPolicy::text(const zarn::GuardedPtr<Graphic>& value) const
{
    const Graphic* graphic = value.get();
    return graphic ? graphic->path().path : zarn::String();
}

bool GraphicPropertyPolicy::parse(const zarn::String& text, zarn::GuardedPtr<Graphic>& value) const
{
    const zarn::GuardedPtr<GraphicSource> source = sourceNamed(graphics, text);
    value = source.get() ? source->graphicAt(0) : zarn::GuardedPtr<Graphic>();
    // An unknown name is no error: it empties the value and still reports success.
    return true;
}

bool GraphicPropertyPolicy::fromVariant(const zarn::Variant& value, zarn::GuardedPtr<Graphic>& out) const
{
    return parse(value.toString(), out);
}

zarn::String GraphicSourcePropertyPolicy::text(const zarn::GuardedPtr<GraphicSource>& value) const
{
    const GraphicSource* source = value.get();
    return source ? source->name() : zarn::String();
}

bool GraphicSourcePropertyPolicy::parse(const zarn::String& text, zarn::GuardedPtr<GraphicSource>& value) const
{
    const zarn::GuardedPtr<GraphicSource> found = sourceNamed(sources, text);
    // Not found becomes the shared null source here, the same value the picker editor writes for
    // an empty choice.
    value = found.get() ? found : GraphicSourceNull::instance();
    return true;
}

bool GraphicSourcePropertyPolicy::fromVariant(const zarn::Variant& value, zarn::GuardedPtr<GraphicSource>& out) const
{
    return parse(value.toString(), out);
}
