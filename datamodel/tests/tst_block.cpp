/*
 * Checks what the block classes have in common: change signals, cloning, comparing, merging, the
 * JSON form and the casts offered to QML. Most tests take a kind name from blocktest::kinds(),
 * build a default block with makeNew or a populated one with makeFilled, and work through Block*,
 * so the same assertions run for each kind. The free functions before the test class let a test
 * walk properties through the meta-object without knowing their C++ types. The tests share no
 * state beyond the types initTestCase registers, but inside a test the steps often build on blocks
 * changed earlier.
 */
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

#include "common/exception.h"
#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "helper_blocks.h"

using namespace tesyra::datamodel;
using tesyra::common::Exception;

namespace {

// Derives a value unlike the current one by a rule for the type: text gets an x appended, a flag
// is negated, an int grows by 3, a list gets one more element. A type with no rule gives an
// invalid QVariant, on which settersNotifyOnlyOnChange fails with the property's name, so a
// property of a new type needs a rule here.
QVariant differentValue(const QMetaProperty& property, const QVariant& current)
{
    // Enums come before the switch because their userType need not be Int. The step wraps within 0
    // to 3, so 0 gives 1 and 3 gives 0.
    if (property.isEnumType())
        return QVariant((current.toInt() + 1) % 4);
    switch (property.userType()) {
    case QMetaType::QString:
        return current.toString() + "x";
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        return current.toInt() + 3;
    case QMetaType::QStringList:
        return current.toStringList() << "z";
    default:
        break;
    }
    // The ids of these container types are handed out at run time, so they cannot be case labels.
    if (property.userType() == qMetaTypeId<QList<int>>())
        return QVariant::fromValue(current.value<QList<int>>() << 7);
    if (property.userType() == qMetaTypeId<QVector<bool>>())
        return QVariant::fromValue(current.value<QVector<bool>>() << true);
    return QVariant();
}

// Compares the typed contents instead of relying on QVariant, whose == in Qt 5 does not look
// inside a user type unless a comparator is registered. Enums are compared as numbers, since the
// value written is a plain int while the one read back may carry the enum type.
bool sameValue(const QMetaProperty& property, const QVariant& a, const QVariant& b)
{
    if (property.isEnumType())
        return a.toInt() == b.toInt();
    if (property.userType() == qMetaTypeId<QList<int>>())
        return a.value<QList<int>>() == b.value<QList<int>>();
    if (property.userType() == qMetaTypeId<QVector<bool>>())
        return a.value<QVector<bool>>() == b.value<QVector<bool>>();
    return a == b;
}

// Rebuilds the string that the SIGNAL macro would make, since QMetaMethod gives the bare
// signature: the code digit 2 goes in front, as in 2nottomChanged(QString). The result is a
// temporary, so its constData() is valid only within the call it is passed to.
QByteArray signalSignature(const QMetaMethod& method)
{
    return QByteArray::number(QSIGNAL_CODE) + method.methodSignature();
}

// Counts emissions of a signal whatever its argument, since a slot without parameters can be
// connected to it. No argument is copied, so its type need not be known to the meta-type system.
class Counter : public QObject
{
    Q_OBJECT
public:
    int hits = 0;
public slots:
    void hit() { ++hits; }
};

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the _data suffix first to fill
// the rows. A failed check returns from the slot at once, so the rest of that row is not run.
class TestBlock : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. Registering the pointer types lets names such as BlockText* in a
    // signature or property resolve to a type id, which metaObjectTypesResolve asks for.
    void initTestCase()
    {
        qRegisterMetaType<Block*>();
        qRegisterMetaType<BlockText*>();
        qRegisterMetaType<BlockImage*>();
        qRegisterMetaType<BlockVideo*>();
        qRegisterMetaType<BlockLink*>();
        qRegisterMetaType<BlockInputText*>();
        qRegisterMetaType<BlockQuiz*>();
    }

