#pragma once
// The symbols of the formula language of ECU definition extensions: token
// kinds, instruction codes and the kinds of values on the machine's stack
// share one numbering, and messages name a symbol by its entry here.

#include <cstdint>
#include <string_view>

namespace zarn::parsers::lang_formula_a2l {

enum Symbol : int32_t {
    Undefined,
    EndInclude,
    Comment,
    IntLiteral,
    DoubleLiteral,
    StringLiteral,
    Identifier,
    OPERATOR_MIN,
    BRACKET_OPERATOR_MIN,
    LeftParen,
    RightParen,
    BRACKET_OPERATOR_MAX,
    ShiftRight,
    ShiftLeft,
    LogicalAnd,
    LogicalOr,
    LeOp,
    GeOp,
    EqOp,
    NeOp,
    Comma,
    Colon,
    And,
    Bang,
    Minus,
    Plus,
    Star,
    Slash,
    Percent,
    LtOp,
    GtOp,
    Xor,
    BitOr,
    Question,
    OPERATOR_MAX,
    KEYWORD_MIN,
    Sysc,
    OptionReference,
    TableReference,
    MapReference,
    ChannelReference,
    KEYWORD_MAX,
    FunctionCall,
    InputVariable,
    ObjectReference,
    Negate,
    LogicalNot,
    Number,
    Expression,
    ArgumentList,
    JumpIfZero,
    Jump,
    LAST
};

// The symbol's name as messages give it; empty outside the list.
std::string_view symbolName(int32_t symbol);

} // namespace zarn::parsers::lang_formula_a2l
