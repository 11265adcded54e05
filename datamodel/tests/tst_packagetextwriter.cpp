// PackageTextWriter writes a package document straight from the objects:
// every byte must be the one that Qt's document writes, and the text must
// read back as Qt's parser and Package::read read it.

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <functional>

#include "datamodel/packagetextreader.h"
#include "datamodel/packagetextwriter.h"
#include "helper_blocks.h"
#include "helper_package.h"

using namespace tesyra::datamodel;
using namespace packagetest;

using Maker = std::function<Package()>;
// Lets a Maker travel as a column value inside a QVariant. It has to stand outside any namespace
// and before the first addColumn<Maker>().
Q_DECLARE_METATYPE(Maker)

namespace {

// Null when the texts are the same, else where and how they first differ.
QString difference(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return QString();
    // Ends at the first differing byte, or at the length of the shorter text when that one is the
    // beginning of the other.
    int at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    // Shows up to 40 bytes before the difference and 80 in all: a difference at byte 100 prints
    // bytes 60 to 139, one at byte 10 starts from 0.
    const int from = std::max(0, at - 40);
    // Percent encoding keeps control and non-ASCII bytes readable in a log. Both excerpts go into
    // one arg() call, because a piece such as %22 in the first would look like a place marker to a
    // second call; the numbers can go in singly as they hold no percent sign.
    return QStringLiteral("sizes %1 and %2, first difference at byte %3:\n  writer: %4\n  Qt:     %5")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromLatin1(actual.mid(from, 80).toPercentEncoding(" :,{}[]")),
             QString::fromLatin1(expected.mid(from, 80).toPercentEncoding(" :,{}[]")));
}

// The document of a package as read back, to compare packages by: pages
// renumbered to their positions, as a reader gives them.
QByteArray readable(Package package)
{
    package.pageList().updateId();
    // Packages are compared as text, so a difference counts when write() puts it into the
    // document.
    return QJsonDocument(package.write()).toJson(QJsonDocument::Indented);
}

// What a reader makes of a package's document: the blocks lose their
// stored identifiers.
Package asRead(Package package)
{
    for (Page& page : package.pageList().ref()) {
        // Blocks only: pages keep their identifiers, so those must come back from the text
        // unchanged.
        for (Block* block : page.blockList().ref())
            block->setDatabaseId(-1);
    }
    return package;
}

// A text with a part of each kind that JSON text escapes or encodes.
QString hardText()
{
    QString text = QStringLiteral("quote \" backslash \\ slash / apostrophe ' tab\tline\nreturn\r");
    // Starts at 1 because a NUL needs a row of its own: the direct reader declines a text with an
    // escaped one, while this text is expected to go through it.
    for (ushort c = 1; c < 0x20; ++c)
        text.append(QChar(c));
    // DEL is a control character too, but JSON does not ask for it to be escaped.
    text.append(QChar(0x7f));
    // Among these are the ends of the UTF-8 lengths: U+0080 and U+07FF are the first and last of
    // two bytes, U+0800 and U+FFFF those of three.
    text.append(QStringLiteral(" é ß Ω € 中文 \u0080\u07ff\u0800 \u2028 \u2029 \ufeff \ufffd \uffff "));
    // U+10000 and U+10FFFF are the first and last characters of four bytes, each a surrogate pair
    // in the QString.
    text.append(QString::fromUcs4(U"\U0001F600 \U0001F9D2\U0001F3FD \U00010000 \U0010FFFF"));
    return text;
}

// Lone and misordered surrogates, which a QString can hold.
QString brokenText()
{
    QString text;
    // In order: a high half before a letter, a low half alone, the whole pair dbff dfff, a low and
    // a high half alone, then d83d twice before de00, where only the second makes a pair, and a
    // high half at the very end.
    for (ushort u : { 0xd800, 0x61, 0xdc00, 0xdbff, 0xdfff, 0xdc00, 0xd800, 0xd83d, 0xd83d, 0xde00, 0xd83d })
        text.append(QChar(u));
    return text;
}

