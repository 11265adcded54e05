/*
 * Holds three texts and three sub-models and converts them to and from one JSON document. Loading
 * tries ModelReader first and falls back to Qt's parser and read(); saving goes through write()
 * and toJson(). Only the text setters emit change signals; loading through read(), assigning and
 * cleaning write the members directly, so views bound to the properties are not told.
 */
#include "datamodel/tesyramodel.h"

#include <QJsonParseError>

#include "common/exception.h"
#include "datamodel/entityjson.h"
#include "datamodel/modelreader.h"
#include "datamodel/version.h"

namespace tesyra::datamodel {

// A new model carries the program's own version until a document or a setter replaces it.
TesyraModel::TesyraModel(QObject* parent)
    : QObject(parent)
    , m_version(Version::cst_version)
{
    m_topicModel.clean();
    m_kidModel.clean();
}

TesyraModel::~TesyraModel() = default;

// Copies the contents only: the QObject parent and the connections of the target stay as they are.
void TesyraModel::operator=(const TesyraModel& other)
{
    m_filename = other.m_filename;
    m_version = other.m_version;
    m_description = other.m_description;
    m_topicModel = other.m_topicModel;
    m_categoryModel = other.m_categoryModel;
    m_kidModel = other.m_kidModel;
}

void TesyraModel::set_topicModel(const TesyraModelTopic& topicModel)
{
    m_topicModel = topicModel;
}

void TesyraModel::set_categoryModel(const TesyraModelCategory& categoryModel)
{
    m_categoryModel = categoryModel;
}

void TesyraModel::set_kidModel(const TesyraModelKid& kidModel)
{
    m_kidModel = kidModel;
}

// The version goes back to the program's constant and does not become empty.
void TesyraModel::clean()
{
    m_filename.clear();
    m_version = Version::cst_version;
    m_description.clear();
    m_topicModel.clean();
    m_kidModel.clean();
}

bool TesyraModel::fromJson(const QByteArray& data)
{
    return fromJson(data, nullptr);
}

bool TesyraModel::fromJson(const QByteArray& data, QStringList* losses)
{
    // Qt's parser takes the texts that the direct reader leaves, and gives
    // the error of those that are no JSON.
    if (ModelReader::read(data, *this, losses))
        return true;
    // The error is checked before read() runs, so this path throws without having applied any part
    // of the text.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    // A root that is an array, or one without "tesyra", yields an empty object here and is not an
    // error.
    read(document.object().value(QStringLiteral("tesyra")).toObject());
    // Keys met twice, numbers of other forms, deep nesting: never written
    // by this program, and what was lost there is not known.
    if (losses)
        *losses = QStringList { QStringLiteral("the text is not in the form this program writes") };
    return true;
}

// QJsonObject keeps its keys sorted, so the order of the insert calls in write() does not show in
// the text.
QByteArray TesyraModel::toJson(QJsonDocument::JsonFormat format) const
{
    QJsonObject root;
    root.insert(QStringLiteral("tesyra"), write());
    return QJsonDocument(root).toJson(format);
}

// Version and description are always taken, so a missing key leaves them empty. A sub-model is
// read only if its key is present and otherwise keeps its contents.
void TesyraModel::read(const QJsonObject& object)
{
    // The clock is not used by name; it lives until the function returns and so spans the reads of
    // all three sub-models.
    const EntityJson::ReadClock clock;
    m_version = object.value(QStringLiteral("version")).toString();
    m_description = object.value(QStringLiteral("description")).toString();
    if (object.contains(QStringLiteral("model_topic")))
        m_topicModel.read(object.value(QStringLiteral("model_topic")).toObject());
    if (object.contains(QStringLiteral("model_category")))
        m_categoryModel.read(object.value(QStringLiteral("model_category")).toObject());
    if (object.contains(QStringLiteral("model_kid")))
        m_kidModel.read(object.value(QStringLiteral("model_kid")).toObject());
}

QJsonObject TesyraModel::write() const
{
    QJsonObject object;
    object.insert(QStringLiteral("version"), m_version);
    object.insert(QStringLiteral("description"), m_description);
    object.insert(QStringLiteral("model_topic"), m_topicModel.write());
    object.insert(QStringLiteral("model_category"), m_categoryModel.write());
    object.insert(QStringLiteral("model_kid"), m_kidModel.write());
    return object;
}

// An equal value returns before the signal, which keeps two-way bindings from looping. Null and
// empty strings compare equal in Qt, so setting "" on a fresh model emits nothing.
void TesyraModel::setFilename(QString filename)
{
    if (m_filename == filename)
        return;
    m_filename = filename;
    emit filenameChanged(m_filename);
}

void TesyraModel::setVersion(QString version)
{
    if (m_version == version)
        return;
    m_version = version;
    emit versionChanged(m_version);
}

void TesyraModel::setDescription(QString description)
{
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged(m_description);
}

} // namespace tesyra::datamodel
