#pragma once
// The faces a bitmap font can name: the families installed on the computer,
// as fontconfig (what the toolkit draws with) lists them, with the fonts the
// open setups made private to the process. One list per process.

#include <screens/fonts/FontFaceTraits.h>

#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelProxySort.h"

#include <vector>

class GaugeFontFacesModel : public zarn::DequeModel<zarn::String, FontFaceTraits> {
public:
    // The shared list, filled on first use. zarn::InternalException
    // "GaugeFontFacesModel::instance: Only expected in main thread" elsewhere.
    static GaugeFontFacesModel& instance();

    // Reads the installed families again: the rows are replaced in one step,
    // so a font embedded or erased since shows (or goes) at once.
    void reload();

    // The rows sorted by name, ignoring case; the font dialog shows these.
    zarn::ModelProxySort& sortProxy() noexcept { return sort_; }

    // Every installed family once, in fontconfig's order.
    static std::vector<zarn::String> installedFamilies();

    GaugeFontFacesModel(const GaugeFontFacesModel&) = delete;
    GaugeFontFacesModel& operator=(const GaugeFontFacesModel&) = delete;
    ~GaugeFontFacesModel() override;

private:
    GaugeFontFacesModel();

    zarn::ModelProxySort sort_;
};