// One filled block for each kind, in the order of blocktest::kinds(). Some rows below pick blocks
// by position, such as the quiz at 5, and depend on that order.
Page blocksOfEveryKind(int variant)
{
    Page page;
    for (const QString& kind : blocktest::kinds())
        page.blockList().push_back(blocktest::makeFilled(kind, variant));
    return page;
}

// Every text of the package set to text.
Package everyText(const QString& text)
{
    Package package(text, nullptr);
    package.setDirectory(text);
    Page page = blocksOfEveryKind(0);
    page.setBackgroundColor(text);
    page.setBackgroundImage(text);
    page.setPreview(text);
    for (Block* block : page.blockList().ref()) {
        block->setTop(text);
        block->setBottom(text);
        block->setBackgroundColor(text);
        // The as...() calls find the class of the block, and the branch sets the texts which that
        // class has of its own. A new kind of block needs a branch here, or its texts go through
        // untested.
        if (auto* b = block->asBlockText()) {
            b->setText(text);
        } else if (auto* b = block->asBlockImage()) {
            b->setImage(text);
            b->setFillMode(text);
            b->setLink(text);
        } else if (auto* b = block->asBlockVideo()) {
            b->setVideo(text);
        } else if (auto* b = block->asBlockLink()) {
            b->setLink(text);
        } else if (auto* b = block->asBlockInputText()) {
            b->setText(text);
            b->setPlaceholder(text);
            b->setForegroundColor(text);
            b->setBorderColor(text);
        } else if (auto* b = block->asBlockQuiz()) {
            b->set_image(text);
            b->set_video(text);
            b->set_question(text);
            b->set_description(text);
            b->set_answer(text);
            // The null string between two full ones checks that an empty choice keeps its place in
            // the list.
            b->set_choices({ text, QString(), text });
            b->set_freeAnswer(text);
        }
    }
    Line line = makeStroke(1, 2);
    line.setColor(text);
    page.lineList().add(line);
    package.pageList().push_back(page);
    Definition definition(text, text, nullptr);
    definition.setImage(text);
    package.definitionList().append(definition);
    return package;
}

// Random packages: texts from every range of UTF-16, numbers from the
// whole range of int, empty and full lists.
class Generator
{
public:
    // The seed fixes the whole run of packages. Every value comes from the one generator, so
    // adding or dropping a single draw changes all that follow it.
    explicit Generator(quint32 seed)
        : m_random(seed)
    {
    }

    Package package()
    {
        Package package(text(), nullptr);
        package.setDatabaseId(number());
        package.setDirectory(text());
        package.setWidth(chance(4) ? number() : 1 + int(m_random.bounded(10000)));
        package.setHeight(chance(4) ? number() : 1 + int(m_random.bounded(10000)));
        // The count is drawn in the loop's first part, and so just once; a draw in the condition
        // would be made anew on each turn. The loops below do the same.
        for (int p = count(4); p > 0; --p)
            package.pageList().push_back(page());
        for (int d = count(4); d > 0; --d) {
            Definition definition(text(), text(), nullptr);
            definition.setImage(text());
            package.definitionList().append(definition);
        }
        package.pageList().updateId();
        return package;
    }

private:
    // True once in so many on average: chance(4) holds for a quarter of the draws.
    bool chance(int in) { return m_random.bounded(in) == 0; }
    // Includes the upper end, as bounded() leaves out its own: count(4) gives 0 to 4.
    int count(int most) { return int(m_random.bounded(most + 1)); }

    // Small numbers, negative ones down to -999 and the two ends of int get a fifth of the draws
    // each. The rest is any 32-bit pattern, which as an int is negative half of the time.
    int number()
    {
        switch (m_random.bounded(5)) {
        case 0:
            return int(m_random.bounded(10));
        case 1:
            return -int(m_random.bounded(1000));
        case 2:
            return chance(2) ? INT_MIN : INT_MAX;
        default:
            return int(m_random.generate());
        }
    }