    // A plain Block has no identity and cannot be cloned: its id is -1 and clone() gives null. A
    // BlockText takes an id of 0 or more that differs from the next one's, while its databaseId
    // stays -1 until something sets it.
    void newBlocks()
    {
        Block plain;
        QCOMPARE(plain.type(), QString());
        QCOMPARE(plain.id(), -1);
        QCOMPARE(plain.databaseId(), -1);
        QVERIFY(plain.clone() == nullptr);
        QCOMPARE(QString(plain.metaObject()->className()), QString("tesyra::datamodel::Block"));

        BlockText a;
        BlockText b;
        QVERIFY(a.id() >= 0);
        QVERIFY(b.id() != a.id());
        QCOMPARE(a.databaseId(), -1);
        QCOMPARE(a.backgroundColor(), QString("transparent"));
        QCOMPARE(a.marginTop() + a.marginBottom() + a.marginLeft() + a.marginRight(), 0);
        QVERIFY(a.linked().isEmpty() && a.position().isEmpty());
        QVERIFY(!a.selected() && !a.edited());

        for (const QString& kind : blocktest::kinds()) {
            std::unique_ptr<Block> block(blocktest::makeNew(kind));
            QCOMPARE(block->type(), kind);
            QCOMPARE(QString(block->metaObject()->className()), blocktest::className(kind));
        }
    }

    // Every writable property of every class: a new value is stored and
    // announced once with that value, the same value again is silent.
    void settersNotifyOnlyOnChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain") << QString("plain");
        for (const QString& kind : blocktest::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    // Finds properties, their signals and their values by reflection, so a property added to a
    // class is tested without a new line here. It must have a notify signal, and unless it is an
    // enum the signal's first argument must be the new value.
    void settersNotifyOnlyOnChange()
    {
        QFETCH(QString, kind);
        std::unique_ptr<Block> block(blocktest::makeNew(kind));
        const QMetaObject* meta = block->metaObject();
        int checked = 0;
        // Indices run from the root class down, so starting at QObject's own count leaves out
        // objectName and still takes in Block and its bases along with the kind's class.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY2(property.hasNotifySignal(), property.name());
            const QVariant value = differentValue(property, property.read(block.get()));
            QVERIFY2(value.isValid(), property.name());
            // The enum signal's argument is named by the class's own
            // enum name, which only QML resolves: count it by a slot.
            const bool enumSignal = property.isEnumType();
            // Made anew for each property: its destructor drops the connection, so the hits belong
            // to one property alone.
            Counter counter;
            QVERIFY(connect(block.get(), signalSignature(property.notifySignal()).constData(), &counter, SLOT(hit())));
            std::unique_ptr<QSignalSpy> spy;
            if (!enumSignal)
                spy.reset(new QSignalSpy(block.get(), signalSignature(property.notifySignal()).constData()));
            QVERIFY2(property.write(block.get(), value), property.name());
            QVERIFY2(sameValue(property, property.read(block.get()), value), property.name());
            QCOMPARE(counter.hits, 1);
            if (spy)
                QVERIFY2(sameValue(property, spy->at(0).at(0), value), property.name());
            // Writing the stored value again must leave the count at 1; a setter that emits
            // without comparing would bring it to 2.
            QVERIFY(property.write(block.get(), value));
            QCOMPARE(counter.hits, 1);
            ++checked;
        }
        // Keeps the test from passing on a loop that found nothing, and sets the least number of
        // properties that even the plain row must offer.
        QVERIFY(checked >= 14);
    }

