/*
 * Registers a filter chain with a property set as an accessor property: reads call the getter,
 * edits call the setter with the new chain, and both callables move into closures the property
 * keeps.
 */
#include <channels/filters/ChannelFilterProperty.h>

#include <utility>

namespace ChannelFilter {

zarn::PropertyPtr addInputFilterProperty(zarn::Properties& properties, std::function<Chain()> getter,
                                         std::function<void(const Chain&)> setter,
                                         const zarn::PropInfoPtr& description)
{
    return properties.addAccessorProperty([get = std::move(getter)] { return get(); },
                                          [set = std::move(setter)](const Chain& chain) { set(chain); },
                                          ChannelFilterPropertyPolicy{}, description);
}

} // namespace ChannelFilter
