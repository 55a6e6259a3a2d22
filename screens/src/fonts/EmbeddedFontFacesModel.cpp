#include <screens/fonts/EmbeddedFontFacesModel.h>

#include <setup/document/SetupNode.h>

EmbeddedFontFacesModel::EmbeddedFontFacesModel() = default;
EmbeddedFontFacesModel::~EmbeddedFontFacesModel() = default;

void EmbeddedFontFacesModel::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    rebuild();
}

void EmbeddedFontFacesModel::rebuild() {}

zarn::RCPtr<SetupItem> EmbeddedFontFacesModel::faceAt(int) const
{
    return {};
}

zarn::RCPtr<SetupItem> EmbeddedFontFacesModel::findFace(const zarn::GaugeFont&) const
{
    return {};
}
