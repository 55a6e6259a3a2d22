#include "zarn/gui/wx/text/TextElide.h"

#include <wx/dc.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

int textWidth(const TextMeasure& measure, const String& text)
{
    return text.empty() ? 0 : measure(text);
}

TextMeasure measureOn(wxDC& dc)
{
    return [&dc](const String& text) { return dc.GetTextExtent(toWx(text)).x; };
}

// No character is narrower than one pixel: more characters than pixels can
// never fit, so they are cut before anything is measured.
void cutToPixels(String& text, int maxWidth)
{
    if (text.size() > static_cast<size_t>(maxWidth))
        text.resize(static_cast<size_t>(maxWidth));
}

bool isSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// Shortens a text by moving its first and last path segments into a prefix
// and a suffix that are kept, and cutting the middle between them.
class TextFitter {
public:
    TextFitter(const TextMeasure& measure, int width) : measure_(measure), width_(width) {}

    void setText(const String& text)
    {
        middle_ = text;
        prefix_.clear();
        suffix_.clear();
        prefixWidth_ = suffixWidth_ = ellipsisWidth_ = -1;
        // The last segment, from its separator on, joins the suffix when it fits.
        const size_t last = lastSeparator(middle_);
        if (last != String::npos) {
            const String tail = middle_.substr(last);
            if (textWidth(measure_, prefix_ + ellipsis_ + tail + suffix_) <= width_) {
                suffix_ = tail + suffix_;
                middle_.resize(last);
            }
        }
        // The first segment, up to and with its separator, joins the prefix.
        // A root alone ("/") names no folder: the first folder below it
        // comes along, or the root alone when both do not fit.
        size_t first = firstSeparator(middle_);
        if (first == 0) {
            const size_t second = firstSeparator(middle_.substr(1));
            if (second != String::npos && keepHead(second + 2))
                return;
        }
        if (first != String::npos)
            keepHead(first + 1);
    }

    String result()
    {
        bool trimmed = false;
        if (middle_.size() > static_cast<size_t>(width_)) {
            trimMiddle(middle_.size() - static_cast<size_t>(width_));
            trimmed = true;
        }
        if (prefixWidth_ < 0)
            prefixWidth_ = textWidth(measure_, prefix_);
        if (suffixWidth_ < 0)
            suffixWidth_ = textWidth(measure_, suffix_);
        if (ellipsisWidth_ < 0)
            ellipsisWidth_ = textWidth(measure_, ellipsis_);
        const int kept = prefixWidth_ + suffixWidth_ + ellipsisWidth_;
        if (kept > width_)
            middle_.clear();
        // A one-character middle stays.
        while (middle_.size() >= 2 && textWidth(measure_, middle_) + kept > width_) {
            trimMiddle(1);
            trimmed = true;
        }
        if (!trimmed)
            return prefix_ + middle_ + suffix_;
        return trimAtEnd_ ? prefix_ + middle_ + ellipsis_ + suffix_ : prefix_ + ellipsis_ + middle_ + suffix_;
    }

private:
    // The start of the middle, of that length, joins the prefix when it fits.
    bool keepHead(size_t length)
    {
        const String head = middle_.substr(0, length);
        if (textWidth(measure_, prefix_ + head + ellipsis_ + suffix_) > width_)
            return false;
        prefix_ += head;
        middle_.erase(0, length);
        return true;
    }
    static size_t lastSeparator(const String& text)
    {
        for (size_t i = text.size(); i-- > 0;)
            if (isSeparator(text[i]))
                return i;
        return String::npos;
    }
    static size_t firstSeparator(const String& text)
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (isSeparator(text[i]))
                return i;
        return String::npos;
    }
    void trimMiddle(size_t count)
    {
        if (trimAtEnd_)
            middle_.resize(middle_.size() - count);
        else
            middle_.erase(0, count);
    }

    const TextMeasure& measure_;
    int width_;
    // Characters go from the front of the middle, the ellipsis before it.
    bool trimAtEnd_ = false;
    int prefixWidth_ = -1;
    int suffixWidth_ = -1;
    int ellipsisWidth_ = -1;
    String prefix_;
    String middle_;
    String suffix_;
    const String ellipsis_ = String(1, kEllipsis);
};

} // namespace

String withEllipsis(const String& text)
{
    String out = text;
    out.push_back(kEllipsis);
    return out;
}

void elideRight(String& text, int maxWidth, const TextMeasure& measure)
{
    if (maxWidth < 0) {
        text.clear();
        return;
    }
    cutToPixels(text, maxWidth);
    if (text.size() <= 1 || textWidth(measure, text) <= maxWidth)
        return;
    const String whole = text;
    for (size_t n = whole.size() - 2;; --n) {
        text = withEllipsis(whole.substr(0, n));
        if (n <= 1 || textWidth(measure, text) <= maxWidth)
            return;
    }
}

String elidedRight(String text, int maxWidth, const TextMeasure& measure)
{
    if (maxWidth < 0)
        return String();
    cutToPixels(text, maxWidth);
    if (text.size() <= 1 || textWidth(measure, text) <= maxWidth)
        return text;
    String candidate;
    while (true) {
        text.pop_back();
        candidate = withEllipsis(text);
        if (text.size() < 2 || textWidth(measure, candidate) <= maxWidth)
            return candidate;
    }
}

String elidedPath(const String& text, int maxWidth, const TextMeasure& measure)
{
    if (maxWidth < 0)
        return String();
    return fitTextToWidth(text, maxWidth, measure);
}

String fitTextToWidth(const String& text, int width, const TextMeasure& measure)
{
    if (width < 0)
        return String();
    // What fits comes back as it is: the fitter's own sums count an ellipsis
    // that a whole text does not show.
    if (text.size() <= static_cast<size_t>(width) && textWidth(measure, text) <= width)
        return text;
    TextFitter fitter(measure, width);
    fitter.setText(text);
    return fitter.result();
}

void elideRight(String& text, int maxWidth, wxDC& dc)
{
    elideRight(text, maxWidth, measureOn(dc));
}

String elidedRight(String text, int maxWidth, wxDC& dc)
{
    return elidedRight(std::move(text), maxWidth, measureOn(dc));
}

String elidedPath(const String& text, int maxWidth, wxDC& dc)
{
    return elidedPath(text, maxWidth, measureOn(dc));
}

String fitTextToWidth(const String& text, int width, wxDC& dc)
{
    return fitTextToWidth(text, width, measureOn(dc));
}

} // namespace zarn::gui::wx
