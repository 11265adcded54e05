/*
 * Declares the text block, which adds a single string to Block. QML binds to the text property and
 * its signal, and C++ code reaches the type from a Block pointer through asBlockText().
 */
#pragma once

#include <QString>

#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A block showing a text ("type" "text").
class TESYRA_DATAMODEL_EXPORT BlockText : public Block
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit BlockText(QObject* parent = nullptr);
    BlockText(const BlockText& other);
    BlockText& operator=(const BlockText& other);
    ~BlockText() override;

    // Hides Block's operator instead of overriding it, so through a Block pointer use compare().
    bool operator==(const BlockText& other) const;
    bool operator!=(const BlockText& other) const { return !operator==(other); }

    // Returns a copy, so unlike a reference getter it gives no way to change the text unannounced.
    QString text() const { return m_text; }

    Q_INVOKABLE void clean() override;
    Block* clone() const override;
    Q_INVOKABLE bool compare(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void merge(tesyra::datamodel::Block* other) override;
    void read(const QJsonObject& json) override;
    QJsonObject write() const override;
    Q_INVOKABLE tesyra::datamodel::BlockText* asQmlBlockText() override;
    BlockText* asBlockText() override { return this; }
    const BlockText* asBlockText() const override { return this; }

    // Stores the text without comparing and without textChanged.
    Q_INVOKABLE void setCurrentText(const QString& text);

signals:
    void textChanged(QString text);

public slots:
    void setText(const QString& text);

private:
    // Gives the reader direct access to m_text, past setText() and its signal.
    friend class PackageTextReader;

    QString m_text;
};

} // namespace tesyra::datamodel

// Needed for the pointer type to be held in a QVariant.
Q_DECLARE_METATYPE(tesyra::datamodel::BlockText*)
