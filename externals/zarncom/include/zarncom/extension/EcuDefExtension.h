#pragma once
// zarncom::EcuDefExtension: what JSON extension documents add to an ECU
// definition: the ECU families, connectors with their sections and pins
// (function, resource numbers, pull-up, wire, drawing place, the conditions
// under which a pin is used), the timer, switch, A2D and PWM resources, system
// constants, the option groups that name which options select a resource, and
// the functions of the ECU with the templates that make further ones. Every
// document is read on top of the earlier ones: a record with the id of one
// read before amends it key by key. A broken document stops where it broke,
// keeps what it gave before, and leaves its message in the reporter.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <boost/regex.hpp>

#include "zarn/base/String.h"
#include "zarn/markup/parsers/Reporter.h"
#include "zarn/markup/parsers/SourceFiles.h"
#include "zarncom/definition/ExtensionFileSource.h"
#include "zarncom/extension/JsonFields.h"
#include "zarncom/extension/WildcardPatternSet.h"

namespace zarncom {

class MetaObject;

class EcuDefExtension : public std::enable_shared_from_this<EcuDefExtension> {
public:
    struct Connector;
    struct ConnectorSection;

    struct Wire {
        std::vector<Colour> colours;
        std::vector<int32_t> widths;
        WirePattern pattern = WirePattern::Solid;
        std::string text;
    };

    // One entry of a pin's "used_if".
    struct Condition {
        std::string func;
        Expression expr;
        std::string option;
    };

    struct DiagramItem {
        std::string id;
        ShapeKind shape = ShapeKind::Rect;
        double radius = 0;
        double strokeWidth = 1.0;
        bool fill = false;
        Point pos;
        Size size;
        std::string comment;
    };

    struct Pin {
        std::weak_ptr<ConnectorSection> section;
        std::string id;
        std::string func;
        PinDirection dir = PinDirection::Unset;
        std::optional<int32_t> pwm, outPin, swt, a2d, timer;
        int32_t pullup = 0;
        std::string pullupText;
        std::string mux;
        Point pos;
        Size size;
        ShapeKind shape = ShapeKind::None;
        std::string comment;
        Wire wire;
        std::vector<Condition> usedIf;

        // "A2D A05, PWM P3" and "A05, P3": the resources the pin carries,
        // built on first request.
        const zarn::String& longResourceName() const;
        const zarn::String& shortResourceName() const;

    private:
        zarn::String resourceName(bool longForm) const;
        mutable zarn::String shortName_;
        mutable zarn::String longName_;
    };

    struct ConnectorSection {
        std::weak_ptr<Connector> connector;
        std::string id;
        Point pos;
        Point pinOffset;
        Size size;
        std::string comment;
        std::vector<std::shared_ptr<Pin>> pins;
        std::vector<std::shared_ptr<DiagramItem>> diagram;
    };

    struct Connector {
        std::string id;
        std::string part;
        std::string comment;
        Point pos;
        Size size;
        std::vector<std::shared_ptr<ConnectorSection>> sections;
    };

    struct Timer {
        int32_t id = 0;
        int32_t tcAlias = 0;
        bool valid = true;
        std::string name;
        std::string comment;
        std::vector<std::string> channels;
    };

    struct Switch {
        int32_t id = 0;
        bool valid = true;
        std::string channel;
        std::string comment;
    };

    struct A2D {
        int32_t id = 0;
        std::string channel;
        std::string name;
        int32_t pullup = 0;
        std::string pullupText; // from the pins wired to the input
        std::string comment;
    };

    struct PWM {
        int32_t id = 0;
        std::optional<int32_t> outPin;
        std::string comment;
    };

    struct SystemConstant {
        std::string id;
        std::string value;
    };

    struct Exclude {
        std::vector<std::string> options, tables, maps, channels, objects, functions;
    };

    struct EnableIf {
        Expression expr;
        std::string option;
        Exclude exclude;
        // Where the option's name stands, for messages about it.
        Expression optionSource;
    };

    struct Function {
        std::string id;
        std::string name;
        std::string comment;
        std::string help;
        EnableIf enableIf;
        std::vector<std::string> options, tables, maps, channels, objects, inputs, outputs, locals, functions;
    };

