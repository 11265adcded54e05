/*
 * Turns style sheet text into a list of symbols, each a token kind with a start and length in the
 * text. The text goes first through `preprocess`, which replaces hexadecimal escapes with their
 * characters, and then through `scan`, which asks the recogniser for one token after another. That
 * order matters, because the recogniser does not accept a backslash before a digit or a lowercase
 * a to f as part of a name or string. Other escapes stay in the text until `lexem` drops their
 * backslashes, so an escaped character cannot be mistaken for punctuation during scanning.
 */
#include "gui/richtext/cssscanner.h"

namespace tesyra::gui::css {

namespace {

inline bool isHexDigit(ushort c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Call only for characters that pass isHexDigit(): the last line takes whatever is left to be A to
// F, so 'C' gives 12 but a non-digit gives a meaningless number.
inline int hexValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

inline bool isWhite(ushort c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

// The recogniser over one text; reading past the end yields U+0000.
class Recogniser
{
public:
    // Keeps a bare pointer into the text, so the string must outlive the recogniser and stay
    // unchanged while it is in use.
    explicit Recogniser(const QString& text)
        : data(reinterpret_cast<const ushort*>(text.constData()))
        , size(text.size())
    {
    }

    // The zero past the end lets lookaheads such as at(i + 3) go without bounds checks. There is
    // no check below zero. A U+0000 inside the text looks just like the end, so token() yields
    // NO_TOKEN there.
    ushort at(int i) const { return i < size ? data[i] : ushort(0); }

    // A backslash at i that escapes the character after it.
    bool isEscape(int i) const
    {
        if (at(i) != '\\')
            return false;
        const ushort c = at(i + 1);
        // Zero means the backslash is the last character. A line break cannot be escaped in a
        // name, though stringItemEnd() allows it in a string. A digit or a to f belongs to a
        // numeric escape that preprocess() left unresolved.
        return !(c == 0 || c == 0x0A || c == 0x0C || c == 0x0D || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }

    // Length of an nmstart at i (0 when none).
    int nmstart(int i) const
    {
        const ushort c = at(i);
        // The test works on UTF-16 units, so both halves of a surrogate pair pass and a character
        // beyond U+FFFF takes up two name units.
        if (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x100)
            return 1;
        return isEscape(i) ? 2 : 0;
    }

    // Digits and hyphens may continue a name but not start one, apart from the single leading
    // hyphen that identEnd() skips. Returns 1 or 2 units, or 0 at the end of the name.
    int nmchar(int i) const
    {
        const ushort c = at(i);
        if ((c >= '0' && c <= '9') || c == '-')
            return 1;
        return nmstart(i);
    }

    // End of a run of nmchar from i.
    int nameEnd(int i) const
    {
        for (int n = nmchar(i); n; n = nmchar(i))
            i += n;
        // Equals the argument when no name character was found, which the '#' case uses to detect
        // an empty name.
        return i;
    }

    // End of an identifier starting at i, or -1 when none starts there.
    int identEnd(int i) const
    {
        // Skips one hyphen only: `-x` is an identifier, while `--x` fails because the second
        // hyphen is no nmstart.
        if (at(i) == '-')
            ++i;
        const int n = nmstart(i);
        if (!n)
            return -1;
        return nameEnd(i + n);
    }

    // End of a number starting at i, or -1.
    int numberEnd(int i) const
    {
        int j = i;
        while (at(j) >= '0' && at(j) <= '9')
            ++j;
        if (j > i) {
            // The dot joins the number only when a digit follows: `1.5` is consumed whole, but
            // `1.` ends after the 1 and leaves the dot for the next token.
            if (at(j) == '.' && at(j + 1) >= '0' && at(j + 1) <= '9') {
                j += 2;
                while (at(j) >= '0' && at(j) <= '9')
                    ++j;
            }
            return j;
        }
        if (at(i) == '.' && at(i + 1) >= '0' && at(i + 1) <= '9') {
            j = i + 2;
            while (at(j) >= '0' && at(j) <= '9')
                ++j;
            return j;
        }
        return -1;
    }

    // End of a string item at i, or -1 when the character there is none.
    int stringItemEnd(int i, ushort quote) const
    {
        const ushort c = at(i);
        // The closing quote and a bare line break both end the run of items; the caller tells them
        // apart by looking at the character where it stopped.
        if (c == 0 || c == 0x0A || c == 0x0C || c == 0x0D || c == quote)
            return -1;
        if (c != '\\')
            return i + 1;
        const ushort e = at(i + 1);
        if (e == 0 || (e >= '0' && e <= '9') || (e >= 'a' && e <= 'f'))
            return -1;
        // An escaped CR LF pair counts as one line break, so the item is three units long;
        // otherwise the LF would be seen as a bare line break and end the string.
        if (e == 0x0D && at(i + 2) == 0x0A)
            return i + 3;
        return i + 2;
    }

    // Recognises one token at i: answers its kind and sets *end, or answers
    // NO_TOKEN when none completes there.
    TokenType token(int i, int* end) const
    {
        const ushort c = at(i);
        if (isWhite(c)) {
            int j = i + 1;
            while (isWhite(at(j)))
                ++j;
            // White space before one of these characters is folded into its token, so the parser
            // does not see a separate S that could be read as a descendant combinator. `a  > b`
            // gives IDENT, GREATER, S, IDENT, where GREATER covers three characters, so its lexeme
            // includes the blanks.
            switch (at(j)) {
            case '{':
                *end = j + 1;
                return LBRACE;
            case '+':
                *end = j + 1;
                return PLUS;
            case '>':
                *end = j + 1;
                return GREATER;
            case ',':
                *end = j + 1;
                return COMMA;
            case '~':
                *end = j + 1;
                return TILDE;
            default:
                break;
            }
            *end = j;
            return S;
        }
        switch (c) {
        case 0:
            return NO_TOKEN;
        case '/':
            if (at(i + 1) == '*') {
                int j = i + 2;
                while (j < size && !(data[j] == '*' && at(j + 1) == '/'))
                    ++j;
                *end = j < size ? j + 2 : size;
                return S;
            }
            *end = i + 1;
            return SLASH;
        case '<':
            if (at(i + 1) == '!' && at(i + 2) == '-' && at(i + 3) == '-') {
                *end = i + 4;
                return CDO;
            }
            return NO_TOKEN;
        case '-':
            // The order decides: `-->` is tried first, then a name such as `-x`, and only then a
            // lone MINUS, so `-5` becomes MINUS and NUMBER.
            if (at(i + 1) == '-' && at(i + 2) == '>') {
                *end = i + 3;
                return CDC;
            }
            if (nmstart(i + 1))
                return identOrFunction(i, end);
            *end = i + 1;
            return MINUS;
        case '@': {
            const int j = identEnd(i + 1);
            if (j < 0)
                return NO_TOKEN;
            *end = j;
            return ATKEYWORD;
        }
        case '#': {
            // Uses nameEnd() and not identEnd(), because a colour such as `#123` may begin with a
            // digit.
            const int j = nameEnd(i + 1);
            if (j == i + 1)
                return NO_TOKEN;
            *end = j;
            return HASH;
        }
        case '"':
        case '\'': {
            int j = i + 1;
            for (int k = stringItemEnd(j, c); k >= 0; k = stringItemEnd(j, c))
                j = k;
            if (at(j) == c) {
                *end = j + 1;
                return STRING;
            }
            *end = j;
            // Ends just before the character that stopped the string, so scanning resumes with
            // that character.
            return BAD_STRING;
        }
        case '~':
            if (at(i + 1) == '=') {
                *end = i + 2;
                return INCLUDES;
            }
            *end = i + 1;
            return TILDE;
        case '|':
            if (at(i + 1) == '=') {
                *end = i + 2;
                return DASHMATCH;
            }
            *end = i + 1;
            return PIPE;
        case '^':
        case '$':
            if (at(i + 1) == '=') {
                *end = i + 2;
                return c == '^' ? PREFIXMATCH : SUFFIXMATCH;
            }
            return NO_TOKEN;
        case '*':
            if (at(i + 1) == '=') {
                *end = i + 2;
                return SUBSTRINGMATCH;
            }
            *end = i + 1;
            return STAR;
        case '{':
            *end = i + 1;
            return LBRACE;
        case '}':
            *end = i + 1;
            return RBRACE;
        case '+':
            *end = i + 1;
            return PLUS;
        case '>':
            *end = i + 1;
            return GREATER;
        case ',':
            *end = i + 1;
            return COMMA;
        case '!':
            *end = i + 1;
            return EXCLAMATION;
        case ':':
            *end = i + 1;
            return COLON;
        case ';':
            *end = i + 1;
            return SEMICOLON;
        case '[':
            *end = i + 1;
            return LBRACKET;
        case ']':
            *end = i + 1;
            return RBRACKET;
        case '=':
            *end = i + 1;
            return EQUALS;
        case '(':
            *end = i + 1;
            return LPAREN;
        case ')':
            *end = i + 1;
            return RPAREN;
        default:
            break;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            const int j = numberEnd(i);
            // Only a dot without a digit after it gets here: `.note` gives DOT and then IDENT,
            // while `.5` is a NUMBER.
            if (j < 0) {
                *end = i + 1;
                return DOT;
            }
            if (at(j) == '%') {
                *end = j + 1;
                return PERCENTAGE;
            }
            // A name directly after the digits is taken as the unit: `12px` is one DIMENSION. In
            // `5-3` the hyphen starts no identifier, so the result is NUMBER, MINUS, NUMBER.
            const int k = identEnd(j);
            if (k >= 0) {
                *end = k;
                return DIMENSION;
            }
            *end = j;
            return NUMBER;
        }
        if (nmstart(i))
            return identOrFunction(i, end);
        return NO_TOKEN;
    }

private:
    // Both callers have checked that a name starts here, so identEnd() cannot return -1. The
    // parenthesis must follow at once: `rgb(` is one FUNCTION, whereas `rgb (` gives IDENT, S,
    // LPAREN.
    TokenType identOrFunction(int i, int* end) const
    {
        const int j = identEnd(i);
        if (at(j) == '(') {
            *end = j + 1;
            return FUNCTION;
        }
        *end = j;
        return IDENT;
    }

    const ushort* data;
    int size;
};

} // namespace

QString Symbol::lexem() const
{
    QString result;
    if (length <= 0)
        return result;
    result.reserve(length);
    const QChar* text = source.constData() + start;
    for (int i = 0; i < length; ++i) {
        // Skips the backslash and keeps the character after it, so `a\:b` reads as `a:b`. A
        // backslash at the very end has nothing to escape and is kept.
        if (text[i] == QLatin1Char('\\') && i < length - 1)
            ++i;
        result += text[i];
    }
    return result;
}

QString Scanner::preprocess(const QString& text, bool* hasEscapes)
{
    if (hasEscapes)
        *hasEscapes = false;
    const int size = text.size();
    const QChar* in = text.constData();
    int i = 0;
    while (i < size && in[i] != QLatin1Char('\\'))
        ++i;
    if (i == size)
        return text; // nothing to resolve: share the text
    QString output;
    output.reserve(size);
    output.append(in, i);
    while (i < size) {
        const QChar c = in[i];
        if (c != QLatin1Char('\\')) {
            output.append(c);
            ++i;
            continue;
        }
        ++i;
        int count = 0;
        // Counts up to seven digits, but at most six are used. In `\0000412` the first six give
        // 0x41, so the output is `A`, and the 2 stays as ordinary text.
        while (count < 7 && i + count < size && isHexDigit(in[i + count].unicode()))
            ++count;
        // Not a hexadecimal escape: the backslash is kept for the recogniser and lexem() to
        // handle, and the flag reports that one remains. `i` already points past it, so the loop
        // goes on with the next character.
        if (count == 0) {
            if (hasEscapes)
                *hasEscapes = true;
            output.append(c);
            continue;
        }
        const int used = qMin(count, 6);
        uint code = 0;
        for (int k = 0; k < used; ++k)
            code = code * 16 + uint(hexValue(in[i + k].unicode()));
        // A QChar holds 16 bits, so a larger code does not fit into one.
        if (code <= 0xFFFF) {
            output.append(QChar(ushort(code)));
            i += used;
        } else {
            output.append(c); // left as it stands; the digits follow as text
        }
    }
    return output;
}

void Scanner::scan(const QString& preprocessedText, QVector<Symbol>* symbols)
{
    const Recogniser recogniser(preprocessedText);
    const int size = preprocessedText.size();
    // Count first and reserve once: growing a vector of millions of symbols
    // step by step costs more than recognising the tokens twice.
    int count = 0;
    // Stops at the first position where no token completes, and the rest of the text yields no
    // symbols: `a < b` gives IDENT and S, then ends at the `<`. Other results cover at least one
    // character, so the loop moves forward each time.
    for (int position = 0, end = 0; position < size; position = end) {
        if (recogniser.token(position, &end) == NO_TOKEN)
            break;
        ++count;
    }
    // Symbols are appended to whatever the vector already holds, so the reservation adds its
    // present size.
    symbols->reserve(symbols->size() + count);
    Symbol symbol;
    // Set once, since the same Symbol is reused for each append. Start offsets refer to this
    // preprocessed text and may differ from positions in the raw input.
    symbol.source = preprocessedText;
    // `count` ends this pass exactly where the first one stopped, so NO_TOKEN is never stored.
    for (int position = 0, end = 0; position < size && count > 0; position = end, --count) {
        symbol.token = recogniser.token(position, &end);
        symbol.start = position;
        symbol.length = end - position;
        symbols->append(symbol);
    }
}

} // namespace tesyra::gui::css
