#pragma once
// The faces of the font files embedded in one setup, file by file in the
// order they were embedded, each file's faces in the order it lists them.
// Row i is the display name (VID_NAME) of face item i.

#include <screens/fonts/FontFaceTraits.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelProxySort.h"

#include <memory>
#include <vector>

class Setup;
class SetupItem;

class EmbeddedFontFacesModel : public zarn::DequeModel<zarn::String, FontFaceTraits> {
public:
    EmbeddedFontFacesModel();
    ~EmbeddedFontFacesModel() override;

    // Keeps the setup (may be empty) and rebuilds the rows from it.
    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    // Reads the setup's font page again; without a setup or a font page the
    // list is empty.
    void rebuild();

    // The face item of a model row; empty outside the rows.
    zarn::RCPtr<SetupItem> faceAt(int row) const;
    // A vector font: the face at embeddedRefIndex of the file named faceName.
    // A bitmap font: the first face whose Windows name is faceName and whose
    // style is exactly the font's. Names compare exactly; empty when none.
    zarn::RCPtr<SetupItem> findFace(const zarn::GaugeFont& font) const;

    // The rows sorted by name, ignoring case; map a selection back to model
    // rows (mapToSource) before faceAt.
    zarn::ModelProxySort& sortProxy() noexcept { return sort_; }

private:
    std::shared_ptr<Setup> setup_;
    std::vector<zarn::RCPtr<SetupItem>> faces_;
    zarn::ModelProxySort sort_;
};
