#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "datamodel/block.h"
#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/definitionlist.h"
#include "datamodel/page.h"
#include "datamodel/pagelist.h"

namespace tesyra::datamodel {

// The data document of a course package, also the form of a kid's result
// file: its pages, the page size it was made for, its resources and its
// glossary.
//
// fromJson() refuses documents beyond limits read from the settings
// (defaults in brackets): pages per package ("package_max_pages", 1000),
// blocks per page ("package_max_blocks", 500), strokes per page
// ("package_max_strokes", 5000) and points per stroke ("package_max_points",
// 100000). A width or height outside 1 to 10000 reads as 1280 x 720, a row
// or column count outside 1 to 100 as 3.
class TESYRA_DATAMODEL_EXPORT Package : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY directoryChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(tesyra::datamodel::PageList pageList READ pageList WRITE setPageList NOTIFY pageListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Page> pageQmlList READ pageQmlList)
    Q_PROPERTY(QStringList resourcesList READ resourcesList WRITE setResourcesList NOTIFY resourcesListChanged)
    Q_PROPERTY(tesyra::datamodel::DefinitionList definitionList READ definitionList WRITE setDefinitionList NOTIFY
                   definitionListChanged)
public:
    explicit Package(QObject* parent = nullptr);
    Package(const QString& name, QObject* parent);
    Package(const Package& other);
    Package& operator=(const Package& other);
    ~Package() override;

    bool operator==(const Package& other) const;
    bool operator!=(const Package& other) const { return !operator==(other); }

    QString name() const { return m_name; }
    QString directory() const { return m_directory; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    PageList& pageList() { return m_pageList; }
    const PageList& pageList() const { return m_pageList; }
    QQmlListProperty<Page> pageQmlList();
    QStringList& resourcesList() { return m_resourcesList; }
    const QStringList& resourcesList() const { return m_resourcesList; }
    DefinitionList& definitionList() { return m_definitionList; }
    const DefinitionList& definitionList() const { return m_definitionList; }

    struct Limits
    {
        int maxPages;
        int maxBlocks;
        int maxStrokes;
        int maxPoints;
    };
    static const QString cst_setting_max_pages;
    static const QString cst_setting_max_blocks;
    static const QString cst_setting_max_strokes;
    static const QString cst_setting_max_points;
    static const Limits cst_default_limits;
    // The limits of the settings; a missing or non-positive value gives the
    // default.
    static Limits limitsFromSettings();
    // Null when the document stays within the limits, else the reason.
    static QString checkLimits(const QJsonObject& json, const Limits& limits);

    // False, with the package unchanged, when data is not JSON or is beyond
    // the limits; *error then tells why.
    bool fromJson(const QByteArray& data, QString* error = nullptr);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;
    void read(const QJsonObject& json);
    QJsonObject write() const;

signals:
    void nameChanged(QString name);
    void widthChanged(int width);
    void heightChanged(int height);
    void directoryChanged(QString directory);
    void pageListChanged(tesyra::datamodel::PageList pageList);
    void resourcesListChanged(QStringList resourcesList);
    void definitionListChanged(tesyra::datamodel::DefinitionList definitionList);

public slots:
    void setName(QString name);
    void setDirectory(QString directory);
    void setWidth(int width);
    void setHeight(int height);
    void setPageList(const tesyra::datamodel::PageList& pageList);
    void setResourcesList(QStringList resourcesList);
    void setDefinitionList(tesyra::datamodel::DefinitionList definitionList);

public:
    Q_INVOKABLE void clean() override;
    Q_INVOKABLE void merge(tesyra::datamodel::Package* other);
    // Exchanges the whole content with other's without copying a page; the
    // signals are those of merge (the identifiers' only). The pages keep
    // their addresses, now inside the other package: both packages must
    // belong to one thread.
    void swap(Package& other);
    Q_INVOKABLE void mergeAnswers(tesyra::datamodel::Package* other);
    Q_INVOKABLE bool compare(tesyra::datamodel::Package* other);
    // The pages returned below are new copies without parent, owned by the
    // caller.
    Q_INVOKABLE tesyra::datamodel::Package* clone() const;
    Q_INVOKABLE tesyra::datamodel::Page* getNewPage();
    Q_INVOKABLE tesyra::datamodel::Page* addPage(tesyra::datamodel::Page* page);
    Q_INVOKABLE tesyra::datamodel::Page* insertPage(int index, tesyra::datamodel::Page* page);
    Q_INVOKABLE bool updatePage(int id, tesyra::datamodel::Page* page);
    Q_INVOKABLE bool movePage(int id, int index);
    Q_INVOKABLE tesyra::datamodel::Page* getPage(int id);
    Q_INVOKABLE tesyra::datamodel::Page* duplicatePage(int id);
    Q_INVOKABLE bool existsPage(int id);
    Q_INVOKABLE bool removePage(int id);
    Q_INVOKABLE bool removePageAt(int index);
    Q_INVOKABLE int pageCount();
    Q_INVOKABLE void addResource(QString resource);
    Q_INVOKABLE void removeResource(QString resource);
    Q_INVOKABLE void addBlock(int id, tesyra::datamodel::Block* block);
    Q_INVOKABLE void updateBlock(int id, tesyra::datamodel::Block* block);
    Q_INVOKABLE void removeBlock(int id, int blockId);
    Q_INVOKABLE void updatePageColor(int id, QString color);
    Q_INVOKABLE void updatePageImage(int id, QString image);
    Q_INVOKABLE void updateRowCount(int id, int count);
    Q_INVOKABLE void updateColumnCount(int id, int count);
    Q_INVOKABLE bool existsDefinition(QString name);
    Q_INVOKABLE QString getDefinitionText(QString name);
    Q_INVOKABLE QString getDefinitionImage(QString name);
    Q_INVOKABLE void setDefinition(QString name, QString description, QString image);
    // True when an entry was removed: the one that existsDefinition matched.
    Q_INVOKABLE bool removeDefinition(QString name);
    Q_INVOKABLE int getQuestionCount();
    Q_INVOKABLE int getGoodAnswerCount();
    Q_INVOKABLE int getSeenPage();
    Q_INVOKABLE QString getNewPreviewName();
    Q_INVOKABLE void resetAnswers();
    Q_INVOKABLE void resetPreviews();

private:
    friend class PackageTextReader;

    static int qmlPageCount(QQmlListProperty<Page>* property);
    static Page* qmlPageAt(QQmlListProperty<Page>* property, int index);

    QString m_name;
    QString m_directory;
    int m_width = 1280;
    int m_height = 720;
    PageList m_pageList;
    QStringList m_resourcesList;
    DefinitionList m_definitionList;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::Package*)
Q_DECLARE_METATYPE(tesyra::datamodel::Package)