    struct FunctionTemplate {
        std::string pattern;
        std::optional<boost::regex> regex;
        Function function;
        // Where the template's object stands, for messages about its pattern.
        zarn::parsers::SourceLocation location;
        bool reported = false;
    };

    // Include and exclude name patterns of one option group; the pattern
    // sets are built on first use and dropped when the lists change.
    class OptionGroup {
    public:
        std::vector<zarn::String> include;
        std::vector<zarn::String> exclude;
        bool contains(MetaObject& object);
        void drop();

    private:
        bool matches(const std::unique_ptr<WideWildcardPatternSet>& set, MetaObject& object) const;
        void build();
        std::unique_ptr<WideWildcardPatternSet> includeSet_;
        std::unique_ptr<WideWildcardPatternSet> excludeSet_;
        bool built_ = false;
    };

    // Made through shared ownership only.
    static std::shared_ptr<EcuDefExtension> create();
    EcuDefExtension(const EcuDefExtension&) = delete;
    EcuDefExtension& operator=(const EcuDefExtension&) = delete;
    ~EcuDefExtension();

    // Reads one document on top of what is there; the reporter's ok flag.
    bool load(std::string_view text, const std::string& name);
    bool load(const ExtensionFileSource& source);

    std::shared_ptr<Pin> findPinByA2D(int32_t n) const;
    std::shared_ptr<Pin> findPinBySwitch(int32_t n) const;
    std::shared_ptr<Pin> findPinByPwm(int32_t n) const;
    std::shared_ptr<Pin> findPinByOutPin(int32_t n) const;
    std::shared_ptr<A2D> findA2D(int32_t id) const;

    bool inSwitchInputs(MetaObject& object) { return switchInputs.contains(object); }
    bool inA2DOptions(MetaObject& object) { return a2dOptions.contains(object); }
    bool inPwmOptions(MetaObject& object) { return pwmOptions.contains(object); }
    bool inOutPinOptions(MetaObject& object) { return outPinOptions.contains(object); }
    bool inTimerOptions(MetaObject& object) { return timerOptions.contains(object); }

    const zarn::parsers::ListReporter& reporter() const noexcept { return reporter_; }
    zarn::parsers::ListReporter& reporter() noexcept { return reporter_; }
    const std::vector<zarn::parsers::SourceFilePtr>& sources() const noexcept { return sources_; }
    // The latest template instantiation.
    const boost::smatch& templateMatch() const noexcept { return match_; }
    bool templateMatched() const noexcept { return matched_; }

    // Functions a resolution makes from templates, at most.
    static constexpr size_t kMaxTemplateFunctions = 1024;

    std::set<std::string> ecuFamilies;
    std::vector<std::shared_ptr<Connector>> connectors;
    Size defaultPinSize{1.0, 1.0};
    ShapeKind defaultPinShape = ShapeKind::Circle;
    std::vector<std::shared_ptr<Timer>> timers;
    std::vector<std::shared_ptr<Switch>> switches;
    std::vector<std::shared_ptr<A2D>> a2ds;
    std::vector<std::shared_ptr<PWM>> pwms;
    std::vector<std::shared_ptr<SystemConstant>> systemConstants;
    OptionGroup switchInputs, a2dOptions, pwmOptions, outPinOptions, timerOptions;
    std::vector<std::shared_ptr<Function>> functions;
    std::vector<std::shared_ptr<FunctionTemplate>> functionTemplates;
    std::vector<std::shared_ptr<Function>> allFunctions;

private:
    friend class EcuDefExtensionReader;
    EcuDefExtension();
    void afterDocument();
    std::shared_ptr<Pin> findPin(std::optional<int32_t> Pin::*resource, int32_t n) const;
    void resolveFunctions();
    std::shared_ptr<Function> instantiate(FunctionTemplate& functionTemplate, const std::string& name);

    boost::smatch match_;
    std::string matchedName_;
    bool matched_ = false;
    std::vector<zarn::parsers::SourceFilePtr> sources_;
    zarn::parsers::ListReporter reporter_;
};

namespace json {
// "diagram": one diagram element or an array of them, each appended.
bool readDiagramField(zarn::JsonReader& reader, std::vector<std::shared_ptr<EcuDefExtension::DiagramItem>>& out);
} // namespace json

} // namespace zarncom
