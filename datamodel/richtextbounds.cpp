/*
 * Measures rich text in one forward scan over its tags, without building a document, and swaps a
 * text that breaks a bound for a notice. richTextFits keeps a stack of open element names and a
 * count of the tables among them, and gives up at the first bound passed. boundPageTexts applies
 * it to text and quiz blocks, and boundPackageTexts runs that over the pages before it checks the
 * definitions.
 */
#include "datamodel/richtextbounds.h"

#include <QVector>

#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/package.h"
#include "datamodel/page.h"

namespace tesyra::datamodel {

namespace {

// Elements that take no end tag. If they were stacked, a long run of br would count as deep
// nesting.
bool isVoid(const QString& name)
{
    static const char* const names[] = { "br",   "img",  "hr",    "meta", "link",   "input", "col",
                                         "area", "base", "param", "wbr",  "source", "embed" };
    for (const char* one : names) {
        if (name == QLatin1String(one))
            return true;
    }
    return false;
}

// Elements that a second one of the same name closes instead of nesting in.
bool isNotSelfNesting(const QString& name)
{
    static const char* const names[] = { "p", "li", "td", "th", "tr", "dt", "dd", "option" };
    for (const char* one : names) {
        if (name == QLatin1String(one))
            return true;
    }
    return false;
}

} // namespace

bool richTextFits(const QString& html)
{
    // A text of exactly 32768 characters still passes. Tested first, so the scan below has bounded
    // work.
    if (html.size() > cst_maxRichTextLength)
        return false;
    QVector<QString> open;
    // Equals the number of "table" entries in open, so whatever changes open must keep it in step.
    int tables = 0;
    const int size = html.size();
    int i = 0;
    while (i < size) {
        if (html.at(i) != QLatin1Char('<')) {
            ++i;
            continue;
        }
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        int j = i + 1;
        const bool closing = j < size && html.at(j) == QLatin1Char('/');
        if (closing)
            ++j;
        const int nameStart = j;
        while (j < size && (html.at(j).isLetterOrNumber() || html.at(j) == QLatin1Char('-')))
            ++j;
        // Lower case, so that TABLE and table count as the same element.
        const QString name = html.mid(nameStart, j - nameStart).toLower();
        // The rest of the tag, quoted attribute values skipped whole.
        QChar quote;
        bool selfClosed = false;
        while (j < size) {
            const QChar c = html.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                selfClosed = j > i && html.at(j - 1) == QLatin1Char('/');
                break;
            }
            ++j;
        }
        // When the text ends inside a tag, j equals size: the loop stops after this tag, which
        // still counts.
        i = j + 1;
        if (name.isEmpty())
            continue;
        if (closing) {
            // Closes the innermost element of that name and all still open inside it. With div,
            // table, tr, td open, a table end tag gives at = 1, takes one off tables and leaves
            // div. An end tag that matches nothing is ignored.
            const int at = open.lastIndexOf(name);
            if (at < 0)
                continue;
            for (int k = at; k < open.size(); ++k) {
                if (open.at(k) == QLatin1String("table"))
                    --tables;
            }
            open.resize(at);
            continue;
        }
        if (selfClosed || isVoid(name))
            continue;
        // A thousand li in a row without end tags thus stay at depth one. No table is popped here,
        // so tables needs no change.
        if (isNotSelfNesting(name) && !open.isEmpty() && open.last() == name)
            open.removeLast();
        open.append(name);
        // The ninth table open at once fails; tables that follow one another do not add up.
        if (name == QLatin1String("table") && ++tables > cst_maxRichTextTables)
            return false;
        if (open.size() > cst_maxRichTextNesting)
            return false;
    }
    return true;
}

int boundPageTexts(Page& page, const QString& notice)
{
    int replaced = 0;
    const auto bound = [&](const QString& text, const auto& set) {
        if (!richTextFits(text)) {
            set(notice);
            ++replaced;
        }
    };
    BlockList& blocks = page.blockList();
    for (int i = 0; i < blocks.size(); ++i) {
        Block* block = blocks.at(i);
        if (BlockText* text = block->asBlockText()) {
            bound(text->text(), [&](const QString& t) { text->setText(t); });
        } else if (BlockQuiz* quiz = block->asBlockQuiz()) {
            bound(quiz->get_question(), [&](const QString& t) { quiz->set_question(t); });
            bound(quiz->get_description(), [&](const QString& t) { quiz->set_description(t); });
            // A reference, so assigning to an element below changes the quiz's own list without a
            // setter.
            QStringList& choices = quiz->get_choices();
            for (int c = 0; c < choices.size(); ++c)
                bound(choices.at(c), [&](const QString& t) { choices[c] = t; });
        }
    }
    return replaced;
}

// The notice should itself fit, or a second pass would replace and count it again.
int boundPackageTexts(Package& package, const QString& notice)
{
    int replaced = 0;
    PageList& pages = package.pageList();
    for (int i = 0; i < pages.size(); ++i)
        replaced += boundPageTexts(pages.at(i), notice);
    DefinitionList& definitions = package.definitionList();
    for (int i = 0; i < definitions.size(); ++i) {
        Definition& definition = definitions.at(i);
        if (!richTextFits(definition.description())) {
            definition.setDescription(notice);
            ++replaced;
        }
    }
    return replaced;
}

} // namespace tesyra::datamodel
