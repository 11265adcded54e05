// Package::fromJson reads the stroke points straight from the text, and the
// rest with RapidJSON when it is sure to read it as Qt does. Every text must
// read as Qt's parser and Package::read read it: the same answer, the same
// error text and the same package.

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

#include <iterator>

#include "datamodel/blockimage.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockvideo.h"
#include "datamodel/packagetextreader.h"
#include "helper_package.h"

using namespace tesyra::datamodel;
using namespace packagetest;

namespace {

// What one reading leaves behind. The document is the package serialised after the reading, taken
// after a refusal too, so a text that was refused but had already changed the package gives
// outcomes that differ.
struct Outcome
{
    // False until a reading succeeds; a null error goes with success.
    bool read = false;
    QString error;
    QByteArray document;
};

// A package with content of its own, so that what a text leaves out shows.
Package startingPackage()
{
    Package package(QStringLiteral("before"), nullptr);
    package.setDatabaseId(3);
    package.pageList().add(makePage(7));
    return package;
}

// The reference reading, put together from its steps: parse the whole text, check the limits, then
// read the objects. The package is touched only when both earlier steps pass, so after a refusal
// the document is still that of startingPackage().
Outcome readWhole(const QByteArray& text)
{
    Outcome outcome;
    Package package = startingPackage();
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Must match the wording of Package::fromJson letter by letter, since compare() checks the
        // error texts for equality. The offset is part of it, so a right refusal at the wrong byte
        // counts as a difference.
        outcome.error = QStringLiteral("offset %1 - %2").arg(parseError.offset).arg(parseError.errorString());
    } else {
        // For a text with an array at its top, object() gives an empty object, so such a text is
        // no syntax error here and goes on through the limits check like "{}".
        outcome.error = Package::checkLimits(parsed.object(), Package::limitsFromSettings());
        // The check answers with a null string when it has no complaint; an empty string that is
        // not null would count as a refusal.
        outcome.read = outcome.error.isNull();
        if (outcome.read)
            package.read(parsed.object());
    }
    outcome.document = document(package);
    return outcome;
}

// The reading under test. It starts from the same package as readWhole(), so any difference
// between the two outcomes comes from the text alone.
Outcome readText(const QByteArray& text)
{
    Outcome outcome;
    Package package = startingPackage();
    outcome.read = package.fromJson(text, &outcome.error);
    outcome.document = document(package);
    return outcome;
}

// Two pages; the second page's first stroke holds the points given.
QByteArray withPoints(const QByteArray& points)
{
    // The points are pasted in raw and need not be an array, or even JSON. They belong to stroke 0
    // of page 1, counted from zero, with a two-point stroke before them and "-7;8" after, so
    // points given to the wrong stroke show. The members behind them show whether reading went on
    // at the right byte.
    return R"({"id":"12","name":"n","width":1200,"height":800,"pages":[)"
           R"({"blocks":[{"type":"text","text":"<p>été</p>","position":[1]}],)"
           R"("lines":{"array":[{"points":["1;2","3;4"],"width":5,"color":"red"}]},"seen":true},)"
           R"({"background":"#fff","lines":{"array":[{"points":)"
           + points
           + R"(,"type":2,"width":3,"color":"blue","screen_width":640,"screen_height":480},)"
             R"({"color":"green","points":["-7;8"]}]}}],"definitions":[{"name":"lava","description":"hot"}]})";
}

// A failing QCOMPARE returns from this function only and the calling slot runs on. The slots that
// change settings count on that to reach their clear().
void compare(const QByteArray& text)
{
    const Outcome whole = readWhole(text);
    const Outcome read = readText(text);
    // The answer comes first and the error second, so a failure reports the coarsest difference.
    QCOMPARE(read.read, whole.read);
    QCOMPARE(read.error, whole.error);
    QCOMPARE(read.document, whole.document);
}

