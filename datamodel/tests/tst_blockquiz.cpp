/*
 * Checks a quiz block: the answer text it builds, how ticks are judged against the good-answer
 * flags, how its lists are edited, and how it is read, merged, cloned and compared. Choices, flags
 * and ticks are three parallel lists matched by index, and much of the testing concerns what
 * happens when their lengths differ. A question counts as answered well when ticks and flags are
 * equal as whole lists. Signals are the other theme: setters and merge() announce a changed value,
 * while the editing helpers, read(), clean() and mergeAnswers() stay silent, which the spies
 * confirm.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"

using namespace tesyra::datamodel;

using Flags = QVector<bool>;

namespace {

// Marks every text of the shared context, to see which sentences are
// translated and that %1 is filled in the translation.
class MarkingTranslator : public QTranslator
{
public:
    // A translator with no file loaded counts as empty, and installTranslator() returns false for
    // an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        // Only the outer %1 is replaced here. "The answer is %1." becomes "[The answer is %1.]",
        // and the inner marker is left for the quiz to fill after translation.
        if (QByteArray(context) == "tesyra::Translator")
            return QString("[%1]").arg(QString::fromUtf8(sourceText));
        // A null string tells Qt that there is no translation, so other contexts keep their source
        // text.
        return QString();
    }
};

// The caller owns the result. The three lists are stored as given, even with different lengths,
// which several rows of answers_data() rely on.
BlockQuiz* makeQuiz(BlockQuiz::Kind kind, const QString& answer, const QStringList& choices, const Flags& results,
                    const Flags& checked)
{
    auto* quiz = new BlockQuiz();
    quiz->set_kind(kind);
    quiz->set_answer(answer);
    quiz->set_choices(choices);
    quiz->set_results(results);
    quiz->set_checked(checked);
    return quiz;
}

} // namespace

class TestBlockQuiz : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy records arguments through their registered types, so this has to happen before
    // the first spy on kindChanged. Qt Test runs initTestCase() once, ahead of the tests.
    void initTestCase()
    {
        // The signal names its argument's type as the class does, "Kind".
        qRegisterMetaType<BlockQuiz::Kind>("Kind");
    }

    void newQuiz()
    {
        BlockQuiz quiz;
        QCOMPARE(quiz.type(), QString("quiz"));
        QCOMPARE(quiz.get_kind(), BlockQuiz::RIGHT_WRONG);
        QVERIFY(quiz.get_horizontal());
        QVERIFY(!quiz.get_reveal());
        QVERIFY(quiz.get_choices().isEmpty() && quiz.get_results().isEmpty() && quiz.get_checked().isEmpty());
        QVERIFY(quiz.id() >= 0);
        QCOMPARE(quiz.getQuestionCount(), 0);
        // An empty quiz passes: its ticks and flags are both empty and therefore equal, though it
        // counts as no question.
        QCOMPARE(quiz.getGoodAnswerCount(), 1);
        // A right/wrong quiz without a first flag reads as WRONG.
        QCOMPARE(quiz.getAnswer(), QString("The answer is WRONG. <br>"));
        QVERIFY(quiz.isCheckedSet());
        QVERIFY(quiz.check());
    }

    // Answer texts, good choices and counters of each kind of quiz.
    void answers_data()
    {
        // The last two columns are what the quiz adds to a score. "questions" is 1 once there are
        // ticks, except for a free answer; "goodAnswers" is 1 when the ticks equal the flags in
        // length and in value.
        QTest::addColumn<BlockQuiz::Kind>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<Flags>("results");
        QTest::addColumn<Flags>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("good");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("goodAnswers");

        const QStringList abc { "a", "b", "c" };
        // Line breaks in the author's text become <br>. With one flag and no ticks the quiz is
        // unanswered, so both counts are 0.
        QTest::newRow("right/wrong, right, two lines")
            << BlockQuiz::RIGHT_WRONG << "Paris\nFrance" << QStringList { "yes" } << Flags { true } << Flags {}
            << "The answer is RIGHT. <br>Paris<br>France" << QStringList { "yes" } << 0 << 0;
        QTest::newRow("right/wrong, ticked right")
            << BlockQuiz::RIGHT_WRONG << "" << QStringList { "yes" } << Flags { true } << Flags { true }
            << "The answer is RIGHT. <br>" << QStringList { "yes" } << 1 << 1;
        QTest::newRow("right/wrong, ticked wrong")
            << BlockQuiz::RIGHT_WRONG << "" << QStringList { "yes" } << Flags { true } << Flags { false }
            << "The answer is RIGHT. <br>" << QStringList { "yes" } << 1 << 0;
        // The verdict depends on the first flag alone: { false, true } says WRONG although the
        // second is set. The good choices still follow the flags one by one and give "y".
        QTest::newRow("right/wrong, first flag unset, ticks ignored")
            << BlockQuiz::RIGHT_WRONG << "because" << QStringList { "x", "y" } << Flags { false, true }
            << Flags { false, true } << "The answer is WRONG. <br>because" << QStringList { "y" } << 1 << 1;
        // Two good choices select the plural sentence and are joined by a comma; a single one
        // selects the singular.
        QTest::newRow("multiple, two good")
            << BlockQuiz::MULTIPLE_ANSWER << "" << abc << Flags { true, false, true } << Flags { true, false, true }
            << "The answers are a, c." << QStringList { "a", "c" } << 1 << 1;
        // There is no partial credit. The good choice "b" is ticked, but the extra tick on "a"
        // makes the lists differ, so the count is 0.
        QTest::newRow("multiple, one good, wrong ticks")
            << BlockQuiz::MULTIPLE_ANSWER << "" << abc << Flags { false, true, false } << Flags { true, true, false }
            << "The answer is b." << QStringList { "b" } << 1 << 0;
        // Leaving everything unticked is the correct response here, and it scores.
        QTest::newRow("multiple, none good")
            << BlockQuiz::MULTIPLE_ANSWER << "" << abc << Flags { false, false, false } << Flags { false, false, false }
            << "No answer is valid." << QStringList {} << 1 << 1;
        // For this kind the author's text replaces the generated sentence, whereas a right/wrong
        // quiz appends it to the verdict.
        QTest::newRow("multiple, author's answer")
            << BlockQuiz::MULTIPLE_ANSWER << "first\nsecond" << abc << Flags { true, false, true } << Flags {}
            << "first<br>second" << QStringList { "a", "c" } << 0 << 0;
        // With two flags for three choices no pairing is attempted: even "a", whose flag is set,
        // is not reported as good.
        QTest::newRow("one answer, flags shorter than choices")
            << BlockQuiz::ONE_ANSWER << "" << abc << Flags { true, false } << Flags {} << "No answer is valid."
            << QStringList {} << 0 << 0;
        QTest::newRow("one answer, one good")
            << BlockQuiz::ONE_ANSWER << "" << abc << Flags { false, true, false } << Flags { false, true, false }
            << "The answer is b." << QStringList { "b" } << 1 << 1;
        QTest::newRow("one answer, answer text wins")
            << BlockQuiz::ONE_ANSWER << "x\ny" << abc << Flags { false, true, false } << Flags {} << "x<br>y"
            << QStringList { "b" } << 0 << 0;
        // The choice goes in verbatim: its markup is kept, and its %2 must not be taken for
        // another placeholder.
        QTest::newRow("one answer, choice inserted as is")
            << BlockQuiz::ONE_ANSWER << "" << QStringList { "<b>50%</b> %2" } << Flags { true } << Flags { true }
            << "The answer is <b>50%</b> %2." << QStringList { "<b>50%</b> %2" } << 1 << 1;
        // A free answer has no answer text, even with a model answer set, and is not counted as a
        // question. Its ticks are still compared, hence 0 questions with 1 good answer.
        QTest::newRow("free answer with ticks")
            << BlockQuiz::FREE_ANSWER << "model answer" << abc << Flags { true, false, true }
            << Flags { true, false, true } << "" << QStringList { "a", "c" } << 0 << 1;
        // 7 lies outside the named kinds. It gives an empty text, yet good choices and counters
        // still work from the lists.
        QTest::newRow("unknown kind") << static_cast<BlockQuiz::Kind>(7) << "text" << abc << Flags { true, false, true }
                                      << Flags { true } << "" << QStringList { "a", "c" } << 1 << 0;
        // The first three ticks agree with the flags, but the fourth makes the lists unequal, so
        // the quiz fails.
        QTest::newRow("ticks longer than flags")
            << BlockQuiz::MULTIPLE_ANSWER << "" << abc << Flags { true, false, true }
            << Flags { true, false, true, false } << "The answers are a, c." << QStringList { "a", "c" } << 1 << 0;
        // With empty lists the counters agree for the four kinds, 0 questions and 1 good answer,
        // and just the text differs.
        for (int kind = 0; kind <= 3; ++kind) {
            QTest::newRow(qPrintable(QString("empty quiz of kind %1").arg(kind)))
                << static_cast<BlockQuiz::Kind>(kind) << "" << QStringList {} << Flags {} << Flags {}
                << (kind == 0   ? "The answer is WRONG. <br>"
                    : kind == 3 ? ""
                                : "No answer is valid.")
                << QStringList {} << 0 << 1;
        }
    }

    void answers()
    {
        QFETCH(BlockQuiz::Kind, kind);
        QFETCH(QString, answer);
        QFETCH(QStringList, choices);
        QFETCH(Flags, results);
        QFETCH(Flags, checked);
        QFETCH(QString, text);
        QFETCH(QStringList, good);
        QFETCH(int, questions);
        QFETCH(int, goodAnswers);

        std::unique_ptr<BlockQuiz> quiz(makeQuiz(kind, answer, choices, results, checked));
        QCOMPARE(quiz->getAnswer(), text);
        QCOMPARE(quiz->getGoodChoices(), good);
        // Counted through a base pointer, so virtual dispatch must lead to the quiz's own counts.
        Block* block = quiz.get();
        QCOMPARE(block->getQuestionCount(), questions);
        QCOMPARE(block->getGoodAnswerCount(), goodAnswers);
        QCOMPARE(quiz->check(), goodAnswers == 1);
        // Being set is a matter of length, not of correctness: three wrong ticks for three flags
        // still count as set.
        QCOMPARE(quiz->isCheckedSet(), checked.size() == results.size());
    }

    void answerSentencesAreTranslated()
    {
        MarkingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        std::unique_ptr<BlockQuiz> quiz(makeQuiz(BlockQuiz::MULTIPLE_ANSWER, "", { "a", "b" }, { true, true }, {}));
        // The choices appear inside the brackets, which shows that they are filled in after the
        // sentence was translated.
        QCOMPARE(quiz->getAnswer(), QString("[The answers are a, b.]"));
        // The sentence is built anew on each call, so changed flags show at once.
        quiz->set_results({ false, true });
        QCOMPARE(quiz->getAnswer(), QString("[The answer is b.]"));
        quiz->set_results({ false, false });
        QCOMPARE(quiz->getAnswer(), QString("[No answer is valid.]"));
        quiz->set_kind(BlockQuiz::RIGHT_WRONG);
        quiz->set_answer("why");
        // <br> and the author's text stand outside the brackets: they are joined on afterwards and
        // are no part of the sentence to translate.
        QCOMPARE(quiz->getAnswer(), QString("[The answer is WRONG.] <br>why"));
        quiz->set_results({ true });
        QCOMPARE(quiz->getAnswer(), QString("[The answer is RIGHT.] <br>why"));
        // The other tests expect the untranslated sentences, so the translator must not stay
        // installed.
        QCoreApplication::removeTranslator(&translator);
    }

    void ticking()
    {
        std::unique_ptr<BlockQuiz> quiz(
            makeQuiz(BlockQuiz::MULTIPLE_ANSWER, "", { "a", "b", "c" }, { true, false, true }, {}));
        QSignalSpy spy(quiz.get(), &BlockQuiz::checkedChanged);
        // The quiz has no ticks yet. The first one brings the list to the length of the flags,
        // three, and then sets index 1.
        quiz->setCheckedValue(1, true);
        QCOMPARE(quiz->get_checked(), (Flags { false, true, false }));
        QVERIFY(!quiz->check());
        QCOMPARE(quiz->getQuestionCount(), 1);
        QCOMPARE(quiz->getGoodAnswerCount(), 0);
        quiz->setCheckedValue(0, true);
        quiz->setCheckedValue(1, false);
        quiz->setCheckedValue(2, true);
        QVERIFY(quiz->check());
        QCOMPARE(quiz->getGoodAnswerCount(), 1);
        QVERIFY(quiz->getCheckedValue(2));
        // An index outside the list reads as unticked, below zero as well as past the end.
        QVERIFY(!quiz->getCheckedValue(3));
        QVERIFY(!quiz->getCheckedValue(-1));
        // Ticking emits no checkedChanged, unlike a set_ method given a new value. Code that
        // listens for the signal won't hear of these changes.
        QCOMPARE(spy.size(), 0);

        quiz->cleanChecked();
        // Index 5 is out of range and ticks nothing, but the emptied list is still brought to
        // three entries.
        quiz->setCheckedValue(5, true);
        QCOMPARE(quiz->get_checked(), (Flags { false, false, false }));
        quiz->setCheckedValue(-1, true);
        QCOMPARE(quiz->get_checked(), (Flags { false, false, false }));

        // Ticks saved for an earlier version of the quiz follow its flags.
        quiz->get_checked() = Flags { true, true, true, true, true };
        // Five ticks are first cut to the three flags, giving three trues, and then index 0 is
        // cleared.
        quiz->setCheckedValue(0, false);
        QCOMPARE(quiz->get_checked(), (Flags { false, true, true }));
        quiz->get_checked() = Flags { true };
        // The opposite case: one tick is padded with false to three entries before index 2 is set,
        // so the earlier tick survives.
        quiz->setCheckedValue(2, true);
        QCOMPARE(quiz->get_checked(), (Flags { true, false, true }));
        QVERIFY(quiz->check());

        // Without flags the ticks stay as they are.
        quiz->cleanResults();
        // An empty flag list is no length to follow. Cutting the ticks to it would lose them, so
        // the call changes nothing.
        quiz->setCheckedValue(1, false);
        QCOMPARE(quiz->get_checked(), (Flags { true, false, true }));
        QCOMPARE(spy.size(), 0);
    }

    void editingChoices()
    {
        BlockQuiz quiz;
        QSignalSpy choices(&quiz, &BlockQuiz::choicesChanged);
        QSignalSpy results(&quiz, &BlockQuiz::resultsChanged);
        // One call extends the three lists together, which keeps their indexes aligned. The second
        // argument is the flag, the third the tick, false when left out.
        quiz.addChoice("a", true);
        quiz.addChoice("b", false, true);
        QCOMPARE(quiz.get_choices(), (QStringList { "a", "b" }));
        QCOMPARE(quiz.get_results(), (Flags { true, false }));
        QCOMPARE(quiz.get_checked(), (Flags { false, true }));
        QCOMPARE(quiz.getQuestionCount(), 1);
        // Adds a flag without a choice or a tick, so from here on there are three flags for two
        // ticks.
        quiz.addResult(true);
        quiz.setResult(1, true);
        // setResult() doesn't grow the list: index 3 is just past the end and is ignored, as is
        // -1.
        quiz.setResult(3, true);
        quiz.setResult(-1, false);
        QCOMPARE(quiz.get_results(), (Flags { true, true, true }));
        QVERIFY(quiz.getResult(2));
        QVERIFY(!quiz.getResult(3));
        QVERIFY(!quiz.isCheckedSet());
        // Clearing one list leaves the others alone, so the lengths can differ until they are
        // cleared too.
        quiz.cleanChoices();
        QVERIFY(quiz.get_choices().isEmpty());
        QCOMPARE(quiz.get_results().size(), 3);
        QCOMPARE(quiz.get_checked().size(), 2);
        quiz.cleanResults();
        QVERIFY(quiz.get_results().isEmpty());
        QCOMPARE(quiz.get_checked().size(), 2);
        // None of the edits above emitted a signal, neither adding and setting nor clearing.
        QCOMPARE(choices.size() + results.size(), 0);

        QSignalSpy kinds(&quiz, &BlockQuiz::kindChanged);
        // Both values are already in place, so the setters stay quiet. The later calls with new
        // values emit once each, and repeating { "x" } adds nothing.
        quiz.set_kind(BlockQuiz::RIGHT_WRONG);
        quiz.set_choices({});
        QCOMPARE(kinds.size() + choices.size(), 0);
        quiz.set_kind(BlockQuiz::FREE_ANSWER);
        quiz.set_choices({ "x" });
        QCOMPARE(kinds.size(), 1);
        QCOMPARE(choices.size(), 1);
        quiz.set_choices({ "x" });
        QCOMPARE(choices.size(), 1);
    }

    void reading_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<Flags>("results");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("freeAnswer");
        // A missing "horizontal" reads as false, although a new quiz starts with true.
        QTest::newRow("empty") << QJsonObject {} << 0 << false << Flags {} << QStringList {} << "";
        // A number written as text is not converted: "2" falls back to 0.
        QTest::newRow("kind as text") << QJsonObject { { "kind", "2" }, { "horizontal", true } } << 0 << true
                                      << Flags {} << QStringList {} << "";
        // 2.5 is not cut to 2 but treated as no integer at all, which gives 0.
        QTest::newRow("kind fraction") << QJsonObject { { "kind", 2.5 } } << 0 << false << Flags {} << QStringList {}
                                       << "";
        // The number is taken without a range check, so a kind with no name is kept and written
        // back as 7.
        QTest::newRow("kind out of range")
            << QJsonObject { { "kind", 7 } } << 7 << false << Flags {} << QStringList {} << "";
        // Mistyped flags become false instead of being dropped, so four entries stay four and keep
        // their index. The string "a,b" isn't split and gives no choices.
        QTest::newRow("mistyped values") << QJsonObject { { "kind", 1 },
                                                          { "horizontal", "true" },
                                                          { "results", QJsonArray { true, 1, "x", false } },
                                                          { "choices", "a,b" },
                                                          { "free_answer", 3 } }
                                         << 1 << false << Flags { true, false, false, false } << QStringList {} << "";
        // The number becomes an empty choice, again so that later entries keep their place.
        QTest::newRow("choices with a number")
            << QJsonObject { { "choices", QJsonArray { "a", 2 } }, { "free_answer", "mine" } } << 0 << false << Flags {}
            << QStringList { "a", "" } << "mine";
    }

    void reading()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, kind);
        QFETCH(bool, horizontal);
        QFETCH(Flags, results);
        QFETCH(QStringList, choices);
        QFETCH(QString, freeAnswer);
        // Starts with old values throughout, so whatever the JSON leaves out must be seen to be
        // cleared.
        std::unique_ptr<BlockQuiz> quiz(makeQuiz(BlockQuiz::ONE_ANSWER, "old", { "old" }, { true }, { true }));
        quiz->set_freeAnswer("old");
        quiz->set_question("old");
        QSignalSpy kinds(quiz.get(), &BlockQuiz::kindChanged);
        QSignalSpy checks(quiz.get(), &BlockQuiz::checkedChanged);
        quiz->read(json);
        QCOMPARE(static_cast<int>(quiz->get_kind()), kind);
        QCOMPARE(quiz->get_horizontal(), horizontal);
        QVERIFY(!quiz->get_reveal());
        QCOMPARE(quiz->get_results(), results);
        QCOMPARE(quiz->get_choices(), choices);
        QCOMPARE(quiz->get_freeAnswer(), freeAnswer);
        // No row supplies ticks, and the old ones must go: they belonged to the former choices.
        QVERIFY(quiz->get_checked().isEmpty());
        QCOMPARE(quiz->get_question(), QString());
        QCOMPARE(quiz->get_answer(), QString());
        // read() changes kind and ticks without a signal.
        QCOMPARE(kinds.size() + checks.size(), 0);

        // What was read is written back unchanged.
        BlockQuiz again;
        again.read(quiz->write());
        QCOMPARE(again.write(), quiz->write());
        // Stored as a number, which matters because a kind written as text would read back as 0.
        QCOMPARE(quiz->write().value("kind"), QJsonValue(kind));
    }

    void cleanAndReset()
    {
        std::unique_ptr<BlockQuiz> quiz(makeQuiz(BlockQuiz::FREE_ANSWER, "a", { "x" }, { true }, { true }));
        quiz->set_horizontal(false);
        quiz->set_reveal(true);
        quiz->set_image("i.png");
        quiz->set_freeAnswer("free");

        BlockQuiz copy(*quiz);
        // Drops the ticks but keeps the typed free answer and the author's flags.
        copy.resetAnswers();
        QVERIFY(copy.get_checked().isEmpty());
        QCOMPARE(copy.get_freeAnswer(), QString("free"));
        QCOMPARE(copy.get_results(), (Flags { true }));

        const int id = quiz->id();
        QSignalSpy images(quiz.get(), &BlockQuiz::imageChanged);
        // clean() empties the content and gives a new id, but leaves kind, layout and reveal as
        // they were. It emits no signal, even for the image that was set.
        quiz->clean();
        QVERIFY(quiz->id() != id);
        QCOMPARE(quiz->get_kind(), BlockQuiz::FREE_ANSWER);
        QVERIFY(!quiz->get_horizontal());
        QVERIFY(quiz->get_reveal());
        QVERIFY(quiz->get_image().isEmpty() && quiz->get_answer().isEmpty() && quiz->get_freeAnswer().isEmpty());
        QVERIFY(quiz->get_choices().isEmpty() && quiz->get_results().isEmpty() && quiz->get_checked().isEmpty());
        QCOMPARE(images.size(), 0);
    }

    void mergingAnswers()
    {
        std::unique_ptr<BlockQuiz> quiz(makeQuiz(BlockQuiz::ONE_ANSWER, "", { "a", "b" }, { false, true }, {}));
        BlockQuiz saved;
        saved.set_checked({ true, false, true });
        saved.set_freeAnswer("from file");
        saved.set_question("other question");
        QSignalSpy checks(quiz.get(), &BlockQuiz::checkedChanged);
        QSignalSpy free(quiz.get(), &BlockQuiz::freeAnswerChanged);
        // Takes over the ticks and the free answer and nothing else. Three ticks are accepted for
        // two flags as they come; no length is adjusted here.
        quiz->mergeAnswers(&saved);
        QCOMPARE(quiz->get_checked(), (Flags { true, false, true }));
        QCOMPARE(quiz->get_freeAnswer(), QString("from file"));
        QCOMPARE(quiz->get_question(), QString());
        QCOMPARE(quiz->get_results(), (Flags { false, true }));
        QCOMPARE(checks.size() + free.size(), 0);

        BlockText text;
        // A block of another kind has no answers to give and leaves the quiz as it was.
        quiz->mergeAnswers(&text);
        QCOMPARE(quiz->get_checked(), (Flags { true, false, true }));
    }

    void comparingData()
    {
        std::unique_ptr<BlockQuiz> quiz(
            makeQuiz(BlockQuiz::ONE_ANSWER, "", { "a", "b" }, { false, true }, { false, false }));
        std::unique_ptr<Block> clone(quiz->clone());
        BlockQuiz* copy = clone->asBlockQuiz();
        QVERIFY(copy);
        // A clone keeps the id, as compare() takes more than the content into account.
        QVERIFY(quiz->compare(copy));
        QVERIFY(quiz->compareData(copy));
        copy->resetId();
        copy->setMarginTop(3);
        QVERIFY(!quiz->compare(copy));
        // compareData() ignores id and margin, so a moved or renumbered copy still has the same
        // data.
        QVERIFY(quiz->compareData(copy));
        // Ticks are part of the data, so two quizzes that differ in one tick are unequal for both
        // methods.
        copy->setCheckedValue(1, true);
        QVERIFY(!quiz->compare(copy));
        QVERIFY(!quiz->compareData(copy));

        BlockText text;
        QVERIFY(!quiz->compareData(&text));
        QVERIFY(!quiz->compareData(nullptr));
    }

    void assignmentNotifiesChanges()
    {
        std::unique_ptr<BlockQuiz> source(makeQuiz(BlockQuiz::MULTIPLE_ANSWER, "a", { "x" }, { true }, { false }));
        BlockQuiz target;
        // Gives the target the source's answer beforehand, so that merging has nothing to change
        // there and answerChanged must not fire.
        target.set_answer("a");
        QSignalSpy answers(&target, &BlockQuiz::answerChanged);
        QSignalSpy results(&target, &BlockQuiz::resultsChanged);
        QSignalSpy kinds(&target, &BlockQuiz::kindChanged);
        // Unlike read(), merge() reports what it changes: one signal for the flags and one for the
        // kind. It also takes over the source's id, checked last.
        target.merge(source.get());
        QVERIFY(target == *source);
        QCOMPARE(answers.size(), 0);
        QCOMPARE(results.size(), 1);
        QCOMPARE(kinds.size(), 1);
        QCOMPARE(target.id(), source->id());
    }
};

// A QCoreApplication is enough here and is needed for installing the translator; no display is
// used.
QTEST_GUILESS_MAIN(TestBlockQuiz)
#include "tst_blockquiz.moc"
