#pragma once

// Style sheet tokenizer: turns a style sheet text into a flat symbol list.

#include <QString>
#include <QVector>

#include "gui/gui_global.h"

namespace tesyra::gui::css {

enum TokenType : int {
    NO_TOKEN = 0,
    S = 1,
    CDO = 2,
    CDC = 3,
    INCLUDES = 4,
    DASHMATCH = 5,
    PREFIXMATCH = 6,
    SUFFIXMATCH = 7,
    SUBSTRINGMATCH = 8,
    LBRACE = 9,
    PLUS = 10,
    GREATER = 11,
    COMMA = 12,
    TILDE = 13,
    STRING = 14,
    BAD_STRING = 15,
    IDENT = 16,
    HASH = 17,
    ATKEYWORD = 18,
    EXCLAMATION = 19,
    DIMENSION = 20,
    PERCENTAGE = 21,
    NUMBER = 22,
    FUNCTION = 23,
    COLON = 24,
    SEMICOLON = 25,
    RBRACE = 26,
    SLASH = 27,
    MINUS = 28,
    DOT = 29,
    STAR = 30,
    LBRACKET = 31,
    RBRACKET = 32,
    EQUALS = 33,
    LPAREN = 34,
    RPAREN = 35,
    PIPE = 36,
};

// One token: a range of the shared preprocessed text.
struct TESYRA_GUI_EXPORT Symbol
{
    TokenType token = NO_TOKEN;
    QString source;
    int start = 0;
    int length = -1;

    // The token's text with backslash escapes removed.
    QString lexem() const;
};

class TESYRA_GUI_EXPORT Scanner
{
public:
    // Resolves hexadecimal escapes; `hasEscapes` (when given) tells whether a
    // backslash escapes something other than a hexadecimal digit.
    static QString preprocess(const QString& text, bool* hasEscapes = nullptr);
    // Appends one symbol per token recognised from the start of the text.
    static void scan(const QString& preprocessedText, QVector<Symbol>* symbols);
};

} // namespace tesyra::gui::css

Q_DECLARE_TYPEINFO(tesyra::gui::css::Symbol, Q_MOVABLE_TYPE);
