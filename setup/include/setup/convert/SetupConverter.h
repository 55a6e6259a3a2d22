#pragma once
// Turns an open setup into a new setup for another display type: copies what
// the target can take, rescales geometry and pictures when the screens differ
// and reports every skip and change through the log. The source is left as it
// is; the result has been saved and reopened, so it comes through the normal
// open path, and is not saved yet.

#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SetupModel;

// Decodes and rescales the pictures of bitmap items. The program fills it
// with its image library; the converter itself knows no image format.
class SetupImageScaler {
public:
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    virtual ~SetupImageScaler();
    // The picture's size; nothing when the bytes are not a valid image.
    virtual std::optional<Size> imageSize(std::span<const uint8_t> data) const = 0;
    // The picture scaled with high quality to the size and encoded again;
    // empty when that failed.
    virtual std::vector<uint8_t> scale(std::span<const uint8_t> data, Size size) const = 0;
};

class SetupConverter {
public:
    // 1 error, 2 warning, 3 information; the converter reports 2 and 3.
    using Log = std::function<void(int level, const zarn::String& text)>;

    // Makes the empty target setup; its automatic checks stay off meanwhile.
    SetupConverter(std::shared_ptr<SetupModel> source, uint16_t targetDisplayType, Log log, bool rescale);
    ~SetupConverter();
    SetupConverter(const SetupConverter&) = delete;
    SetupConverter& operator=(const SetupConverter&) = delete;

    // Null: pictures keep their size, and each rescale that needed one says so.
    void setImageScaler(const SetupImageScaler* scaler) noexcept { scaler_ = scaler; }
    // Where the intermediate file goes; the system's temporary folder by default.
    void setTemporaryFolder(const zarn::String& folder) { temporaryFolder_ = folder; }

    // The converted setup. A store failure, also of the intermediate save,
    // throws zarn::Exception with the store's text.
    std::shared_ptr<SetupModel> convert();

    // Where each entry of a colour function table stands on its colour map,
    // 0 at the smallest input and 1 at the largest. Equal inputs have no
    // range: every stop is then at 0.
    static std::vector<double> colourStopPositions(std::span<const double> inputs);

    bool rescaleActive() const noexcept { return rescale_; }
    double scaleX() const noexcept { return scaleX_; }
    double scaleY() const noexcept { return scaleY_; }
    double uniformScale() const noexcept { return scale_; }

private:
    void report(int level, const zarn::String& text) const;
    void convertBitmaps();
    void convertExternalEquipment();
    void convertOutputs();
    void convertOutput(OP5_ITEM output);
    bool qualifiesForColourMap(OP5_ITEM output, OP5_ITEM sensor);
    void convertEventManager();
    void convertCanConnections();
    void convertScreens();
    void convertScreenZero(OP5_ITEM source, OP5_ITEM target);
    void convertScreen(OP5_ITEM source, OP5_ITEM target);
    // The copied gauge reads a new hidden colour-map channel over the source
    // of the output whose function table held its colours.
    void convertColourMap(OP5_ITEM copy, OP5_ITEM output);
    void rescaleGauge(OP5_ITEM gauge) const;
    void convertFonts(OP5_ITEM gauge) const;
    zarn::String temporaryFolder() const;
    zarn::String convertedFileName() const;

    std::shared_ptr<SetupModel> source_;
    std::shared_ptr<SetupModel> target_;
    OP5_ITEM sourceRoot_ = nullptr;
    OP5_ITEM sourceDisplay_ = nullptr;
    OP5_ITEM targetRoot_ = nullptr;
    OP5_ITEM targetDisplay_ = nullptr;
    Log log_;
    bool rescaleRequested_ = false;
    int32_t sourceWidth_ = 0;
    int32_t sourceHeight_ = 0;
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    double scale_ = 1.0;
    bool rescale_ = false;
    // Source gauge -> source output whose function table becomes its colour map.
    std::map<OP5_ITEM, OP5_ITEM> colourMapCandidates_;
    const SetupImageScaler* scaler_ = nullptr;
    zarn::String temporaryFolder_;
};

// Runs one conversion; see SetupConverter.
std::shared_ptr<SetupModel> convertSetup(std::shared_ptr<SetupModel> source, uint16_t targetDisplayType,
                                         SetupConverter::Log log, bool rescale,
                                         const SetupImageScaler* scaler = nullptr);