// A package with a block of every kind, each field away from its default.
QByteArray everyKind()
{
    Package package(QStringLiteral("kinds"), nullptr);
    package.setDatabaseId(41);
    package.setDirectory(QStringLiteral("/courses/kinds"));
    package.setWidth(1024);
    package.setHeight(600);
    Page page = makePage(3);
    page.setDatabaseId(17);
    page.setSeen(true);
    BlockImage image;
    image.setImage(QStringLiteral("images/volcano.png"));
    image.setFillMode(QStringLiteral("Stretch"));
    image.setLink(QStringLiteral("https://example.org/volcano"));
    image.setPosition(QList<int> { 6 });
    image.setLinked(QList<int> { 2, 3 });
    image.setTop(QStringLiteral("above"));
    image.setBottom(QStringLiteral("below"));
    image.setBackgroundColor(QStringLiteral("#102030"));
    image.setMarginTop(4);
    // Negative, so that the sign has to survive the trip as well; the other margins are positive
    // and all four differ, which shows a mix-up between them.
    image.setMarginBottom(-5);
    image.setMarginLeft(6);
    image.setMarginRight(7);
    page.blockList().add(&image);
    BlockVideo video;
    video.setVideo(QStringLiteral("https://video.example/watch?v=7"));
    page.blockList().add(&video);
    BlockLink link;
    link.setLink(QStringLiteral("other.tsy"));
    link.setReadOnly(true);
    page.blockList().add(&link);
    // The accented letters take two bytes each in UTF-8. The last character lies beyond U+FFFF and
    // takes four bytes there, but a pair of surrogates in a QString.
    BlockInputText input = makeInput(QStringLiteral("typed \u00e9t\u00e9 \U0001f30b"));
    input.setPlaceholder(QStringLiteral("type here"));
    input.setForegroundColor(QStringLiteral("red"));
    input.setBorderColor(QStringLiteral("blue"));
    page.blockList().add(&input);
    BlockQuiz quiz = makeQuiz(true, false, true);
    quiz.set_horizontal(false);
    quiz.set_reveal(true);
    quiz.set_image(QStringLiteral("q.png"));
    quiz.set_video(QStringLiteral("q.mp4"));
    // The quotes, the backslash and the line end must be written as escapes, so the reader has to
    // undo three kinds of escape in one text.
    quiz.set_description(QStringLiteral("with \"quotes\" and \\ and\nlines"));
    quiz.set_answer(QStringLiteral("cat"));
    quiz.set_freeAnswer(QStringLiteral("free"));
    page.blockList().add(&quiz);
    package.pageList().add(page);
    package.pageList().add(makePage(4));
    package.setDefinition(QStringLiteral("lava"), QStringLiteral("molten rock"), QStringLiteral("lava.png"));
    package.setDefinition(QStringLiteral("ash"), QStringLiteral("dust"), QString());
    // Indented, so blanks and line ends stand between the tokens. documents_data() makes the
    // compact form from this text and breaks its UTF-8 inside "molten", so that word has to stay
    // in a definition.
    return package.toJson(QJsonDocument::Indented);
}

// Whether the text goes the straight way, and to what.
bool readStraight(const QByteArray& text, QByteArray& document)
{
    Package package = startingPackage();
    // Kept for the comparison below: a reader that gives up must leave the package as it found it,
    // because the text is then read another way into the same package.
    const Package before = package;
    const bool read = PackageTextReader::read(text, Package::limitsFromSettings(), nullptr, package);
    // The document is not filled in here, so it stays empty in the caller. documents() expects the
    // starting package's document after a refusal and therefore fails on a package that was half
    // changed.
    if (!read && package != before)
        return false;
    // The namespace is needed because the parameter of the same name hides the helper function.
    document = packagetest::document(package);
    return read;
}

} // namespace

