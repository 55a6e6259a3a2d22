/*
 * Sets up the single text column of a face list and replaces its rows as one step with
 * notifications.
 */
#include <screens/fonts/FontFaceTraits.h>

#include "zarn/base/GuardedObject.h"

#include <iterator>

FontFaceTraits::FontFaceTraits()
{
    Column face;
    face.textFn = [](const zarn::String& name) { return name; };
    columns.push_back(std::move(face));
}

void replaceFaceNames(FontFaceList& list, std::vector<zarn::String> names)
{
    // A listener may destroy the list during a notification, so alive is tested before the list is
    // touched again.
    zarn::GuardedPtr<zarn::Model> alive(&list);
    list.clear();
    if (!alive || names.empty())
        return;
    const int count = static_cast<int>(names.size());
    list.rows().insert(list.rows().end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
    list.notifyRowsInserted(zarn::ModelIndex::invalid(), 0, count - 1);
    if (alive)
        list.notifySelectionReset();
}
