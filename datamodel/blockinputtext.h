/*
 * Declares the text field block: one answer and three texts for its appearance, each a property
 * with its own change signal. The virtual methods let a page treat it as a plain Block, and the
 * two answer methods allow answers to be carried over or wiped without touching the appearance.
 */
#pragma once

#include <QString>

#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A field in which the learner types a text ("type" "input_text"); the
// typed text is the block's answer.
class TESYRA_DATAMODEL_EXPORT BlockInputText : public Block
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    Q_PROPERTY(QString foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QString borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)

public:
    explicit BlockInputText(QObject* parent = nullptr);
    BlockInputText(const BlockInputText& other);
    BlockInputText& operator=(const BlockInputText& other);
    ~BlockInputText() override;

    bool operator==(const BlockInputText& other) const;
    // Derived from operator==, so the two cannot disagree when a field is added there.
    bool operator!=(const BlockInputText& other) const { return !operator==(other); }

    QString text() const { return m_text; }
    QString placeholder() const { return m_placeholder; }
    QString foregroundColor() const { return m_foregroundColor; }
    QString borderColor() const { return m_borderColor; }

    Q_INVOKABLE void clean() override;
    Block* clone() const override;
    Q_INVOKABLE bool compare(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void merge(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void mergeAnswers(tesyra::datamodel::Block* other) override;
    void read(const QJsonObject& json) override;
    QJsonObject write() const override;
    // The qualified return type is the name moc records; QML needs it to match the type declared
    // at the end of the header.
    Q_INVOKABLE tesyra::datamodel::BlockInputText* asQmlBlockInputText() override;
    BlockInputText* asBlockInputText() override { return this; }
    // The const overload serves callers that hold a const Block, such as the kind test in
    // BlockList.
    const BlockInputText* asBlockInputText() const override { return this; }
    Q_INVOKABLE void resetAnswers() override;

signals:
    // Emitted by the setters only on a real change, which keeps two properties bound to each other
    // from notifying endlessly.
    void textChanged(QString text);
    void placeholderChanged(QString placeholder);
    void foregroundColorChanged(QString foregroundColor);
    void borderColorChanged(QString borderColor);

public slots:
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    void setForegroundColor(const QString& foregroundColor);
    void setBorderColor(const QString& borderColor);

private:
    // Gives PackageTextReader access to the private fields, so a renamed or retyped field can
    // affect it as well.
    friend class PackageTextReader;

    QString m_text;
    QString m_placeholder;
    QString m_foregroundColor;
    QString m_borderColor;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::BlockInputText*)
