/*
 * Declares the quiz block of the document model, holding what the question shows and expects next
 * to what the learner has entered. Each property pairs a set_ slot with a changed signal for QML,
 * while C++ code may also reach the fields by reference. Code that holds just a Block works
 * through the overridden virtual methods and gets the quiz type back from asBlockQuiz(). Choices,
 * correct flags and ticks sit in three separate lists, so code that changes one has to keep the
 * other two in mind.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A question with choices and their correct flags ("type" "quiz"); the
// learner's ticks (checked) and free answer are its answers.
class TESYRA_DATAMODEL_EXPORT BlockQuiz : public Block
{
    Q_OBJECT
    Q_PROPERTY(Kind kind READ get_kind WRITE set_kind NOTIFY kindChanged)
    Q_PROPERTY(bool horizontal READ get_horizontal WRITE set_horizontal NOTIFY horizontalChanged)
    Q_PROPERTY(bool reveal READ get_reveal WRITE set_reveal NOTIFY revealChanged)
    Q_PROPERTY(QString image READ get_image WRITE set_image NOTIFY imageChanged)
    Q_PROPERTY(QString video READ get_video WRITE set_video NOTIFY videoChanged)
    Q_PROPERTY(QString question READ get_question WRITE set_question NOTIFY questionChanged)
    Q_PROPERTY(QString description READ get_description WRITE set_description NOTIFY descriptionChanged)
    Q_PROPERTY(QString answer READ get_answer WRITE set_answer NOTIFY answerChanged)
    Q_PROPERTY(QStringList choices READ get_choices WRITE set_choices NOTIFY choicesChanged)
    Q_PROPERTY(QVector<bool> results READ get_results WRITE set_results NOTIFY resultsChanged)
    Q_PROPERTY(QVector<bool> checked READ get_checked WRITE set_checked NOTIFY checkedChanged)
    Q_PROPERTY(QString freeAnswer READ get_freeAnswer WRITE set_freeAnswer NOTIFY freeAnswerChanged)

public:
    // Stored as a 32-bit number; documents may hold values outside the list.
    enum Kind : qint32 { RIGHT_WRONG = 0, ONE_ANSWER = 1, MULTIPLE_ANSWER = 2, FREE_ANSWER = 3 };
    // Makes the enumerator names known to the meta-object system, so QML can use them. A number
    // outside the list has no name there, and a switch over Kind needs a path for it.
    Q_ENUM(Kind)

    explicit BlockQuiz(QObject* parent = nullptr);
    BlockQuiz(const BlockQuiz& other);
    BlockQuiz& operator=(const BlockQuiz& other);
    ~BlockQuiz() override;

    // Not virtual: comparing two blocks through Block references uses Block's own operator.
    // compare() is the call that works from a base pointer.
    bool operator==(const BlockQuiz& other) const;
    bool operator!=(const BlockQuiz& other) const { return !operator==(other); }

    // The non-const getters give the field itself: changes through them
    // emit nothing.
    const Kind& get_kind() const { return m_kind; }
    // Bindings on the property are not evaluated again after a write through this reference; use
    // set_kind() where QML has to follow the change.
    Kind& get_kind() { return m_kind; }
    const bool& get_horizontal() const { return m_horizontal; }
    bool& get_horizontal() { return m_horizontal; }
    const bool& get_reveal() const { return m_reveal; }
    bool& get_reveal() { return m_reveal; }
    const QString& get_image() const { return m_image; }
    QString& get_image() { return m_image; }
    const QString& get_video() const { return m_video; }
    QString& get_video() { return m_video; }
    const QString& get_question() const { return m_question; }
    QString& get_question() { return m_question; }
    const QString& get_description() const { return m_description; }
    QString& get_description() { return m_description; }
    const QString& get_answer() const { return m_answer; }
    QString& get_answer() { return m_answer; }
    const QStringList& get_choices() const { return m_choices; }
    QStringList& get_choices() { return m_choices; }
    const QVector<bool>& get_results() const { return m_results; }
    QVector<bool>& get_results() { return m_results; }
    const QVector<bool>& get_checked() const { return m_checked; }
    QVector<bool>& get_checked() { return m_checked; }
    const QString& get_freeAnswer() const { return m_freeAnswer; }
    QString& get_freeAnswer() { return m_freeAnswer; }

    Q_INVOKABLE void clean() override;
    // Returns the base type so that code knowing just Block can copy any block; asBlockQuiz() on
    // the result gives typed access.
    Block* clone() const override;
    // The argument type is written with its full namespace because the meta-object system matches
    // parameter types by their spelling.
    Q_INVOKABLE bool compare(tesyra::datamodel::Block* other) override;
    // Equality of the quiz fields only (answers included, Block part not).
    Q_INVOKABLE virtual bool compareData(tesyra::datamodel::Block* other);
    Q_INVOKABLE void merge(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void mergeAnswers(tesyra::datamodel::Block* other) override;
    void read(const QJsonObject& json) override;
    QJsonObject write() const override;
    Q_INVOKABLE tesyra::datamodel::BlockQuiz* asQmlBlockQuiz() override;
    // Not invokable, so this pair is for C++ callers; QML goes through asQmlBlockQuiz().
    BlockQuiz* asBlockQuiz() override { return this; }
    const BlockQuiz* asBlockQuiz() const override { return this; }

    Q_INVOKABLE void cleanChoices();
    // Takes text, correct flag and tick in one call; a choice is unticked unless the caller says
    // otherwise.
    Q_INVOKABLE void addChoice(const QString& choice, bool result, bool checked = false);
    Q_INVOKABLE void cleanResults();
    Q_INVOKABLE void addResult(bool result);
    Q_INVOKABLE void setResult(int index, bool value);
    Q_INVOKABLE bool getResult(int index) const;
    Q_INVOKABLE void cleanChecked();
    Q_INVOKABLE void setCheckedValue(int index, bool checked);
    Q_INVOKABLE bool getCheckedValue(int index) const;
    Q_INVOKABLE bool isCheckedSet() const;
    Q_INVOKABLE bool check() const;
    // Distinct from get_answer(), which gives a reference to the m_answer field; this one returns
    // a string by value and can be called from QML.
    Q_INVOKABLE QString getAnswer() const;
    Q_INVOKABLE QStringList getGoodChoices() const;

    // This and getGoodAnswerCount() are not const, so they can't be called on a quiz reached
    // through a const pointer, such as the one the const asBlockQuiz() gives.
    Q_INVOKABLE int getQuestionCount() override;
    Q_INVOKABLE int getGoodAnswerCount() override;
    Q_INVOKABLE void resetAnswers() override;

signals:
    void kindChanged(Kind kind);
    void horizontalChanged(bool horizontal);
    void revealChanged(bool reveal);
    void imageChanged(QString image);
    void videoChanged(QString video);
    void questionChanged(QString question);
    void descriptionChanged(QString description);
    void answerChanged(QString answer);
    void choicesChanged(QStringList choices);
    void resultsChanged(QVector<bool> results);
    void checkedChanged(QVector<bool> checked);
    void freeAnswerChanged(QString freeAnswer);

public slots:
    void set_kind(Kind kind);
    void set_horizontal(bool horizontal);
    void set_reveal(bool reveal);
    void set_image(const QString& image);
    void set_video(const QString& video);
    void set_question(const QString& question);
    void set_description(const QString& description);
    void set_answer(const QString& answer);
    void set_choices(const QStringList& choices);
    void set_results(const QVector<bool>& results);
    void set_checked(const QVector<bool>& checked);
    void set_freeAnswer(const QString& freeAnswer);

private:
    // The reader can fill the private fields directly, without setters or signals, so their names
    // and types are shared with that class.
    friend class PackageTextReader;

    // The enum and the two flags need these initial values, since a plain member without one would
    // start indeterminate. The strings and lists below start empty by themselves.
    Kind m_kind = RIGHT_WRONG;
    bool m_horizontal = true;
    bool m_reveal = false;
    QString m_image;
    QString m_video;
    QString m_question;
    QString m_description;
    QString m_answer;
    // Nothing in the types ties the three lists to one length. With three choices and three flags,
    // get_choices().append() makes four choices while m_results still has three, so an index has
    // to be checked against the list it is used on.
    QStringList m_choices;
    // QVector<bool> stores real bool elements, unlike std::vector<bool>, so references to single
    // entries work as usual.
    QVector<bool> m_results;
    QVector<bool> m_checked;
    QString m_freeAnswer;
};

} // namespace tesyra::datamodel

// Lets the pointer travel in a QVariant. The macro specialises a Qt template and therefore has to
// stand outside the namespace.
Q_DECLARE_METATYPE(tesyra::datamodel::BlockQuiz*)