// Qt Test runs each slot ending in _data before its namesake and then calls the namesake once for
// each row. Most slots end in compare(); documents() also asks the direct reader itself, because
// Package::fromJson alone would not show which way a text went.
class TestPackageText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSettings finds its store by these two names. They must be set before the first
        // QSettings object is made, or the clear() below and the limits set later would reach
        // other settings.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("packagetext"));
        // Limits left over from an interrupted run would otherwise change what
        // Package::limitsFromSettings() gives to both readings.
        QSettings().clear();
    }

    // Each stored form of the points, in a stroke among others.
    void pointForms_data()
    {
        // Each value goes raw into withPoints(), brackets included, which is why a row can also
        // hold something other than an array.
        QTest::addColumn<QByteArray>("points");
        QTest::newRow("plain") << QByteArray(R"(["10;-4","0;0","1200;7"])");
        QTest::newRow("signs and zeros") << QByteArray(R"(["-0;-0","007;-012","-123456789;987654321"])");
        // Ten digits may or may not fit an int: 1234567890 does, as the largest is 2147483647, and
        // -2147483648 is just the smallest. 99999999999 has eleven digits and fits no 32-bit
        // number.
        QTest::newRow("ten digits") << QByteArray(R"(["1234567890;1","1;-2147483648","99999999999;3"])");
        // These blanks stand inside the strings and so belong to the points; the row "white space"
        // has them between the tokens, where JSON ignores them.
        QTest::newRow("spaces") << QByteArray(R"([" 1;2","1 ;2","1; 2","1;2 ","\t3;4"])");
        QTest::newRow("plus, exponents, fractions") << QByteArray(R"(["+1;2","1e3;2","1.5;2","0x10;1"])");
        // Too few numbers, too many, or none: "5" has no semicolon, ";" has nothing on either
        // side, and "1;2;" has one semicolon more than a point needs.
        QTest::newRow("bad points") << QByteArray(R"(["a;b","5","","5;",";","1;2;3","-;-","1;2;"])");
        QTest::newRow("not strings") << QByteArray(R"([12,null,true,["1;2"],{"x":1},"3;4"])");
        // Two entries are plain before the third lacks its semicolon, so a fast way that gives up
        // there must neither lose the first two nor take them twice.
        QTest::newRow("plain then odd") << QByteArray(R"(["1;2","3;4","5"])");
        QTest::newRow("escaped digits") << QByteArray(R"(["\u0031;\u002d2","1\u003b2"])");
        QTest::newRow("other escapes") << QByteArray("[\"1;2\\n\",\"\\\"1;2\\\"\",\"1;\\/2\"]");
        // The bytes are an Arabic-Indic and a fullwidth digit one. A test for the bytes '0' to '9'
        // and a Unicode digit test part ways on them.
        QTest::newRow("unicode digits") << QByteArray("[\"\xd9\xa1;2\",\"\xef\xbc\x91;2\"]");
        QTest::newRow("empty") << QByteArray("[]");
        QTest::newRow("white space") << QByteArray("[\n  \"1;2\" ,\r\n\t\"3;4\"\n]");
        QTest::newRow("not an array") << QByteArray(R"("1;2")");
        QTest::newRow("an object") << QByteArray(R"({"array":["1;2"]})");
        QTest::newRow("null") << QByteArray("null");
    }

    void pointForms()
    {
        QFETCH(QByteArray, points);
        compare(withPoints(points));
    }

    // Documents whose strokes are missing, misplaced or given twice.
    void shapes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no points") << QByteArray(R"({"pages":[{"lines":{"array":[{"color":"red"}]}}]})");
        QTest::newRow("no array") << QByteArray(R"({"pages":[{"lines":{}}]})");
        QTest::newRow("no lines") << QByteArray(R"({"pages":[{"seen":true}]})");
        QTest::newRow("no pages") << QByteArray(R"({"name":"x","width":1200})");
        QTest::newRow("lines as an array") << QByteArray(R"({"pages":[{"lines":[{"points":["1;2"]}]}]})");
        QTest::newRow("pages as an object") << QByteArray(R"({"pages":{"lines":{"array":[{"points":["1;2"]}]}}})");
        // The page stands at index 3 and its strokes at 1 and 3 of their array. A reader that
        // counted only the objects would give the points to other strokes than one that counts
        // every entry.
        QTest::newRow("not objects before")
            << QByteArray(R"({"pages":[1,[],"p",{"lines":{"array":[null,{"points":["1;2"]},[],)"
                          R"({"points":["3;4"]}]}}]})");
        // Only "3;4" lies on the path pages, lines, array, points. The others sit at the top, in a
        // block, in a block's own lines, directly in a page and in a definition, so the reader has
        // to track where it is and not just look for the key.
        QTest::newRow("points elsewhere")
            << QByteArray(R"({"points":["9;9"],"pages":[{"blocks":[{"type":"text","points":["1;2"],)"
                          R"("lines":{"array":[{"points":["5;5"]}]}}],"array":[{"points":["2;2"]}],)"
                          R"("lines":{"array":[{"points":["3;4"]}]}}],)"
                          R"("definitions":[{"name":"a","lines":{"array":[{"points":["6;6"]}]}}]})");
        // The two values hold one point and two points, so both the count and the numbers tell
        // which of them was taken, or whether they were joined.
        QTest::newRow("points twice") << QByteArray(R"({"pages":[{"lines":{"array":[{"points":["1;2"],)"
                                                    R"("points":["3;4","5;6"]}]}}]})");
        // The first array has its points at stroke 0 and the second at stroke 1. Points kept from
        // the first would land on the empty stroke of the second.
        QTest::newRow("array twice") << QByteArray(
            R"({"pages":[{"lines":{"array":[{"points":["1;2"]}],"array":[{},{"points":["3;4"]}]}}]})");
        QTest::newRow("lines twice") << QByteArray(
            R"({"pages":[{"lines":{"array":[{"points":["1;2"]}]},"lines":{"array":[]}}]})");
        // The later pages have no strokes at all, so any point still there must have come from the
        // first list.
        QTest::newRow("pages twice") << QByteArray(
            R"({"pages":[{"lines":{"array":[{"points":["1;2"]}]}}],"pages":[{},{}]})");
        QTest::newRow("escaped keys") << QByteArray(
            R"({"p\u0061ges":[{"lines":{"\u0061rray":[{"p\u006fints":["1;2"]}]}}]})");
        QTest::newRow("keys almost the same")
            << QByteArray(R"({"pages ":[{"lines":{"array":[{"points":["1;2"]}]}}],)"
                          R"("pages":[{"Lines":{"array":[{"points":["1;2"]}]},)"
                          R"("lines":{"array":[{"point":["1;2"],"points\u0000":["3;4"]}]}}]})");
        // Plain points arrays found by their key where the key is no key of
        // a stroke, or not the key it seems.
        QTest::newRow("key after an escaped quote")
            << QByteArray("{\"pages\":[{\"lines\":{\"array\":[{\"points\":[\"3;4\"]},"
                          "{\"x\":\"\\\\\",\"points\":[\"5;6\"]},{\"my\\\"points\":[\"7;8\"]},{\"points\":[]}]}}]}");
        // The quotes around this key are escaped, so the key and its array are part of a block's
        // text and of a colour. Only "5;6" is a stroke's points.
        QTest::newRow("key in a text") << QByteArray(
            "{\"pages\":[{\"blocks\":[{\"type\":\"text\",\"text\":\"\\\"points\\\": [\\\"1;2\\\"]\"}],"
            "\"lines\":{\"array\":[{\"color\":\"\\\"points\\\":[\\\"3;4\\\"]\",\"points\":[\"5;6\"]}]}}]}");
        // First "points" is the value of color, then it is an entry of an array with another array
        // behind it. In neither place does it name anything.
        QTest::newRow("key as a value") << QByteArray(
            R"({"pages":[{"lines":{"array":[{"color":"points","points":["1;2"]},["points",["3;4"]]]}}]})");
        QTest::newRow("blanks around the colon")
            << QByteArray("{\"pages\":[{\"lines\":{\"array\":[{\"points\" \t:\r\n [ \"1;2\" ,\"3;4\" ]}]}}]}");
        // Strokes without points and strokes with escapes still hold their place in the count, or
        // the plain ones behind them, "5;6" and "9;10", would move to a neighbour.
        QTest::newRow("plain, empty and escaped strokes")
            << QByteArray(R"({"pages":[{"lines":{"array":[{"points":["1;2"]},{"points":[]},)"
                          R"({"points":["\u0033;4"]},{"points":["5;6","7;8"]}]}},)"
                          R"({"lines":{"array":[{"points":[]},{"points":["9;10"]}]}}]})");
        QTest::newRow("top level array") << QByteArray(R"([{"pages":[{"lines":{"array":[{"points":["1;2"]}]}}]}])");
        QTest::newRow("top level string") << QByteArray(R"("1;2")");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf") + withPoints(R"(["1;2"])");
        QByteArray deep = "{\"pages\":[{\"blocks\":[{\"type\":\"text\",\"deep\":";
        // The 300 nested arrays stand before the strokes, so the points are still to be found
        // after a reader has met its bound on depth. documents_data() expects the direct reader to
        // decline as few as 130.
        deep += QByteArray(300, '[') + QByteArray(300, ']');
        deep += "}],\"lines\":{\"array\":[{\"points\":[\"1;2\"]}]}}]}";
        QTest::newRow("deep nesting") << deep;
        // Texts Qt's parser takes although they are not strict JSON.
        const QByteArray good = withPoints(R"(["1;2","3;4"])");
        // The literal is split because "\04" would be one octal escape. The length 4 is given
        // since the NUL would otherwise end the bytes after "3;". The replacement also reaches the
        // same point in the first page's stroke.
        QTest::newRow("nul in a point") << QByteArray(good).replace("3;4", QByteArray("3;\0"
                                                                                      "4",
                                                                                      4));
        // Split for a like reason: a hex escape takes in every hex digit that follows it, so the 4
        // would become part of it.
        QTest::newRow("control in a point") << QByteArray(good).replace("3;4", "3;\x01"
                                                                               "4");
        QTest::newRow("bad escape in a point") << QByteArray(good).replace("3;4", "3;\\x4");
        QTest::newRow("lone surrogate in a point") << QByteArray(good).replace("3;4", "3;4\\ud800");
        QTest::newRow("many strokes") << [] {
            Package package(QStringLiteral("many"), nullptr);
            for (int p = 0; p < 6; ++p) {
                Page page = makePage(p);
                // Page p gets p strokes, 0 + 1 + 2 + 3 + 4 + 5 = 15 in all, and the first page
                // none. On the last page makeStroke() is given 1, 41, 81, 121 and 161, so strokes
                // of unlike size follow each other.
                for (int s = 0; s < p; ++s)
                    page.lineList().add(makeStroke(p * 10 + s, 1 + 40 * s));
                package.pageList().add(page);
            }
            return package.toJson(QJsonDocument::Indented);
        }();
    }

    void shapes()
    {
        QFETCH(QByteArray, text);
        compare(text);
    }

    // Runs of blanks of every length around eight, as indented texts have
    // them, with other white space in them and at the very end.
    void blankRuns_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The lengths lie just under, at and just over 8 and 16, and 33 is 4 * 8 + 1. Skipping in
        // steps of eight would end exactly, one short or one over.
        for (int n : { 1, 7, 8, 9, 15, 16, 17, 33 }) {
            const QByteArray blanks(n, ' ');
            const QByteArray points = "[" + blanks + "\"1;2\"" + blanks + "," + blanks + "\"3;4\"" + blanks + "]";
            // The blanks after the document let a run reach the very last byte, where a step of
            // eight must not read past the end.
            QTest::newRow(qPrintable(QStringLiteral("%1 blanks").arg(n))) << withPoints(points) + blanks;
            QTest::newRow(qPrintable(QStringLiteral("%1 blanks, then tab and line ends").arg(n)))
                << withPoints("[" + blanks + "\t\r\n" + blanks + "\"1;2\"" + blanks + "\n]") + "\n" + blanks;
            // The x is an error whose offset grows with the run, so a miscounted skip shows in the
            // error text.
            QTest::newRow(qPrintable(QStringLiteral("%1 blanks, then a letter").arg(n)))
                << withPoints("[\"1;2\"," + blanks + "x\"3;4\"]");
            const QByteArray cut = withPoints("[\"1;2\"]");
            // The cut falls right behind the closing bracket of the points, so the stroke is never
            // closed and the text ends within blanks.
            QTest::newRow(qPrintable(QStringLiteral("%1 blanks, then the end").arg(n)))
                << cut.left(cut.indexOf(",\"type\":2")) + blanks;
        }
    }

    void blankRuns()
    {
        QFETCH(QByteArray, text);
        compare(text);
    }

    // Texts that are not JSON fail with the parser's offset and reason.
    void syntaxErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray good = withPoints(R"(["1;2","3;4"])");
        // indexOf() finds the first "3;4", which is in the first page's stroke and not in the
        // points passed in, so the text ends before the second page begins.
        QTest::newRow("cut in the points") << good.left(good.indexOf("3;4"));
        QTest::newRow("cut after the points") << good.left(good.indexOf(R"("type":2)"));
        QTest::newRow("comma after the points") << QByteArray(good).replace(R"("3;4"])", R"("3;4",])");
        // The only error stands behind all strokes, so it comes up after the points have been
        // taken and must still refuse the text as a whole.
        QTest::newRow("error after the points") << QByteArray(good).replace(R"("hot")", R"(hot)");
        QTest::newRow("missing colon before the points") << QByteArray(good).replace(R"("points":)", R"("points" )");
        // The value "points" is followed by a colon and a plain array and looks just like a key,
        // but a second colon after a value is no JSON.
        QTest::newRow("a text before the points' colon")
            << QByteArray(good).replace(R"("color":"red")", R"("color":"points":["7;8"])");
        QTest::newRow("trailing garbage") << good + " x";
        QTest::newRow("trailing document") << good + good;
        // The size of the array decides where the text ends, not the NUL, so what follows the
        // document must be noticed.
        QTest::newRow("nul after") << good + QByteArray(1, '\0') + "{";
        // The byte 0xff occurs nowhere in UTF-8. In the next row 0xc3 opens a two-byte sequence
        // that the letter t cannot finish.
        QTest::newRow("bad utf-8 in a point") << QByteArray(good).replace("3;4", "3;4\xff");
        QTest::newRow("bad utf-8 after the points") << QByteArray(good).replace("hot", "h\xc3t");
        QTest::newRow("unclosed string") << QByteArray("{\"pages\":[{\"lines\":{\"array\":[{\"points\":[\"1;2");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("spaces") << QByteArray("  \n ");
    }

    void syntaxErrors()
    {
        QFETCH(QByteArray, text);
        const Outcome read = readText(text);
        // compare() would also pass if both readings accepted the text, so the refusal is asked
        // for on its own.
        QVERIFY(!read.read);
        // Tells a parser's error from a complaint about the limits, which has no offset in front.
        QVERIFY2(read.error.startsWith(QLatin1String("offset ")), qPrintable(read.error));
        compare(text);
    }

    // Whole documents: those written by the program are read the straight
    // way, to what Qt's parser and Package::read make of them; the others
    // are left to Qt's parser, with the package unchanged.
    void documents_data()
    {
        QTest::addColumn<QByteArray>("text");
        // What readStraight() must answer. False does not mean that the text is bad: Qt's parser
        // accepts many of those rows, such as a width of 1.0.
        QTest::addColumn<bool>("straight");
        const QByteArray kinds = everyKind();
        QTest::newRow("every kind") << kinds << true;
        QTest::newRow("every kind, compact") << QJsonDocument::fromJson(kinds).toJson(QJsonDocument::Compact) << true;
        // The variable must name the root of the source tree when the test runs; unset, it gives
        // an empty string and the path starts at the root of the file system.
        QFile answered(qEnvironmentVariable("TESYRA_SOURCE_DIR")
                       + QStringLiteral("/datamodel/tests/data/package/answered-course.json"));
        // A failure here returns from the slot, and the rows below are not added.
        QVERIFY(answered.open(QIODevice::ReadOnly));
        const QByteArray course = answered.readAll();
        QTest::newRow("answered course") << course << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        // Nearly every value has a type that its key does not expect, yet the numbers are whole
        // ints and no key that is read comes twice. The direct reader must therefore take the text
        // and fall back exactly as Package::read does.
        QTest::newRow("odd types") << QByteArray(
            R"({"id":7,"name":3,"directory":null,"width":"1200","height":800,"pages":[)"
            R"(5,{"id":"x12","blocks":[{"type":"text","text":4,"position":["1",true,2],)"
            R"("linked":{},"background":[],"margin_top":"3"},{"type":"nothing"},{"type":null},7,)"
            R"({"type":"quiz","kind":2,"horizontal":1,"reveal":"true","choices":[1,"a",null],)"
            R"("results":[true,0,false],"checked":"no"},{"type":"link","read_only":1},)"
            R"({"type":"image","fillMode":null,"link":5}],"rowNumber":0,"columnNumber":101,)"
            R"("lines":{"array":[{"points":["1;2",7,"3;4;5","x;1"," 2;3"],"width":"5"},3]},)"
            R"("seen":1}],"definitions":[{"name":1},5,{"image":null}]})")
                                   << true;
        // Identifiers are stored as strings, so the direct reader has to turn them into numbers
        // itself: the smallest int, nothing, leading zeros, a blank in front and a lone sign.
        QTest::newRow("ids") << QByteArray(R"({"id":"-2147483648","pages":[{"id":""},{"id":"007"},)"
                                           R"({"id":"1234567890"},{"id":" 5"},{"id":"-"},{"id":false}]})")
                             << true;
        QTest::newRow("sizes out of range")
            << QByteArray(R"({"width":0,"height":10001,"pages":[{"rowNumber":-1,"columnNumber":100}]})") << true;
        QTest::newRow("pages not an array") << QByteArray(R"({"pages":{},"definitions":"x"})") << true;
        QTest::newRow("escapes") << QByteArray("{\"name\":\"\\u00e9\\ud83c\\udf0b\\t\\/\\\"\",\"pages\":[{\"blocks\":["
                                               "{\"type\":\"t\\u0065xt\",\"text\":\"a\\\\b\"}]}]}")
                                 << true;
        // Numbers other than whole ints, wherever they stand.
        for (const char* number :
             { "1.0", "1e2", "-0.5", "2147483648", "-2147483649", "1e400", "12345678901234567890" }) {
            // 1.0 and 1e2 have whole values but are not written as ints, 2147483648 and
            // -2147483649 lie one past the ends of int, and 1e400 is beyond a double.
            QTest::newRow(qPrintable(QStringLiteral("width %1").arg(QLatin1String(number))))
                << QByteArray(R"({"width":)") + number + "}" << false;
            // The number sits under a key that no block reads. The text is declined all the same,
            // so the rule holds for the whole document.
            QTest::newRow(qPrintable(QStringLiteral("unread %1").arg(QLatin1String(number))))
                << QByteArray(R"({"pages":[{"blocks":[{"type":"text","other":[)") + number + "]}]}]}" << false;
        }
        QTest::newRow("key twice at the top") << QByteArray(R"({"name":"a","name":"b"})") << false;
        QTest::newRow("key twice in a page") << QByteArray(R"({"pages":[{"seen":true,"seen":false}]})") << false;
        QTest::newRow("key twice in a block")
            << QByteArray(R"({"pages":[{"blocks":[{"type":"text","text":"a","text":"b"}]}]})") << false;
        QTest::newRow("key twice in a stroke")
            << QByteArray(R"({"pages":[{"lines":{"array":[{"color":"a","color":"b"}]}}]})") << false;
        QTest::newRow("key twice in a definition")
            << QByteArray(R"({"definitions":[{"name":"a","name":"b"}]})") << false;
        // Unlike the rows above, a repeated key that is not read cannot change the package, so it
        // does not stop the direct reader.
        QTest::newRow("unread key twice") << QByteArray(R"({"other":1,"other":2,"name":"n"})") << true;
        QTest::newRow("escaped nul") << QByteArray(R"({"name":"a\u0000b"})") << false;
        QTest::newRow("nul") << QByteArray(R"({"name":"a"})") + QByteArray(1, '\0') << false;
        QTest::newRow("bad utf-8 in a text") << QByteArray(kinds).replace("molten", "molt\xc3n") << false;
        QTest::newRow("overlong utf-8") << QByteArray("{\"name\":\"\xc0\xaf\"}") << false;
        QTest::newRow("lone surrogate") << QByteArray(R"({"name":"\ud800"})") << false;
        QTest::newRow("lone low surrogate") << QByteArray(R"({"name":"a\udf5ab"})") << false;
        QTest::newRow("low surrogate after a backslash")
            << QByteArray(R"({"pages":[{"blocks":[{"type":"text","text":"\\ud83d\uDE00"}]}]})") << false;
        QTest::newRow("pair after backslashes") << QByteArray(R"({"name":"\\\\\ud83d\ude00\\u","pages":[]})") << true;
        QTest::newRow("truncated") << kinds.left(kinds.size() / 2) << false;
        QTest::newRow("top level array") << QByteArray(R"([{"name":"a"}])") << false;
        QByteArray deep = R"({"pages":[{"blocks":[{"type":"text","deep":)";
        deep += QByteArray(130, '[') + QByteArray(130, ']') + "}]}]}";
        QTest::newRow("deep nesting") << deep << false;
    }

    void documents()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, straight);
        QByteArray document;
        // If this fails, the slot ends before the document, which may be empty, is compared.
        QCOMPARE(readStraight(text, document), straight);
        const Outcome whole = readWhole(text);
        if (straight) {
            // A text that the direct reader takes must be one that the reference reading accepts
            // too.
            QVERIFY(whole.read);
            QCOMPARE(document, whole.document);
        } else {
            Package unchanged = startingPackage();
            QCOMPARE(document, packagetest::document(unchanged));
        }
        // Checks Package::fromJson as well, which has to give the same result whichever way the
        // text went.
        compare(text);
    }

    // A document beyond the limits is refused by the whole-text check.
    void limitsLeftToQt()
    {
        QSettings settings;
        // everyKind() puts several blocks on a page, so one block is too few for it.
        settings.setValue(Package::cst_setting_max_blocks, 1);
        QByteArray document;
        // The answer is only kept here and checked after clear(). A failing QVERIFY returns at
        // once and would leave the limit set for the slots that follow.
        const bool straight = readStraight(everyKind(), document);
        compare(everyKind());
        settings.clear();
        QVERIFY(!straight);
    }

    // The points limit counts the points read from the text too.
    void limitOnPoints()
    {
        QSettings settings;
        // The first page's stroke has two points and stays within three, so only the points passed
        // in can break the limit.
        settings.setValue(Package::cst_setting_max_points, 3);
        // Three points meet the limit exactly and the next line is one over. The third text has
        // four entries, the last of them no point, so both readings must count it alike.
        compare(withPoints(R"(["1;2","3;4","5;6"])"));
        compare(withPoints(R"(["1;2","3;4","5;6","7;8"])"));
        compare(withPoints(R"(["1;2","3;4","5;6","7"])"));
        const Outcome read = readText(withPoints(R"(["1;2","3;4","5;6","7;8","9;9"])"));
        settings.clear();
        // Strokes and pages are counted from zero in the message: the points belong to the first
        // stroke of the second page. The text is spelled out because compare() would accept any
        // wording on which both agree.
        QCOMPARE(read.error, QStringLiteral("stroke 0 of page 1 holds 5 points, more than 3"));
    }

    // Small changes anywhere in a package text: every one of them reads
    // as the whole-text reading does, parsed or refused.
    void changedTexts()
    {
        Package package(QStringLiteral("course"), nullptr);
        for (int p = 0; p < 2; ++p) {
            Page page = makePage(p);
            page.lineList().add(makeStroke(p, 4));
            package.pageList().add(page);
        }
        // Compact, so there are no blanks between the tokens to soak up the changes.
        const QByteArray base = package.toJson(QJsonDocument::Compact);
        // Single bytes that shift the structure, an escaped digit, a byte that is no UTF-8, a
        // two-byte character, and whole members that can give an object the same key twice.
        const QByteArray fragments[] = { "[",
                                         "]",
                                         "{",
                                         "}",
                                         "\"",
                                         ",",
                                         ":",
                                         ";",
                                         "-",
                                         "0",
                                         "9",
                                         " ",
                                         "\\",
                                         "\\u0031",
                                         "\xff",
                                         "\xc3\xa9",
                                         "\"points\":[\"1;2\"],",
                                         "\"lines\":{\"array\":[{}]}," };
        // The fixed seed gives the same texts on every run, so a round that fails can be repeated
        // by its number.
        QRandomGenerator random(2024);
        // Counts the texts that the reference reading refuses. The bounds at the end keep the test
        // from passing on nearly all good or nearly all broken texts.
        int refused = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray text = base;
            const int changes = 1 + random.bounded(3);
            for (int c = 0; c < changes; ++c) {
                // Drawn from the present size, because the change before may have made the text
                // longer or shorter.
                const int at = random.bounded(text.size());
                const QByteArray& fragment = fragments[random.bounded(int(std::size(fragments)))];
                switch (random.bounded(3)) {
                case 0:
                    text.insert(at, fragment);
                    break;
                case 1:
                    text.replace(at, 1, fragment);
                    break;
                default:
                    // Takes out 1 to 8 bytes; near the end remove() takes just those that are
                    // left.
                    text.remove(at, 1 + random.bounded(8));
                    break;
                }
            }
            const Outcome whole = readWhole(text);
            const Outcome read = readText(text);
            refused += whole.read ? 0 : 1;
            // Compared by hand instead of through compare(), so that the message can carry the
            // round and its text and the slot stops at the first difference.
            if (read.read != whole.read || read.error != whole.error || read.document != whole.document)
                QFAIL(qPrintable(QStringLiteral("round %1 reads apart from the whole text: %2")
                                     .arg(round)
                                     .arg(QString::fromUtf8(text))));
        }
        // Both kinds came up often.
        QVERIFY2(refused > 300 && refused < 2700, qPrintable(QString::number(refused)));
    }
};

// Nothing here needs a window, so a QCoreApplication is enough. The moc include below is needed
// because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestPackageText)
#include "tst_packagetext.moc"
