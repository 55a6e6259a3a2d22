#pragma once
// New gauges of one kind on page 1 of the gauge test setup, the pictures
// they draw, and the rows of their property sets.

#include "GaugeTestSetup.h"

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeRenderer.h>

#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>

#include <opalite5/Identifiers.h>
#include <zarn/testing/SaveControlPng.h>

#include <wx/filename.h>
#include <wx/image.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace plaingauges {

class PlainGaugeCheckRun : public SetupCheckAlgorithm {
public:
    explicit PlainGaugeCheckRun(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// The items the gauge's check reports.
inline std::vector<const SetupCheckItem*> runGaugeCheck(Gauge& gauge, SetupCheckModel& checks)
{
    PlainGaugeCheckRun run([&] { gauge.check(checks); });
    checks.runAlgorithm(run);
    std::vector<const SetupCheckItem*> items;
    for (size_t row = 0; row < checks.rows().size(); ++row)
        items.push_back(checks.rows()[row].get());
    return items;
}

// The gauge alone on a grey picture with a margin of 5 pixels, drawn as the
// setup's display draws.
inline zarn::raster::AggCanvas gaugePicture(Gauge& gauge, SetupModel& setup)
{
    const GaugeSize s = gauge.size();
    zarn::raster::AggCanvas canvas(s.width + 10, s.height + 10, zarn::Rgba{128, 128, 128, 255},
                                   zarn::raster::AggCanvas::Format::Bgr24);
    FontManagerWx fonts(&setup, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts);
    renderer.attachBitmap(canvas);
    renderer.setOrigin({5, 5});
    gauge.render(renderer);
    renderer.detachBitmap();
    return canvas;
}

class PlainGaugeTest : public gaugetest::GaugeSetupTest {
protected:
    void SetUp() override
    {
        GaugeSetupTest::SetUp();
        page = loadPage(1);
    }

    // A gauge the user adds: a new item, then create in one undo step.
    template <class Kind>
    std::shared_ptr<Kind> add(uint16_t code, const GaugeRect& rect)
    {
        SetupUndoScope scope(*setup, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = pageItem(1)->insertItem(TID_GAUGE, -1);
        std::shared_ptr<Gauge> made = GaugeFactory::createGauge(page.get(), item, code);
        auto kind = std::dynamic_pointer_cast<Kind>(made);
        if (!kind)
            throw std::runtime_error("the factory made another kind");
        kind->create(rect);
        scope.close();
        return kind;
    }

    // The same gauge as a fresh load of its item gives it.
    template <class Kind>
    std::shared_ptr<Kind> reloaded(const Gauge& gauge)
    {
        auto again = std::make_shared<Kind>(page.get(), gauge.item());
        again->load();
        return again;
    }

    struct Row {
        std::string key;
        std::string title;
        std::string category;

        friend bool operator==(const Row&, const Row&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Row& row)
        {
            return out << row.key << " \"" << row.title << "\" (" << row.category << ")";
        }
    };
    static std::vector<Row> rows(Gauge& gauge)
    {
        std::vector<Row> out;
        for (const auto& row : gauge.properties().flatList().rows()) {
            if (!row->property || !row->description)
                continue;
            out.push_back({gaugetest::u8(row->property->key()), gaugetest::u8(row->property->label()),
                           gaugetest::u8(row->description->categoryKey)});
        }
        return out;
    }
    static zarn::PropertyPtr property(Gauge& gauge, const std::string& key)
    {
        for (const auto& row : gauge.properties().flatList().rows())
            if (row->property && gaugetest::u8(row->property->key()) == key)
                return row->property;
        throw std::runtime_error("no property " + key);
    }

    std::vector<const SetupCheckItem*> runCheck(Gauge& gauge, SetupCheckModel& checks)
    {
        return runGaugeCheck(gauge, checks);
    }

    // The gauge alone on a grey picture with a margin of 5 pixels, drawn as
    // the setup's display draws.
    zarn::raster::AggCanvas picture(Gauge& gauge) { return gaugePicture(gauge, *setup); }
    // For a reviewer: <build>/control-png/<name>.png.
    static bool savePng(const zarn::raster::AggCanvas& canvas, const std::string& name)
    {
        const wxString folder = wxString::FromUTF8(VANTIC_PLAINGAUGES_PNG_DIR);
        if (!zarn::test::ensureFolder(folder))
            return false;
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image(canvas.width(), canvas.height());
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const zarn::Rgba c = canvas.pixel(x, y);
                image.SetRGB(x, y, c.red, c.green, c.blue);
            }
        return image.SaveFile(folder + wxFILE_SEP_PATH + wxString::FromUTF8(name) + wxS(".png"), wxBITMAP_TYPE_PNG);
    }

    template <class T>
    T stored(const Gauge& gauge, uint16_t vid) const
    {
        T value{};
        gauge.item()->getValueTP<T>(vid, &value);
        return value;
    }

    // One property edit each: one step named after the property, nothing
    // for the same value again, and undo and redo reach the gauge.
    template <class Kind>
    struct Edit {
        const char* key;
        const char* text;
        std::function<bool(const Kind&)> changed;
    };
    template <class Kind>
    void expectEditsAreSingleSteps(Kind& gauge, const std::vector<Edit<Kind>>& edits)
    {
        for (const Edit<Kind>& edit : edits) {
            SCOPED_TRACE(edit.key);
            const std::size_t steps = history.entryCount();
            property(gauge, edit.key)->setValueText(zarn::String(edit.text));
            ASSERT_TRUE(edit.changed(gauge));
            EXPECT_EQ(history.entryCount(), steps + 1);
            EXPECT_EQ(gaugetest::u8(lastStepText()).rfind("Set ", 0), 0u) << gaugetest::u8(lastStepText());
            property(gauge, edit.key)->setValueText(zarn::String(edit.text));
            EXPECT_EQ(history.entryCount(), steps + 1);
            history.undo();
            EXPECT_FALSE(edit.changed(gauge));
            history.redo();
            EXPECT_TRUE(edit.changed(gauge));
        }
    }

    std::unique_ptr<GaugeModel> page;
};

} // namespace plaingauges
