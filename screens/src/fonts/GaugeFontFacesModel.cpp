#include <screens/fonts/GaugeFontFacesModel.h>

GaugeFontFacesModel& GaugeFontFacesModel::instance()
{
    static GaugeFontFacesModel model;
    return model;
}

GaugeFontFacesModel::GaugeFontFacesModel() = default;
GaugeFontFacesModel::~GaugeFontFacesModel() = default;

void GaugeFontFacesModel::reload() {}

std::vector<zarn::String> GaugeFontFacesModel::installedFamilies()
{
    return {};
}
