/*
 * Reads JSON extension documents that describe connectors, pins, inputs, timers and functions, and
 * merges them into one model. load hands a document to the reader, which finds a record by its id
 * and extends it or adds a new one, so later documents can build on earlier ones. afterDocument
 * then links pins with their sections and inputs, makes functions from templates and drops the
 * option pattern sets, which are rebuilt when next needed. Errors are collected in reporter_, and
 * what was read before an error stays in the model.
 */
#include "zarncom/extension/EcuDefExtension.h"

#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/markup/parsers/SourceStack.h"
#include "zarncom/objects/EcuObject.h"

namespace zarncom {

using namespace zarn::parsers::lang_jsonx;
using zarn::JsonReader;

namespace {

std::string extensionTranslated(const char16_t* text) { return zarn::toUtf8(zarn::translate(text).str()); }

// An ECMAScript replacement format: "$1" to "$99", "$&", "$$"; the match
// covers the whole name, so "$`" and "$'" are empty.
std::string extensionFormat(const std::string& format, const boost::smatch& match)
{
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A "$" at the very end has nothing to refer to and is copied as it is.
        if (c != '$' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char e = format[i + 1];
        if (e == '$') {
            out += '$';
            ++i;
        } else if (e == '&') {
            out += match.str(0);
            ++i;
        } else if (e == '`' || e == '\'') {
            // Both stand for the text around the match, so the two characters are dropped and
            // nothing is added.
            ++i;
        } else if (e >= '0' && e <= '9') {
            size_t group = size_t(e - '0');
            size_t used = 1;
            if (i + 2 < format.size() && format[i + 2] >= '0' && format[i + 2] <= '9') {
                const size_t two = group * 10 + size_t(format[i + 2] - '0');
                // Two digits are taken together only if such a group exists. match.size() also
                // counts the whole match, so with one group it is 2: "$12" then gives group 1
                // followed by "2", while "$01" gives group 1 alone.
                if (two >= 1 && two < match.size()) {
                    group = two;
                    used = 2;
                }
            }
            if (group >= 1 && group < match.size()) {
                out += match.str(int(group));
                i += used;
            } else {
                // Without such a group only the "$" is copied here and the digit follows on the
                // next turn, so "$7" with two groups stays "$7", and "$0" stays as well.
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Rewrites the entries in place, so callers pass a copy and keep the template's own lists
// unchanged.
void extensionFormatList(std::vector<std::string>& list, const boost::smatch& match)
{
    for (std::string& entry : list)
        entry = extensionFormat(entry, match);
}

// Hands messages on, naming the document where the reader could not place
// them (an empty text has no place to point at).
class ExtensionDocumentReporter : public zarn::parsers::Reporter {
public:
    // Keeps a reference to the target, which must outlive this reporter; the name is stored as a
    // copy.
    ExtensionDocumentReporter(zarn::parsers::Reporter& target, std::string name)
        : target_(target), name_(std::move(name))
    {
    }
    void report(const zarn::parsers::ErrorInfo& message) override
    {
        if (!message.location.fileName.empty()) {
            target_.report(message);
            return;
        }
        // The message comes in as const, so the document name is put into a copy.
        zarn::parsers::ErrorInfo named = message;
        named.location.fileName = name_;
        target_.report(named);
    }

private:
    zarn::parsers::Reporter& target_;
    std::string name_;
};

} // namespace

// Reads one document into the extension; every loop consumes a token or
// stops the reader, so no text can hold it.
class EcuDefExtensionReader {
public:
    // Keeps references to both arguments, which must outlive the reader. Records go straight into
    // the extension, so it holds whatever was read when an error stops the document.
    EcuDefExtensionReader(EcuDefExtension& extension, JsonReader& reader) : ext_(extension), r_(reader) {}

    // Walks the root object. Keys that rootKey does not take are skipped with their values, so a
    // document may carry entries this reader does not know.
    void readDocument()
    {
        r_.start();
        if (!r_.ok())
            return;
        if (r_.currentToken().kind != BeginObject) {
            r_.reportAt(r_.currentToken(), extensionTranslated(u"Expected object at root of file"),
                        zarn::parsers::errc::kInternal);
            return;
        }
        r_.beginObject();
        while (!r_.endObject()) {
            if (!rootKey())
                json::skipEntry(r_);
        }
    }

private:
    // Tries the known root keys in turn. True means that the key was taken along with its value;
    // false leaves the entry to the caller, which skips it. Returning false after a match would
    // make the caller skip the following entry too.
    bool rootKey()
    {
        if (r_.matchKey("ecu_family")) {
            json::readEach(r_, [&] {
                std::string text;
                // The families form a set, so one named by several documents is kept once.
                if (json::readString(r_, text))
                    ext_.ecuFamilies.insert(std::move(text));
            });
            return true;
        }
        if (r_.matchKey("default_pin")) {
            objectBody([&] {
                return json::readSizeField(r_, "size", ext_.defaultPinSize) ||
                       (r_.matchKey("shape") && json::readShape(r_, ext_.defaultPinShape)) || false;
            });
            return true;
        }
        if (r_.matchKey("connectors")) {
            // A connector whose id is already known is extended, which lets a second document add
            // sections or pins to it.
            json::readEach(r_, [&] { mergeText(ext_.connectors, [&](auto& c) { return connectorKey(c); }); });
            return true;
        }
        if (r_.matchKey("timers")) {
            json::readEach(r_, [&] { mergeNumber(ext_.timers, [&](auto& t) { return timerKey(t); }); });
            return true;
        }
        if (r_.matchKey("switches")) {
            json::readEach(r_, [&] { mergeNumber(ext_.switches, [&](auto& s) { return switchKey(s); }); });
            return true;
        }
        if (r_.matchKey("a2ds")) {
            json::readEach(r_, [&] { mergeNumber(ext_.a2ds, [&](auto& a) { return a2dKey(a); }); });
            return true;
        }
        if (r_.matchKey("pwms")) {
            json::readEach(r_, [&] { mergeNumber(ext_.pwms, [&](auto& p) { return pwmKey(p); }); });
            return true;
        }
        if (r_.matchKey("system_constants")) {
            json::readEach(r_, [&] {
                mergeText(ext_.systemConstants, [&](EcuDefExtension::SystemConstant& c) {
                    return json::readStringField(r_, "id", c.id) || json::readStringField(r_, "value", c.value);
                });
            });
            return true;
        }
        // Every group has two keys: "a2d_options" fills include and "a2d_options_exclude" fills
        // exclude.
        const std::pair<const char*, EcuDefExtension::OptionGroup*> groups[] = {
            {"switch_inputs", &ext_.switchInputs}, {"a2d_options", &ext_.a2dOptions},
            {"pwm_options", &ext_.pwmOptions},     {"out_pin_options", &ext_.outPinOptions},
            {"timer_options", &ext_.timerOptions},
        };
        for (const auto& [key, group] : groups) {
            if (json::readWideStringArrayField(r_, key, group->include))
                return true;
            if (json::readWideStringArrayField(r_, std::string(key) + "_exclude", group->exclude))
                return true;
        }
        if (r_.matchKey("functions")) {
            json::readEach(r_, [&] { mergeText(ext_.functions, [&](auto& f) { return functionKey(f); }); });
            return true;
        }
        if (r_.matchKey("function_templates")) {
            json::readEach(r_, [&] {
                // The place is noted before the object is read, because the reader has moved past
                // it by the time finishTemplate may need it for a message.
                const zarn::parsers::SourceLocation where = r_.locate(r_.currentToken());
                auto* made = mergeText(ext_.functionTemplates,
                                       [&](EcuDefExtension::FunctionTemplate& t) { return functionKey(t.function); });
                // Null means that no id was found, so there is no template to complete.
                if (made != nullptr)
                    finishTemplate(*made, where);
            });
            return true;
        }
        return false;
    }

    // The members of one object; keys the reader does not take are skipped.
    template <typename Key>
    void objectBody(Key&& key)
    {
        if (!r_.expectBeginObject())
            return;
        // key returns true when it has taken the entry. Exactly one of key and skipEntry must
        // consume it, or the loop would lose step with the document.
        while (!r_.endObject()) {
            if (!key())
                json::skipEntry(r_);
        }
    }

    // The id of the object the reader stands at, found without reading the
    // rest; the reader is back at the object's start afterwards.
    template <typename Id, typename ReadId>
    bool findId(Id& id, ReadId&& readId)
    {
        if (!r_.ok())
            return false;
        if (r_.currentToken().kind != BeginObject) {
            r_.raiseExpected(BeginObject);
            return false;
        }
        // The id may come after other keys, yet it decides which record the object belongs to. So
        // the object is scanned once for its id and then read again from the start.
        const ReaderBookmark mark = savePosition(r_);
        r_.beginObject();
        bool found = false;
        while (!r_.endObject()) {
            if (r_.matchKey("id")) {
                found = readId(id);
                break;
            }
            json::skipEntry(r_);
        }
        // A reader that has stopped on an error is not moved back, which leaves the error in
        // force.
        if (!r_.ok())
            return false;
        // Goes back before the missing id is reported, so the message points at the object's
        // start.
        restorePosition(r_, mark);
        if (!found)
            reportError(r_, extensionTranslated(u"\"id\" key not found in object"), 3005);
        return found;
    }

    // Finds the record with the object's text id, or adds one, and reads the object into it.
    // Members the object does not mention keep their values: if one document gives connector A a
    // comment and the next only a position, A ends up with both. The returned pointer belongs to
    // the list; it is null only when no id could be read.
    template <typename Record, typename Key>
    Record* mergeText(std::vector<std::shared_ptr<Record>>& list, Key&& key)
    {
        std::string id;
        if (!findId(id, [&](std::string& out) { return json::readString(r_, out); }))
            return nullptr;
        Record* record = nullptr;
        for (const std::shared_ptr<Record>& existing : list)
            if (idOf(*existing) == id) {
                record = existing.get();
                break;
            }
        if (record == nullptr) {
            // The id is set before the body is read, so a new record can be found by its id even
            // if the body stops with an error.
            list.push_back(std::make_shared<Record>());
            record = list.back().get();
            idOf(*record) = id;
        }
        objectBody([&] { return key(*record); });
        return record;
    }

    // The same merge for records with a number as id. The "id" key is taken here, so the key
    // functions of timers, switches, converters and outputs do not list it; those used with
    // mergeText do.
    template <typename Record, typename Key>
    Record* mergeNumber(std::vector<std::shared_ptr<Record>>& list, Key&& key)
    {
        int32_t id = 0;
        if (!findId(id, [&](int32_t& out) { return json::readInt(r_, out); }))
            return nullptr;
        Record* record = nullptr;
        for (const std::shared_ptr<Record>& existing : list)
            if (existing->id == id) {
                record = existing.get();
                break;
            }
        if (record == nullptr) {
            list.push_back(std::make_shared<Record>());
            record = list.back().get();
            record->id = id;
        }
        objectBody([&] { return json::readIntField(r_, "id", record->id) || key(*record); });
        return record;
    }

    // A template keeps its id in its inner function. For a template argument this overload is
    // preferred to the general one below, which expects an id member.
    static std::string& idOf(EcuDefExtension::FunctionTemplate& t) { return t.function.id; }
    template <typename Record>
    static std::string& idOf(Record& record)
    {
        return record.id;
    }

    // The field readers are tried in order, and the first that recognises the key ends the chain,
    // so one call takes one entry at most. The other key functions work the same way.
    bool connectorKey(EcuDefExtension::Connector& c)
    {
        if (json::readStringField(r_, "id", c.id) || json::readStringField(r_, "part", c.part) ||
            json::readStringField(r_, "comment", c.comment) || json::readPointField(r_, "pos", c.pos) ||
            json::readSizeField(r_, "size", c.size))
            return true;
        if (r_.matchKey("sections")) {
            // Sections are merged by id within this connector only, so two connectors may use the
            // same section ids.
            json::readEach(r_, [&] { mergeText(c.sections, [&](auto& s) { return sectionKey(s); }); });
            return true;
        }
        return false;
    }

    bool sectionKey(EcuDefExtension::ConnectorSection& s)
    {
        if (json::readStringField(r_, "id", s.id) || json::readStringField(r_, "comment", s.comment) ||
            json::readPointField(r_, "pos", s.pos) || json::readPointField(r_, "pin_offset", s.pinOffset) ||
            json::readSizeField(r_, "size", s.size) || json::readDiagramField(r_, s.diagram))
            return true;
        if (r_.matchKey("pins")) {
            // The direction is settled after the whole pin has been read, since the keys may come
            // in any order and "dir" may be the last.
            json::readEach(r_, [&] {
                if (EcuDefExtension::Pin* pin = mergeText(s.pins, [&](auto& p) { return pinKey(p); }))
                    settleDirection(*pin);
            });
            return true;
        }
        return false;
    }

    // An unset direction follows the resources: outputs first.
    static void settleDirection(EcuDefExtension::Pin& pin)
    {
        // A direction from the document wins over the resources. One settled here counts as set
        // too, so it stays when a later document extends the pin.
        if (pin.dir != PinDirection::Unset)
            return;
        // Converter channel 0 is a real input, while 0 for the other resources means none. A pin
        // with pwm 3 and a2d 0 becomes an output, a2d 0 alone an input, and swt 0 alone leaves the
        // direction unset.
        if ((pin.pwm && *pin.pwm > 0) || (pin.outPin && *pin.outPin > 0))
            pin.dir = PinDirection::Output;
        else if ((pin.a2d && *pin.a2d >= 0) || (pin.swt && *pin.swt > 0))
            pin.dir = PinDirection::Input;
    }

    // Takes one entry of a pin. The resource numbers are optional values, so a resource that is
    // not mentioned differs from one numbered 0.
    bool pinKey(EcuDefExtension::Pin& p)
    {
        if (json::readStringField(r_, "id", p.id) || json::readStringField(r_, "func", p.func) ||
            json::readOptionalIntField(r_, "pwm", p.pwm) || json::readOptionalIntField(r_, "out_pin", p.outPin) ||
            json::readOptionalIntField(r_, "swt", p.swt) || json::readOptionalIntField(r_, "a2d", p.a2d) ||
            json::readOptionalIntField(r_, "timer", p.timer) || json::readStringField(r_, "mux", p.mux) ||
            json::readPointField(r_, "pos", p.pos) || json::readSizeField(r_, "size", p.size) ||
            json::readStringField(r_, "comment", p.comment))
            return true;
        if (r_.matchKey("dir")) {
            json::readPinDirection(r_, p.dir);
            return true;
        }
        if (r_.matchKey("shape")) {
            json::readShape(r_, p.shape);
            return true;
        }
        if (r_.matchKey("pullup")) {
            // The value may be a text or a number, so the token's kind decides which member is
            // filled; any other kind is an error.
            const Symbol kind = r_.currentToken().kind;
            if (kind == StringLiteral)
                json::readString(r_, p.pullupText);
            else if (kind == IntegerLiteral || kind == DoubleLiteral)
                json::readInt(r_, p.pullup);
            else
                r_.raiseExpected(StringLiteralOrNumber);
            return true;
        }
        if (r_.matchKey("wire")) {
            objectBody([&] { return wireKey(p.wire); });
            return true;
        }
        if (r_.matchKey("used_if")) {
            // Conditions have no id and are appended, so a later document adds to those the pin
            // already has.
            json::readEach(r_, [&] {
                EcuDefExtension::Condition condition;
                objectBody([&] {
                    // After a match on "expr" the result is true even if the expression could not
                    // be read, because the key is already used up and must not be skipped again.
                    return json::readStringField(r_, "func", condition.func) ||
                           json::readStringField(r_, "option", condition.option) ||
                           (r_.matchKey("expr") && (json::readExpression(r_, condition.expr) || true));
                });
                // A condition cut short by an error is not kept, as it could say something other
                // than the document meant.
                if (r_.ok())
                    p.usedIf.push_back(std::move(condition));
            });
            return true;
        }
        return false;
    }

    bool wireKey(EcuDefExtension::Wire& w)
    {
        if (r_.matchKey("colour")) {
            // Emptied first, so a later document replaces the colours instead of adding to them;
            // the widths below are handled likewise.
            w.colours.clear();
            json::readEach(r_, [&] {
                Colour colour;
                // A colour that cannot be read is left out rather than stored with a default
                // value.
                if (json::readColour(r_, colour))
                    w.colours.push_back(colour);
            });
            return true;
        }
        if (r_.matchKey("widths")) {
            w.widths.clear();
            json::readEach(r_, [&] {
                int32_t width = 0;
                if (json::readInt(r_, width))
                    w.widths.push_back(width);
            });
            return true;
        }
        if (r_.matchKey("pattern")) {
            json::readWirePattern(r_, w.pattern);
            return true;
        }
        return json::readStringField(r_, "text", w.text);
    }

    // Takes one entry of a timer other than its id, which mergeNumber has already handled.
    bool timerKey(EcuDefExtension::Timer& t)
    {
        if (json::readIntField(r_, "tc_alias", t.tcAlias) || json::readStringField(r_, "name", t.name) ||
            json::readStringField(r_, "comment", t.comment) || json::readStringArrayField(r_, "channels", t.channels))
            return true;
        if (r_.matchKey("valid")) {
            json::readBool(r_, t.valid);
            return true;
        }
        return false;
    }

    bool switchKey(EcuDefExtension::Switch& s)
    {
        if (json::readStringField(r_, "channel", s.channel) || json::readStringField(r_, "comment", s.comment))
            return true;
        if (r_.matchKey("valid")) {
            json::readBool(r_, s.valid);
            return true;
        }
        return false;
    }

    // The pull-up is only a number here; a textual one reaches the converter input from a pin in
    // afterDocument.
    bool a2dKey(EcuDefExtension::A2D& a)
    {
        return json::readStringField(r_, "channel", a.channel) || json::readStringField(r_, "name", a.name) ||
               json::readIntField(r_, "pullup", a.pullup) || json::readStringField(r_, "comment", a.comment);
    }

    bool pwmKey(EcuDefExtension::PWM& p)
    {
        return json::readOptionalIntField(r_, "out_pin", p.outPin) || json::readStringField(r_, "comment", p.comment);
    }

    // Takes one entry of a function. Templates use it too, through their inner function, so a
    // template accepts the same keys as an ordinary function.
    bool functionKey(EcuDefExtension::Function& f)
    {
        if (json::readStringField(r_, "id", f.id) || json::readStringField(r_, "name", f.name) ||
            json::readStringField(r_, "comment", f.comment) || json::readStringField(r_, "help", f.help))
            return true;
        // Pairs each key with its list so that one loop serves them all; a new list member needs a
        // line here to be read.
        const std::pair<const char*, std::vector<std::string>*> lists[] = {
            {"options", &f.options}, {"channels", &f.channels}, {"tables", &f.tables},
            {"maps", &f.maps},       {"objects", &f.objects},   {"inputs", &f.inputs},
            {"outputs", &f.outputs}, {"locals", &f.locals},     {"functions", &f.functions},
        };
        for (const auto& [key, list] : lists)
            if (json::readStringArrayField(r_, key, *list))
                return true;
        if (r_.matchKey("enable_if")) {
            EcuDefExtension::EnableIf& e = f.enableIf;
            objectBody([&] {
                if (r_.matchKey("option")) {
                    // The source expression is kept as read, and option gets a plain copy of its
                    // text, which instantiate later fills in for a template. A failed read leaves
                    // option as it was.
                    if (json::readExpression(r_, e.optionSource))
                        e.option = e.optionSource.text;
                    return true;
                }
                if (r_.matchKey("expr")) {
                    json::readExpression(r_, e.expr);
                    return true;
                }
                if (r_.matchKey("exclude")) {
                    EcuDefExtension::Exclude& x = e.exclude;
                    // Nested bodies follow the same rule: unknown keys inside "exclude" are
                    // skipped without ending the enclosing object.
                    objectBody([&] {
                        return json::readStringArrayField(r_, "options", x.options) ||
                               json::readStringArrayField(r_, "channels", x.channels) ||
                               json::readStringArrayField(r_, "tables", x.tables) ||
                               json::readStringArrayField(r_, "maps", x.maps) ||
                               json::readStringArrayField(r_, "objects", x.objects) ||
                               json::readStringArrayField(r_, "functions", x.functions);
                    });
                    return true;
                }
                return false;
            });
            return true;
        }
        return false;
    }

    // Prepares a template after its object has been read. It runs again each time a document
    // extends the template, so the location and the expression belong to the latest reading.
    void finishTemplate(EcuDefExtension::FunctionTemplate& t, const zarn::parsers::SourceLocation& where)
    {
        // The id doubles as the pattern that function names are matched against.
        t.pattern = t.function.id;
        t.location = where;
        // Lets the template report again, since the document just read may have brought a new
        // problem.
        t.reported = false;
        // The old expression goes first; if the new one cannot be built, regex stays empty and
        // instantiate makes nothing from this template.
        t.regex.reset();
        try {
            t.regex.emplace(patternToRegex(t.pattern), boost::regex::ECMAScript);
        } catch (const std::exception& e) {
            // A raw part that is no regular expression: the template makes nothing.
            ext_.reporter_.report(zarn::parsers::ErrorInfo(
                where,
                zarn::toUtf8(zarn::translate(u"Invalid function template pattern %0: %1")
                                 .arg(zarn::fromUtf8(t.pattern))
                                 .arg(zarn::fromUtf8(e.what()))
                                 .str()),
                zarn::parsers::errc::kSyntaxError));
        }
    }

    EcuDefExtension& ext_;
    JsonReader& r_;
};

namespace json {

// Reads the drawing of a section if the reader stands at "diagram", and otherwise leaves the entry
// alone and returns false. Unlike pins, items are appended without looking at their id, so a
// repeated id gives a second item.
bool readDiagramField(JsonReader& reader, std::vector<std::shared_ptr<EcuDefExtension::DiagramItem>>& out)
{
    if (!reader.matchKey("diagram"))
        return false;
    readEach(reader, [&] {
        if (!reader.expectBeginObject())
            return;
        auto item = std::make_shared<EcuDefExtension::DiagramItem>();
        while (!reader.endObject()) {
            // A recognised field goes on to the next entry at once, so that skipEntry at the end
            // sees only unknown keys.
            if (readStringField(reader, "id", item->id) || readRealField(reader, "radius", item->radius) ||
                readRealField(reader, "stroke_width", item->strokeWidth) ||
                readPointField(reader, "pos", item->pos) || readSizeField(reader, "size", item->size) ||
                readStringField(reader, "comment", item->comment))
                continue;
            if (reader.matchKey("shape")) {
                readShape(reader, item->shape);
                continue;
            }
            if (reader.matchKey("fill")) {
                readBool(reader, item->fill);
                continue;
            }
            skipEntry(reader);
        }
        // An item broken off by an error is not added.
        if (reader.ok())
            out.push_back(std::move(item));
    });
    return true;
}

} // namespace json

// Resource names.

// The resources in a fixed order, joined by ", ".
zarn::String EcuDefExtension::Pin::resourceName(bool longForm) const
{
    // Holds the number by reference, so the table built from it is only good while the pin exists;
    // here it lives no longer than the call.
    struct Part {
        const std::optional<int32_t>& number;
        const char16_t* longText;
        const char16_t* shortText;
        int width;
    };
    // The order here is the order in the text, and the last column is the least number of digits.
    // Untranslated, a pin with a2d 5 and pwm 12 gives "A2D A05, PWM P12" in the long form and
    // "A05, P12" in the short one.
    const Part parts[] = {
        {a2d, u"A2D A%0", u"A%0", 2},       {pwm, u"PWM P%0", u"P%0", 0},   {outPin, u"Out Pin O%0", u"O%0", 0},
        {swt, u"Switch S%0", u"S%0", 0}, {timer, u"Timer T%0", u"T%0", 0},
    };
    zarn::String text;
    for (const Part& part : parts) {
        if (!part.number)
            continue;
        if (!text.empty())
            text += u", ";
        text += zarn::translate(longForm ? part.longText : part.shortText).arg(*part.number, part.width, 10, u'0').str();
    }
    return text;
}

// Builds the text on first use and then keeps it, so ask for it only once the documents that set
// the pin's resources are loaded. An empty text means not yet built, so a pin without resources is
// worked out again on each call. shortResourceName does the same.
const zarn::String& EcuDefExtension::Pin::longResourceName() const
{
    if (longName_.empty())
        longName_ = resourceName(true);
    return longName_;
}

const zarn::String& EcuDefExtension::Pin::shortResourceName() const
{
    if (shortName_.empty())
        shortName_ = resourceName(false);
    return shortName_;
}

// Option groups.

void EcuDefExtension::OptionGroup::drop()
{
    // Called after each document, because the pattern lists may have grown; contains builds the
    // sets again when next asked.
    includeSet_.reset();
    excludeSet_.reset();
    built_ = false;
}

// Turns the two pattern lists into sets that can be matched quickly. It is put off until contains
// needs it, so loading several documents in a row does not build sets that are thrown away.
void EcuDefExtension::OptionGroup::build()
{
    const auto make = [](const std::vector<zarn::String>& patterns) {
        auto set = std::make_unique<WideWildcardPatternSet>();
        for (const zarn::String& pattern : patterns) {
            // The try is inside the loop, so one refused pattern does not cost the ones after it.
            try {
                set->add(pattern);
            } catch (const zarn::Exception&) {
                // A pattern the set refuses matches nothing.
            }
        }
        return set;
    };
    includeSet_ = make(include);
    excludeSet_ = make(exclude);
    built_ = true;
}

// True when the object's name or one of its aliases fits a pattern. A missing or empty set matches
// nothing, so an empty exclude list excludes nothing and an empty include list includes nothing.
bool EcuDefExtension::OptionGroup::matches(const std::unique_ptr<WideWildcardPatternSet>& set,
                                           MetaObject& object) const
{
    if (!set || set->empty())
        return false;
    if (set->match(object.name()) != nullptr)
        return true;
    for (uint32_t i = 0; i < object.aliasCount(); ++i)
        if (set->match(object.aliasAt(i)) != nullptr)
            return true;
    return false;
}

// Decides whether an object belongs to the group. Exclusion is tested first and is final for the
// object itself: with X both included and excluded, X is out, even if an object it shares with is
// included.
bool EcuDefExtension::OptionGroup::contains(MetaObject& object)
{
    if (!built_)
        build();
    if (matches(excludeSet_, object))
        return false;
    if (matches(includeSet_, object))
        return true;
    if (EcuObject* ecu = object.asEcuObject()) {
        // An object not named by either list still belongs if one that shares with it does. Null
        // entries and the object itself are passed over.
        for (EcuObject* other : ecu->sharingObjects()) {
            if (other == nullptr || other == ecu)
                continue;
            // An excluded sharing object only fails to speak for this one; the search goes on with
            // the others.
            if (!matches(excludeSet_, *other) && matches(includeSet_, *other))
                return true;
        }
    }
    return false;
}

// The extension.

EcuDefExtension::EcuDefExtension() = default;
EcuDefExtension::~EcuDefExtension() = default;

std::shared_ptr<EcuDefExtension> EcuDefExtension::create()
{
    return std::shared_ptr<EcuDefExtension>(new EcuDefExtension());
}

// Passes the bytes on as a view without copying; the overload below makes the copy.
bool EcuDefExtension::load(const ExtensionFileSource& source)
{
    // Extension files are UTF-8, and so are their source names.
    return load(std::string_view(reinterpret_cast<const char*>(source.contents.data()), source.contents.size()),
                zarn::toUtf8(source.displayName()));
}

// Reads one document into the model and brings the links up to date. It may be called repeatedly,
// and the order matters, since a later document overwrites single values of earlier ones. Errors
// end up in reporter_ and are not thrown for a malformed document.
bool EcuDefExtension::load(std::string_view text, const std::string& name)
{
    auto files = std::make_shared<zarn::parsers::SourceFiles>();
    // The text is copied, so the caller's buffer is needed only during the call, and the file
    // entry is kept in sources_.
    sources_.push_back(files->add(std::vector<char>(text.begin(), text.end()), name));
    try {
        zarn::parsers::SourceStack stack(files);
        // The name is added here for messages without a place, so that with several documents
        // loaded one can tell which was at fault.
        ExtensionDocumentReporter named(reporter_, name);
        JsonReader reader(stack, &named);
        EcuDefExtensionReader(*this, reader).readDocument();
    } catch (const zarn::parsers::ErrorException&) {
        // Already in the reporter.
    } catch (const std::exception& e) {
        // Other exceptions have not been reported yet and carry no position, so the message names
        // just the document.
        reporter_.report(zarn::parsers::ErrorInfo(zarn::parsers::SourceLocation{name}, e.what(),
                                                  zarn::parsers::errc::kInternal));
    }
    // Runs after a failed document too, so the records read before the error are linked like the
    // others.
    afterDocument();
    // reporter_ is not cleared by this method, so the answer also reflects what it holds from
    // earlier calls.
    return reporter_.ok();
}

// Sets the links that depend on the whole model. It goes over everything again after each
// document, because a pin may name a converter input that only a later document describes.
void EcuDefExtension::afterDocument()
{
    for (const std::shared_ptr<Connector>& connector : connectors) {
        for (const std::shared_ptr<ConnectorSection>& section : connector->sections) {
            section->connector = connector;
            for (const std::shared_ptr<Pin>& pin : section->pins) {
                pin->section = section;
                if (!pin->a2d)
                    continue;
                // A number without a matching input is no error; the pin simply keeps its own
                // values.
                const std::shared_ptr<A2D> input = findA2D(*pin->a2d);
                if (!input)
                    continue;
                // A pull-up counts as given when the number is not 0 or the text is not empty. The
                // pin's own goes to the input; otherwise the pin takes the input's. A pin with
                // none on an input with 4700 gets 4700. If two pins on one input each give a
                // pull-up, the later pin's stays on the input.
                if (pin->pullup != 0 || !pin->pullupText.empty()) {
                    input->pullup = pin->pullup;
                    input->pullupText = pin->pullupText;
                } else if (input->pullup != 0 || !input->pullupText.empty()) {
                    pin->pullup = input->pullup;
                    pin->pullupText = input->pullupText;
                }
            }
        }
    }
    resolveFunctions();
    // The patterns may have changed with this document, so sets built from the former lists must
    // not be used again.
    for (OptionGroup* group : {&switchInputs, &a2dOptions, &pwmOptions, &outPinOptions, &timerOptions})
        group->drop();
}

// Fills allFunctions with the listed functions and those that templates make for sub-function
// names nobody defined. It works through a queue: if A names B and a template makes B, B is queued
// as well, so a C named by B is looked up in its turn.
void EcuDefExtension::resolveFunctions()
{
    WildcardPatternSet patterns;
    std::unordered_map<const WildcardPatternSet::State*, FunctionTemplate*> templateOf;
    for (const std::shared_ptr<FunctionTemplate>& t : functionTemplates) {
        try {
            // The set returns a state for the pattern, and the map leads from that state back to
            // the template. The pointers stay good because functionTemplates is not changed in
            // this method.
            templateOf.emplace(patterns.add(t->pattern), t.get());
        } catch (const zarn::Exception& e) {
            // Reported once; the other templates still serve.
            if (!t->reported)
                reporter_.report(zarn::parsers::ErrorInfo(t->location, zarn::toUtf8(e.message()),
                                                          zarn::parsers::errc::kSyntaxError));
            t->reported = true;
        }
    }
    // Starts afresh for each document, so functions made from a template before it was changed do
    // not linger. functions itself never receives the made ones.
    allFunctions.clear();
    std::unordered_map<std::string, std::shared_ptr<Function>> byId;
    std::deque<std::shared_ptr<Function>> queue;
    for (const std::shared_ptr<Function>& f : functions) {
        // emplace keeps the first entry for an id. Listed functions go in before any template is
        // tried, so a written definition is preferred to a made one.
        byId.emplace(f->id, f);
        allFunctions.push_back(f);
        queue.push_back(f);
    }
    size_t made = 0;
    while (!queue.empty()) {
        const std::shared_ptr<Function> f = queue.front();
        queue.pop_front();
        for (const std::string& name : f->functions) {
            // A name already known is not made again, so functions that name each other do not
            // cause a loop, and one wanted by several callers exists once.
            if (byId.count(name) != 0)
                continue;
            const WildcardPatternSet::State* state = patterns.match(name);
            // A name that fits no template is passed over without a message.
            if (state == nullptr)
                continue;
            const auto found = templateOf.find(state);
            if (found == templateOf.end())
                continue;
            // The count starts at 0 in each run, and the limit is tested before a function is
            // made, so at most kMaxTemplateFunctions are made. Functions already made stay in
            // allFunctions.
            if (made == kMaxTemplateFunctions) {
                // A template whose sub-functions match it again would go on for ever.
                if (!found->second->reported)
                    reporter_.report(zarn::parsers::ErrorInfo(
                        found->second->location,
                        zarn::toUtf8(zarn::translate(u"Function templates made more than %0 functions; no more are made")
                                         .arg(kMaxTemplateFunctions)
                                         .str()),
                        zarn::parsers::errc::kSyntaxError));
                found->second->reported = true;
                return;
            }
            // The pattern set only picks a candidate; instantiate can still decline when the
            // regular expression is missing or does not match the name.
            if (std::shared_ptr<Function> g = instantiate(*found->second, name)) {
                byId.emplace(g->id, g);
                allFunctions.push_back(g);
                queue.push_back(g);
                ++made;
            }
        }
    }
}

// Makes the function called name from a template, putting the matched parts of the name into its
// texts and lists. Returns null, with nothing made, when the template has no usable expression or
// does not match.
std::shared_ptr<EcuDefExtension::Function> EcuDefExtension::instantiate(FunctionTemplate& t, const std::string& name)
{
    // match_ holds iterators into the string it was matched against, so the name is kept in a
    // member that lives as long as match_. Matching against a temporary would leave the groups
    // dangling.
    matchedName_ = name;
    matched_ = false;
    match_ = boost::smatch();
    if (t.regex) {
        try {
            // regex_match needs the whole name to fit, which extensionFormat relies on when it
            // treats the text around the match as empty.
            matched_ = boost::regex_match(matchedName_, match_, *t.regex);
        } catch (const std::runtime_error&) {
            // Too complex to decide: no match.
            matched_ = false;
        }
    }
    if (!matched_)
        return nullptr;
    auto f = std::make_shared<Function>();
    const Function& body = t.function;
    // The id is the name that was asked for, not the pattern, so resolveFunctions finds the
    // function when the name comes up again.
    f->id = name;
    f->name = extensionFormat(body.name, match_);
    f->comment = extensionFormat(body.comment, match_);
    f->help = extensionFormat(body.help, match_);
    // The lists are copied first and filled in afterwards, so the template stays unchanged and can
    // serve the next name.
    f->options = body.options;
    f->channels = body.channels;
    f->tables = body.tables;
    f->maps = body.maps;
    f->objects = body.objects;
    f->outputs = body.outputs;
    f->functions = body.functions;
    f->locals = body.locals;
    // Sub-function names are filled in as well, before the new function is queued, so "Part$1" in
    // the template is looked up as "Part3" when group 1 is "3".
    for (std::vector<std::string>* list :
         {&f->options, &f->channels, &f->tables, &f->maps, &f->objects, &f->outputs, &f->functions, &f->locals})
        extensionFormatList(*list, match_);
    f->enableIf = body.enableIf;
    // Only the text of the expression is replaced; its other members stay as copied from the
    // template.
    f->enableIf.expr.text = extensionFormat(body.enableIf.expr.text, match_);
    f->enableIf.option = extensionFormat(body.enableIf.option, match_);
    return f;
}

// Finds the first pin, in connector, section and pin order, whose chosen resource has number n.
// The pointer to member picks the resource, so one search serves the methods below. A pin without
// that resource never matches, not even when n is 0. Null means that no pin was found.
std::shared_ptr<EcuDefExtension::Pin> EcuDefExtension::findPin(std::optional<int32_t> Pin::*resource,
                                                               int32_t n) const
{
    for (const auto& connector : connectors)
        for (const auto& section : connector->sections)
            for (const auto& pin : section->pins)
                if (const std::optional<int32_t>& number = (*pin).*resource; number && *number == n)
                    return pin;
    return nullptr;
}

// If several pins share a resource number, this and the three methods after it return only the
// first.
std::shared_ptr<EcuDefExtension::Pin> EcuDefExtension::findPinByA2D(int32_t n) const { return findPin(&Pin::a2d, n); }

std::shared_ptr<EcuDefExtension::Pin> EcuDefExtension::findPinBySwitch(int32_t n) const
{
    return findPin(&Pin::swt, n);
}

std::shared_ptr<EcuDefExtension::Pin> EcuDefExtension::findPinByPwm(int32_t n) const { return findPin(&Pin::pwm, n); }

std::shared_ptr<EcuDefExtension::Pin> EcuDefExtension::findPinByOutPin(int32_t n) const
{
    return findPin(&Pin::outPin, n);
}

// Returns the input itself, not a copy, so afterDocument can change its pull-up through the
// pointer. Null means that no input has this id.
std::shared_ptr<EcuDefExtension::A2D> EcuDefExtension::findA2D(int32_t id) const
{
    for (const auto& input : a2ds)
        if (input->id == id)
            return input;
    return nullptr;
}

} // namespace zarncom
