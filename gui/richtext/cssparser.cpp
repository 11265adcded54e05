/*
 * Parses CSS text by recursive descent into a StyleSheet. init() splits the text into the symbols
 * list, parse() walks that list with position as its cursor, and buildIndexes() finally files the
 * style rules by id and element name. By convention a test function consumes a symbol only if it
 * matches, and the parse function called next reads that consumed symbol through lexem() or
 * lookup(). False means failure and is passed up to parse(), except that parseRuleset() can skip a
 * bad declaration and go on.
 */
#include "gui/richtext/cssparser.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tesyra::gui::css {

namespace {

// Looks at the first character only and takes the last one for the closing quote: 'a b' in quotes
// gives a b. Other text comes back unchanged.
QString stripOuterQuotes(const QString& text)
{
    if (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

// parseProperty() stores the answer in the declaration. An unknown property falls to the default
// and counts as not inheritable.
bool isInheritable(PropertyId id)
{
    switch (id) {
    case PropertyId::Font:
    case PropertyId::FontFamily:
    case PropertyId::FontSize:
    case PropertyId::FontStyle:
    case PropertyId::FontWeight:
    case PropertyId::TextIndent:
    case PropertyId::WhiteSpace:
    case PropertyId::ListStyleType:
    case PropertyId::ListStyle:
    case PropertyId::TextAlign:
    case PropertyId::FontVariant:
    case PropertyId::TextTransform:
    case PropertyId::LineHeight:
    case PropertyId::WordSpacing:
    case PropertyId::LetterSpacing:
        return true;
    default:
        return false;
    }
}

} // namespace

// A known identifier holds just its number, so the text comes from the name table in the table's
// spelling: "BOLD" was stored as 12 and reads back as "bold".
QString Value::toString() const
{
    if (kind == ValueKnownIdentifier)
        return knownValueName(data.toInt());
    return data.toString();
}

// ---------------------------------------------------------------- indexes

void StyleSheet::buildIndexes(Qt::CaseSensitivity nameCase)
{
    // Gathers the selectors that have neither an id nor an element name to be filed under.
    QVector<StyleRule> remainders;
    for (int i = 0; i < rules.count(); ++i) {
        const StyleRule& rule = rules.at(i);
        QVector<Selector> remainder;
        for (const Selector& selector : rule.selectors) {
            if (selector.parts.isEmpty())
                continue;
            // A lone part must have no relation, and in a longer selector the first part must be
            // linked to the next. A selector that breaks this goes into neither the indexes nor
            // the remainder.
            if (selector.parts.first().relation == BasicSelector::RelationNone) {
                if (selector.parts.count() != 1)
                    continue;
            } else if (selector.parts.count() <= 1) {
                continue;
            }
            // The last part describes the matched element itself, the earlier ones its
            // surroundings, so "div p" is filed under "p".
            const BasicSelector& last = selector.parts.last();
            if (!last.ids.isEmpty() || !last.typeName.isEmpty()) {
                StyleRule single;
                single.selectors.append(selector);
                single.declarations = rule.declarations;
                // Keeps the rule's place in the sheet, which is otherwise lost once its selectors
                // are spread over the two indexes and the remaining list.
                single.order = i;
                if (!last.ids.isEmpty()) {
                    // An id goes before the element name, and only the first id becomes a key:
                    // "p#a#b" is filed under "a".
                    byId.insert(last.ids.first(), single);
                } else {
                    // With case-insensitive names the key is in lower case, so whoever searches
                    // byElement must lower-case the name too.
                    byElement.insert(nameCase == Qt::CaseInsensitive ? last.typeName.toLower() : last.typeName, single);
                }
            } else {
                remainder.append(selector);
            }
        }
        // Of "h1, .note" the first selector is now in byElement and ".note" stays here, with the
        // same declarations and order.
        if (!remainder.isEmpty()) {
            StyleRule rest;
            rest.selectors = remainder;
            rest.declarations = rule.declarations;
            rest.order = i;
            remainders.append(rest);
        }
    }
    // The list gets shorter, so a rule's index no longer equals its order. A second call would
    // number the shortened list afresh.
    rules = remainders;
}

// ---------------------------------------------------------------- set-up

Parser::Parser() = default;

Parser::Parser(const QString& text, bool isFile)
{
    init(text, isFile);
}

// Resets the symbols, the cursor and the error mark, so one parser can be used for several texts
// in turn.
void Parser::init(const QString& text, bool isFile)
{
    QString styleSheet = text;
    if (isFile) {
        QFile file(text);
        if (file.open(QFile::ReadOnly)) {
            // Ends in a slash so that parseTerm() can put it directly before a relative url()
            // path.
            baseFolder = QFileInfo(file).absolutePath() + QLatin1Char('/');
            QTextStream stream(&file);
            styleSheet = stream.readAll();
        } else {
            // The caller hears of this only through the warning: parsing goes on with an empty
            // text.
            qWarning().noquote() << QStringLiteral("Parser - Failed to load file ") + text;
            baseFolder.clear();
            styleSheet.clear();
        }
    } else {
        // Plain text has no folder. Clearing also drops the one left by an earlier file, so
        // relative paths stay as written.
        baseFolder.clear();
    }
    symbols.clear();
    symbols.reserve(8);
    Scanner::scan(Scanner::preprocess(styleSheet), &symbols);
    position = 0;
    // -1 stands for no error recorded.
    errorPosition = -1;
}

// ---------------------------------------------------------------- style sheet

bool Parser::parse(StyleSheet* styleSheet, Qt::CaseSensitivity nameCase)
{
    // Runs until none of the three matches, so spaces and HTML comment delimiters may follow each
    // other in any mix.
    const auto skipLayout = [this] {
        while (test(S) || test(CDO) || test(CDC)) { }
    };
    // The charset string has to be there, but its value is not kept.
    if (testTokenAndEndsWith(ATKEYWORD, QLatin1String("charset"))) {
        skipLayout();
        if (!next(STRING))
            return false;
        if (!next(SEMICOLON))
            return false;
    }
    skipLayout();
    // testImport() is not asked again after this loop, so imports count only ahead of the other
    // statements.
    while (testImport()) {
        ImportRule rule;
        if (!parseImport(&rule))
            return false;
        styleSheet->importRules.append(rule);
        skipLayout();
    }
    while (hasNext()) {
        if (testMedia()) {
            MediaRule rule;
            if (!parseMedia(&rule))
                return false;
            styleSheet->mediaRules.append(rule);
        } else if (testPage()) {
            PageRule rule;
            if (!parsePage(&rule))
                return false;
            styleSheet->pageRules.append(rule);
        } else if (testRuleset()) {
            StyleRule rule;
            if (!parseRuleset(&rule))
                return false;
            styleSheet->rules.append(rule);
        } else if (test(ATKEYWORD)) {
            // Skips an unknown at-rule together with its block. Nested braces are balanced, so "@x
            // { a { } }" ends at the outer brace.
            if (!until(RBRACE))
                return false;
        } else {
            return false;
        }
        skipLayout();
    }
    // Reached only on success. After a failure the sheet keeps what was read up to then, without
    // indexes.
    styleSheet->buildIndexes(nameCase);
    return true;
}

bool Parser::parseImport(ImportRule* importRule)
{
    skipSpace();
    if (test(STRING)) {
        importRule->href = lexem();
    } else if (!testAndParseUri(&importRule->href)) {
        return false;
    }
    // A string still carries its quotes here, while the url() form has already lost them.
    importRule->href = stripOuterQuotes(importRule->href);
    skipSpace();
    if (testMedium()) {
        if (!parseMedium(&importRule->media))
            return false;
        while (test(COMMA)) {
            skipSpace();
            if (!parseNextMedium(&importRule->media))
                return false;
        }
    }
    if (!next(SEMICOLON))
        return false;
    skipSpace();
    return true;
}

bool Parser::parseMedia(MediaRule* mediaRule)
{
    // At least one medium is required, and each comma demands another.
    do {
        skipSpace();
        if (!parseNextMedium(&mediaRule->media))
            return false;
    } while (test(COMMA));
    if (!next(LBRACE))
        return false;
    skipSpace();
    // Only rule sets are read inside the block; at anything else the loop ends and next(RBRACE)
    // fails.
    while (testRuleset()) {
        StyleRule rule;
        if (!parseRuleset(&rule))
            return false;
        mediaRule->rules.append(rule);
    }
    if (!next(RBRACE))
        return false;
    skipSpace();
    return true;
}

bool Parser::parseMedium(QStringList* media)
{
    // testMedium() has consumed the name, so lexem() is the medium itself.
    media->append(lexem());
    skipSpace();
    return true;
}

bool Parser::parseNextMedium(QStringList* media)
{
    if (!testMedium())
        return recordError();
    return parseMedium(media);
}

bool Parser::parsePage(PageRule* pageRule)
{
    skipSpace();
    if (testPseudoPage() && !parsePseudoPage(&pageRule->pageSelector))
        return false;
    skipSpace();
    if (!next(LBRACE))
        return false;
    // Without a property, parseNextDeclaration() succeeds and leaves the declaration empty. That
    // permits an empty block and a semicolon before the closing brace. A bad declaration fails the
    // whole page rule.
    do {
        skipSpace();
        Declaration declaration;
        if (!parseNextDeclaration(&declaration))
            return false;
        if (!declaration.isEmpty())
            pageRule->declarations.append(declaration);
    } while (test(SEMICOLON));
    if (!next(RBRACE))
        return false;
    skipSpace();
    return true;
}

bool Parser::parsePseudoPage(QString* selector)
{
    if (!next(IDENT))
        return false;
    *selector = lexem();
    return true;
}

// ---------------------------------------------------------------- rules

bool Parser::parseRuleset(StyleRule* styleRule)
{
    Selector selector;
    if (!parseSelector(&selector))
        return false;
    styleRule->selectors.append(selector);
    while (test(COMMA)) {
        skipSpace();
        Selector further;
        if (!parseNextSelector(&further))
            return false;
        styleRule->selectors.append(further);
    }
    skipSpace();
    if (!next(LBRACE))
        return false;
    // The symbol before this position is the opening brace, which untilBefore() looks back at to
    // start with one brace open.
    const int blockStart = position;
    // The block's closing brace, searched once on the first bad declaration,
    // so that recovery stays linear in the block's length.
    bool braceSearched = false;
    bool braceFound = false;
    int braceEnd = 0;
    do {
        skipSpace();
        const int rewind = position;
        Declaration declaration;
        if (parseNextDeclaration(&declaration)) {
            if (!declaration.isEmpty())
                styleRule->declarations.append(declaration);
            // In a do loop this jumps to the condition, which consumes the semicolon.
            continue;
        }
        if (!braceSearched) {
            // Searching from the block's start, not from the bad spot, counts the opening brace,
            // so the brace found is the block's own.
            position = blockStart;
            braceFound = until(RBRACE);
            braceEnd = position;
            braceSearched = true;
        }
        // A semicolon counts only before the closing brace; the search
        // stops there.
        const int limit = braceFound ? braceEnd - 1 : braceEnd;
        // Back to the start of the bad declaration, to look for a semicolon outside nested
        // brackets; the one in "f(;)" does not count.
        position = rewind;
        if (untilBefore(SEMICOLON, NO_TOKEN, limit)) {
            prev(); // go on with the semicolon
            continue;
        }
        // No semicolon to go on from: the rest of the block is skipped and the declarations read
        // so far stay in the rule. Without a closing brace the rule fails.
        position = braceEnd;
        skipSpace();
        return braceFound;
    } while (test(SEMICOLON));
    if (!next(RBRACE))
        return false;
    skipSpace();
    return true;
}

bool Parser::parseSelector(Selector* selector)
{
    BasicSelector basic;
    if (!parseSimpleSelector(&basic))
        return false;
    while (testCombinator()) {
        // The relation is written into the part on the left of the combinator: "h1 > p" gives h1
        // with RelationParent, followed by p.
        if (!parseCombinator(&basic.relation))
            return false;
        if (!testSimpleSelector())
            break;
        selector->parts.append(basic);
        basic = BasicSelector();
        if (!parseSimpleSelector(&basic))
            return false;
    }
    // The loop appends a part only when another one follows, so the last part is added here.
    selector->parts.append(basic);
    return true;
}

bool Parser::parseNextSelector(Selector* selector)
{
    // Consumes the first symbol itself, which parseSelector() expects to be done already.
    if (!testSelector())
        return recordError();
    return parseSelector(selector);
}

bool Parser::parseSimpleSelector(BasicSelector* basicSelector)
{
    int minCount = 0;
    if (lookupElementName()) {
        if (!parseElementName(&basicSelector->typeName))
            return false;
    } else {
        // The consumed symbol is not an element name but the start of a condition, so it is put
        // back for the loop. Without a name at least one condition is needed.
        prev();
        minCount = 1;
    }
    int count = 0;
    for (;;) {
        if (test(HASH)) {
            // Drops the leading # sign.
            basicSelector->ids.append(lexem().mid(1));
        } else if (testClass()) {
            AttributeSelector attribute;
            // ".note" is stored as an attribute test: the class attribute must contain the word
            // "note".
            attribute.name = QStringLiteral("class");
            attribute.match = AttributeSelector::AttrIncludesWord;
            if (!parseClass(&attribute.value))
                return false;
            basicSelector->attributeTests.append(attribute);
        } else if (testAttrib()) {
            AttributeSelector attribute;
            if (!parseAttrib(&attribute))
                return false;
            basicSelector->attributeTests.append(attribute);
        } else if (testPseudo()) {
            Pseudo pseudo;
            if (!parsePseudo(&pseudo))
                return false;
            basicSelector->pseudos.append(pseudo);
        } else {
            break;
        }
        ++count;
    }
    // "h1" passes with 0 >= 0 and ".note" with 1 >= 1.
    return count >= minCount;
}

bool Parser::parseNextSimpleSelector(BasicSelector* basicSelector)
{
    if (!testSimpleSelector())
        return recordError();
    return parseSimpleSelector(basicSelector);
}

bool Parser::parseClass(QString* name)
{
    if (!next(IDENT))
        return false;
    *name = lexem();
    return true;
}

bool Parser::parseElementName(QString* name)
{
    // A star leaves the name empty, which buildIndexes() treats as having no element name.
    switch (lookup()) {
    case STAR:
        name->clear();
        return true;
    case IDENT:
        *name = lexem();
        return true;
    default:
        return false;
    }
}

bool Parser::parseCombinator(BasicSelector::Relation* relation)
{
    *relation = BasicSelector::RelationNone;
    // testCombinator() has consumed one symbol. A space is taken as the ancestor relation for now;
    // any other symbol is put back for the tests below.
    if (lookup() == S) {
        *relation = BasicSelector::RelationAncestor;
        skipSpace();
    } else {
        prev();
    }
    // A sign after the space overrides the ancestor relation, so "a > b" means parent whether or
    // not there is space around the sign.
    if (test(PLUS))
        *relation = BasicSelector::RelationAdjacent;
    else if (test(GREATER))
        *relation = BasicSelector::RelationParent;
    else if (test(TILDE))
        *relation = BasicSelector::RelationSibling;
    skipSpace();
    return true;
}

bool Parser::parseAttrib(AttributeSelector* attr)
{
    skipSpace();
    if (!next(IDENT))
        return false;
    attr->name = lexem();
    skipSpace();
    // With no operator, as in "[name]", the match kind stays as it was and the bracket must close
    // at once.
    if (test(EQUALS))
        attr->match = AttributeSelector::AttrEquals;
    else if (test(INCLUDES))
        attr->match = AttributeSelector::AttrIncludesWord;
    else if (test(DASHMATCH))
        attr->match = AttributeSelector::AttrDashPrefix;
    else if (test(PREFIXMATCH))
        attr->match = AttributeSelector::AttrBeginsWith;
    else if (test(SUFFIXMATCH))
        attr->match = AttributeSelector::AttrEndsWith;
    else if (test(SUBSTRINGMATCH))
        attr->match = AttributeSelector::AttrContains;
    else
        return next(RBRACKET);
    skipSpace();
    if (!test(IDENT) && !test(STRING))
        return false;
    // Quotes go only if the value was a string; a bare identifier is taken as it is.
    attr->value = unquotedLexem();
    skipSpace();
    return next(RBRACKET);
}

bool Parser::parsePseudo(Pseudo* pseudo)
{
    // Takes an optional further colon, so "::name" is read like ":name". An exclamation mark after
    // it negates, as in ":!hover".
    test(COLON);
    pseudo->negated = test(EXCLAMATION);
    if (test(IDENT)) {
        pseudo->name = lexem();
        // An unknown name gives 0 but is no error; the text stays in name.
        pseudo->bits = lookupName(pseudo->name, pseudoClassTable);
        return true;
    }
    if (!next(FUNCTION))
        return false;
    pseudo->function = lexem();
    // Cuts the opening parenthesis off the symbol: ":lang(de)" gives the function "lang" and the
    // name "de". The bits are not set on this path.
    pseudo->function.chop(1);
    skipSpace();
    if (!next(IDENT))
        return false;
    pseudo->name = lexem();
    skipSpace();
    return next(RPAREN);
}

// ---------------------------------------------------------------- declarations

bool Parser::parseNextDeclaration(Declaration* declaration)
{
    // Having no property is no error: the declaration stays empty, and callers leave it out after
    // asking isEmpty().
    if (!testProperty())
        return true;
    if (!parseProperty(declaration))
        return false;
    skipSpace();
    if (!next(COLON))
        return false;
    skipSpace();
    if (!parseNextExpr(&declaration->d->values))
        return false;
    if (testPrio() && !parsePrio(declaration))
        return false;
    return true;
}

bool Parser::parseProperty(Declaration* declaration)
{
    DeclarationData* data = declaration->d.data();
    data->property = lexem();
    // "Font-Size" gives 6, hence FontSize, while an unmatched name becomes PropertyId::Unknown.
    data->propertyId = PropertyId(lookupName(data->property, propertyTable));
    data->inheritable = isInheritable(data->propertyId);
    return true;
}

bool Parser::testPrio()
{
    // Two symbols and perhaps a space are tried, so a mismatch has to restore the position instead
    // of taking one step back.
    const int rewind = position;
    if (!test(EXCLAMATION))
        return false;
    skipSpace();
    if (!test(IDENT) || lexem().compare(QLatin1String("important"), Qt::CaseInsensitive) != 0) {
        position = rewind;
        return false;
    }
    return true;
}

bool Parser::parsePrio(Declaration* declaration)
{
    declaration->d->important = true;
    skipSpace();
    return true;
}

bool Parser::parseExpr(QVector<Value>* values)
{
    Value value;
    if (!parseTerm(&value))
        return false;
    values->append(value);
    for (;;) {
        Value op;
        if (!parseNextOperator(&op))
            return false;
        // Separators are stored among the terms: "1px 2px / 3px" becomes length, length, slash,
        // length. A mere space adds nothing.
        if (op.kind != ValueNone)
            values->append(op);
        if (!testTerm())
            break;
        Value term;
        if (!parseTerm(&term))
            return false;
        values->append(term);
    }
    return true;
}

bool Parser::parseNextExpr(QVector<Value>* values)
{
    if (!testExpr())
        return recordError();
    return parseExpr(values);
}

bool Parser::parseNextOperator(Value* value)
{
    // The end of the input is no error here; the value just stays without an operator.
    if (!hasNext())
        return true;
    switch (next()) {
    case SLASH:
        value->kind = ValueSlash;
        skipSpace();
        break;
    case COMMA:
        value->kind = ValueComma;
        skipSpace();
        break;
    default:
        // Not an operator, so the symbol is returned for testTerm() or the caller.
        prev();
        break;
    }
    return true;
}

bool Parser::parseTerm(Value* value)
{
    QString text = lexem();
    bool signed_ = false;
    // A sign is a symbol of its own and is joined to the number after it: "-" and "5px" become
    // "-5px". Strings, identifiers, colours and functions are refused after a sign.
    if (lookup() == MINUS || lookup() == PLUS) {
        signed_ = true;
        if (!hasNext())
            return false;
        next();
        text += lexem();
    }
    switch (lookup()) {
    case NUMBER:
        value->kind = ValueNumber;
        value->data = text.toDouble();
        break;
    case PERCENTAGE:
        value->kind = ValuePercentage;
        // The percentage is kept as text without its sign, "50%" as "50", while a plain number
        // becomes a double and a length keeps its unit.
        text.chop(1);
        value->data = text;
        break;
    case DIMENSION:
        value->kind = ValueLength;
        value->data = text;
        break;
    case STRING:
        if (signed_)
            return false;
        value->kind = ValueString;
        value->data = text.mid(1, text.size() - 2);
        break;
    case IDENT: {
        if (signed_)
            return false;
        // The table ids start at 1, so 0 means an ordinary identifier, which keeps its own text.
        const quint64 id = lookupName(text, knownValueTable);
        if (id) {
            value->kind = ValueKnownIdentifier;
            value->data = int(id);
        } else {
            value->kind = ValueIdentifier;
            value->data = text;
        }
        break;
    }
    default: {
        if (signed_)
            return false;
        // Puts the symbol back because the two tests below consume it again.
        prev();
        if (testHexColor()) {
            QColor color;
            if (!parseHexColor(&color))
                return false;
            value->kind = ValueColor;
            value->data = color;
        } else if (testFunction()) {
            QString name;
            QString arguments;
            if (!parseFunction(&name, &arguments))
                return false;
            if (name == QLatin1String("url")) {
                value->kind = ValueUri;
                arguments = stripOuterQuotes(arguments);
                // With the folder "/styles/", "img/a.png" becomes "/styles/img/a.png". Absolute
                // paths stay as they are, and so does everything when the sheet did not come from
                // a file.
                if (!baseFolder.isEmpty() && QFileInfo(arguments).isRelative())
                    arguments.prepend(baseFolder);
                value->data = arguments;
            } else {
                value->kind = ValueFunction;
                value->data = QStringList { name, arguments };
            }
        } else {
            return recordError();
        }
        break;
    }
    }
    // parseExpr() relies on this: the next operator or term has to follow directly.
    skipSpace();
    return true;
}

bool Parser::parseFunction(QString* name, QString* arguments)
{
    *name = lexem();
    name->chop(1);
    int first = position;
    // The search starts with the function's own parenthesis counted as open, so nested calls do
    // not end it early.
    if (!until(RPAREN))
        return false;
    // Index of the closing parenthesis, which is not part of the arguments.
    const int close = position - 1;
    // Drops leading spaces only. "f( g(1), 2)" yields "g(1), 2", joined again from the symbols.
    while (first < close && symbols.at(first).token == S)
        ++first;
    arguments->clear();
    for (int i = first; i < close; ++i)
        arguments->append(symbols.at(i).lexem());
    skipSpace();
    return true;
}

bool Parser::parseNextFunction(QString* name, QString* arguments)
{
    if (!testFunction())
        return recordError();
    return parseFunction(name, arguments);
}

bool Parser::parseHexColor(QColor* color)
{
    const QString text = lexem();
    if (QColor::isValidColor(text))
        color->setNamedColor(text);
    else
        *color = QColor();
    // A bad colour fails the term and with it the declaration, which parseRuleset() can then skip.
    if (!color->isValid()) {
        qWarning("QCssParser::parseHexColor: Unknown color name '%s'", text.toLatin1().constData());
        return false;
    }
    return true;
}

bool Parser::testAndParseUri(QString* uri)
{
    // On each failing path the cursor returns here, so the caller sees the symbols untouched.
    const int rewind = position;
    if (!testFunction())
        return false;
    QString name = lexem();
    name.chop(1);
    QString arguments;
    // The name is checked first; parseFunction() then reads it again from the same consumed
    // symbol.
    if (name.compare(QLatin1String("url"), Qt::CaseInsensitive) != 0 || !parseFunction(&name, &arguments)) {
        position = rewind;
        return false;
    }
    *uri = stripOuterQuotes(arguments);
    return true;
}

// ---------------------------------------------------------------- tests

bool Parser::testSimpleSelector()
{
    // The first match ends the chain, so exactly one symbol is consumed when this returns true and
    // none otherwise.
    return test(IDENT) || test(STAR) || test(HASH) || test(DOT) || test(LBRACKET) || test(COLON);
}

bool Parser::testCombinator()
{
    return test(PLUS) || test(GREATER) || test(TILDE) || test(S);
}

bool Parser::testTerm()
{
    return test(PLUS) || test(MINUS) || test(NUMBER) || test(PERCENTAGE) || test(DIMENSION) || test(STRING)
           || test(IDENT) || test(HASH) || test(FUNCTION);
}

// The symbol is consumed only if both its kind and its ending fit; otherwise it is put back.
bool Parser::testTokenAndEndsWith(TokenType kind, QLatin1String word)
{
    if (!test(kind))
        return false;
    if (!lexem().endsWith(word, Qt::CaseInsensitive)) {
        prev();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- cursor

TokenType Parser::next()
{
    // At the end the cursor does not move, so repeated calls keep giving NO_TOKEN.
    if (!hasNext())
        return NO_TOKEN;
    return symbols.at(position++).token;
}

bool Parser::next(TokenType kind)
{
    // A symbol of the wrong kind is consumed all the same. A caller that wants to try something
    // else has to restore the position, as parseRuleset() does.
    if (hasNext() && next() == kind)
        return true;
    return recordError();
}

bool Parser::test(TokenType kind)
{
    if (position >= symbols.count() || symbols.at(position).token != kind)
        return false;
    ++position;
    return true;
}

TokenType Parser::lookup() const
{
    // Looks at the symbol before the cursor, the one consumed last, and gives NO_TOKEN when there
    // is none yet.
    if (position <= 0 || position > symbols.count())
        return NO_TOKEN;
    return symbols.at(position - 1).token;
}

QString Parser::unquotedLexem() const
{
    QString text = lexem();
    if (lookup() == STRING)
        text = text.mid(1, text.size() - 2);
    return text;
}

QString Parser::lexemUntil(TokenType kind)
{
    QString result;
    // The ending symbol is consumed but left out of the result. The end of the input stops the
    // loop too.
    while (hasNext() && next() != kind)
        result += lexem();
    return result;
}

bool Parser::until(TokenType kind, TokenType kind2)
{
    return untilBefore(kind, kind2, symbols.count());
}

// Moves just past the first kind or kind2 that lies outside nested brackets and before limit,
// which is itself excluded. NO_TOKEN as kind2 means that there is no second kind.
bool Parser::untilBefore(TokenType kind, TokenType kind2, int limit)
{
    int braces = 0;
    int brackets = 0;
    int parentheses = 0;
    // Counts an opening symbol that was consumed before the call, so that its partner brings the
    // count back to 0.
    if (position > 0 && position <= symbols.count()) {
        switch (symbols.at(position - 1).token) {
        case LBRACE:
            ++braces;
            break;
        case LBRACKET:
            ++brackets;
            break;
        case FUNCTION:
        case LPAREN:
            ++parentheses;
            break;
        default:
            break;
        }
    }
    while (position < limit) {
        const TokenType token = symbols.at(position++).token;
        switch (token) {
        case LBRACE:
            ++braces;
            break;
        case RBRACE:
            --braces;
            break;
        case LBRACKET:
            ++brackets;
            break;
        case RBRACKET:
            --brackets;
            break;
        case FUNCTION:
        case LPAREN:
            ++parentheses;
            break;
        case RPAREN:
            --parentheses;
            break;
        default:
            break;
        }
        // The counts already include this symbol. From just after an opening brace, the "{" and
        // "}" of an inner block go 2, 1, and the next "}" gives 0 and matches.
        if ((token == kind || (kind2 != NO_TOKEN && token == kind2)) && braces <= 0 && brackets <= 0
            && parentheses <= 0)
            return true;
        // A closing symbol without a partner ends the surrounding construct, so it is left for the
        // caller.
        if (braces < 0 || brackets < 0 || parentheses < 0) {
            --position;
            return false;
        }
    }
    return false;
}

void Parser::skipSpace()
{
    while (test(S)) { }
}

bool Parser::recordError()
{
    // A later error overwrites an earlier one. The mark also stays after parseRuleset() has
    // recovered, so it says nothing about whether parse() failed. False is returned so that
    // callers can pass the result straight on.
    errorPosition = position;
    return false;
}

Symbol Parser::errorSymbol() const
{
    // Gives a default Symbol when no error was recorded or when the input ended at the error.
    if (errorPosition < 0 || errorPosition >= symbols.count())
        return Symbol();
    return symbols.at(errorPosition);
}

} // namespace tesyra::gui::css
