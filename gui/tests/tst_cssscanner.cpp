/*
 * Checks a CSS scanner and its name lookup tables from the outside, by feeding in short texts and
 * comparing whole results. For the token rows, text goes through escape preprocessing first and
 * then scanning, and the resulting symbols are flattened into one readable string. Further tests
 * look at the two stages and at the symbol type separately, including how a symbol drops
 * backslashes when asked for its lexem. The table tests go from name to id and, for known values,
 * back again, with id 0 standing for a name that was not found. No state is carried from one test
 * to the next.
 */
#include <QtTest>

#include "gui/richtext/cssnames.h"
#include "gui/richtext/cssscanner.h"

using namespace tesyra::gui::css;

namespace {

// The enum value is used directly as the array index, with no range check, so the kind must be one
// of the listed ones.
const char* kindName(TokenType kind)
{
    // The order must follow the numeric values of TokenType. A kind inserted in the middle of the
    // enum needs its name at the same position here, or every later kind is reported under the
    // wrong name.
    static const char* const names[] = { "NO_TOKEN",    "S",           "CDO",
                                         "CDC",         "INCLUDES",    "DASHMATCH",
                                         "PREFIXMATCH", "SUFFIXMATCH", "SUBSTRINGMATCH",
                                         "LBRACE",      "PLUS",        "GREATER",
                                         "COMMA",       "TILDE",       "STRING",
                                         "BAD_STRING",  "IDENT",       "HASH",
                                         "ATKEYWORD",   "EXCLAMATION", "DIMENSION",
                                         "PERCENTAGE",  "NUMBER",      "FUNCTION",
                                         "COLON",       "SEMICOLON",   "RBRACE",
                                         "SLASH",       "MINUS",       "DOT",
                                         "STAR",        "LBRACKET",    "RBRACKET",
                                         "EQUALS",      "LPAREN",      "RPAREN",
                                         "PIPE" };
    return names[kind];
}

// "KIND:text" per symbol (the raw text, not the lexem), joined by " | ".
QString describe(const QString& text)
{
    QVector<Symbol> symbols;
    // The preprocessed string is a temporary, but it may go away after this call because each
    // symbol carries its own QString source, which the loop below reads.
    Scanner::scan(Scanner::preprocess(text), &symbols);
    QStringList parts;
    for (const Symbol& symbol : symbols)
        parts << QString::fromLatin1(kindName(symbol.token)) + QLatin1Char(':')
                     + symbol.source.mid(symbol.start, symbol.length);
    // When no symbol was produced the list is empty and the result is an empty string, which is
    // what rows such as "lone hash" expect.
    return parts.join(QLatin1String(" | "));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name without the suffix, which then runs once per
// row.
class TestCssScanner : public QObject
{
    Q_OBJECT

private slots:
    // In the expected strings everything after the first colon of a part is token text, spaces
    // included. "LBRACE: {" therefore means the text " {": the space before the brace belongs to
    // the brace token, while a space after it becomes an S token.
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rule") << "a { color: red; }"
                              << "IDENT:a | LBRACE: { | S:  | IDENT:color | COLON:: | S:  | IDENT:red | "
                                 "SEMICOLON:; | S:  | RBRACE:}";
        QTest::newRow("child") << "p > q"
                               << "IDENT:p | GREATER: > | S:  | IDENT:q";
        QTest::newRow("comma absorbs space") << "a  ,b"
                                             << "IDENT:a | COMMA:  , | IDENT:b";
        QTest::newRow("plus and tilde") << "a + b ~ c"
                                        << "IDENT:a | PLUS: + | S:  | IDENT:b | TILDE: ~ | S:  | IDENT:c";
        QTest::newRow("dimension") << "12pt"
                                   << "DIMENSION:12pt";
        QTest::newRow("fraction dimension") << ".5em"
                                            << "DIMENSION:.5em";
        QTest::newRow("number") << "1.5"
                                << "NUMBER:1.5";
        // A dot joins a number only when a digit follows. "1." gives NUMBER and DOT, while in
        // "1.5.6" the second dot starts a new number, ".6".
        QTest::newRow("number then dot") << "1."
                                         << "NUMBER:1 | DOT:.";
        QTest::newRow("two numbers") << "1.5.6"
                                     << "NUMBER:1.5 | NUMBER:.6";
        QTest::newRow("percentage") << "50%"
                                    << "PERCENTAGE:50%";
        QTest::newRow("dimension with dash") << "12px-x"
                                             << "DIMENSION:12px-x";
        // There is no exponent syntax: after the 2, "e3" is read as a name and so becomes the unit
        // of a dimension.
        QTest::newRow("exponent is a unit") << "2e3"
                                            << "DIMENSION:2e3";
        QTest::newRow("dash ident") << "-x"
                                    << "IDENT:-x";
        // A dash starts an identifier only if a name can follow it. The first dash of "--x" is
        // followed by another dash, so it becomes MINUS, and the second one begins "-x". The three
        // characters "-->" are matched as one token instead.
        QTest::newRow("double dash") << "--x"
                                     << "MINUS:- | IDENT:-x";
        QTest::newRow("cdc") << "-->"
                             << "CDC:-->";
        QTest::newRow("cdo") << "<!--"
                             << "CDO:<!--";
        // Text that fits no token ends the scan without any error symbol. Here nothing comes
        // before it, so the list stays empty.
        QTest::newRow("broken cdo") << "<!-x"
                                    << "";
        QTest::newRow("minus number") << "-1"
                                      << "MINUS:- | NUMBER:1";
        // A url gets no token of its own: its unquoted argument is split into ordinary tokens.
        QTest::newRow("url") << "url(a.png)"
                             << "FUNCTION:url( | IDENT:a | DOT:. | IDENT:png | RPAREN:)";
        // The symbols found before the bad character are kept, but everything after it is lost,
        // including the valid "b".
        QTest::newRow("lone percent") << "a % b"
                                      << "IDENT:a | S: ";
        QTest::newRow("lone hash") << "#"
                                   << "";
        QTest::newRow("lone at") << "@"
                                 << "";
        QTest::newRow("lone dollar") << "$x"
                                     << "";
        QTest::newRow("hash") << "#a-1"
                              << "HASH:#a-1";
        QTest::newRow("hash of digits") << "#123"
                                        << "HASH:#123";
        QTest::newRow("at keyword") << "@media"
                                    << "ATKEYWORD:@media";
        // U+00E9 is not accepted as a name character and also starts no other token, so "cd" is
        // never reached. U+4E2D in the next row is accepted, so not all non-ASCII characters are
        // treated alike.
        QTest::newRow("latin-1 stops name") << QString::fromUtf8("ab\u00e9cd") << "IDENT:ab";
        QTest::newRow("cjk continues name") << QString::fromUtf8("a\u4e2db") << QString::fromUtf8("IDENT:a\u4e2db");
        QTest::newRow("attribute operators") << "~=|=^=$=*="
                                             << "INCLUDES:~= | DASHMATCH:|= | PREFIXMATCH:^= | "
                                                "SUFFIXMATCH:$= | SUBSTRINGMATCH:*=";
        QTest::newRow("single chars") << "*[]=()|!:;}/"
                                      << "STAR:* | LBRACKET:[ | RBRACKET:] | EQUALS:= | LPAREN:( | "
                                         "RPAREN:) | PIPE:| | EXCLAMATION:! | COLON:: | SEMICOLON:; | "
                                         "RBRACE:} | SLASH:/";
        // The space is taken together with the tilde before the equals sign is considered, so this
        // gives TILDE and EQUALS rather than the INCLUDES that "~=" gives without the space.
        QTest::newRow("space tilde equals") << "a ~=b"
                                            << "IDENT:a | TILDE: ~ | EQUALS:= | IDENT:b";
        QTest::newRow("important") << "!important"
                                   << "EXCLAMATION:! | IDENT:important";
        QTest::newRow("string") << "\"abc\""
                                << "STRING:\"abc\"";
        QTest::newRow("unclosed string") << "\"abc"
                                         << "BAD_STRING:\"abc";
        QTest::newRow("escaped quote") << "'a\\'b'"
                                       << "STRING:'a\\'b'";
        // A bare line feed ends the string as BAD_STRING and scanning goes on from the line feed.
        // The closing quote then opens a second string, which is never closed.
        QTest::newRow("string broken by line feed") << "\"ab\ncd\""
                                                    << "BAD_STRING:\"ab | S:\n | IDENT:cd | BAD_STRING:\"";
        QTest::newRow("string with escaped line feed") << "\"a\\\nb\""
                                                       << "STRING:\"a\\\nb\"";
        // A backslash before CR LF covers both characters. If it covered only the CR, the LF would
        // break the string as in the row "string broken by line feed".
        QTest::newRow("string with escaped crlf") << "\"a\\\r\nb\""
                                                  << "STRING:\"a\\\r\nb\"";
        // A backslash with nothing after it is not part of the string token, and the scan stops
        // there without a symbol for it.
        QTest::newRow("backslash ends string text") << "\"ab\\"
                                                    << "BAD_STRING:\"ab";
        // Comments are reported as S tokens, so they separate tokens just as white space does. An
        // unclosed comment runs to the end of the text.
        QTest::newRow("comment") << "/* x */b"
                                 << "S:/* x */ | IDENT:b";
        QTest::newRow("open comment") << "/* x"
                                      << "S:/* x";
        QTest::newRow("empty comment") << "a/**/b"
                                       << "IDENT:a | S:/**/ | IDENT:b";
        QTest::newRow("comment star slash") << "/*/ x */"
                                            << "S:/*/ x */";
        QTest::newRow("escape in ident") << "a\\:b"
                                         << "IDENT:a\\:b";
        // Preprocessing leaves this escape as it is because its value is too large, and the
        // scanner does not accept a backslash followed by a hex digit as part of a name.
        QTest::newRow("unresolved escape ends scan") << "a \\1F600 b"
                                                     << "IDENT:a | S: ";
        // The literal is written in two pieces because "b" is a hex digit and would otherwise be
        // read as part of the \x escape.
        QTest::newRow("vertical tab is no space") << "a\x0b"
                                                     "b"
                                                  << "IDENT:a";
        // The explicit length 3 is needed to get the NUL into the QString; without it the text
        // would end at "a".
        QTest::newRow("nul ends scan") << QString::fromLatin1("a\0b", 3) << "IDENT:a";
        QTest::newRow("function") << "rgb(1, 2)"
                                  << "FUNCTION:rgb( | NUMBER:1 | COMMA:, | S:  | NUMBER:2 | RPAREN:)";
        QTest::newRow("dash function") << "-qt-x("
                                       << "FUNCTION:-qt-x(";
    }

    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // One string comparison covers the kind, the raw text, the order and the number of
        // symbols.
        QCOMPARE(describe(text), expected);
    }

