/*
 * Checks richTextFits() with HTML strings that lie on both sides of its length, nesting and table
 * limits, then checks that boundPageTexts() swaps out the texts of a page that break them. Qt Test
 * runs fits() once for each row that fits_data() adds. Rows are often paired, one at a limit and
 * one just past it, so an off-by-one error fails one of the two.
 */
#include <QtTest>

#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/page.h"
#include "datamodel/richtextbounds.h"

using namespace tesyra::datamodel;

class TestRichTextBounds : public QObject
{
    Q_OBJECT
private slots:
    void fits_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("fits");
        // Eight open tables are the deepest that still fit. Two rows below build on this string:
        // one adds plain text and passes, the other opens a ninth table and fails.
        const QString tables8 = QStringLiteral("<table><tr><td>").repeated(8);
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("at the length") << QString(cst_maxRichTextLength, QLatin1Char('x')) << true;
        QTest::newRow("one past the length") << QString(cst_maxRichTextLength + 1, QLatin1Char('x')) << false;
        QTest::newRow("10 MB paragraph") << QString(10 * 1024 * 1024, QLatin1Char('x')) << false;
        QTest::newRow("divs at the nesting") << QStringLiteral("<div>").repeated(cst_maxRichTextNesting) << true;
        QTest::newRow("divs past the nesting") << QStringLiteral("<div>").repeated(cst_maxRichTextNesting + 1) << false;
        // This is 901 characters, far fewer than the 24000 of the next row, which fits, so it is
        // the depth of 300 that gets it rejected.
        QTest::newRow("bold past the nesting") << QStringLiteral("<b>").repeated(300) + QStringLiteral("x") << false;
        QTest::newRow("closed bold runs") << QStringLiteral("<b>x</b>").repeated(3000) << true;
        // The depth goes 1, 2, 1, 0 in each run. A counter that ignored closing tags would reach
        // 2000.
        QTest::newRow("closing tags lower the depth")
            << QStringLiteral("<div><span>x</span></div>").repeated(1000) << true;
        // In HTML a new p ends the open one, so these 3000 are siblings. The same holds for the li
        // row below.
        QTest::newRow("unclosed paragraphs do not nest") << QStringLiteral("<p>x").repeated(3000) << true;
        QTest::newRow("unclosed items do not nest")
            << QStringLiteral("<ul>") + QStringLiteral("<li>x").repeated(3000) << true;
        QTest::newRow("void and self-closed elements")
            << QStringLiteral("<br><img src=a.png><hr/><x/>").repeated(500) << true;
        QTest::newRow("tables at the bound") << tables8 + QStringLiteral("x") << true;
        QTest::newRow("tables past the bound") << tables8 + QStringLiteral("<table><tr><td>x") << false;
        QTest::newRow("upper-case tables") << QStringLiteral("<TABLE><TR><TD>").repeated(9) << false;
        QTest::newRow("closed tables in a row")
            << QStringLiteral("<table><tr><td>x</td></tr></table>").repeated(50) << true;
        // Fifteen tables are opened without a closing tag of their own. They fit only because each
        // </div> also drops the five inside it.
        QTest::newRow("closing an outer element closes the tables in it")
            << (QStringLiteral("<div>") + QStringLiteral("<table><tr><td>").repeated(5) + QStringLiteral("</div>"))
                   .repeated(3)
            << true;
        // Sixteen table openings would break the limit of eight if the comment were read as
        // markup.
        QTest::newRow("tags in comments")
            << QStringLiteral("<!--") + tables8 + tables8 + QStringLiteral("-->x") << true;
        QTest::newRow("'>' in a quoted attribute")
            << QStringLiteral("<a title=\"<table>>\">x</a>").repeated(20) << true;
        QTest::newRow("text of an editor document")
            << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><html><head><meta name=\"qrichtext\" "
                              "content=\"1\" /><style type=\"text/css\">p, li { white-space: pre-wrap; }</style></head>"
                              "<body><p style=\" margin-top:0px;\"><span style=\" font-weight:600;\">Hi</span></p>"
                              "</body></html>")
            << true;
    }

    void fits()
    {
        QFETCH(QString, html);
        QFETCH(bool, fits);
        QCOMPARE(richTextFits(html), fits);
    }

    void pageTextsAreReplaced()
    {
        Page page;
        auto* big = new BlockText;
        big->setText(QStringLiteral("<div>").repeated(1000));
        page.blockList().push_back(big);
        auto* small = new BlockText;
        small->setText(QStringLiteral("<b>fine</b>"));
        page.blockList().push_back(small);
        auto* quiz = new BlockQuiz;
        quiz->set_question(QStringLiteral("q"));
        // Without any markup, 40000 characters are rejected for length alone.
        quiz->set_description(QString(40000, QLatin1Char('d')));
        quiz->set_choices({ QStringLiteral("<table><tr><td>").repeated(9), QStringLiteral("b") });
        page.blockList().push_back(quiz);
        // The count is of texts, not blocks: the text of the first block, the description and the
        // first choice of the quiz.
        QCOMPARE(boundPageTexts(page, QStringLiteral("too large")), 3);
        QCOMPARE(big->text(), QStringLiteral("too large"));
        QCOMPARE(small->text(), QStringLiteral("<b>fine</b>"));
        QCOMPARE(quiz->get_question(), QStringLiteral("q"));
        QCOMPARE(quiz->get_description(), QStringLiteral("too large"));
        QCOMPARE(quiz->get_choices(), QStringList({ QStringLiteral("too large"), QStringLiteral("b") }));
        // The replacement fits the limits itself, so a second pass finds nothing to do.
        QCOMPARE(boundPageTexts(page, QStringLiteral("too large")), 0);
    }
};

QTEST_GUILESS_MAIN(TestRichTextBounds)
#include "tst_richtextbounds.moc"
