/*
 * Tests an undo stack on its own, inside a group, and through edit commands that call functions on
 * a QML item. Plain stack tests push commands that write each redo and undo into a string list,
 * while the edit command tests read the calls recorded by the QML item; both then compare the
 * result with an expected sequence. The QML tests share one engine, made in initTestCase before
 * they run, whereas stacks, logs and items belong to the single test. Logs and counters are
 * declared ahead of the stack because its commands keep pointers to them.
 */
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "datamodel/blockimage.h"
#include "datamodel/blocktext.h"
#include "datamodel/page.h"
#include "gui/editcommands.h"
#include "gui/undostack.h"

using namespace tesyra;
using namespace tesyra::gui;

namespace {

// A command that writes "redo <name>" / "undo <name>" into a shared log;
// with an id other than -1 it merges into a command of the same id.
class LogCommand : public UndoCommand
{
public:
    // The log and the counter are borrowed and must outlive the command. The counter may be null,
    // in which case deletions are not counted.
    LogCommand(QStringList* log, const QString& name, int id = -1, int* deleted = nullptr)
        : UndoCommand(nullptr, name)
        , m_log(log)
        , m_id(id)
        , m_deleted(deleted)
    {
    }
    // Counting here lets a test see when the stack deletes a command: at a push over undone
    // commands, at the undo limit, after a merge or in clear.
    ~LogCommand() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void redo() override { m_log->append(QStringLiteral("redo ") + text()); }
    void undo() override { m_log->append(QStringLiteral("undo ") + text()); }
    int id() const override { return m_id; }
    // Joins the texts, so merging "b" into "a" leaves "a+b". The other command is only read, and
    // the stack remains responsible for deleting it.
    bool mergeWith(const UndoCommand* other) override
    {
        setText(text() + QLatin1Char('+') + other->text());
        return true;
    }

private:
    QStringList* m_log;
    int m_id;
    int* m_deleted;
};

// Records every signal of a stack, in order, as text.
class SignalLog : public QObject
{
public:
    // Only signals emitted after construction are recorded, so a test can bring the stack into
    // some state first and attach the log afterwards. Using this as the context object ends the
    // connections when the log goes away.
    explicit SignalLog(UndoStack* stack)
    {
        connect(stack, &UndoStack::indexChanged, this, [this](int i) { add("index", i); });
        connect(stack, &UndoStack::cleanChanged, this, [this](bool b) { add("clean", b); });
        connect(stack, &UndoStack::canUndoChanged, this, [this](bool b) { add("canUndo", b); });
        connect(stack, &UndoStack::canRedoChanged, this, [this](bool b) { add("canRedo", b); });
        connect(stack, &UndoStack::undoTextChanged, this, [this](const QString& t) { add("undoText", t); });
        connect(stack, &UndoStack::redoTextChanged, this, [this](const QString& t) { add("redoText", t); });
    }
    // Public so that a test can clear it between two steps and compare each step alone.
    QStringList entries;

private:
    // Writes one signal as name=value. A bool becomes true or false through QVariant, and an empty
    // text leaves nothing after the equals sign, as in "undoText=".
    void add(const char* name, const QVariant& value)
    {
        entries << QStringLiteral("%1=%2").arg(QLatin1String(name), value.toString());
    }
};

// The page editor's functions, recording each call with the values that
// reached QML.
const char* const cst_editor = R"QML(
import QtQuick 2.0
Item {
    property var calls: []
    function rec(s) { var c = calls; c.push(s); calls = c }
    function blk(b) { return b.type + "#" + b.id + "@" + b.marginTop }
    function addBlock(pageId, block) { rec("addBlock(" + pageId + "," + blk(block) + ")") }
    function removeBlock(pageId, blockId) { rec("removeBlock(" + pageId + "," + blockId + ")") }
    function resizeBlock(pageId, block) { rec("resizeBlock(" + pageId + "," + blk(block) + ")") }
    function updateBlock(pageId, block) { rec("updateBlock(" + pageId + "," + blk(block) + ")") }
    function addPage(page, index) {
        rec("addPage(" + page.name + "#" + page.id + "/" + page.blockCount() + "," + index + ")")
    }
    function removePageAt(index, flag) { rec("removePageAt(" + index + "," + flag + ")") }
    function movePage(page, index) { rec("movePage(" + page.name + "," + index + ")") }
    function updateColumnCount(pageId, count) { rec("updateColumnCount(" + pageId + "," + count + ")") }
    function updateRowCount(pageId, count) { rec("updateRowCount(" + pageId + "," + count + ")") }
    function updatePageColor(pageId, color) { rec("updatePageColor(" + pageId + "," + color + ")") }
    function updatePageImage(pageId, image) { rec("updatePageImage(" + pageId + "," + image + ")") }
}
)QML";

} // namespace

