#include <screens/fonts/FontFaceTraits.h>

FontFaceTraits::FontFaceTraits()
{
    Column face;
    face.textFn = [](const zarn::String& name) { return name; };
    columns.push_back(std::move(face));
}
