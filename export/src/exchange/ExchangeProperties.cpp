#include <export/exchange/ExchangeProperties.h>

#include <export/exchange/SetupExchangeLog.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Digest.h"
#include "zarn/io/Archive.h"
#include "zarn/property/Properties.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <memory>
#include <set>
#include <utility>
#include <string_view>
#include <vector>

namespace {

using Rows = std::vector<std::shared_ptr<zarn::FlatProperty>>;

bool excluded(const zarn::FlatProperty& row)
{
    return !row.property || (row.description && (row.description->flags & kExchangeExcludedProperty) != 0);
}

// The name the key is made from: the property's name, its label without one.
zarn::String sourceText(const zarn::FlatProperty& row)
{
    const zarn::String& name = row.property->key();
    return name.empty() ? zarn::String(row.property->label()) : name;
}

// A copy: setting a value may rebuild the set while the rows are walked.
Rows rowsOf(zarn::Properties& set)
{
    const auto& rows = set.flatList().rows();
    return Rows(rows.begin(), rows.end());
}

// A setter's failure is reported, not thrown, through the property layer's
// message handler, which the program shows in a box: while a value is read
// from the document its report goes to the log instead.
class FailureCatcher {
public:
    FailureCatcher()
        : previous_(zarn::setExceptionMessageHandler([this](const zarn::String& text) {
              if (text_.empty())
                  text_ = text;
          }))
    {
    }
    ~FailureCatcher() { zarn::setExceptionMessageHandler(std::move(previous_)); }
    FailureCatcher(const FailureCatcher&) = delete;
    FailureCatcher& operator=(const FailureCatcher&) = delete;
    const zarn::String& text() const noexcept { return text_; }

private:
    zarn::String text_;
    zarn::ExceptionMessageHandler previous_;
};

void serializeOne(zarn::ArchiveXmlDoc& archive, zarn::FlatProperty& row, SetupExchangeLog& log)
{
    const zarn::String key = exchangePropertyKey(sourceText(row));
    const auto fail = [&](const zarn::String& reason) {
        log.addError(zarn::translate(u"Error serializing property '%0': %1").arg(key).arg(reason).str());
    };
    try {
        const FailureCatcher caught;
        const std::wstring name = zarn::toStdWString(key);
        zarn::ArchiveElementScope element(archive, name.c_str());
        if (element)
            row.property->serialize(archive);
        if (!caught.text().empty())
            fail(caught.text());
    } catch (const zarn::Exception& e) {
        fail(e.message());
    }
}

void readRound(zarn::ArchiveXmlDoc& position, const ExchangePropertySet& set, SetupExchangeLog& log)
{
    // Each round reads the same element again from its own copy of the position.
    zarn::ArchiveXmlDoc copy(position);
    zarn::ArchiveElementScope properties(copy, L"properties");
    if (!properties)
        return;
    for (const std::shared_ptr<zarn::FlatProperty>& row : rowsOf(set()))
        if (!excluded(*row))
            serializeOne(copy, *row, log);
}

} // namespace

zarn::String exchangePropertyKey(const zarn::String& name)
{
    std::u16string_view text(name);
    for (const std::u16string_view prefix : {u"screen/", u"gauge/", u"Shape/", u"Graph/", u"Warning/"})
        if (text.starts_with(prefix))
            text.remove_prefix(prefix.size());
    if (const size_t bracket = text.find(u'['); bracket != std::u16string_view::npos)
        text = text.substr(0, bracket);
    zarn::String key(text);
    key.trim();
    for (char16_t& c : key)
        if (c == u'/' || c == u' ')
            c = u'_';
    if (!key.empty() && key.front() >= u'0' && key.front() <= u'9')
        key.insert(0, u"item_");
    return key;
}

std::string exchangePropertyDigest(zarn::Properties& set)
{
    zarn::Sha1 sha;
    sha.init();
    for (const std::shared_ptr<zarn::FlatProperty>& row : rowsOf(set)) {
        if (excluded(*row))
            continue;
        const zarn::String text = sourceText(*row);
        sha.update(text.data(), text.size() * sizeof(char16_t));
    }
    uint8_t digest[zarn::Sha1::kDigestSize];
    sha.finish(digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

void iterativePropertyReader(zarn::ArchiveXmlDoc& archive, const ExchangePropertySet& set, SetupExchangeLog& log)
{
    if (!archive.isReading()) {
        zarn::ArchiveElementScope properties(archive, L"properties");
        for (const std::shared_ptr<zarn::FlatProperty>& row : rowsOf(set()))
            if (!excluded(*row))
                serializeOne(archive, *row, log);
        return;
    }
    // Every round meets a failing property again: each failure is filed once.
    SetupExchangeLog rounds;
    const auto fileFailures = [&] {
        std::set<zarn::String> filed;
        for (const SetupExchangeMessage& message : rounds.messages())
            if (filed.insert(message.text).second)
                log.add(message.severity, message.text);
    };
    std::string before = exchangePropertyDigest(set());
    readRound(archive, set, rounds);
    std::string after = exchangePropertyDigest(set());
    for (int round = 0; after != before; ++round) {
        // A set that keeps changing is read no further.
        if (round == kMaxPropertyRounds) {
            fileFailures();
            return;
        }
        before = std::move(after);
        readRound(archive, set, rounds);
        after = exchangePropertyDigest(set());
    }
    readRound(archive, set, rounds);
    fileFailures();
}
