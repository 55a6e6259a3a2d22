/*
 * Finds an SVG resource by name and parses it into a document, reporting failures to the log. A
 * shared counter caps the number of reports, so a resource that fails on every redraw cannot flood
 * the log.
 */
#include "zarn/resource/ResourceLookup.h"

#include <atomic>
#include <exception>

#include "zarn/resource/AppObject.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

std::atomic<uint32_t> reportCount{0};

} // namespace

void reportResourceFailure(int level, const String& text)
{
    // Test and increase are separate steps: racing threads near the cap may
    // each write their line, which is harmless.
    if (reportCount.load() >= kMaxResourceReports)
        return;
    if (auto* logger = logging::getLogger()) {
        if (level == 1)
            logger->error(text);
        else
            logger->warning(text);
    }
    // Counted even when there is no logger, so the cap covers attempts and not written lines.
    ++reportCount;
}

uint32_t resourceReportCount() noexcept { return reportCount.load(); }

void detail::setResourceReportCount(uint32_t count) noexcept { reportCount.store(count); }

// Failures are not thrown for a missing or malformed resource; the caller gets a document with no
// parsed content.
SvgDocument::Handle FindSvg(const String& name)
{
    SvgDocument::Handle document = SvgDocument::create();
    const std::string narrow = toUtf8(name);
    const ResourceEntry* entry = getResourceProvider().find("svg", narrow, 100);
    if (entry == nullptr) {
        reportResourceFailure(2, u"FindSvg: Resource not found: " + name);
        return document;
    }
    // The size is passed explicitly, so the data need not end in a zero byte.
    const std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
    try {
        SvgDocument::parse(document, text);
    } catch (const std::exception& e) {
        reportResourceFailure(1, u"FindSvg(" + name + u"): " + String(e.what()));
        // Drops whatever a parse that failed half-way has already put into the document.
        SvgDocument::reset(document);
    } catch (...) {
        reportResourceFailure(1, u"FindSvg(" + name + u"): <catch all>");
        SvgDocument::reset(document);
    }
    return document;
}

} // namespace zarn