    // hasEscapes tells whether a backslash was left for lexem() to deal with, not whether the
    // output contains one: "too large" and "resolved backslash is not rescanned" both keep a
    // backslash and still expect false.
    void preprocess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("hasEscapes");
        // Hex 41 is 65, the letter A. The space after the digits is kept, not swallowed as the end
        // of the escape.
        QTest::newRow("escape keeps space") << "\\41 b"
                                            << "A b" << false;
        // At most six hex digits belong to one escape, so in the next row the seventh digit stays
        // as the plain character 1.
        QTest::newRow("six digits") << "\\000041"
                                    << "A" << false;
        QTest::newRow("seventh digit stays") << "\\0000411"
                                             << "A1" << false;
        // Hex 1F600 is 128512, above 65535, and so does not fit into one 16-bit QChar.
        QTest::newRow("too large") << "\\1F600"
                                   << "\\1F600" << false;
        // The first backslash is copied, and the second still starts the escape \41, so the output
        // is a backslash followed by A.
        QTest::newRow("escaped backslash") << "\\\\41"
                                           << "\\A" << true;
        QTest::newRow("last character") << "ab\\"
                                        << "ab\\" << true;
        QTest::newRow("non-hex escape") << "a\\:b"
                                        << "a\\:b" << true;
        QTest::newRow("upper case digits") << "\\4A"
                                           << "J" << false;
        // Hex 5c is the backslash itself. It goes to the output as a finished character and does
        // not form a new escape with the text behind it.
        QTest::newRow("resolved backslash is not rescanned") << "\\5c 41"
                                                             << "\\ 41" << false;
        QTest::newRow("inside strings") << "'\\41'"
                                        << "'A'" << false;
        QTest::newRow("no escapes") << "plain"
                                    << "plain" << false;
    }

    void preprocess()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, hasEscapes);
        // Starting from the opposite of the expected value makes the test fail if preprocess()
        // leaves the flag unwritten.
        bool flag = !hasEscapes;
        QCOMPARE(Scanner::preprocess(text, &flag), expected);
        QCOMPARE(flag, hasEscapes);
        // The flag argument is optional, and leaving it out must not change the returned text.
        QCOMPARE(Scanner::preprocess(text), expected);
    }

    void lexem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lexem");
        QTest::newRow("escaped backslash then A") << "\\\\41"
                                                  << "A";
        // Only the backslash is removed; the surrounding quotes remain part of the lexem.
        QTest::newRow("escaped quote") << "'a\\'b'"
                                       << "'a'b'";
        QTest::newRow("escaped colon") << "a\\:b"
                                       << "a:b";
        QTest::newRow("plain") << "abc"
                               << "abc";
    }

    void lexem()
    {
        QFETCH(QString, text);
        QFETCH(QString, lexem);
        QVector<Symbol> symbols;
        Scanner::scan(Scanner::preprocess(text), &symbols);
        // QCOMPARE leaves the function on failure, so first() is not called on an empty vector.
        QCOMPARE(symbols.count(), 1);
        QCOMPARE(symbols.first().lexem(), lexem);
    }

    // The token covers only "a\" out of "xa\y". The character after the backslash lies outside the
    // token, so lexem() must neither drop the backslash nor read on into the y.
    void backslashEndingTokenIsKept()
    {
        Symbol symbol;
        symbol.token = IDENT;
        symbol.source = QStringLiteral("xa\\y");
        symbol.start = 1;
        symbol.length = 2;
        QCOMPARE(symbol.lexem(), QStringLiteral("a\\"));
    }

    void defaultSymbol()
    {
        const Symbol symbol;
        QCOMPARE(symbol.token, NO_TOKEN);
        QVERIFY(symbol.source.isEmpty());
        QCOMPARE(symbol.start, 0);
        // A length of -1 marks a symbol that was never filled in, and lexem() must cope with it.
        QCOMPARE(symbol.length, -1);
        QVERIFY(symbol.lexem().isEmpty());
    }

    void appendsAndSharesSource()
    {
        QVector<Symbol> symbols;
        Scanner::scan(QStringLiteral("a"), &symbols);
        const QString text = QStringLiteral("b c d");
        Scanner::scan(text, &symbols);
        // scan() appends and does not clear the vector: one symbol from "a" plus five from "b c
        // d", where the two spaces count as S tokens.
        QCOMPARE(symbols.count(), 6);
        QCOMPARE(symbols.at(0).lexem(), QStringLiteral("a"));
        // One shared copy of the text: every symbol points at the same data.
        QCOMPARE(symbols.at(1).source.constData(), text.constData());
        QCOMPARE(symbols.at(5).source.constData(), text.constData());
    }

    // Lookup ignores letter case except for word-spacing and letter-spacing, which are found only
    // in lower case. Id 0 means not found, so no row may use it as its own id.
    void nameTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint64>("id");
        QTest::newRow("property upper") << "property"
                                        << "COLOR" << quint64(2);
        QTest::newRow("property mixed") << "property"
                                        << "Font-Weight" << quint64(8);
        QTest::newRow("first property") << "property"
                                        << "-qt-background-role" << quint64(83);
        QTest::newRow("last sorted property") << "property"
                                              << "width" << quint64(68);
        QTest::newRow("word-spacing") << "property"
                                      << "word-spacing" << quint64(104);
        QTest::newRow("letter-spacing") << "property"
                                        << "letter-spacing" << quint64(105);
        QTest::newRow("Letter-Spacing") << "property"
                                        << "Letter-Spacing" << quint64(0);
        QTest::newRow("WORD-SPACING") << "property"
                                      << "WORD-SPACING" << quint64(0);
        QTest::newRow("unknown property") << "property"
                                          << "colour" << quint64(0);
        QTest::newRow("empty") << "property"
                               << "" << quint64(0);
        QTest::newRow("known bold") << "known"
                                    << "BOLD" << quint64(12);
        QTest::newRow("known off") << "known"
                                   << "off" << quint64(72);
        QTest::newRow("known alternate-base") << "known"
                                              << "alternate-base" << quint64(67);
        QTest::newRow("known word-spacing") << "known"
                                            << "word-spacing" << quint64(0);
        QTest::newRow("pseudo checked") << "pseudo"
                                        << "checked" << PseudoClass::Checked;
        // Two names may share an id in the pseudo-class table: "on" and "checked" both give
        // Checked.
        QTest::newRow("pseudo on") << "pseudo"
                                   << "on" << PseudoClass::Checked;
        QTest::newRow("pseudo alternate") << "pseudo"
                                          << "alternate" << PseudoClass::Alternate;
        QTest::newRow("pseudo word-spacing") << "pseudo"
                                             << "letter-spacing" << quint64(0);
        QTest::newRow("repeat-x") << "repeat"
                                  << "repeat-x" << quint64(2);
        QTest::newRow("REPEAT-X") << "repeat"
                                  << "REPEAT-X" << quint64(2);
        QTest::newRow("repeat-xy") << "repeat"
                                   << "repeat-xy" << quint64(4);
        QTest::newRow("repeat-z") << "repeat"
                                  << "repeat-z" << quint64(0);
        QTest::newRow("origin content") << "origin"
                                        << "content" << quint64(3);
        QTest::newRow("tile round") << "tile"
                                    << "round" << quint64(1);
        QTest::newRow("position fixed") << "position"
                                        << "fixed" << quint64(4);
        QTest::newRow("attachment scroll") << "attachment"
                                           << "scroll" << quint64(2);
        QTest::newRow("feature gradient") << "feature"
                                          << "background-gradient" << quint64(2);
    }

    void nameTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(quint64, id);
        // A table name used in a data row needs an entry here, since value() returns a null
        // pointer for a missing key and the result is dereferenced below.
        const QHash<QString, const NameTable*> tables = {
            { "property", &propertyTable }, { "known", &knownValueTable },      { "pseudo", &pseudoClassTable },
            { "repeat", &repeatTable },     { "origin", &originTable },         { "tile", &tileModeTable },
            { "position", &positionTable }, { "attachment", &attachmentTable }, { "feature", &styleFeatureTable }
        };
        QCOMPARE(lookupName(name, *tables.value(table)), id);
    }

    void tablesAreComplete()
    {
        // The fixed counts make a lost or added row show up; a deliberate change to a table has to
        // be matched here.
        QCOMPARE(propertyTable.count, 105);
        QCOMPARE(knownValueTable.count, 72);
        QCOMPARE(pseudoClassTable.count, 44);
        // Every row is found by its own name, in any letter case but the two
        // appended property rows; ids are unique where the table says so.
        const NameTable* tables[] = { &propertyTable, &knownValueTable, &pseudoClassTable,
                                      &originTable,   &repeatTable,     &tileModeTable,
                                      &positionTable, &attachmentTable, &styleFeatureTable };
        for (const NameTable* table : tables) {
            for (int i = 0; i < table->count; ++i) {
                const QString name = QLatin1String(table->rows[i].name);
                QCOMPARE(lookupName(name, *table), table->rows[i].id);
                // With 105 rows, indexes 103 and 104 are the two appended ones. Rows added at the
                // end of the table would shift this limit.
                const bool appended = table == &propertyTable && i >= 103;
                QCOMPARE(lookupName(name.toUpper(), *table), appended ? 0 : table->rows[i].id);
            }
        }
        // A set drops duplicates, so it reaches 105 entries only if all property ids differ.
        QSet<quint64> ids;
        for (int i = 0; i < propertyTable.count; ++i)
            ids.insert(propertyTable.rows[i].id);
        QCOMPARE(ids.count(), 105);
        QCOMPARE(lookupName(QStringLiteral("on"), pseudoClassTable), PseudoClass::Checked);
        QCOMPARE(lookupName(QStringLiteral("off"), pseudoClassTable), PseudoClass::Unchecked);
        QCOMPARE(lookupName(QStringLiteral("unchecked"), pseudoClassTable), PseudoClass::Unchecked);
    }

    void knownValueNames()
    {
        // Goes from id to name and back, so a name attached to the wrong id is caught. The cast
        // gives QCOMPARE two values of the same type.
        for (int id = 1; id <= 72; ++id)
            QCOMPARE(int(lookupName(knownValueName(id), knownValueTable)), id);
        QCOMPARE(knownValueName(12), QStringLiteral("bold"));
        QCOMPARE(knownValueName(51), QStringLiteral("window-text"));
        // 0 and 73 lie just outside the valid range 1 to 72 and must give an empty name.
        QVERIFY(knownValueName(0).isEmpty());
        QVERIFY(knownValueName(73).isEmpty());
    }
};

// Provides a main() that runs the tests without a GUI application, so no display is needed. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestCssScanner)
#include "tst_cssscanner.moc"
