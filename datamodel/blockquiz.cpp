/*
 * Keeps a quiz with its question, correct flags and the learner's ticks, and turns them into a
 * verdict and a solution text. Choices, results and checked are parallel lists paired by index, so
 * entry i of each belongs to the same choice. read() or addChoice() fills them, setCheckedValue()
 * records ticks, and check() compares ticks with flags. Their lengths can differ for a while,
 * because each list can be cleared or set alone, so the methods that pair them look at the sizes
 * first.
 */
#include "datamodel/blockquiz.h"

#include <QJsonArray>

#include "common/jsonutils.h"
#include "common/translator.h"

namespace tesyra::datamodel {

namespace {
const QString kKind = QStringLiteral("kind");
const QString kHorizontal = QStringLiteral("horizontal");
const QString kReveal = QStringLiteral("reveal");
const QString kImage = QStringLiteral("image");
const QString kVideo = QStringLiteral("video");
const QString kQuestion = QStringLiteral("question");
const QString kDescription = QStringLiteral("description");
const QString kAnswer = QStringLiteral("answer");
const QString kChoices = QStringLiteral("choices");
const QString kResults = QStringLiteral("results");
const QString kChecked = QStringLiteral("checked");
const QString kFreeAnswer = QStringLiteral("free_answer");
} // namespace

BlockQuiz::BlockQuiz(QObject* parent)
    : Block(QStringLiteral("quiz"), parent)
{
    // Set here because clean() leaves these three settings alone; they would otherwise have no
    // starting value.
    m_kind = RIGHT_WRONG;
    m_horizontal = true;
    m_reveal = false;
    BlockQuiz::clean();
}

BlockQuiz::BlockQuiz(const BlockQuiz& other)
    : Block(other)
{
    BlockQuiz::operator=(other);
}

BlockQuiz& BlockQuiz::operator=(const BlockQuiz& other)
{
    Block::operator=(other);
    set_kind(other.m_kind);
    set_horizontal(other.m_horizontal);
    set_reveal(other.m_reveal);
    set_image(other.m_image);
    set_video(other.m_video);
    set_question(other.m_question);
    set_description(other.m_description);
    set_answer(other.m_answer);
    // The lists are assigned one after another, each with its own signal. A directly connected
    // slot on choicesChanged therefore sees the new choices beside the old flags.
    set_choices(other.m_choices);
    set_results(other.m_results);
    set_checked(other.m_checked);
    set_freeAnswer(other.m_freeAnswer);
    return *this;
}

BlockQuiz::~BlockQuiz() = default;

bool BlockQuiz::operator==(const BlockQuiz& other) const
{
    return Block::operator==(other) && m_kind == other.m_kind && m_horizontal == other.m_horizontal
           && m_reveal == other.m_reveal && m_image == other.m_image && m_video == other.m_video
           && m_question == other.m_question && m_description == other.m_description && m_answer == other.m_answer
           && m_choices == other.m_choices && m_results == other.m_results && m_checked == other.m_checked
           && m_freeAnswer == other.m_freeAnswer;
}

void BlockQuiz::clean()
{
    // Clears content and answers but not kind, layout or reveal, so a cleaned quiz remains the
    // same sort of quiz.
    Block::clean();
    m_image.clear();
    m_video.clear();
    m_question.clear();
    m_description.clear();
    m_answer.clear();
    m_choices.clear();
    m_results.clear();
    m_checked.clear();
    m_freeAnswer.clear();
}

Block* BlockQuiz::clone() const
{
    return new BlockQuiz(*this);
}

bool BlockQuiz::compare(Block* other)
{
    const BlockQuiz* quiz = other ? other->asBlockQuiz() : nullptr;
    return quiz && *this == *quiz;
}

bool BlockQuiz::compareData(Block* other)
{
    const BlockQuiz* quiz = other ? other->asBlockQuiz() : nullptr;
    if (!quiz)
        return false;
    // Leaves out the Block part that operator== includes, so two quizzes that differ only in their
    // base fields are equal here and unequal in compare().
    return m_kind == quiz->m_kind && m_reveal == quiz->m_reveal && m_horizontal == quiz->m_horizontal
           && m_image == quiz->m_image && m_video == quiz->m_video && m_question == quiz->m_question
           && m_description == quiz->m_description && m_answer == quiz->m_answer && m_choices == quiz->m_choices
           && m_results == quiz->m_results && m_checked == quiz->m_checked && m_freeAnswer == quiz->m_freeAnswer;
}

void BlockQuiz::merge(Block* other)
{
    if (const BlockQuiz* quiz = other ? other->asBlockQuiz() : nullptr)
        *this = *quiz;
}

void BlockQuiz::mergeAnswers(Block* other)
{
    const BlockQuiz* quiz = other ? other->asBlockQuiz() : nullptr;
    if (!quiz)
        return;
    // Only what the learner entered is taken over. The other quiz may have another number of
    // choices; setCheckedValue() adjusts the length at the next tick.
    m_checked = quiz->m_checked;
    m_freeAnswer = quiz->m_freeAnswer;
}

void BlockQuiz::read(const QJsonObject& json)
{
    Block::read(json);
    // The number is cast without a range check, so a value outside the enum can get in;
    // getAnswer() handles it in its default branch.
    m_kind = static_cast<Kind>(json.value(kKind).toInt(0));
    // A missing key gives false, not the constructor's true: a new quiz is horizontal, but one
    // read from an object without this key is not.
    m_horizontal = json.value(kHorizontal).toBool(false);
    m_reveal = json.value(kReveal).toBool(false);
    m_image = json.value(kImage).toString();
    m_video = json.value(kVideo).toString();
    m_question = json.value(kQuestion).toString();
    m_description = json.value(kDescription).toString();
    m_answer = json.value(kAnswer).toString();
    m_choices = common::JsonUtils::readStringList(json.value(kChoices).toArray());
    m_results = common::JsonUtils::readVectorBool(json.value(kResults).toArray());
    m_checked = common::JsonUtils::readVectorBool(json.value(kChecked).toArray());
    m_freeAnswer = json.value(kFreeAnswer).toString();
}

QJsonObject BlockQuiz::write() const
{
    QJsonObject json = Block::write();
    json.insert(kKind, static_cast<int>(m_kind));
    json.insert(kHorizontal, m_horizontal);
    json.insert(kReveal, m_reveal);
    json.insert(kImage, m_image);
    json.insert(kVideo, m_video);
    json.insert(kQuestion, m_question);
    json.insert(kDescription, m_description);
    json.insert(kAnswer, m_answer);
    json.insert(kChoices, common::JsonUtils::writeStringList(m_choices));
    json.insert(kResults, common::JsonUtils::writeVectorBool(m_results));
    json.insert(kChecked, common::JsonUtils::writeVectorBool(m_checked));
    json.insert(kFreeAnswer, m_freeAnswer);
    return json;
}

BlockQuiz* BlockQuiz::asQmlBlockQuiz()
{
    keepCppOwnership(this);
    return this;
}

void BlockQuiz::cleanChoices()
{
    // Only the choice texts go. To rebuild a quiz with addChoice(), call cleanResults() and
    // cleanChecked() too: with three old flags left, one added choice would face four flags and
    // getGoodChoices() would return nothing.
    m_choices.clear();
}

void BlockQuiz::addChoice(const QString& choice, bool result, bool checked)
{
    // Appends to the three lists together, which keeps their indexes paired if they had equal
    // lengths before.
    m_choices.append(choice);
    m_results.append(result);
    m_checked.append(checked);
}

void BlockQuiz::cleanResults()
{
    m_results.clear();
}

void BlockQuiz::addResult(bool result)
{
    m_results.append(result);
}

void BlockQuiz::setResult(int index, bool value)
{
    // An index outside the list is ignored and the list does not grow; new flags come from
    // addResult() or addChoice().
    if (index >= 0 && index < m_results.size())
        m_results[index] = value;
}

bool BlockQuiz::getResult(int index) const
{
    // The range test must stand before at(), which requires a valid index. False is thus the
    // result both for a wrong choice and for an index that does not exist.
    return index >= 0 && index < m_results.size() && m_results.at(index);
}

void BlockQuiz::cleanChecked()
{
    m_checked.clear();
}

void BlockQuiz::setCheckedValue(int index, bool checked)
{
    // One tick per correct flag: empty ticks, and ticks taken over from an
    // earlier version of the quiz, are brought to the flags' length.
    if (!m_results.isEmpty() && m_checked.size() != m_results.size())
        m_checked.resize(m_results.size());
    // With three flags and no ticks yet, setCheckedValue(1, true) gives false, true, false, since
    // resize() fills with false. Without flags the ticks keep their own length, and an index
    // beyond it is ignored.
    if (index >= 0 && index < m_checked.size())
        m_checked[index] = checked;
}

bool BlockQuiz::getCheckedValue(int index) const
{
    return index >= 0 && index < m_checked.size() && m_checked.at(index);
}

bool BlockQuiz::isCheckedSet() const
{
    // Compares lengths, not content: with two flags, the ticks false, false count as set. Two
    // empty lists match as well.
    return m_checked.size() == m_results.size();
}

bool BlockQuiz::check() const
{
    // There is no partial credit, as length and every position must agree. Flags true, false match
    // the ticks true, false, but neither true, true nor an empty list.
    return m_results == m_checked;
}

QStringList BlockQuiz::getGoodChoices() const
{
    QStringList good;
    // With unequal lengths a flag could not be matched to its choice, and at(i) below could run
    // past the flags, so the result is empty.
    if (m_choices.isEmpty() || m_choices.size() != m_results.size())
        return good;
    for (int i = 0; i < m_choices.size(); ++i) {
        if (m_results.at(i))
            good.append(m_choices.at(i));
    }
    return good;
}

QString BlockQuiz::getAnswer() const
{
    QString converted = m_answer;
    // The result is text with markup, in which a plain newline would not show as a line break. The
    // member itself stays unchanged, because a copy is converted.
    converted.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    switch (m_kind) {
    case RIGHT_WRONG:
        // For this kind the first flag alone holds the solution. With the flag true and the answer
        // "a\nb" the text is "The answer is RIGHT. <br>a<br>b"; an empty flag list falls through
        // to WRONG.
        if (!m_results.isEmpty() && m_results.first())
            return Translator::tr("The answer is RIGHT.") + QStringLiteral(" <br>") + converted;
        return Translator::tr("The answer is WRONG.") + QStringLiteral(" <br>") + converted;
    case ONE_ANSWER:
    case MULTIPLE_ANSWER: {
        // A written answer takes precedence; the sentences below are built from the flags only
        // when there is none.
        if (!m_answer.isEmpty())
            return converted;
        const QStringList good = getGoodChoices();
        if (good.size() == 1)
            return Translator::tr("The answer is %1.").arg(good.first());
        // Also reached when choices and flags differ in length, as getGoodChoices() is empty then
        // too.
        if (good.isEmpty())
            return Translator::tr("No answer is valid.");
        // Choices A, B, C with flags true, false, true give "The answers are A, C."
        return Translator::tr("The answers are %1.").arg(good.join(QStringLiteral(", ")));
    }
    // A free answer has no flags to derive a solution from, so the text is empty. Kind numbers
    // unknown to the enum end here too.
    case FREE_ANSWER:
    default:
        return QString();
    }
}

int BlockQuiz::getQuestionCount()
{
    // A quiz counts as one question once it holds ticks, whatever their values; after
    // resetAnswers() it counts as none. Free answers are left out because they cannot be judged by
    // flags.
    return (!m_checked.isEmpty() && m_kind != FREE_ANSWER) ? 1 : 0;
}

int BlockQuiz::getGoodAnswerCount()
{
    return check() ? 1 : 0;
}

void BlockQuiz::resetAnswers()
{
    m_checked.clear();
}

void BlockQuiz::set_kind(Kind kind)
{
    // Like the setters below, returns early for an equal value, so assigning an identical quiz
    // sends none of these signals.
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged(m_kind);
}

void BlockQuiz::set_horizontal(bool horizontal)
{
    if (m_horizontal == horizontal)
        return;
    m_horizontal = horizontal;
    emit horizontalChanged(m_horizontal);
}

void BlockQuiz::set_reveal(bool reveal)
{
    if (m_reveal == reveal)
        return;
    m_reveal = reveal;
    emit revealChanged(m_reveal);
}

void BlockQuiz::set_image(const QString& image)
{
    if (m_image == image)
        return;
    m_image = image;
    emit imageChanged(m_image);
}

void BlockQuiz::set_video(const QString& video)
{
    if (m_video == video)
        return;
    m_video = video;
    emit videoChanged(m_video);
}

void BlockQuiz::set_question(const QString& question)
{
    if (m_question == question)
        return;
    m_question = question;
    emit questionChanged(m_question);
}

void BlockQuiz::set_description(const QString& description)
{
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged(m_description);
}

void BlockQuiz::set_answer(const QString& answer)
{
    if (m_answer == answer)
        return;
    m_answer = answer;
    emit answerChanged(m_answer);
}

void BlockQuiz::set_choices(const QStringList& choices)
{
    if (m_choices == choices)
        return;
    m_choices = choices;
    emit choicesChanged(m_choices);
}

void BlockQuiz::set_results(const QVector<bool>& results)
{
    if (m_results == results)
        return;
    m_results = results;
    emit resultsChanged(m_results);
}

void BlockQuiz::set_checked(const QVector<bool>& checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    emit checkedChanged(m_checked);
}

void BlockQuiz::set_freeAnswer(const QString& freeAnswer)
{
    if (m_freeAnswer == freeAnswer)
        return;
    m_freeAnswer = freeAnswer;
    emit freeAnswerChanged(m_freeAnswer);
}

} // namespace tesyra::datamodel
