// The CSS engine against Qt's own CSS parser, reached through
// QTextDocument::setDefaultStyleSheet: parsing a style sheet of a few
// megabytes, the two sides timed in turns; then the style selector matching
// 10,000 nodes against 1,000 rules.
//
//   bench_css [megabytes] [rounds]
//
// The sheet ends with a marker rule: each side must apply it, which shows it
// read the sheet to its end. Prints one line per figure, the ratio last;
// exits with 1 when a side did not read the whole sheet. Build in Release
// for figures that mean something.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "bench/benchstats.h"
#include "gui/richtext/css.h"

using bench::median;

using namespace tesyra::gui::css;

namespace {

// A sheet in the style of real sites: element, class, id and attribute
// selectors with combinators, shorthand and longhand declarations, colours,
// functions, comments, media and a few broken declarations.
QByteArray makeSheet(int bytes, int maxRules = 1 << 30)
{
    static const char* const elements[] = { "div", "p",  "a",   "span",    "ul",     "li",     "table", "td",
                                            "h1",  "h2", "img", "section", "header", "footer", "nav",   "button" };
    static const char* const declarations[] = {
        "color: #336699",
        "margin: 0 auto",
        "padding: 4px 8px 4px 8px",
        "font: italic bold 12pt Helvetica, Arial, sans-serif",
        "font-size: 14px",
        "background: url(images/bg.png) no-repeat center",
        "border: 1px solid rgba(0, 0, 0, 0.25)",
        "line-height: 1.5",
        "text-align: center",
        "letter-spacing: 0.5px",
        "word-spacing: 2px",
        "background-color: rgb(240, 240, 240)",
        "border-radius: 3px 4px",
        "text-decoration: underline",
        "font-family: 'Open Sans', serif",
        "width: 50%",
        "max-width: 960px",
        "white-space: pre-wrap",
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, stop:1 #ccc)",
        "color: red !important"
    };
    QByteArray sheet;
    sheet.reserve(bytes + 1024);
    sheet += "@charset \"utf-8\";\n@import url(\"print.css\") print;\n";
    unsigned state = 12345;
    const auto pick = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % unsigned(n));
    };
    int rule = 0;
    while (sheet.size() < bytes && rule < maxRules) {
        if (rule % 50 == 0)
            sheet += "/* section " + QByteArray::number(rule) + " */\n";
        if (rule % 200 == 199)
            sheet += "@media screen, print {\n";
        const int selectors = 1 + pick(3);
        for (int s = 0; s < selectors; ++s) {
            if (s)
                sheet += ", ";
            switch (pick(5)) {
            case 0:
                sheet += elements[pick(16)];
                break;
            case 1:
                sheet += QByteArray(elements[pick(16)]) + ".c" + QByteArray::number(pick(500));
                break;
            case 2:
                sheet += "#id" + QByteArray::number(pick(2000));
                break;
            case 3:
                sheet += QByteArray(elements[pick(16)]) + " > " + elements[pick(16)] + ":hover";
                break;
            default:
                sheet += ".k" + QByteArray::number(pick(300)) + " " + elements[pick(16)] + "[title~=\"x\"]";
                break;
            }
        }
        sheet += " {\n";
        const int count = 2 + pick(6);
        for (int d = 0; d < count; ++d)
            sheet += QByteArray("  ") + declarations[pick(20)] + ";\n";
        if (rule % 97 == 0)
            sheet += "  broken: ;\n";
        sheet += "}\n";
        if (rule % 200 == 199)
            sheet += "}\n";
        ++rule;
    }
    return sheet;
}

// The marker rule that ends the sheet, and its colour.
const char cst_marker[] = "\np.tesyraLast { color: #123457; }\n";
const QColor cst_markerColor(0x12, 0x34, 0x57);

// A tree of element nodes: each node has a name, an id, a class and a parent
// and previous sibling, in arrays.
class BenchSelector : public StyleSelector
{
public:
    struct Node
    {
        QString name;
        QString id;
        QString cls;
        int parent = 0;
        int previous = 0;
    };

    QString nodeAttribute(NodePtr node, const QString& name) const override
    {
        const Node& n = nodes.at(node.id);
        if (name == QLatin1String("id"))
            return n.id;
        if (name == QLatin1String("class"))
            return n.cls;
        return QString();
    }
    bool nodeHasAttributes(NodePtr) const override { return true; }
    QStringList nodeElementNames(NodePtr node) const override { return QStringList(nodes.at(node.id).name); }
    bool nodeIsNull(NodePtr node) const override { return node.id == 0; }
    NodePtr nodeParent(NodePtr node) const override { return at(nodes.at(node.id).parent); }
    NodePtr nodePreviousSibling(NodePtr node) const override { return at(nodes.at(node.id).previous); }
    NodePtr nodeDuplicate(NodePtr node) const override { return node; }
    void nodeRelease(NodePtr) const override { }

    static NodePtr at(int i)
    {
        NodePtr node;
        node.id = i;
        return node;
    }

    QVector<Node> nodes;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 4;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTextStream out(stdout);

    const QByteArray bytes = makeSheet(megabytes * 1024 * 1024) + cst_marker;
    const double mb = bytes.size() / (1024.0 * 1024.0);

