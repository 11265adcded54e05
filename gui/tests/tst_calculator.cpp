/*
 * Sends key events to the calculator's state machine and checks the texts it gives for the
 * display. Display collects those texts and runs the event loop so that the machine can catch up.
 * One table of key sequences serves two tests: one pauses after each key and compares every step,
 * the other queues the whole sequence and compares the end. The remaining tests check the exact
 * values sent and the properties that mirror the states.
 */
#include <QScxmlEvent>
#include <QtTest>

#include "gui/calculatorstatemachine.h"

namespace {

// Every "updateDisplay" value the machine sends, in order.
class Display : public QObject
{
public:
    // Texts sent before this connection are missed, so a test that wants the first ones creates
    // the Display before it starts the machine. The machine is not owned and has to outlive it.
    explicit Display(CalculatorStateMachine* machine)
        : m_machine(machine)
    {
        machine->connectToEvent(QStringLiteral("updateDisplay"), this, [this](const QScxmlEvent& event) {
            values << event.data().toMap().value(QStringLiteral("display")).toString();
        });
    }
    // A value sent twice and a value not sent again look the same here; firstExampleSequence
    // compares the whole list for that reason.
    QString shown() const { return values.isEmpty() ? QString() : values.last(); }
    void submit(const QString& event)
    {
        m_machine->submitEvent(event);
        settle();
    }
    static void settle()
    {
        // Handling one event can post others, so a single pass may not be enough. The number of
        // passes is fixed, and no time is waited.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    QStringList values;

private:
    CalculatorStateMachine* m_machine;
};

} // namespace

class TestCalculator : public QObject
{
    Q_OBJECT

private slots:
    // Entry i of shown is the display after entry i of events. The "0" from the start is not part
    // of the row.
    void displays_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("1 2 + 3 =") << QStringList({ "DIGIT.1", "DIGIT.2", "OPER.PLUS", "DIGIT.3", "EQUALS" })
                                   << QStringList({ "1", "12", "12", "3", "15" });
        // A further zero does not lengthen the number, and the 5 replaces the zero instead of
        // giving "05".
        QTest::newRow("leading zeros") << QStringList({ "DIGIT.0", "DIGIT.0", "DIGIT.5" })
                                       << QStringList({ "0", "0", "5" });
        // The second point in a number changes nothing.
        QTest::newRow("point") << QStringList({ "POINT", "DIGIT.5", "POINT" }) << QStringList({ ".", ".5", ".5" });
        // A minus before any digit is a sign, not an operator: -4 * 2 = -8.
        QTest::newRow("negative") << QStringList({ "OPER.MINUS", "DIGIT.4", "OPER.STAR", "DIGIT.2", "EQUALS" })
                                  << QStringList({ "-", "-4", "-4", "2", "-8" });
        // The star shows 1 + 2 = 3, yet the end is 1 + 2 * 3 = 7 and not 3 * 3 = 9. The interim
        // value is for display, and the expression is still evaluated as a whole.
        QTest::newRow("precedence") << QStringList(
            { "DIGIT.1", "OPER.PLUS", "DIGIT.2", "OPER.STAR", "DIGIT.3", "EQUALS" })
                                    << QStringList({ "1", "1", "2", "3", "3", "7" });
        // A digit after a result starts a new number, so the 3 does not become "35".
        QTest::newRow("new number after result")
            << QStringList({ "DIGIT.1", "OPER.PLUS", "DIGIT.2", "EQUALS", "DIGIT.5" })
            << QStringList({ "1", "1", "2", "3", "5" });
        // An operator after a result takes it as the first operand: 3 * 4 = 12.
        QTest::newRow("continue from result")
            << QStringList({ "DIGIT.1", "OPER.PLUS", "DIGIT.2", "EQUALS", "OPER.STAR", "DIGIT.4", "EQUALS" })
            << QStringList({ "1", "1", "2", "3", "3", "4", "12" });
        // The pending 1 + 2 is gone after C, so the end is 3 + 1 = 4.
        QTest::newRow("C forgets") << QStringList(
            { "DIGIT.1", "OPER.PLUS", "DIGIT.2", "C", "DIGIT.3", "OPER.PLUS", "DIGIT.1", "EQUALS" })
                                   << QStringList({ "1", "1", "2", "0", "3", "3", "1", "4" });
        // A zero or a bare point is the number 0.
        QTest::newRow("times zero") << QStringList({ "DIGIT.1", "DIGIT.2", "OPER.STAR", "DIGIT.0", "EQUALS" })
                                    << QStringList({ "1", "12", "12", "12", "0" });
        QTest::newRow("zero plus") << QStringList({ "DIGIT.0", "OPER.PLUS", "DIGIT.3", "EQUALS" })
                                   << QStringList({ "0", "0", "3", "3" });
        // With no first operand, 0 is used: 0 + 3 = 3.
        QTest::newRow("operator first") << QStringList({ "OPER.PLUS", "DIGIT.3", "EQUALS" })
                                        << QStringList({ "0", "3", "3" });
        QTest::newRow("bare point") << QStringList({ "POINT", "OPER.PLUS", "DIGIT.2", "EQUALS" })
                                    << QStringList({ ".", "0", "2", "2" });
        QTest::newRow("zero point five") << QStringList(
            { "DIGIT.0", "POINT", "DIGIT.5", "OPER.PLUS", "DIGIT.1", "EQUALS" })
                                         << QStringList({ "0", "0.", "0.5", "0.5", "1", "1.5" });
        // The zero after the sign leaves "-" on the display, and the 7 then gives "-7". The end is
        // -7 + 1 = -6.
        QTest::newRow("minus zero") << QStringList(
            { "OPER.MINUS", "DIGIT.0", "DIGIT.7", "OPER.PLUS", "DIGIT.1", "EQUALS" })
                                    << QStringList({ "-", "-", "-7", "-7", "1", "-6" });
        // A zero that begins the second operand leaves the first one on the display, so "9" stays
        // until the 4 comes. Then 9 - 4 = 5.
        QTest::newRow("second operand zero then digit")
            << QStringList({ "DIGIT.9", "OPER.MINUS", "DIGIT.0", "DIGIT.4", "EQUALS" })
            << QStringList({ "9", "9", "9", "4", "5" });
        // A failed evaluation shows Error; C and digits work again.
        QTest::newRow("division by zero")
            << QStringList({ "DIGIT.5", "OPER.DIV", "DIGIT.0", "EQUALS", "DIGIT.7", "OPER.PLUS", "DIGIT.1", "EQUALS" })
            << QStringList({ "5", "5", "5", "Error", "7", "7", "1", "8" });
        // The second operator already evaluates 5 / 0, so Error comes before any equals key. The 2
        // replaces it.
        QTest::newRow("division by zero, then operator")
            << QStringList({ "DIGIT.5", "OPER.DIV", "DIGIT.0", "OPER.PLUS", "DIGIT.2", "C", "DIGIT.4" })
            << QStringList({ "5", "5", "5", "Error", "2", "0", "4" });
        // An operator directly after Error does not clear it, but C does.
        QTest::newRow("zero by zero then C")
            << QStringList({ "DIGIT.0", "OPER.DIV", "DIGIT.0", "EQUALS", "OPER.PLUS", "C" })
            << QStringList({ "0", "0", "0", "Error", "Error", "0" });
    }