    // One text in eight is null and most others have up to 24 steps; one in ten of those may have
    // up to 2000. A step adds one character, which takes two places in the QString when it lies
    // beyond U+FFFF.
    QString text()
    {
        if (chance(8))
            return QString();
        QString text;
        for (int n = count(chance(10) ? 2000 : 24); n > 0; --n) {
            switch (m_random.bounded(8)) {
            case 0:
                // Runs from 0 to 0x1f, so a NUL can come up as well.
                text.append(QChar(ushort(m_random.bounded(0x20))));
                break;
            case 1:
                text.append(QLatin1Char("\"\\/'"[m_random.bounded(4)]));
                break;
            case 2:
                text.append(QChar(ushort(0x80 + m_random.bounded(0x780))));
                break;
            case 3:
                // Covers 0x800 to 0xffff with the surrogates among them, so halves of pairs turn
                // up alone. This is one reason why randomPackages() does not ask for the direct
                // reader.
                text.append(QChar(ushort(0x800 + m_random.bounded(0xf800))));
                break;
            case 4: {
                // From 0x10000 to 0x10ffff, the whole range that needs a surrogate pair.
                const uint code = 0x10000 + m_random.bounded(0x100000);
                text.append(QString::fromUcs4(&code, 1));
                break;
            }
            default:
                text.append(QChar(ushort(0x20 + m_random.bounded(0x60))));
                break;
            }
        }
        return text;
    }

    QList<int> numbers()
    {
        QList<int> list;
        for (int n = count(5); n > 0; --n)
            list.append(number());
        return list;
    }

    QVector<bool> bools()
    {
        QVector<bool> list;
        for (int n = count(5); n > 0; --n)
            list.append(chance(2));
        return list;
    }

    Block* block()
    {
        // The null string added at the end stands for a block of none of the listed kinds.
        static const QStringList kinds = blocktest::kinds() << QString();
        Block* block = blocktest::makeNew(kinds.at(int(m_random.bounded(kinds.size()))));
        // Changes the stored type but not the class of the object, so the two may disagree. The
        // writer must then still match Qt's text, although a reader may make another block of it.
        if (chance(4))
            block->setType(text());
        block->setDatabaseId(number());
        block->setLinked(numbers());
        block->setPosition(numbers());
        block->setTop(chance(2) ? QString() : text());
        block->setBottom(chance(2) ? QString() : text());
        block->setBackgroundColor(text());
        block->setMarginTop(number());
        block->setMarginBottom(number());
        block->setMarginLeft(number());
        block->setMarginRight(number());
        // Chosen by the class and not by the type set above, so the fields filled in are those
        // that the object has.
        if (auto* b = block->asBlockText()) {
            b->setText(text());
        } else if (auto* b = block->asBlockImage()) {
            b->setImage(text());
            b->setFillMode(text());
            b->setLink(text());
        } else if (auto* b = block->asBlockVideo()) {
            b->setVideo(text());
        } else if (auto* b = block->asBlockLink()) {
            b->setLink(text());
            b->setReadOnly(chance(2));
        } else if (auto* b = block->asBlockInputText()) {
            b->setText(text());
            b->setPlaceholder(text());
            b->setForegroundColor(text());
            b->setBorderColor(text());
        } else if (auto* b = block->asBlockQuiz()) {
            // Half of the draws lie in 0 to 3; the others are any int and may name no kind at all.
            b->set_kind(static_cast<BlockQuiz::Kind>(chance(2) ? int(m_random.bounded(4)) : number()));
            b->set_horizontal(chance(2));
            b->set_reveal(chance(2));
            b->set_image(text());
            b->set_video(text());
            b->set_question(text());
            b->set_description(text());
            b->set_answer(text());
            QStringList choices;
            for (int n = count(4); n > 0; --n)
                choices.append(text());
            b->set_choices(choices);
            // The length is drawn apart from that of the choices, so a quiz may have more or fewer
            // results than choices.
            b->set_results(bools());
            b->set_checked(bools());
            b->set_freeAnswer(text());
        }
        return block;
    }