// Qt Test runs each private slot as a test, apart from initTestCase and the slots ending in _data,
// which supply the rows for the slot of the same name without that ending.
class TestUndoStack : public QObject
{
    Q_OBJECT

private:
    // Owned by the test object through its QObject parent, so it outlives the items that the tests
    // create from it.
    QQmlEngine* m_engine = nullptr;

    // The caller owns the returned item and has to delete it. If the QML yields no QQuickItem, the
    // component's errors are printed and the result is null.
    QQuickItem* makeEditor()
    {
        QQmlComponent component(m_engine);
        component.setData(cst_editor, QUrl());
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item)
            qWarning() << component.errors();
        return item;
    }

    // Reads the JavaScript array as a string list. The functions append to it, so the list order
    // is the order of the calls.
    static QStringList calls(QQuickItem* item) { return item->property("calls").toStringList(); }

    // The stack takes over each command. The id stays at -1, so neighbours are not merged and
    // every name gives one entry.
    static void pushAll(UndoStack& stack, QStringList* log, const QStringList& names)
    {
        for (const QString& name : names)
            stack.push(new LogCommand(log, name));
    }

private slots:
    void initTestCase() { m_engine = new QQmlEngine(this); }

    // Three pushes and two undos leave the index at 1 with "b" and "c" still redoable. Pushing "d"
    // deletes those two, which leaves "a" and "d" with the index at 2.
    void pushAfterUndoDiscardsRedoable()
    {
        QStringList log;
        int deleted = 0;
        UndoStack stack;
        for (const char* name : { "a", "b", "c" })
            stack.push(new LogCommand(&log, QLatin1String(name), -1, &deleted));
        stack.undo();
        stack.undo();
        QVERIFY(stack.canRedo());
        QCOMPARE(stack.redoText(), QStringLiteral("b"));
        stack.push(new LogCommand(&log, QStringLiteral("d"), -1, &deleted));
        QCOMPARE(deleted, 2);
        QCOMPARE(stack.count(), 2);
        QCOMPARE(stack.index(), 2);
        QVERIFY(!stack.canRedo());
        QCOMPARE(stack.redoText(), QString());
        QCOMPARE(stack.undoText(), QStringLiteral("d"));
        QCOMPARE(log, QStringList({ "redo a", "redo b", "redo c", "undo c", "undo b", "redo d" }));
    }

    // Fixes the order of emission: the index, the undo pair, the redo pair, and clean at the end.
    // The push sends canRedo and redoText although their values stay the same, so a receiver must
    // not take these signals as proof of a change.
    void pushSignalsInOrder()
    {
        QStringList log;
        UndoStack stack;
        SignalLog signals_(&stack);
        stack.push(new LogCommand(&log, QStringLiteral("a")));
        QCOMPARE(signals_.entries,
                 QStringList({ "index=1", "canUndo=true", "undoText=a", "canRedo=false", "redoText=", "clean=false" }));
        signals_.entries.clear();
        // Index 0 is the clean index of a new stack, so undoing the only command also reports
        // clean=true.
        stack.undo();
        QCOMPARE(signals_.entries,
                 QStringList({ "index=0", "canUndo=false", "undoText=", "canRedo=true", "redoText=a", "clean=true" }));
    }

    // The clean mark at index 2 stands for the state after "b". Undoing "b" and pushing "c"
    // destroys that state, so the clean index becomes -1 and index 2 is not clean even though it
    // exists again.
    void cleanIndexLostByPushAfterUndo()
    {
        QStringList log;
        UndoStack stack;
        pushAll(stack, &log, { "a", "b" });
        stack.setClean();
        QVERIFY(stack.isClean());
        QCOMPARE(stack.cleanIndex(), 2);
        stack.undo();
        QVERIFY(!stack.isClean());
        stack.push(new LogCommand(&log, QStringLiteral("c")));
        QCOMPARE(stack.cleanIndex(), -1);
        for (int idx : { 0, 1, 2 }) {
            stack.setIndex(idx);
            QVERIFY2(!stack.isClean(), qPrintable(QString::number(idx)));
        }
        // The loop ended at index 2, so the new mark is set there and replaces the -1.
        stack.setClean();
        QVERIFY(stack.isClean());
        QCOMPARE(stack.cleanIndex(), 2);
    }

    // cleanAt is the number of commands pushed when the mark is set, and cleanAfter is the clean
    // index expected once a fourth push has removed the oldest command. Each index then drops by
    // one, so 3 becomes 2, while the mark at 0 has no state left to point to and becomes -1.
    void undoLimit_data()
    {
        QTest::addColumn<int>("cleanAt");
        QTest::addColumn<int>("cleanAfter");
        QTest::newRow("clean at start is lost") << 0 << -1;
        QTest::newRow("clean at 2 moves to 1") << 2 << 1;
        QTest::newRow("clean at 3 moves to 2") << 3 << 2;
    }

    void undoLimit()
    {
        QFETCH(int, cleanAt);
        QFETCH(int, cleanAfter);
        QStringList log;
        int deleted = 0;
        UndoStack stack;
        // The limit has to be set before the first push, because a stack that holds commands
        // refuses it.
        stack.setUndoLimit(3);
        QCOMPARE(stack.undoLimit(), 3);
        for (int i = 0; i < 3; ++i) {
            if (i == cleanAt)
                stack.setClean();
            stack.push(new LogCommand(&log, QString::number(i), -1, &deleted));
        }
        // The loop sets the mark only ahead of a push, for 0, 1 or 2 commands, so a mark after the
        // third command needs this extra step.
        if (cleanAt == 3)
            stack.setClean();
        // The fourth push exceeds the limit of 3 and deletes "0". Count and index stay at 3, and
        // "1" moves to the front.
        stack.push(new LogCommand(&log, QStringLiteral("3"), -1, &deleted));
        QCOMPARE(deleted, 1);
        QCOMPARE(stack.count(), 3);
        QCOMPARE(stack.index(), 3);
        QCOMPARE(stack.text(0), QStringLiteral("1"));
        QCOMPARE(stack.cleanIndex(), cleanAfter);
    }

    void undoLimitOnlyOnEmptyStack()
    {
        QStringList log;
        UndoStack stack;
        stack.push(new LogCommand(&log, QStringLiteral("a")));
        // An ignored message is also an expected one: Qt Test fails the test if it does not
        // arrive. The refused call leaves the limit at 0, and the same call succeeds once clear
        // has emptied the stack.
        QTest::ignoreMessage(QtWarningMsg,
                             "UndoStack::setUndoLimit(): an undo limit can only be set when the stack is empty");
        stack.setUndoLimit(2);
        QCOMPARE(stack.undoLimit(), 0);
        stack.clear();
        stack.setUndoLimit(2);
        QCOMPARE(stack.undoLimit(), 2);
    }

    // Macro B is opened inside A and so becomes A's second child, after "x". Closing B changes
    // nothing outside; only the outermost endMacro moves the index and emits indexChanged, once
    // for the whole tree.
    void nestedMacros()
    {
        QStringList log;
        UndoStack stack;
        QSignalSpy index(&stack, &UndoStack::indexChanged);
        stack.beginMacro(QStringLiteral("A"));
        stack.push(new LogCommand(&log, QStringLiteral("x")));
        stack.beginMacro(QStringLiteral("B"));
        stack.push(new LogCommand(&log, QStringLiteral("y")));
        stack.endMacro();
        QCOMPARE(stack.index(), 0);
        QCOMPARE(index.count(), 0);
        stack.endMacro();
        QCOMPARE(stack.index(), 1);
        QCOMPARE(index.count(), 1);
        QCOMPARE(stack.count(), 1);

        UndoCommand* a = stack.command(0);
        QVERIFY(a);
        QCOMPARE(a->text(), QStringLiteral("A"));
        QCOMPARE(a->childCount(), 2);
        QCOMPARE(a->child(0)->text(), QStringLiteral("x"));
        QCOMPARE(a->child(1)->text(), QStringLiteral("B"));
        QCOMPARE(a->child(1)->childCount(), 1);
        QCOMPARE(a->child(1)->child(0)->text(), QStringLiteral("y"));
        // Positions outside 0 to childCount() - 1 give null, here 2 and -1.
        QVERIFY(!a->child(2));
        QVERIFY(!a->child(-1));
        QCOMPARE(stack.undoText(), QStringLiteral("A"));

        // The pushes inside the macros already logged their redo calls, so the log is cleared
        // first. Undo then runs the children from last to first and redo from first to last, with
        // B running "y" at its own place in A.
        log.clear();
        stack.undo();
        QCOMPARE(log, QStringList({ "undo y", "undo x" }));
        log.clear();
        stack.redo();
        QCOMPARE(log, QStringList({ "redo x", "redo y" }));
    }

    // Begins with one command done and one undone, so both directions are open beforehand and it
    // is the macro alone that closes them.
    void refusedInsideMacro()
    {
        QStringList log;
        UndoStack stack;
        pushAll(stack, &log, { "a", "b" });
        stack.undo();
        QVERIFY(stack.canUndo() && stack.canRedo());
        SignalLog signals_(&stack);
        stack.beginMacro(QStringLiteral("M"));
        // Opening a macro announces that undo and redo are unavailable but sends no index signal,
        // since the index does not move until the macro ends.
        QCOMPARE(signals_.entries, QStringList({ "canUndo=false", "undoText=", "canRedo=false", "redoText=" }));
        QVERIFY(!stack.canUndo());
        QVERIFY(!stack.canRedo());
        QCOMPARE(stack.undoText(), QString());
        QCOMPARE(stack.redoText(), QString());
        QVERIFY(!stack.isClean());

        log.clear();
        // Each refused call gives its own warning and runs no command, which the empty log
        // confirms. Every expected message is registered right before the call that emits it.
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::undo(): cannot undo in the middle of a macro");
        stack.undo();
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::setIndex(): cannot set index in the middle of a macro");
        stack.setIndex(0);
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::setClean(): cannot set clean in the middle of a macro");
        stack.setClean();
        QCOMPARE(log, QStringList());
        // The macro took the place of the undone "b": redo has nothing left.
        QCOMPARE(stack.count(), 2);
        stack.endMacro();
        QCOMPARE(stack.index(), 2);
        QCOMPARE(stack.undoText(), QStringLiteral("M"));

        // With no macro open, endMacro warns and leaves the index at 2.
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::endMacro(): no matching beginMacro()");
        stack.endMacro();
        QCOMPARE(stack.index(), 2);
    }

    // A macro without children is still kept as a command: after endMacro the index is 2, while
    // the log holds only the push of "a".
    void redoRefusedInsideMacro()
    {
        QStringList log;
        UndoStack stack;
        stack.push(new LogCommand(&log, QStringLiteral("a")));
        stack.beginMacro(QStringLiteral("M"));
        // The open macro already stands in the list after the index.
        QCOMPARE(stack.count(), 2);
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::redo(): cannot redo in the middle of a macro");
        stack.redo();
        stack.endMacro();
        QCOMPARE(stack.index(), 2);
        QCOMPARE(log, QStringList({ "redo a" }));
    }

    // An empty stack has nothing to announce. Otherwise the clean signal is sent only when the
    // state really changes: two commands with the mark at 2 are clean already, while two without a
    // mark become clean through clear.
    void clearSignals_data()
    {
        QTest::addColumn<int>("commands");
        QTest::addColumn<bool>("markClean");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << 0 << false << QStringList();
        QTest::newRow("clean") << 2 << true
                               << QStringList(
                                      { "index=0", "canUndo=false", "undoText=", "canRedo=false", "redoText=" });
        QTest::newRow("not clean") << 2 << false
                                   << QStringList({ "index=0", "canUndo=false", "undoText=", "canRedo=false",
                                                    "redoText=", "clean=true" });
    }

    void clearSignals()
    {
        QFETCH(int, commands);
        QFETCH(bool, markClean);
        QFETCH(QStringList, expected);
        QStringList log;
        int deleted = 0;
        UndoStack stack;
        for (int i = 0; i < commands; ++i)
            stack.push(new LogCommand(&log, QString::number(i), -1, &deleted));
        if (markClean)
            stack.setClean();
        // Attached after the pushes and the mark, so the entries come from clear alone.
        SignalLog signals_(&stack);
        stack.clear();
        QCOMPARE(signals_.entries, expected);
        QCOMPARE(deleted, commands);
        QCOMPARE(stack.count(), 0);
        // Clearing puts the clean index back to 0, so an emptied stack is clean whether or not a
        // mark was set before.
        QCOMPARE(stack.cleanIndex(), 0);
        QVERIFY(stack.isClean());
    }

    // With three commands the index runs from 0 to 3, so a target of -5 ends at 0 and 13 ends at
    // 3. The steps are run one by one: going from 3 to 1 undoes "c" and then "b". A target equal
    // to the current index runs nothing.
    void setIndexClamps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("far below") << 3 << -5 << 0 << QStringList({ "undo c", "undo b", "undo a" });
        QTest::newRow("far above") << 0 << 13 << 3 << QStringList({ "redo a", "redo b", "redo c" });
        QTest::newRow("middle down") << 3 << 1 << 1 << QStringList({ "undo c", "undo b" });
        QTest::newRow("same") << 2 << 2 << 2 << QStringList();
    }

    void setIndexClamps()
    {
        QFETCH(int, start);
        QFETCH(int, target);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QStringList log;
        UndoStack stack;
        pushAll(stack, &log, { "a", "b", "c" });
        // Moving to the start index may undo commands too, so the log is cleared before the move
        // that is being tested.
        stack.setIndex(start);
        log.clear();
        stack.setIndex(target);
        QCOMPARE(log, expected);
        QCOMPARE(stack.index(), index);
    }

    // Undo and redo on an empty stack, and redo with nothing undone, do nothing and emit no
    // indexChanged. The single signal and the single log entry both come from the push.
    void undoRedoAtTheEnds()
    {
        QStringList log;
        UndoStack stack;
        QSignalSpy index(&stack, &UndoStack::indexChanged);
        stack.undo();
        stack.redo();
        stack.push(new LogCommand(&log, QStringLiteral("a")));
        stack.redo();
        QCOMPARE(index.count(), 1);
        QCOMPARE(log, QStringList({ "redo a" }));
        // Positions outside the list give null from command() and an empty string from text().
        QVERIFY(!stack.command(1));
        QVERIFY(!stack.command(-1));
        QCOMPARE(stack.text(5), QString());
    }

    // With false as the second argument the command is recorded without running its redo, which
    // suits a change that has already been made. The index still moves to 1, and undo works as
    // usual.
    void pushWithoutRedo()
    {
        QStringList log;
        UndoStack stack;
        stack.push(new LogCommand(&log, QStringLiteral("a")), false);
        QCOMPARE(log, QStringList());
        QCOMPARE(stack.index(), 1);
        stack.undo();
        QCOMPARE(log, QStringList({ "undo a" }));
    }

    // Both rows push "a" and "b" with the same id. Without a mark they become one command, "a+b".
    // With the clean mark at index 1 they stay apart, because a merge would alter the state that
    // the mark stands for.
    void merging_data()
    {
        QTest::addColumn<bool>("cleanFirst");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("merges") << false << 1 << "a+b";
        QTest::newRow("not into the clean state") << true << 2 << "b";
    }

    void merging()
    {
        QFETCH(bool, cleanFirst);
        QFETCH(int, count);
        QFETCH(QString, text);
        QStringList log;
        int deleted = 0;
        UndoStack stack;
        stack.push(new LogCommand(&log, QStringLiteral("a"), 7, &deleted));
        if (cleanFirst)
            stack.setClean();
        // Made after the first push, so it counts only the signal of the second.
        QSignalSpy index(&stack, &UndoStack::indexChanged);
        stack.push(new LogCommand(&log, QStringLiteral("b"), 7, &deleted));
        QCOMPARE(stack.count(), count);
        QCOMPARE(stack.undoText(), text);
        // A merged command is deleted by the stack: one remaining command means 2 - 1 = 1
        // deletion, and two remaining commands mean none.
        QCOMPARE(deleted, 2 - count);
        // The signal is sent even when a merge leaves the index at 1, so its value equals the
        // number of commands in both rows.
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.first().first().toInt(), count);
    }

    // Takes two stacks through one group: first joins through its constructor, second through
    // addStack. The steps build on each other, so their order matters.
    void group()
    {
        QStringList log;
        UndoGroup group;
        auto* first = new UndoStack(&group);
        UndoStack second;
        QCOMPARE(group.stacks(), QVector<UndoStack*>({ first }));
        QCOMPARE(first->group(), &group);
        group.addStack(&second);
        // Adding a stack that is already in the group has no effect, so the size stays at 2.
        group.addStack(&second);
        QCOMPARE(group.stacks().size(), 2);
        QVERIFY(!group.activeStack());
        // A group without an active stack reports itself clean.
        QVERIFY(group.isClean());
        QVERIFY(first->isActive() == false);

        second.push(new LogCommand(&log, QStringLiteral("s")));
        QSignalSpy active(&group, &UndoGroup::activeStackChanged);
        QSignalSpy canUndo(&group, &UndoGroup::canUndoChanged);
        QSignalSpy undoText(&group, &UndoGroup::undoTextChanged);
        // Activation passes the stack's present values on to the group's listeners. The spies were
        // made after the push of "s", so the true and the "s" they hold come from the activation.
        second.setActive();
        QCOMPARE(group.activeStack(), &second);
        QCOMPARE(active.count(), 1);
        QCOMPARE(canUndo.last().first().toBool(), true);
        QCOMPARE(undoText.last().first().toString(), QStringLiteral("s"));
        QVERIFY(second.isActive());

        // Only the active stack's signals reach the group.
        first->push(new LogCommand(&log, QStringLiteral("f")));
        QCOMPARE(undoText.last().first().toString(), QStringLiteral("s"));
        group.undo();
        QCOMPARE(log.last(), QStringLiteral("undo s"));
        QCOMPARE(undoText.last().first().toString(), QString());

        // Deactivating the active stack leaves the group with none, and listeners are told that
        // nothing can be undone.
        second.setActive(false);
        QVERIFY(!group.activeStack());
        QCOMPARE(canUndo.last().first().toBool(), false);
        first->setActive(true);
        // Removing the active stack also clears the group's activeStack. A stack that belongs to
        // no group reports itself active, which is why isActive() is still true afterwards.
        group.removeStack(first);
        QVERIFY(!group.activeStack());
        QVERIFY(!first->group());
        QVERIFY(first->isActive());
        delete first;

        {
            // Joining another group takes the stack out of the earlier one. The inner scope
            // destroys the new group while second is still alive, and its group pointer must then
            // be null.
            auto other = std::make_unique<UndoGroup>();
            other->addStack(&second);
            QCOMPARE(second.group(), other.get());
            QVERIFY(!group.stacks().contains(&second));
        }
        QVERIFY(!second.group());
    }

    // The edit commands ----------------------------------------------------

    void commandCalls_data()
    {
        // The kind selects the call made in commandCalls, the text is the expected undo text, and
        // the list holds the QML calls of push, undo and redo in that order. ID and PID are
        // placeholders for ids known only at run time.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Blocks are recorded as type, id and top margin, and the 4 is the page id. Undoing an
        // addition removes the block by its id alone, while removing and undoing that passes the
        // whole block again.
        QTest::newRow("add block") << "addBlock"
                                   << "add block image"
                                   << QStringList(
                                          { "addBlock(4,image#ID@0)", "removeBlock(4,ID)", "addBlock(4,image#ID@0)" });
        QTest::newRow("remove block") << "removeBlock"
                                      << "remove block image"
                                      << QStringList(
                                             { "removeBlock(4,ID)", "addBlock(4,image#ID@0)", "removeBlock(4,ID)" });
        // Resizing and updating share one undo text and differ only in the function called. The
        // margin tells the two versions apart: 9 is the new block and 0 the old one.
        QTest::newRow("resize block") << "resizeBlock"
                                      << "update block image"
                                      << QStringList({ "resizeBlock(4,image#ID@9)", "resizeBlock(4,image#ID@0)",
                                                       "resizeBlock(4,image#ID@9)" });
        QTest::newRow("update block") << "updateBlock"
                                      << "update block image"
                                      << QStringList({ "updateBlock(4,image#ID@9)", "updateBlock(4,image#ID@0)",
                                                       "updateBlock(4,image#ID@9)" });
        // The page holds two blocks, hence PID/2, and stands at index 3. The flag of removePageAt
        // differs by origin: true when an addition is undone, false when a page is removed by
        // command.
        QTest::newRow("add page") << "addPage"
                                  << "add page Intro"
                                  << QStringList({ "addPage(Intro#PID/2,3)", "removePageAt(3,true)",
                                                   "addPage(Intro#PID/2,3)" });
        QTest::newRow("remove page") << "removePage"
                                     << "remove page Intro"
                                     << QStringList({ "removePageAt(3,false)", "addPage(Intro#PID/2,3)",
                                                      "removePageAt(3,false)" });
        QTest::newRow("move page") << "movePage"
                                   << "move page Intro"
                                   << QStringList({ "movePage(Intro,5)", "movePage(Intro,2)", "movePage(Intro,5)" });
        // This row and the ones after it send the new value on push and redo and the old value on
        // undo, here 6 and 3.
        QTest::newRow("columns") << "updateColumnCount"
                                 << "update column count"
                                 << QStringList({ "updateColumnCount(4,6)", "updateColumnCount(4,3)",
                                                  "updateColumnCount(4,6)" });
        QTest::newRow("rows") << "updateRowCount"
                              << "update row count"
                              << QStringList({ "updateRowCount(4,6)", "updateRowCount(4,3)", "updateRowCount(4,6)" });
        QTest::newRow("color") << "updatePageColor"
                               << "update page color"
                               << QStringList({ "updatePageColor(4,#fff)", "updatePageColor(4,#000)",
                                                "updatePageColor(4,#fff)" });
        QTest::newRow("image") << "updatePageImage"
                               << "update page image"
                               << QStringList({ "updatePageImage(4,b.png)", "updatePageImage(4,a.png)",
                                                "updatePageImage(4,b.png)" });
    }

    // Runs one kind of command through push, undo and redo against the recording editor. The push
    // itself makes the first call, so three calls are expected.
    void commandCalls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        std::unique_ptr<QQuickItem> editor(makeEditor());
        QVERIFY(editor);

        datamodel::BlockImage before;
        before.setImage(QStringLiteral("cat.png"));
        // The copy keeps the id of its source, so both versions stand for the same block and one
        // ID placeholder serves for both.
        datamodel::BlockImage after(before);
        after.setMarginTop(9);
        datamodel::Page page;
        page.setName(QStringLiteral("Intro"));
        page.addBlock(&before);
        page.addBlock(&after);

        UndoStack stack;
        QQuickItem* item = editor.get();
        if (kind == "addBlock")
            stack.addBlock(item, 4, &before);
        else if (kind == "removeBlock")
            stack.removeBlock(item, 4, &before);
        else if (kind == "resizeBlock")
            stack.resizeBlock(item, 4, &before, &after);
        else if (kind == "updateBlock")
            stack.updateBlock(item, 4, &before, &after);
        else if (kind == "addPage")
            stack.addPage(item, &page, 3);
        else if (kind == "removePage")
            stack.removePage(item, &page, 3);
        else if (kind == "movePage")
            stack.movePage(item, &page, 2, 5);
        else if (kind == "updateColumnCount")
            stack.updateColumnCount(item, 4, 3, 6);
        else if (kind == "updateRowCount")
            stack.updateRowCount(item, 4, 3, 6);
        else if (kind == "updatePageColor")
            stack.updatePageColor(item, 4, QStringLiteral("#000"), QStringLiteral("#fff"));
        else if (kind == "updatePageImage")
            stack.updatePageImage(item, 4, QStringLiteral("a.png"), QStringLiteral("b.png"));
        // A kind that matches none of the branches pushes nothing and fails here with a count of
        // 0.
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), text);
        stack.undo();
        stack.redo();

        // PID has to be replaced before ID, because it contains it: the other way round would
        // leave a "P" followed by the block's id.
        for (QString& call : expected)
            call.replace(QLatin1String("PID"), QString::number(page.id()))
                .replace(QLatin1String("ID"), QString::number(before.id()));
        QCOMPARE(calls(item), expected);
    }

    // Both blocks are changed after the push, to 77 and 88, yet undo must still send 0 and redo 5.
    // The command therefore has to hold copies and not the caller's pointers.
    void copiesAreTakenAtPush()
    {
        std::unique_ptr<QQuickItem> editor(makeEditor());
        datamodel::BlockText before;
        datamodel::BlockText after(before);
        after.setMarginTop(5);
        UndoStack stack;
        stack.updateBlock(editor.get(), 1, &before, &after);
        before.setMarginTop(77);
        after.setMarginTop(88);
        stack.undo();
        stack.redo();
        const QString id = QString::number(before.id());
        QCOMPARE(calls(editor.get()),
                 QStringList({ "updateBlock(1,text#" + id + "@5)", "updateBlock(1,text#" + id + "@0)",
                               "updateBlock(1,text#" + id + "@5)" }));
    }

    // The copies handed to QML stay the command's: the collector leaves them.
    void copiesSurviveTheCollector()
    {
        // This item runs gc() while it holds the block and again after dropping it. A copy owned
        // by the JavaScript engine could then be gone by the time redo needs it.
        QQmlComponent component(m_engine);
        component.setData(R"QML(
import QtQuick 2.0
Item {
    property var seen: []
    property var kept: null
    function addBlock(pageId, block) { kept = block; gc(); var s = seen; s.push(block.type + block.marginTop); seen = s }
    function removeBlock(pageId, blockId) { kept = null; gc() }
})QML",
                          QUrl());
        std::unique_ptr<QQuickItem> editor(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(editor, qPrintable(component.errorString()));
        datamodel::BlockText block;
        block.setMarginTop(3);
        UndoStack stack;
        stack.addBlock(editor.get(), 1, &block);
        // Collecting and then delivering the pending DeferredDelete events makes any deleteLater
        // take effect before redo uses the copy, so a wrong owner would show up within the loop.
        for (int i = 0; i < 3; ++i) {
            stack.undo();
            m_engine->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            stack.redo();
        }
        // One push and three redos give four entries, each with the block's type and its margin of
        // 3.
        QCOMPARE(editor->property("seen").toStringList(), QStringList({ "text3", "text3", "text3", "text3" }));
    }

    // Renaming the page after the push changes neither the undo text nor the name that QML
    // receives on undo, since the command works on its own copy of the page.
    void textsAreFixedAtConstruction()
    {
        std::unique_ptr<QQuickItem> editor(makeEditor());
        datamodel::Page page;
        page.setName(QStringLiteral("First"));
        UndoStack stack;
        stack.movePage(editor.get(), &page, 0, 1);
        page.setName(QStringLiteral("Renamed"));
        QCOMPARE(stack.undoText(), QStringLiteral("move page First"));
        stack.undo();
        QCOMPARE(calls(editor.get()).last(), QStringLiteral("movePage(First,0)"));
    }

    void destroyedTargetIsForgotten()
    {
        auto* editor = makeEditor();
        datamodel::BlockText block;
        UndoStack stack;
        stack.addBlock(editor, 1, &block);
        stack.updateRowCount(editor, 1, 2, 3);
        QCOMPARE(calls(editor).size(), 2);
        // The QPointer would turn null if deleting the editor also deleted the command. The
        // command must survive and only lose its item.
        QPointer<UndoCommand> command = stack.command(0);
        QCOMPARE(command->item(), editor);
        delete editor;
        QVERIFY(command);
        QVERIFY(!command->item());
        // Without a target the commands have nothing to call, but they still count as steps: two
        // undos lead to index 0, and setIndex(2) redoes both.
        stack.undo();
        stack.undo();
        stack.setIndex(2);
        QCOMPARE(stack.index(), 2);
    }

    // Two pushes and one undo make three calls. The inner scope then destroys the stack, with one
    // command done and one undone, while the editor is still there to record any further call.
    void stackDeletionMakesNoCalls()
    {
        std::unique_ptr<QQuickItem> editor(makeEditor());
        datamodel::Page page;
        {
            UndoStack stack;
            stack.addPage(editor.get(), &page, 0);
            stack.removePage(editor.get(), &page, 0);
            stack.undo();
        }
        QCOMPARE(calls(editor.get()).size(), 3);
    }

    void missingFunctionIsLogged()
    {
        QQmlComponent component(m_engine);
        component.setData("import QtQuick 2.0\nItem {}", QUrl());
        std::unique_ptr<QQuickItem> bare(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(bare);
        UndoStack stack;
        // The pattern is tied to the start of the message and stops before the description of the
        // item, which is left open.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^UndoCommand::callItem\\(\\): cannot call "
                                                               "updatePageColor on ")));
        stack.updatePageColor(bare.get(), 1, QStringLiteral("a"), QStringLiteral("b"));
        // The failed call does not undo the push: the command stays on the stack and the index
        // moves to 1.
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.index(), 1);
    }

    // A missing block or page is refused before any command is made, so neither the stack nor the
    // editor sees anything. The warning names the argument that is missing, such as "after".
    void nullArgumentsAreRefused()
    {
        std::unique_ptr<QQuickItem> editor(makeEditor());
        datamodel::BlockText block;
        UndoStack stack;
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::addBlock(): no block given");
        stack.addBlock(editor.get(), 1, nullptr);
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::updateBlock(): no after given");
        stack.updateBlock(editor.get(), 1, &block, nullptr);
        QTest::ignoreMessage(QtWarningMsg, "UndoStack::addPage(): no page given");
        stack.addPage(editor.get(), nullptr, 0);
        QCOMPARE(stack.count(), 0);
        QCOMPARE(calls(editor.get()), QStringList());
        // Without a target item the command is kept and does nothing.
        stack.addBlock(nullptr, 1, &block);
        QCOMPARE(stack.count(), 1);
        stack.undo();
    }

    // Drives the stack from QML: edit() wraps two row count changes in a macro, and the C++ side
    // reads the outcome through properties.
    void fromQml()
    {
        // The type must be registered before the component is loaded, or its import of com.tesyra
        // 1.0 would fail.
        qmlRegisterType<UndoStack>("com.tesyra", 1, 0, "UndoStack");
        QQmlComponent component(m_engine);
        component.setData(R"QML(
import QtQuick 2.0
import com.tesyra 1.0
Item {
    id: root
    property var calls: []
    property alias stack: undo
    function updateRowCount(pageId, count) { var c = calls; c.push(pageId + ":" + count); calls = c }
    UndoStack { id: undo }
    function edit() { undo.beginMacro("rows"); undo.updateRowCount(root, 2, 3, 4);
                      undo.updateRowCount(root, 2, 4, 5); undo.endMacro() }
})QML",
                          QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        QMetaObject::invokeMethod(root.get(), "edit");
        // The alias gives access to the stack declared inside the item. It is only borrowed here,
        // as it lives within root.
        auto* stack = root->property("stack").value<UndoStack*>();
        QVERIFY(stack);
        QCOMPARE(stack->property("undoText").toString(), QStringLiteral("rows"));
        QVERIFY(stack->property("canUndo").toBool());
        QMetaObject::invokeMethod(stack, "undo");
        // The pushes send 4 and 5. One undo then takes back the whole macro in reverse and sends
        // the old values, 4 and 3, which returns the stack to its clean starting point.
        QCOMPARE(calls(root.get()), QStringList({ "2:4", "2:5", "2:4", "2:3" }));
        QVERIFY(stack->property("clean").toBool());
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included
// below, after the class definition.
QTEST_MAIN(TestUndoStack)
#include "tst_undostack.moc"