    // The notify signal of bottom is spelled nottomChanged, and both the meta-object entry and the
    // emission are pinned here. Code that connects by name depends on that spelling, so a rename
    // has to reach it too.
    void bottomNotifiesNottomChanged()
    {
        BlockText block;
        const QMetaProperty bottom = block.metaObject()->property(block.metaObject()->indexOfProperty("bottom"));
        QCOMPARE(bottom.notifySignal().methodSignature(), QByteArray("nottomChanged(QString)"));
        QSignalSpy spy(&block, &Block::nottomChanged);
        block.setBottom("end");
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("end"));
    }

    // The arguments are the column count, then first and last row, then first and last column, all
    // counted from 0. Cells are numbered from 1 along the rows, so a cell is row * columns +
    // column + 1. The result tells whether the position changed.
    void positionFromCorner()
    {
        BlockText block;
        QSignalSpy spy(&block, &Block::positionChanged);
        QVERIFY(block.setPositionFromCorner(3, 0, 1, 1, 2));
        // Rows 0 to 1 and columns 1 to 2 of a grid 3 wide: 0 * 3 + 1 + 1 = 2 and 3 in the first
        // row, 1 * 3 + 1 + 1 = 5 and 6 in the second.
        QCOMPARE(block.position(), (QList<int> { 2, 3, 5, 6 }));
        QVERIFY(!block.setPositionFromCorner(3, 0, 1, 1, 2));
        QVERIFY(block.comparePosition({ 2, 3, 5, 6 }));
        QVERIFY(!block.comparePosition({ 2, 3, 5 }));
        // The first row 2 lies after the last row 1, so no cell is covered and the position
        // becomes empty, which counts as a change. The next call has its columns reversed, 3 to 2,
        // and finds the position already empty, hence false.
        QVERIFY(block.setPositionFromCorner(4, 2, 1, 0, 0));
        QVERIFY(block.position().isEmpty());
        QVERIFY(!block.setPositionFromCorner(4, 0, 0, 3, 2));
        // Row 2 and column 4 alone, in a grid 5 wide: 2 * 5 + 4 + 1 = 15.
        QVERIFY(block.setPositionFromCorner(5, 2, 2, 4, 4));
        QCOMPARE(block.position(), (QList<int> { 15 }));
        block.setPosition(5);
        QCOMPARE(block.position(), (QList<int> { 5 }));
        block.setPosition(QList<int> { 5 });
        // Neither the corner form nor the single-cell form of setPosition has emitted, although
        // both changed the position, and the list form was given an equal value. Only the list {5,
        // 6} below brings a signal.
        QCOMPARE(spy.size(), 0);
        block.setPosition(QList<int> { 5, 6 });
        QCOMPARE(spy.size(), 1);
    }

    // The whole virtual interface, called through Block* for each kind.
    void virtualOperations_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("goodAnswers");
        // The filled quiz has the results true, false, true and the ticks true, false, false: an
        // answered question that misses a right choice, so one question and no good answer. The
        // other kinds count nothing.
        for (const QString& kind : blocktest::kinds())
            QTest::newRow(qPrintable(kind)) << kind << (kind == "quiz" ? 1 : 0) << 0;
    }

    // The steps depend on their order. The clone is altered by the compare step and then serves as
    // the source of the merge, while the source block keeps its filled values until answers are
    // merged into it near the end.
    void virtualOperations()
    {
        QFETCH(QString, kind);
        QFETCH(int, questions);
        QFETCH(int, goodAnswers);

        // Declared before the source so that it is destroyed after it. In the other order the
        // owner would delete its child first and the unique_ptr would delete it again.
        QObject owner;
        std::unique_ptr<Block> source(blocktest::makeFilled(kind));
        source->setParent(&owner);
        source->setDatabaseId(77);
        Block* b = source.get();

        // clone
        std::unique_ptr<Block> copy(b->clone());
        // The source has a parent and the clone must not, since the unique_ptr here is its owner.
        // Both identifiers are carried over, so a clone stands for the same block and not for a
        // new one.
        QVERIFY(copy);
        QVERIFY(copy.get() != b);
        QVERIFY(copy->parent() == nullptr);
        QCOMPARE(QString(copy->metaObject()->className()), blocktest::className(kind));
        QCOMPARE(copy->id(), b->id());
        QCOMPARE(copy->databaseId(), 77);
        QCOMPARE(copy->write(), b->write());
        QCOMPARE(copy->marginLeft(), b->marginLeft());
        QCOMPARE(copy->marginRight(), b->marginRight());

        // compare: selected and edited play no part, everything else does
        QVERIFY(copy->compare(b));
        QVERIFY(b->compare(copy.get()));
        copy->setSelected(true);
        copy->setEdited(true);
        QVERIFY(copy->compare(b));
        // Leaves the copy selected and with a margin unlike the source's, which the merge step
        // below relies on to show that these values travel.
        copy->setMarginRight(40);
        QVERIFY(!copy->compare(b));
        QVERIFY(!b->compare(nullptr));
        // Another set of filled values, then made equal in the identifiers and base fields one by
        // one. Whatever difference is left lies in the kind's own fields; a base field added to
        // compare() but not copied here would let the check pass for the wrong reason.
        std::unique_ptr<Block> other(blocktest::makeFilled(kind, 1));
        other->setId(b->id());
        other->setDatabaseId(77);
        other->setLinked(b->linked());
        other->setPosition(b->position());
        other->setTop(b->top());
        other->setBottom(b->bottom());
        other->setBackgroundColor(b->backgroundColor());
        other->setMarginTop(b->marginTop());
        other->setMarginBottom(b->marginBottom());
        other->setMarginLeft(b->marginLeft());
        other->setMarginRight(b->marginRight());
        QVERIFY2(!b->compare(other.get()), "the kind's own fields take part");

        // merge: identifiers, base and own fields, selected included
        std::unique_ptr<Block> target(blocktest::makeNew(kind));
        QSignalSpy ids(target.get(), &DatabaseObject::idChanged);
        QSignalSpy selected(target.get(), &Block::selectedChanged);
        // The target is new, so its id differs from the copy's and it is not selected: each of the
        // two signals is due exactly once. Merging null afterwards must change nothing.
        target->merge(copy.get());
        QVERIFY(target->compare(copy.get()));
        QCOMPARE(target->id(), b->id());
        QCOMPARE(target->databaseId(), 77);
        QVERIFY(target->selected());
        QCOMPARE(ids.size(), 1);
        QCOMPARE(selected.size(), 1);
        target->merge(nullptr);
        QVERIFY(target->compare(copy.get()));

        // write then read gives the same document and an equal block
        const QJsonObject json = b->write();
        std::unique_ptr<Block> fresh(blocktest::makeNew(kind));
        // The id in the document is the database id 77 as text, but reading does not take it: the
        // new block keeps -1 and writes that. The expected document is therefore the written one
        // with its id replaced.
        fresh->read(json);
        QCOMPARE(fresh->write().value("id"), QJsonValue("-1"));
        QCOMPARE(fresh->databaseId(), -1);
        QJsonObject expected = json;
        expected.insert("id", "-1");
        QCOMPARE(fresh->write(), expected);
        // compare() looks at both identifiers, and reading restored neither, so they are set by
        // hand before the blocks can be equal.
        fresh->setId(b->id());
        fresh->setDatabaseId(77);
        QVERIFY(fresh->compare(b));

        // casts: only the block's own, and it is the block itself
        QCOMPARE(blocktest::castCount(b), 1);

        // counters
        QCOMPARE(b->getQuestionCount(), questions);
        QCOMPARE(b->getGoodAnswerCount(), goodAnswers);

        // answers taken over from another block of the kind
        std::unique_ptr<Block> donor(blocktest::makeFilled(kind, 1));
        // The donor differs in its other fields too, which shows that only answers move. Its four
        // ticks are one more than the choices of the quiz that receives them, and the list is
        // expected to arrive at full length.
        if (auto* quiz = donor->asBlockQuiz()) {
            quiz->set_checked({ true, false, false, true });
            quiz->set_freeAnswer("saved");
        }
        if (auto* input = donor->asBlockInputText())
            input->setText("saved");
        const QJsonObject before = b->write();
        b->mergeAnswers(donor.get());
        b->mergeAnswers(nullptr);
        // The expected document starts from the one before the merge, so a field that changed
        // without being named here fails the comparison.
        QJsonObject after = before;
        if (kind == "quiz") {
            after.insert("checked", QJsonArray { true, false, false, true });
            after.insert("free_answer", "saved");
        } else if (kind == "input_text") {
            after.insert("text", "saved");
        }
        QCOMPARE(b->write(), after);

        // reset forgets ticks and typed text only
        b->resetAnswers();
        // The ticks become an empty list, not a list of false, and the quiz then no longer counts
        // as a question. The free answer stays "saved" in the expected document.
        if (kind == "quiz") {
            after.insert("checked", QJsonArray());
            QCOMPARE(b->getQuestionCount(), 0);
            QCOMPARE(b->getGoodAnswerCount(), 0);
        } else if (kind == "input_text") {
            after.insert("text", "");
        }
        QCOMPARE(b->write(), after);
    }

    // A block never compares equal to, merges from or takes answers of a
    // block of another kind or a plain Block.
    void otherKindsAreIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("otherKind");
        for (const QString& kind : blocktest::kinds()) {
            for (const QString& otherKind : blocktest::kinds() + QStringList { "plain" }) {
                if (kind != otherKind)
                    QTest::newRow(qPrintable(kind + " from " + otherKind)) << kind << otherKind;
            }
        }
    }

    // Assigning through Block& copies the base part while the object keeps its class, so a refusal
    // cannot come from a differing margin or id. The merges must then leave the document and the
    // local id as they were.
    void otherKindsAreIgnored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, otherKind);
        std::unique_ptr<Block> block(blocktest::makeFilled(kind));
        std::unique_ptr<Block> other(blocktest::makeNew(otherKind));
        // Base fields and identifiers equal: only the kind differs.
        static_cast<Block&>(*other) = static_cast<const Block&>(*block);
        // Whatever the assignment did to the type text, the other block now carries the name of
        // its own kind again, so name and class agree.
        other->setType(otherKind);
        const QJsonObject before = block->write();
        const int id = block->id();
        QSignalSpy anySignal(block.get(), &Block::typeChanged);
        QVERIFY(!block->compare(other.get()));
        block->merge(other.get());
        block->mergeAnswers(other.get());
        QCOMPARE(block->write(), before);
        QCOMPARE(block->id(), id);
        QCOMPARE(anySignal.size(), 0);
    }

    // Assignment goes field by field and emits where the value differs: the positions are equal
    // and both texts are empty, so they stay silent, while the margin goes from 0 to 6 and the id
    // of one new block is replaced by another's.
    void assignmentNotifiesOnlyChanges()
    {
        BlockText source;
        source.setPosition(QList<int> { 1, 2 });
        source.setMarginLeft(6);
        BlockText target;
        target.setPosition(QList<int> { 1, 2 });
        QSignalSpy position(&target, &Block::positionChanged);
        QSignalSpy margin(&target, &Block::marginLeftChanged);
        QSignalSpy ids(&target, &DatabaseObject::idChanged);
        QSignalSpy text(&target, &BlockText::textChanged);
        target = source;
        QCOMPARE(position.size(), 0);
        QCOMPARE(margin.size(), 1);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(text.size(), 0);
        QVERIFY(target == source);

        // The parent is not part of the value: an assigned block keeps its own, and a copied one
        // starts with none. If the parent were copied, it would also try to delete the copy, which
        // lives on the stack.
        QObject parent;
        BlockText child(&parent);
        child = source;
        QCOMPARE(child.parent(), &parent);
        BlockText copied(child);
        QVERIFY(copied.parent() == nullptr);
        QVERIFY(copied == source);
    }

    // The base keys, to the key and the type.
    void baseJsonForm()
    {
        BlockText block;
        block.setPosition(QList<int> { 1, 2 });
        // QJsonObject keeps its keys sorted, which makes the compact bytes comparable. The id is
        // text although the margins are numbers, and top and bottom are left out while they are
        // empty.
        QCOMPARE(block.toJson(QJsonDocument::Compact),
                 QByteArray(
                     R"({"block":{"background":"transparent","id":"-1","linked":[],"margin_bottom":0,)"
                     R"("margin_left":0,"margin_right":0,"margin_top":0,"position":[1,2],"text":"","type":"text"}})"));

        block.setTop("above");
        block.setBottom("below");
        block.setLinked({ 4 });
        block.setMarginTop(1);
        block.setMarginBottom(2);
        block.setMarginLeft(3);
        block.setMarginRight(4);
        block.setDatabaseId(12);
        const QJsonObject json = block.write();
        QCOMPARE(json.value("id"), QJsonValue("12"));
        QCOMPARE(json.value("top"), QJsonValue("above"));
        QCOMPARE(json.value("bottom"), QJsonValue("below"));
        QCOMPARE(json.value("linked"), QJsonValue(QJsonArray { 4 }));
        QCOMPARE(json.value("margin_top"), QJsonValue(1));
        QCOMPARE(json.value("margin_bottom"), QJsonValue(2));
        QCOMPARE(json.value("margin_left"), QJsonValue(3));
        QCOMPARE(json.value("margin_right"), QJsonValue(4));
        QVERIFY(json.value("margin_top").isDouble());

        // The type is only text to a plain Block: it writes "text" as its type but has no text
        // key, because that one belongs to BlockText.
        Block plain("text");
        QCOMPARE(plain.write().keys(), (QStringList { "background", "id", "linked", "margin_bottom", "margin_left",
                                                      "margin_right", "margin_top", "position", "type" }));
    }

    // Starts from values that differ from the defaults, so a key that is absent and keeps the old
    // value can be told from one that resets it.
    void readBase()
    {
        BlockText block;
        block.setDatabaseId(5);
        block.setMarginTop(9);
        block.setMarginLeft(8);
        const int id = block.id();
        QSignalSpy ids(&block, &DatabaseObject::databaseIdChanged);
        QSignalSpy background(&block, &Block::backgroundColorChanged);
        QSignalSpy position(&block, &Block::positionChanged);
        QSignalSpy margin(&block, &Block::marginTopChanged);
        QSignalSpy text(&block, &BlockText::textChanged);

        block.read(QJsonObject {
            { "id", "17" },
            { "type", "text" },
            { "linked", "1,2" },
            { "position", QJsonArray { 1, "2", 3.5, true, -4 } },
            { "top", 5 },
            { "bottom", "b" },
            { "margin_top", 3 },
            { "margin_bottom", "7" },
            { "text", "hello" },
        });
        // The database id was 5 and the document says "17", yet the result is -1: reading drops
        // the old one and does not take the new one. The local id is untouched.
        QCOMPARE(block.databaseId(), -1);
        QCOMPARE(block.id(), id);
        // An absent background reads as empty text, not as the default "transparent", and a linked
        // list given as a string reads as empty.
        QCOMPARE(block.backgroundColor(), QString());
        QVERIFY(block.linked().isEmpty());
        // An element that is not a whole number becomes 0 and keeps its place: "2", 3.5 and true
        // each give 0, while 1 and -4 pass as they are.
        QCOMPARE(block.position(), (QList<int> { 1, 0, 0, 0, -4 }));
        QCOMPARE(block.top(), QString());
        QCOMPARE(block.bottom(), QString("b"));
        QCOMPARE(block.marginTop(), 3);
        // A margin of the wrong type, here "7", becomes 0, whereas margin_left is absent and so
        // keeps the 8 set before.
        QCOMPARE(block.marginBottom(), 0);
        QCOMPARE(block.marginLeft(), 8);
        QCOMPARE(block.text(), QString("hello"));
        // Reading stores its values without signals, so a view already bound to the block is not
        // told of them.
        QCOMPARE(ids.size() + background.size() + position.size() + margin.size() + text.size(), 0);
    }

    // A saved page keeps its margins.
    void marginsReadBack()
    {
        BlockImage block;
        block.setMarginTop(10);
        block.setMarginBottom(20);
        block.setMarginLeft(30);
        block.setMarginRight(40);
        BlockImage reloaded;
        QVERIFY(reloaded.fromJson(block.toJson(QJsonDocument::Indented)));
        QCOMPARE(reloaded.marginTop(), 10);
        QCOMPARE(reloaded.marginBottom(), 20);
        QCOMPARE(reloaded.marginLeft(), 30);
        QCOMPARE(reloaded.marginRight(), 40);
        QCOMPARE(reloaded.toJson(QJsonDocument::Compact), block.toJson(QJsonDocument::Compact));

        // A document without margin keys. Absent margins keep what the block had, so it is the new
        // block's zeros that show here.
        BlockImage old;
        old.read(QJsonObject { { "type", "image" }, { "file", "a.png" } });
        QCOMPARE(old.marginTop() + old.marginBottom() + old.marginLeft() + old.marginRight(), 0);
    }

    void documents()
    {
        BlockText block;
        // The type comes from the document even where it does not match the class: this BlockText
        // now says "quiz" and still reads its text.
        QVERIFY(block.fromJson(R"({"block": {"type": "quiz", "text": "t", "background": "red", "id": 3}})"));
        QCOMPARE(block.type(), QString("quiz"));
        QCOMPARE(block.text(), QString("t"));
        QCOMPARE(block.databaseId(), -1);

        const QByteArray broken = R"({"block": {"type": "text", )";
        // Parses the same bytes directly to learn the offset and the message, so the expected text
        // follows the wording of the Qt in use.
        QJsonParseError error;
        QJsonDocument::fromJson(broken, &error);
        try {
            block.fromJson(broken);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY(e.description().startsWith("offset "));
            QCOMPARE(e.description(), QString("offset %1 - %2").arg(error.offset).arg(error.errorString()));
        }
        // A parse failure is thrown before anything is stored, so the values of the earlier
        // document are still there.
        QCOMPARE(block.text(), QString("t"));
        QCOMPARE(block.backgroundColor(), QString("red"));

        // Valid JSON without a usable block object counts as success and is read like an empty
        // object, which clears the text, top, type and position.
        for (const QByteArray& empty : { QByteArray("[1, 2]"), QByteArray("{}"), QByteArray(R"({"block": 4})") }) {
            BlockText other;
            other.setText("x");
            other.setTop("y");
            other.setPosition(QList<int> { 1 });
            QVERIFY(other.fromJson(empty));
            QCOMPARE(other.text(), QString());
            QCOMPARE(other.top(), QString());
            QCOMPARE(other.type(), QString());
            QVERIFY(other.position().isEmpty());
        }
    }

    // QML finds every type the meta-objects name in methods and properties.
    void metaObjectTypesResolve_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain") << QString("plain");
        for (const QString& kind : blocktest::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void metaObjectTypesResolve()
    {
        QFETCH(QString, kind);
        std::unique_ptr<Block> block(blocktest::makeNew(kind));
        const QMetaObject* meta = block->metaObject();
        // The type ids are asked of the methods and properties, as QML asks
        // them: a container type is then registered by the meta-object
        // itself, whatever ran before.
        auto known = [meta](int id, const QByteArray& name) {
            // A method that returns nothing has no type to look up, so an empty name or void
            // passes.
            if (name.isEmpty() || name == "void" || id != QMetaType::UnknownType)
                return true;
            // An enum need not be registered as a type; it is enough that the class or one of its
            // bases lists it under the name used.
            return meta->indexOfEnumerator(name) >= 0;
        };
        // Starts at the methods that the class itself declares; those of Block are covered by the
        // plain row.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            QVERIFY2(known(method.returnType(), method.typeName()), method.methodSignature());
            const QList<QByteArray> types = method.parameterTypes();
            for (int j = 0; j < types.size(); ++j)
                QVERIFY2(known(method.parameterType(j), types.at(j)), method.methodSignature());
        }
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY2(known(property.userType(), property.typeName()), property.name());
        }
    }

    // A block that a list owns stays the list's when QML casts it; one
    // that the engine owns stays the engine's.
    void qmlCastsKeepOwnership()
    {
        QQmlEngine engine;
        for (const QString& kind : blocktest::kinds()) {
            std::unique_ptr<Block> block(blocktest::makeNew(kind));
            // Turns tesyra::datamodel::BlockText into asQmlBlockText, so the cast follows from the
            // class name and a new kind needs a method named in this pattern.
            const QString cast = QString(blocktest::className(kind)).replace("tesyra::datamodel::", "asQml");
            QJSValue function = engine.evaluate(QString("(function(b) { return b.%1(); })").arg(cast));
            QVERIFY(function.isCallable());
            QJSValue result = function.call({ engine.toScriptValue(static_cast<QObject*>(block.get())) });
            QVERIFY2(!result.isError(), qPrintable(result.toString()));
            QCOMPARE(result.toQObject(), block.get());
            // QML by default takes over a parentless object that an invokable method returns. The
            // cast has to leave these blocks with C++, or the collection below could delete one
            // that the unique_ptr still holds.
            QCOMPARE(QQmlEngine::objectOwnership(block.get()), QQmlEngine::CppOwnership);
            engine.collectGarbage();
            QCOMPARE(block->type(), kind);
            // Another kind's cast answers null.
            const QString wrong = kind == "text" ? "asQmlBlockQuiz" : "asQmlBlockText";
            QJSValue none = engine.evaluate(QString("(function(b) { return b.%1(); })").arg(wrong))
                                .call({ engine.toScriptValue(static_cast<QObject*>(block.get())) });
            QVERIFY(none.isNull());
        }

        // The opposite case: the engine already owns the block, and the cast must not quietly move
        // it to C++, after which nobody would free it.
        BlockText* owned = new BlockText();
        QQmlEngine::setObjectOwnership(owned, QQmlEngine::JavaScriptOwnership);
        QJSValue result = engine.evaluate("(function(b) { return b.asQmlBlockText(); })")
                              .call({ engine.toScriptValue(static_cast<QObject*>(owned)) });
        QCOMPARE(result.toQObject(), owned);
        QCOMPARE(QQmlEngine::objectOwnership(owned), QQmlEngine::JavaScriptOwnership);
        // Ownership is taken back before the delete, since the engine still has wrappers for the
        // block and must not delete it a second time.
        QQmlEngine::setObjectOwnership(owned, QQmlEngine::CppOwnership);
        delete owned;
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc output is included
// below because classes with Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(TestBlock)
#include "tst_block.moc"
