#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlListProperty>
#include <QString>

#include "datamodel/block.h"
#include "datamodel/blocklist.h"
#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/linelist.h"

namespace tesyra::datamodel {

// One page of a package: a grid of blocks with a background, a preview, the
// strokes a learner drew over it and whether the learner has seen it. The
// page owns its blocks and strokes.
class TESYRA_DATAMODEL_EXPORT Page : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QDateTime dateTime READ dateTime WRITE setDateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(tesyra::datamodel::BlockList blockList READ blockList WRITE setBlockList NOTIFY blockListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Block> blockQmlList READ blockQmlList)
    Q_PROPERTY(QString backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QString backgroundImage READ backgroundImage WRITE setBackgroundImage NOTIFY backgroundImageChanged)
    Q_PROPERTY(int rowNumber READ rowNumber WRITE setRowNumber NOTIFY rowNumberChanged)
    Q_PROPERTY(int columnNumber READ columnNumber WRITE setColumnNumber NOTIFY columnNumberChanged)
    Q_PROPERTY(QString preview READ preview WRITE setPreview NOTIFY previewChanged)
    Q_PROPERTY(tesyra::datamodel::LineList lineList READ lineList WRITE setLineList NOTIFY lineListChanged)
    Q_PROPERTY(bool seen READ seen WRITE setSeen NOTIFY seenChanged)
public:
    // The largest number of rows or columns a page keeps when it is read;
    // larger counts read as the default grid.
    static const int cst_max_grid_count; // 100

    explicit Page(QObject* parent = nullptr);
    Page(const QString& name, const QString& description, QObject* parent);
    Page(const Page& other);
    Page& operator=(const Page& other);
    ~Page() override;

    bool operator==(const Page& other) const;
    bool operator!=(const Page& other) const { return !operator==(other); }

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    QDateTime dateTime() const { return m_dateTime; }
    BlockList& blockList() { return m_blockList; }
    const BlockList& blockList() const { return m_blockList; }
    QQmlListProperty<Block> blockQmlList();
    QString backgroundColor() const { return m_backgroundColor; }
    QString backgroundImage() const { return m_backgroundImage; }
    int rowNumber() const { return m_rowNumber; }
    int columnNumber() const { return m_columnNumber; }
    QString preview() const { return m_preview; }
    LineList& lineList() { return m_lineList; }
    const LineList& lineList() const { return m_lineList; }
    bool seen() const { return m_seen; }

    void read(const QJsonObject& json);
    QJsonObject write() const;
    // Reads the object under "page"; throws common::Exception when bytes are
    // not JSON (the page is then unchanged).
    bool fromJson(const QByteArray& bytes);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;

signals:
    void nameChanged(QString name);
    void descriptionChanged(QString description);
    void dateTimeChanged(QDateTime dateTime);
    void blockListChanged(tesyra::datamodel::BlockList blockList);
    void backgroundColorChanged(QString backgroundColor);
    void backgroundImageChanged(QString backgroundImage);
    void rowNumberChanged(int rowNumber);
    void columnNumberChanged(int columnNumber);
    void previewChanged(QString preview);
    void lineListChanged(tesyra::datamodel::LineList lineList);
    void seenChanged(bool seen);

public slots:
    void setName(QString name);
    void setDescription(QString description);
    void setDateTime(QDateTime dateTime);
    void setBlockList(tesyra::datamodel::BlockList blockList);
    void setBackgroundColor(QString backgroundColor);
    void setBackgroundImage(QString backgroundImage);
    void setRowNumber(int rowNumber);
    void setColumnNumber(int columnNumber);
    void setPreview(QString preview);
    void setLineList(tesyra::datamodel::LineList lineList);
    void setSeen(bool seen);

public:
    Q_INVOKABLE void clean() override;
    Q_INVOKABLE void merge(tesyra::datamodel::Page* other);
    Q_INVOKABLE void mergeAnswers(tesyra::datamodel::Page* other);
    // A new copy without parent, owned by the caller.
    Q_INVOKABLE tesyra::datamodel::Page* clone() const;
    // Stores a clone of block and returns that stored block, which the page
    // keeps (also when handed to QML).
    Q_INVOKABLE tesyra::datamodel::Block* addBlock(tesyra::datamodel::Block* block);
    Q_INVOKABLE bool updateBlock(int id, tesyra::datamodel::Block* block);
    Q_INVOKABLE tesyra::datamodel::Block* getNewBlock(QString type);
    // A new copy of the block, owned by the caller; null when none has id.
    Q_INVOKABLE tesyra::datamodel::Block* getBlock(int id);
    Q_INVOKABLE bool existsBlock(int id);
    Q_INVOKABLE bool removeBlock(int id);
    Q_INVOKABLE int blockCount();
    // A new copy of the strokes, owned by the caller.
    Q_INVOKABLE tesyra::datamodel::LineList* getLineList();
    Q_INVOKABLE void updateLineList(tesyra::datamodel::LineList* lineList);
    Q_INVOKABLE int getQuestionCount();
    Q_INVOKABLE int getGoodAnswerCount();
    Q_INVOKABLE void resetAnswers();

private:
    friend class PackageTextReader;

    static int qmlBlockCount(QQmlListProperty<Block>* property);
    static Block* qmlBlockAt(QQmlListProperty<Block>* property, int index);

    QString m_name;
    QString m_description;
    QDateTime m_dateTime;
    BlockList m_blockList;
    QString m_backgroundColor;
    QString m_backgroundImage;
    int m_rowNumber = 3;
    int m_columnNumber = 3;
    QString m_preview;
    LineList m_lineList;
    bool m_seen = false;
};

} // namespace tesyra::datamodel

// The block list travels by value through the blockList property.
Q_DECLARE_METATYPE(tesyra::datamodel::BlockList)
Q_DECLARE_METATYPE(tesyra::datamodel::Page*)
