/*
 * Sets up a model with one column whose text is each row's description.
 */
#include "zarn/domain/GaugeFontModelTraits.h"

namespace zarn {

GaugeFontModelTraits::GaugeFontModelTraits()
{
    Column font;
    font.textFn = [](const GaugeFont& row) { return row.description(); };
    columns.push_back(font);
}

} // namespace zarn