    void displays()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, shown);
        // The loop below indexes both lists with i, so a row with unequal lists has to stop here.
        QCOMPARE(events.size(), shown.size());
        CalculatorStateMachine machine;
        Display display(&machine);
        machine.start();
        Display::settle();
        QCOMPARE(display.shown(), QStringLiteral("0"));
        QVERIFY(machine.isActive(QStringLiteral("begin")));
        for (int i = 0; i < events.size(); ++i) {
            display.submit(events.at(i));
            QVERIFY2(display.shown() == shown.at(i),
                     qPrintable(QStringLiteral("after %1 (event %2): shown %3, expected %4")
                                    .arg(events.mid(0, i + 1).join(QLatin1Char(' ')))
                                    .arg(i)
                                    .arg(display.shown(), shown.at(i))));
        }
        QVERIFY(machine.isRunning());
    }

    // Keys pressed faster than the machine runs: every event is queued
    // before the first one is processed, the start included. The display
    // ends as it does with pauses, and C then clears it.
    void withoutPause_data() { displays_data(); }

    void withoutPause()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, shown);
        CalculatorStateMachine machine;
        Display display(&machine);
        machine.start();
        for (const QString& event : events)
            machine.submitEvent(event);
        Display::settle();
        // Only the last text can be compared, as there is no pause in which to look at the ones
        // between.
        QCOMPARE(display.shown(), shown.last());
        QVERIFY(machine.isRunning());
        // Whatever state the row ended in, Error included, C has to lead back to a fresh start: 4
        // * 2 = 8.
        for (const char* event : { "C", "DIGIT.4", "OPER.STAR", "DIGIT.2", "EQUALS" })
            machine.submitEvent(QLatin1String(event));
        Display::settle();
        QCOMPARE(display.shown(), QStringLiteral("8"));
    }

    // The exact values sent for the first example, start included.
    void firstExampleSequence()
    {
        CalculatorStateMachine machine;
        Display display(&machine);
        machine.start();
        Display::settle();
        for (const char* event : { "DIGIT.1", "DIGIT.2", "OPER.PLUS", "DIGIT.3", "EQUALS" })
            display.submit(QLatin1String(event));
        // Seven values for five keys: the start sends "0" twice, then each key sends one, with the
        // plus repeating "12".
        QCOMPARE(display.values, QStringList({ "0", "0", "1", "12", "12", "3", "15" }));
    }

    void stateProperties()
    {
        CalculatorStateMachine machine;
        // Connected before the start, so the count of 1 further down also shows that starting the
        // machine does not send the signal.
        QSignalSpy result(&machine, &CalculatorStateMachine::resultChanged);
        QVERIFY(result.isValid());
        machine.start();
        Display::settle();
        QCOMPARE(machine.property("wrapper").toBool(), true);
        QCOMPARE(machine.property("on").toBool(), true);
        QCOMPARE(machine.property("begin").toBool(), true);
        QCOMPARE(machine.property("result").toBool(), false);
        Display display(&machine);
        for (const char* event : { "DIGIT.2", "OPER.STAR", "DIGIT.3" })
            display.submit(QLatin1String(event));
        // int2 lies inside operand2, so both are active at the same time.
        QCOMPARE(machine.property("int2").toBool(), true);
        QCOMPARE(machine.property("operand2").toBool(), true);
        display.submit(QStringLiteral("EQUALS"));
        QCOMPARE(machine.property("result").toBool(), true);
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.first().first().toBool(), true);
        QCOMPARE(display.shown(), QStringLiteral("6"));

        const QStringList states = { "wrapper",  "on",    "ready", "begin", "result",    "negated1",
                                     "operand1", "zero1", "int1",  "frac1", "opEntered", "negated2",
                                     "operand2", "zero2", "int2",  "frac2" };
        const QMetaObject* meta = machine.metaObject();
        for (const QString& state : states) {
            // The properties are looked up by the state's name as text, so renaming a state fails
            // here instead of breaking silently whoever reads it by name. Each has to be read-only
            // and to announce changes through a signal called after it, such as beginChanged.
            const int index = meta->indexOfProperty(qPrintable(state));
            QVERIFY2(index >= 0, qPrintable(state));
            QVERIFY(!meta->property(index).isWritable());
            QVERIFY(meta->property(index).hasNotifySignal());
            QCOMPARE(QString::fromLatin1(meta->property(index).notifySignal().name()), state + "Changed");
        }
    }
};

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