    Page page()
    {
        Page page;
        page.setDatabaseId(number());
        page.setBackgroundColor(text());
        page.setBackgroundImage(text());
        page.setPreview(text());
        // Three in four lie in 1 to 100, the rest are any int, so values that a reader would not
        // keep are written as well.
        page.setRowNumber(chance(4) ? number() : 1 + int(m_random.bounded(100)));
        page.setColumnNumber(chance(4) ? number() : 1 + int(m_random.bounded(100)));
        page.setSeen(chance(2));
        for (int b = count(6); b > 0; --b)
            page.blockList().push_back(block());
        for (int l = count(3); l > 0; --l) {
            Line line;
            line.setType(number());
            line.setWidth(number());
            line.setColor(text());
            line.setScreenWidth(number());
            line.setScreenHeight(number());
            // A quarter of the strokes may have up to 300 points, the others up to 6 or none. Two
            // in three coordinates lie in -100 to 1899, like those of a drawing, the rest are any
            // int.
            for (int n = count(chance(4) ? 300 : 6); n > 0; --n)
                line.addPoint(chance(3) ? number() : int(m_random.bounded(2000)) - 100,
                              chance(3) ? number() : int(m_random.bounded(2000)) - 100);
            page.lineList().add(line);
        }
        return page;
    }

    QRandomGenerator m_random;
};

} // namespace