    int symbols = 0;
    {
        const QString text = QString::fromUtf8(bytes);
        QVector<Symbol> list;
        Scanner::scan(Scanner::preprocess(text), &list);
        symbols = list.count();
    }

    // Ours: decode, scan, parse and index, then the marker rule found for a
    // node like the one Qt's side shows.
    int rules = 0;
    bool parsed = false;
    bool oursWhole = false;
    const auto ours = [&] {
        const QString text = QString::fromUtf8(bytes);
        Parser parser(text);
        StyleSheet sheet;
        parsed = parser.parse(&sheet, Qt::CaseInsensitive);
        rules = sheet.rules.count() + sheet.byElement.count() + sheet.byId.count();
        BenchSelector marker;
        marker.sheets.append(sheet);
        marker.nameCase = Qt::CaseInsensitive;
        marker.nodes.resize(2);
        marker.nodes[1].name = QStringLiteral("p");
        marker.nodes[1].cls = QStringLiteral("tesyraLast");
        QColor color;
        for (const Declaration& declaration : marker.declarationsForNode(BenchSelector::at(1)))
            if (declaration.d->property == QLatin1String("color"))
                color = declaration.colorValue();
        oursWhole = color == cst_markerColor;
    };
    // Qt's: decode, the default style sheet of a document, and a paragraph
    // of the marker's class laid in it.
    bool qtWhole = false;
    const auto qt = [&] {
        const QString text = QString::fromUtf8(bytes);
        QTextDocument document;
        document.setDefaultStyleSheet(text);
        document.setHtml(QStringLiteral("<p class=\"tesyraLast\">x</p>"));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::NextCharacter);
        qtWhole = cursor.charFormat().foreground().color() == cst_markerColor;
    };
    // In turns, the side that goes first changing every round.
    std::vector<double> oursTimes;
    std::vector<double> qtTimes;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (r % 2 == 0);
            QElapsedTimer timer;
            timer.start();
            if (first)
                ours();
            else
                qt();
            (first ? oursTimes : qtTimes).push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    const double parseMs = median(oursTimes);
    const double qtMs = median(qtTimes);

    // 1,000 rules against 10,000 nodes in a tree of depth up to 12.
    StyleSheet matchSheet;
    Parser(QString::fromUtf8(makeSheet(1 << 30, 1000))).parse(&matchSheet, Qt::CaseInsensitive);
    const int matchRules = matchSheet.rules.count() + matchSheet.byElement.count() + matchSheet.byId.count();
    BenchSelector selector;
    selector.sheets.append(matchSheet);
    selector.medium = QStringLiteral("screen");
    selector.nameCase = Qt::CaseInsensitive;
    {
        static const char* const names[] = { "div", "p", "a", "span", "ul", "li", "table", "td" };
        selector.nodes.resize(10001);
        QVector<int> lastChild(10001, 0);
        for (int i = 1; i <= 10000; ++i) {
            BenchSelector::Node& node = selector.nodes[i];
            node.name = QLatin1String(names[i % 8]);
            node.id = i % 5 == 0 ? QStringLiteral("id%1").arg(i % 2000) : QString();
            node.cls = QStringLiteral("c%1 k%2").arg(i % 500).arg(i % 300);
            node.parent = i <= 1 ? 0 : (i % 12 == 0 ? 1 : i - 1 - (i % 3));
            if (node.parent < 0)
                node.parent = 0;
            node.previous = lastChild[node.parent];
            lastChild[node.parent] = i;
        }
    }
    int declarations = 0;
    std::vector<double> matchTimes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        declarations = 0;
        for (int i = 1; i <= 10000; ++i)
            declarations += selector.declarationsForNode(BenchSelector::at(i), "link").count();
        matchTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double matchMs = median(matchTimes);

    out << QStringLiteral("sheet: %1 MB, %2 symbols, %3 rules (parser: %4), median of %5 rounds in turns\n")
               .arg(mb, 0, 'f', 2)
               .arg(symbols)
               .arg(rules)
               .arg(parsed ? "no error" : "errors skipped")
               .arg(rounds);
    out << QStringLiteral("Qt (decode + setDefaultStyleSheet + setHtml): %1 ms, %2 MB/s, marker rule %3\n")
               .arg(qtMs, 0, 'f', 1)
               .arg(mb / qtMs * 1000, 0, 'f', 1)
               .arg(qtWhole ? "applied" : "MISSING");
    out << QStringLiteral("ours (decode + scan + parse + index): %1 ms, %2 MB/s, marker rule %3\n")
               .arg(parseMs, 0, 'f', 1)
               .arg(mb / parseMs * 1000, 0, 'f', 1)
               .arg(oursWhole ? "applied" : "MISSING");
    out << QStringLiteral("style selector: 10000 nodes x 1000 rules (%1 after indexing): %2 ms (%3 us per node, %4 "
                          "declarations)\n")
               .arg(matchRules)
               .arg(matchMs, 0, 'f', 1)
               .arg(matchMs * 1000 / 10000, 0, 'f', 2)
               .arg(declarations);
    if (!qtWhole || !oursWhole) {
        out << QStringLiteral("error: a side did not read the sheet to its end\n");
        return 1;
    }
    out << QStringLiteral("ratio ours/Qt: %1\n").arg(parseMs / qtMs, 0, 'f', 2);
    return 0;
}
