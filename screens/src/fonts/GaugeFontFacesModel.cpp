#include <screens/fonts/GaugeFontFacesModel.h>

#include "zarn/base/Exception.h"
#include "zarn/thread/Thread.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <set>
#include <string>

GaugeFontFacesModel& GaugeFontFacesModel::instance()
{
    if (!zarn::Thread::isMainThread())
        throw zarn::InternalException(zarn::String(u"GaugeFontFacesModel::instance: Only expected in main thread"));
    static GaugeFontFacesModel model;
    return model;
}

GaugeFontFacesModel::GaugeFontFacesModel()
{
    sort_.setSource(this);
    sort_.setSort(0, zarn::ModelSortMode::Ascending);
    reload();
}

GaugeFontFacesModel::~GaugeFontFacesModel() = default;

void GaugeFontFacesModel::reload()
{
    replaceFaceNames(*this, installedFamilies());
}

std::vector<zarn::String> GaugeFontFacesModel::installedFamilies()
{
    // The current configuration: the application fonts of the open setups
    // are part of it, as they are of what the toolkit lists.
    FcConfig* config = FcConfigGetCurrent();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)), &FcObjectSetDestroy);
    if (!pattern || !objects)
        return {};
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
        FcFontList(config, pattern.get(), objects.get()), &FcFontSetDestroy);
    std::vector<zarn::String> families;
    if (!set)
        return families;
    std::set<std::string> seen;
    for (int i = 0; i < set->nfont; ++i) {
        // The first family is the font's own name; the others are other
        // languages' names for it, which the toolkit does not list.
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family || !*family)
            continue;
        std::string name(reinterpret_cast<const char*>(family));
        if (seen.insert(name).second)
            families.push_back(zarn::fromUtf8(name));
    }
    return families;
}