// Every row and every generated package goes through check(). It holds the writer's bytes against
// Qt's first and reads them back afterwards, so a failure in the reading part is about text
// already known to equal Qt's.
class TestPackageTextWriter : public QObject
{
    Q_OBJECT
private:
    // The writer's text against both texts of Qt's path, and read back by
    // Package::fromJson as Qt's parser reads it.
    void check(const Package& package, bool fast, bool same)
    {
        const QByteArray written = PackageTextWriter::write(package);
        // QJsonDocument over write() is the standard here. The text of toJson() is compared apart
        // from it, so the two cannot drift away together unnoticed.
        const QString fromWrite = difference(written, QJsonDocument(package.write()).toJson(QJsonDocument::Indented));
        QVERIFY2(fromWrite.isNull(), qPrintable(fromWrite));
        const QString fromToJson = difference(written, package.toJson(QJsonDocument::Indented));
        QVERIFY2(fromToJson.isNull(), qPrintable(fromToJson));

        Package qtRead;
        // The reference for reading back: Qt's parser and Package::read, on the very bytes that
        // the writer made.
        qtRead.read(QJsonDocument::fromJson(written).object());
        Package back;
        QVERIFY(back.fromJson(written));
        QCOMPARE(readable(back), readable(qtRead));
        // Asks the direct reader by itself, since fromJson() succeeds on either way. With fast
        // false nothing is claimed about it: it may take the text or decline it.
        if (fast) {
            Package direct;
            // The default limits are passed in, so stored settings have no part in this reading.
            QVERIFY(PackageTextReader::read(written, Package::cst_default_limits, nullptr, direct));
            QCOMPARE(readable(direct), readable(qtRead));
        }
        // Stronger than the checks above, which only ask that two readers agree: here the package
        // must come back as it was, apart from the block identifiers.
        if (same)
            QCOMPARE(readable(back), readable(asRead(package)));
    }

private slots:
    void sameBytesAsQt_data()
    {
        // A row holds a function and not a package, so the package is built when the row runs and
        // not while the table is filled.
        QTest::addColumn<Maker>("make");
        // Whether the direct reader takes the text (no escaped nul, no
        // lone surrogate), and whether it reads back as the package was.
        QTest::addColumn<bool>("fast");
        QTest::addColumn<bool>("same");

        QTest::newRow("empty package") << Maker([] { return Package(); }) << true << true;
        QTest::newRow("empty page") << Maker([] {
            Package package(QStringLiteral("one page"), nullptr);
            package.pageList().push_back(Page());
            return package;
        }) << true << true;
        QTest::newRow("every block kind, new") << Maker([] {
            Package package;
            Page page;
            for (const QString& kind : blocktest::kinds())
                page.blockList().push_back(blocktest::makeNew(kind));
            package.pageList().push_back(page);
            return package;
        }) << true << true;
        QTest::newRow("every block kind, filled") << Maker([] {
            Package package(QStringLiteral("course"), nullptr);
            package.setDatabaseId(42);
            package.setWidth(1024);
            package.setHeight(768);
            package.pageList().push_back(blocksOfEveryKind(0));
            package.pageList().push_back(blocksOfEveryKind(1));
            package.pageList().push_back(makePage(3));
            package.definitionList().append(Definition(QStringLiteral("cat"), QStringLiteral("an animal"), nullptr));
            return package;
        }) << true << true;
        // Blocks 0, 1 and 2 lack the top, the bottom and both, so each way of leaving one out is
        // written.
        QTest::newRow("top and bottom, one empty") << Maker([] {
            Package package;
            Page page = blocksOfEveryKind(0);
            page.blockList().at(0)->setTop(QString());
            page.blockList().at(1)->setBottom(QString());
            page.blockList().at(2)->setTop(QString());
            page.blockList().at(2)->setBottom(QString());
            package.pageList().push_back(page);
            return package;
        }) << true << true;
        // A block of no kind, which a reader drops.
        QTest::newRow("plain block") << Maker([] {
            Package package;
            Page page;
            page.blockList().push_back(blocktest::makeNew(QStringLiteral("unknown")));
            page.blockList().push_back(blocktest::makeFilled(QStringLiteral("text")));
            package.pageList().push_back(page);
            return package;
        }) << true << false;
        // The identifiers reach both ends of int, and 0 on the second page. The one given to a
        // block does not spoil the comparison, because asRead() puts it back to -1.
        QTest::newRow("identifiers") << Maker([] {
            Package package;
            package.setDatabaseId(INT_MIN);
            Page page = blocksOfEveryKind(0);
            page.setDatabaseId(INT_MAX);
            page.blockList().at(0)->setDatabaseId(123456789);
            package.pageList().push_back(page);
            package.pageList().push_back(Page());
            package.pageList().at(1).setDatabaseId(0);
            return package;
        }) << true << true;
        // Lists with nothing in them, a stroke without points and a definition without words: the
        // writer must lay out empty brackets exactly as Qt does when indenting.
        QTest::newRow("empty lists") << Maker([] {
            Package package;
            Page page;
            auto* quiz = new BlockQuiz;
            quiz->set_choices({});
            quiz->set_results({});
            quiz->set_checked({});
            page.blockList().push_back(quiz);
            page.blockList().push_back(blocktest::makeFilled(QStringLiteral("image")));
            page.blockList().at(1)->setLinked({});
            page.blockList().at(1)->setPosition(QList<int>());
            page.lineList().add(Line());
            package.pageList().push_back(page);
            package.definitionList().append(Definition(nullptr));
            return package;
        }) << true << true;
        QTest::newRow("numbers") << Maker([] {
            Package package;
            Page page = blocksOfEveryKind(1);
            page.setRowNumber(1);
            page.setColumnNumber(100);
            // Both ends of int, the numbers around zero, and lengths from one digit to ten with
            // and without a sign.
            const QList<int> numbers { 0, -1, 1, INT_MAX, INT_MIN, 1000000, -999999999, 65536 };
            for (Block* block : page.blockList().ref()) {
                block->setLinked(numbers);
                block->setPosition(numbers);
                block->setMarginTop(INT_MIN);
                block->setMarginBottom(INT_MAX);
                block->setMarginLeft(-7);
                block->setMarginRight(0);
            }
            // Relies on the quiz being the sixth of blocktest::kinds(); a change of that order has
            // to be followed here.
            page.blockList().at(5)->asBlockQuiz()->set_kind(BlockQuiz::FREE_ANSWER);
            Line line;
            line.setType(-3);
            line.setWidth(INT_MAX);
            line.setScreenWidth(0);
            line.setScreenHeight(INT_MIN);
            for (int n : numbers)
                line.addPoint(n, ~n); // -n - 1 without overflow at INT_MIN
            page.lineList().add(line);
            package.pageList().push_back(page);
            package.setWidth(10000);
            package.setHeight(1);
            return package;
        }) << true << true;
        // Sizes and counts that a reader puts back to their defaults.
        QTest::newRow("numbers out of the read ranges") << Maker([] {
            Package package;
            package.setWidth(INT_MIN);
            package.setHeight(800);
            package.pageList().push_back(Page());
            package.pageList().at(0).setRowNumber(0);
            package.pageList().at(0).setColumnNumber(INT_MAX);
            package.pageList().at(0).blockList().push_back(blocktest::makeFilled(QStringLiteral("quiz")));
            package.pageList().at(0).blockList().at(0)->asBlockQuiz()->set_kind(static_cast<BlockQuiz::Kind>(-5));
            return package;
        }) << true << false;
        QTest::newRow("hard texts") << Maker([] { return everyText(hardText()); }) << true << true;
        // The direct reader declines the escaped NUL, yet the package comes back whole through
        // fromJson(), so only fast is false.
        QTest::newRow("escaped nul") << Maker([] { return everyText(QStringLiteral("a") + QChar(0) + "b"); }) << false
                                     << true;
        // Half a pair has no form of its own in UTF-8, so these texts cannot come back as they
        // were, and the direct reader is not asked either.
        QTest::newRow("lone surrogates") << Maker([] { return everyText(brokenText()); }) << false << false;
        QTest::newRow("very long texts") << Maker([] {
            QString text;
            // Adds whole copies, so no surrogate pair is cut at the end and the text stays one
            // that reads back the same.
            while (text.size() < 100000)
                text += hardText();
            return everyText(text);
        }) << true << true;
        QTest::newRow("many pages and strokes") << Maker([] {
            Package package(QStringLiteral("big"), nullptr);
            for (int i = 0; i < 60; ++i) {
                Page page = makePage(i);
                page.lineList().add(makeStroke(i, 2000));
                page.setSeen(i % 2);
                package.pageList().push_back(page);
            }
            package.pageList().updateId();
            // Every third definition, 10 of the 30, has no image.
            for (int i = 0; i < 30; ++i)
                package.setDefinition(QStringLiteral("word %1").arg(i), QStringLiteral("text %1").arg(i),
                                      i % 3 ? QStringLiteral("definitions/%1.png").arg(i) : QString());
            return package;
        }) << true << true;
    }

    void sameBytesAsQt()
    {
        QFETCH(Maker, make);
        QFETCH(bool, fast);
        QFETCH(bool, same);
        // The package is made here, afresh for this row.
        check(make(), fast, same);
    }

    // Many generated packages, the same on every run.
    void randomPackages()
    {
        // With the seed fixed, the number in a failure names the same package on every run. To get
        // package i again, those before it have to be generated first.
        Generator generator(20261217);
        for (int i = 0; i < 300; ++i) {
            const Package package = generator.package();
            // Both are false because the texts may hold NULs or lone surrogates, and the numbers
            // may lie outside the ranges that a reader keeps. Equal bytes and agreeing readers are
            // still required.
            check(package, false, false);
            // A failed check inside check() returns only from there, so the loop has to ask.
            // Without this it would run on and the number of the package would not be reported.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("generated package %1").arg(i)));
        }
    }
};

// Runs without a GUI. The moc include below belongs to the class above, which has Q_OBJECT and is
// declared in this source file.
QTEST_GUILESS_MAIN(TestPackageTextWriter)
#include "tst_packagetextwriter.moc"
