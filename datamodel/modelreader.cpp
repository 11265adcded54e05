/*
 * Turns the JSON text of a whole model into topics, categories and kids, working from a rapidjson
 * tree. ModelReader::read parses the text, Entities::model picks out the sections, and each one
 * passes through section, container and list down to the reader of its entity. A false from any
 * reader travels straight up and ends the read, while a value of the wrong kind that can be read
 * past is noted through t_losses. Entities are built in local lists and swapped in at the end, so
 * a failed read leaves the given model as it was.
 */
#include "datamodel/modelreader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "common/jsonutils.h"
#include "datamodel/category.h"
#include "datamodel/course.h"
#include "datamodel/entityjson.h"
#include "datamodel/jsontextstream.h"
#include "datamodel/kid.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/topic.h"

namespace tesyra::datamodel {

namespace {

using Value = rapidjson::Value;

// What the read in progress on this thread could not take as it is (null
// when nobody asks).
thread_local QStringList* t_losses = nullptr;

void lose(const QString& what)
{
    if (t_losses)
        t_losses->append(what);
}

// The value as an object where one is expected: anything else is a loss.
const Value& expectObject(const Value& value, const char* what)
{
    // The caller can loop over the result without a check of its own. For "author": 5 this notes
    // one loss, the loop meets no members, and the author's fields get the values for absent keys.
    if (!value.IsObject())
        lose(QStringLiteral("%1 is not an object").arg(QLatin1String(what)));
    return value.IsObject() ? value : emptyJsonObject();
}

// False when text is no JSON, nests too deep or goes on after the document.
bool parse(const QByteArray& text, rapidjson::Document& document)
{
    return parseJsonText<JsonNumbers::Any>(text.constData(), size_t(text.size()), document);
}

// The text of a string value, "" for any other (a loss).
QString textOf(const Value& value)
{
    // A JSON null counts as a loss too: "name": null gives an empty name and one remark.
    if (!value.IsString()) {
        lose(QStringLiteral("a text is not a string"));
        return QString();
    }
    // The length comes from the value, not from a terminator, so a text with an escaped zero
    // character inside is not cut short.
    return QString::fromUtf8(value.GetString(), int(value.GetStringLength()));
}

// The Latin-1 bytes of the text of a value, "" for one that is no string.
QByteArray latin1Of(const Value& value)
{
    if (!value.IsString()) {
        lose(QStringLiteral("a text is not a string"));
        return QByteArray();
    }
    // ASCII bytes are their own Latin-1 form.
    return hasNonAscii(value.GetString(), value.GetStringLength())
               ? textOf(value).toLatin1()
               : QByteArray(value.GetString(), int(value.GetStringLength()));
}

// An optional minus and one to nine digits, nothing else: a text that
// every decimal conversion reads as this int.
bool plainDecimal(const Value& value, int& number)
{
    if (!value.IsString())
        return false;
    const char* p = value.GetString();
    const char* const end = p + value.GetStringLength();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    // A lone minus has no digits left here and is refused. Nine digits reach 999999999 at most,
    // which fits an int; ten could overflow the sum below.
    if (p == end || end - p > 9)
        return false;
    int result = 0;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        // For "-12" the sum goes 1, then 12, and the sign is applied after the loop. Leading zeros
        // pass, so "007" gives 7.
        result = result * 10 + (*p - '0');
    }
    // Written only once every character has been checked, so a refused text leaves number as the
    // caller set it.
    number = negative ? -result : result;
    return true;
}

// The value as Qt's parser gives it, for the codecs of the JSON values;
// false for a number other than a whole int, whose form there is Qt's own.
bool qtValue(const Value& value, QJsonValue& result)
{
    switch (value.GetType()) {
    case rapidjson::kNullType:
        result = QJsonValue(QJsonValue::Null);
        return true;
    case rapidjson::kFalseType:
        result = QJsonValue(false);
        return true;
    case rapidjson::kTrueType:
        result = QJsonValue(true);
        return true;
    case rapidjson::kStringType:
        result = QJsonValue(textOf(value));
        return true;
    case rapidjson::kObjectType:
        // Objects and arrays are handed over empty: a codec learns the kind of the value but not
        // its contents.
        result = QJsonValue(QJsonObject());
        return true;
    case rapidjson::kArrayType:
        result = QJsonValue(QJsonArray());
        return true;
    case rapidjson::kNumberType:
        // 2.5 and 3000000000 both end here, since neither is an int to rapidjson. The false goes
        // up through numberOf and ends the whole read.
        if (!value.IsInt())
            return false;
        result = QJsonValue(value.GetInt());
        return true;
    }
    return false;
}

// A number read by codec: plain decimal texts and whole ints straight,
// anything else through the codec itself.
template <typename Result, typename Codec>
bool numberOf(const Value& value, Result& result, Codec codec)
{
    int number = 0;
    // Both 12 and "12" are settled without the codec, so a codec passed in must read them as 12 as
    // well. A text such as "1.5" fails both shortcuts and goes to the codec.
    if (plainDecimal(value, number)) {
        result = number;
        return true;
    }
    if (value.IsInt()) {
        result = value.GetInt();
        return true;
    }
    QJsonValue qt;
    // The result is left untouched when the value has no form to give the codec.
    if (!qtValue(value, qt))
        return false;
    result = static_cast<Result>(codec(qt));
    return true;
}

bool uidOf(const Value& value, int& result)
{
    // A value that is present goes through the same codec as absentUid uses for a missing key, so
    // the two agree on what no id looks like.
    return numberOf(value, result, common::JsonUtils::readUID);
}

// The codecs' answer for a key that is absent.
int absentUid()
{
    return static_cast<int>(common::JsonUtils::readUID(QJsonValue(QJsonValue::Undefined)));
}

QDateTime dateTimeOf(const Value& value)
{
    // Any other kind of value is read as if undefined, and no loss is noted for it.
    if (value.IsString())
        return EntityJson::readDateTime(value.GetString(), int(value.GetStringLength()));
    return EntityJson::readDateTime(QJsonValue(QJsonValue::Undefined));
}

// The keys of one object met so far: each at most once.
class Keys
{
public:
    bool first(int key)
    {
        // Each key is one bit, so the enums of the readers must stay below the width of an
        // unsigned. The longest, in topic, ends at 12, which is bit 4096.
        const unsigned bit = 1u << key;
        // A repeated key answers false. The readers join this with && before they store anything,
        // so the second value is not read and the read ends there.
        if (m_met & bit)
            return false;
        m_met |= bit;
        return true;
    }
    bool met(int key) const { return (m_met & (1u << key)) != 0; }

private:
    unsigned m_met = 0;
};

} // namespace

// Each reader fills an entity fresh from its constructor, as the list
// readers of the entities do, and answers false for a text left to Qt's
// parser.
struct ModelReader::Entities
{
    static bool databaseId(const Value& value, DatabaseObject& object)
    {
        return numberOf(value, object.m_databaseId, DatabaseObject::readDatabaseId);
    }

    // Appends one element per entry of array (none when it is no array),
    // each made by its constructor and read from the entry as an object.
    template <typename T, typename Read>
    static bool list(const Value& array, QList<T>& list, Read read, const char* what)
    {
        // No list is a loss, not a failure: the elements stay as they were and the read goes on.
        if (!array.IsArray()) {
            lose(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(what)));
            return true;
        }
        list.reserve(int(array.Size()));
        for (const Value& entry : array.GetArray()) {
            // The element is appended first and filled in place, so a finished entity with its own
            // lists is not copied. When its reader fails, the half-filled element stays behind in
            // a list that the failed read discards.
            list.append(T(nullptr));
            if (!read(expectObject(entry, what), list.last()))
                return false;
        }
        return true;
    }

    // {"array": [...]}: a value that is no object, or one without the key,
    // gives an empty list.
    template <typename T, typename Read>
    static bool container(const Value& value, QList<T>& elements, Read read, const char* what)
    {
        // For a value that is no object two losses are noted, one here and one for the missing
        // list below.
        const Value& object = expectObject(value, what);
        const Value* array = nullptr;
        for (const auto& member : object.GetObject()) {
            if (isJsonKey(member.name, "array")) {
                // A second "array" key ends the read, as repeated keys do elsewhere.
                if (array)
                    return false;
                array = &member.value;
            }
        }
        if (!array)
            lose(QStringLiteral("\"%1\" has no list").arg(QLatin1String(what)));
        // Reading waits until all members have been seen, so a repeated key is found before any
        // element is made.
        return !array || list(*array, elements, read, what);
    }

    // One of the service's courses a topic knew, with its date there.
    static bool serviceCourse(const Value& json, int& id, QDateTime& date)
    {
        enum { Id, ServiceDate };
        Keys keys;
        // Set before the loop, so an entry without "id" gets the codecs' answer for an absent key
        // and not the caller's starting value.
        id = absentUid();
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            // An unknown key leaves ok true and is passed over. The comma expressions turn a plain
            // assignment into true, so ok becomes false for a repeated key or a number that
            // numberOf refuses.
            bool ok = true;
            if (isJsonKey(name, "id"))
                ok = keys.first(Id) && uidOf(value, id);
            else if (isJsonKey(name, "serviceDate"))
                ok = keys.first(ServiceDate) && (date = dateTimeOf(value), true);
            if (!ok)
                return false;
        }
        return true;
    }

    static bool course(const Value& json, Course& course)
    {
        // These numbers serve only as bits in Keys. The order of the keys in the text does not
        // matter.
        enum { Id, Version, Package, TopicId, CreationDate, UpdateDate, PublicationState, ServiceDate };
        Keys keys;
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            bool ok = true;
            if (isJsonKey(name, "id"))
                ok = keys.first(Id) && databaseId(value, course);
            else if (isJsonKey(name, "version"))
                ok = keys.first(Version) && numberOf(value, course.m_version, common::JsonUtils::readInt);
            else if (isJsonKey(name, "package"))
                ok = keys.first(Package) && (course.m_package = textOf(value), true);
            else if (isJsonKey(name, "topicId"))
                ok = keys.first(TopicId) && uidOf(value, course.m_topicId);
            else if (isJsonKey(name, "creationDate"))
                ok = keys.first(CreationDate) && (course.m_creationDateTime = dateTimeOf(value), true);
            else if (isJsonKey(name, "updateDate"))
                ok = keys.first(UpdateDate) && (course.m_updateDateTime = dateTimeOf(value), true);
            else if (isJsonKey(name, "publicationState"))
                ok = keys.first(PublicationState) && numberOf(value, course.m_publicationState, EntityJson::readNumber);
            else if (isJsonKey(name, "serviceDate"))
                ok = keys.first(ServiceDate) && (course.m_serviceDateTime = dateTimeOf(value), true);
            if (!ok)
                return false;
        }
        // Only a missing package is noted. Other absent keys leave the field as the constructor
        // set it.
        if (!keys.met(Package))
            lose(QStringLiteral("a course has no \"package\""));
        return true;
    }

    static bool author(const Value& json, Topic& topic)
    {
        enum { Id, Name, Mail };
        Keys keys;
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            bool ok = true;
            if (isJsonKey(name, "id"))
                ok = keys.first(Id) && uidOf(value, topic.m_authorId);
            else if (isJsonKey(name, "name"))
                ok = keys.first(Name) && (topic.m_authorName = textOf(value), true);
            else if (isJsonKey(name, "mail"))
                ok = keys.first(Mail) && (topic.m_authorMail = textOf(value), true);
            if (!ok)
                return false;
        }
        // Absent keys overwrite the fields as well. This also runs on an empty object when a topic
        // has no author, which gives the absent id and two empty texts.
        if (!keys.met(Id))
            topic.m_authorId = absentUid();
        if (!keys.met(Name))
            topic.m_authorName = QString();
        if (!keys.met(Mail))
            topic.m_authorMail = QString();
        return true;
    }

    static bool topic(const Value& json, Topic& topic)
    {
        enum {
            Id,
            Name,
            Description,
            CategoryId,
            Category,
            LanguageId,
            Author,
            Courses,
            Comment,
            CreationDate,
            UpdateDate,
            PublicationState,
            ServiceCourses
        };
        Keys keys;
        // The loop only remembers where these values are; they are read after it, once repeated
        // keys have been ruled out. The pointers lead into the document, which read keeps alive
        // throughout.
        const Value* courses = nullptr;
        const Value* serviceCourses = nullptr;
        const Value* author = nullptr;
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            bool ok = true;
            if (isJsonKey(name, "id"))
                ok = keys.first(Id) && databaseId(value, topic);
            else if (isJsonKey(name, "name"))
                ok = keys.first(Name) && (topic.m_name = textOf(value), true);
            else if (isJsonKey(name, "description"))
                ok = keys.first(Description) && (topic.m_description = textOf(value), true);
            else if (isJsonKey(name, "categoryId"))
                ok = keys.first(CategoryId) && uidOf(value, topic.m_categoryId);
            else if (isJsonKey(name, "category"))
                ok = keys.first(Category) && (topic.m_category = textOf(value), true);
            else if (isJsonKey(name, "languageId"))
                ok = keys.first(LanguageId) && (topic.m_langId = textOf(value), true);
            else if (isJsonKey(name, "author"))
                ok = keys.first(Author) && (author = &value);
            else if (isJsonKey(name, "courses"))
                ok = keys.first(Courses) && (courses = &value);
            else if (isJsonKey(name, "comment"))
                ok = keys.first(Comment) && (topic.m_comment = textOf(value), true);
            else if (isJsonKey(name, "creationDate"))
                ok = keys.first(CreationDate) && (topic.m_creationDateTime = dateTimeOf(value), true);
            else if (isJsonKey(name, "updateDate"))
                ok = keys.first(UpdateDate) && (topic.m_updateDateTime = dateTimeOf(value), true);
            else if (isJsonKey(name, "publicationState"))
                ok = keys.first(PublicationState) && numberOf(value, topic.m_publicationState, EntityJson::readNumber);
            else if (isJsonKey(name, "serviceCourses"))
                ok = keys.first(ServiceCourses) && (serviceCourses = &value);
            if (!ok)
                return false;
        }
        // The keys read whether or not they are there.
        if (!keys.met(Name))
            topic.m_name = QString();
        // The texts and the category id are reset when absent, but category, the dates and the
        // publication state are not: those keep what the constructor gave them.
        if (!keys.met(Description))
            topic.m_description = QString();
        if (!keys.met(CategoryId))
            topic.m_categoryId = absentUid();
        if (!keys.met(LanguageId))
            topic.m_langId = QString();
        if (!keys.met(Comment))
            topic.m_comment = QString();
        // The qualified name is needed because the local pointer author hides the function of that
        // name.
        if (!Entities::author(author ? expectObject(*author, "author") : emptyJsonObject(), topic))
            return false;
        topic.m_courseList.clear();
        if (!courses)
            lose(QStringLiteral("a topic has no \"courses\""));
        // Courses are read straight into the container's own list through ref(), which is why the
        // sorting has to follow as a step of its own.
        if (courses && !list(*courses, topic.m_courseList.ref(), &Entities::course, "courses"))
            return false;
        topic.m_courseList.sortByLevel();
        topic.forgetServiceCourseIds();
        // Set after the old ids are forgotten, so that the flag has the last word. It tells
        // whether the key was there: an empty list, or even a value that is no list, still counts
        // as known.
        topic.m_serviceCourseIdsKnown = serviceCourses != nullptr;
        if (serviceCourses && !serviceCourses->IsArray())
            lose(QStringLiteral("\"serviceCourses\" is not a list"));
        if (serviceCourses && serviceCourses->IsArray()) {
            for (const Value& entry : serviceCourses->GetArray()) {
                int id = -1;
                QDateTime date;
                // An entry is either a bare id or an object with an id and a date. From [12,
                // {"id": "7"}] come the ids 12 and 7, both without a date.
                if (!(entry.IsObject() ? serviceCourse(entry, id, date) : uidOf(entry, id)))
                    return false;
                topic.m_serviceCourseIds.append(id);
                // Ids without a usable date get no entry in the map.
                if (date.isValid())
                    topic.m_serviceCourseDates.insert(id, date);
            }
        }
        return true;
    }

    static bool category(const Value& json, Category& category)
    {
        enum { Id, Name, ParentId, Lang, Childs, Topics };
        Keys keys;
        const Value* lang = nullptr;
        const Value* childs = nullptr;
        const Value* topics = nullptr;
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            bool ok = true;
            if (isJsonKey(name, "id"))
                ok = keys.first(Id) && databaseId(value, category);
            else if (isJsonKey(name, "name"))
                ok = keys.first(Name) && (category.m_name = textOf(value), true);
            else if (isJsonKey(name, "parentId"))
                ok = keys.first(ParentId) && uidOf(value, category.m_parentId);
            else if (isJsonKey(name, "lang"))
                ok = keys.first(Lang) && (lang = &value);
            else if (isJsonKey(name, "childs"))
                ok = keys.first(Childs) && (childs = &value);
            else if (isJsonKey(name, "topics"))
                ok = keys.first(Topics) && (topics = &value);
            if (!ok)
                return false;
        }
        // Of the plain fields only the name is reset when absent; the id and the parent id keep
        // their constructor values.
        if (!keys.met(Name))
            category.m_name = QString();
        if (lang) {
            enum { LangId, LangName };
            Keys langKeys;
            // Both fields are emptied before the object is read, so a "lang" with only an id
            // leaves no older name beside it. Without "lang" neither is touched.
            category.m_languageId = QString();
            category.m_languageName = QString();
            for (const auto& member : expectObject(*lang, "lang").GetObject()) {
                bool ok = true;
                if (isJsonKey(member.name, "id"))
                    ok = langKeys.first(LangId) && (category.m_languageId = textOf(member.value), true);
                else if (isJsonKey(member.name, "name"))
                    ok = langKeys.first(LangName) && (category.m_languageName = textOf(member.value), true);
                if (!ok)
                    return false;
            }
        }
        category.m_children.clear();
        // A category without "childs" is accepted silently, unlike one without "topics", which is
        // noted below.
        if (childs && !childs->IsArray())
            lose(QStringLiteral("\"childs\" is not a list"));
        if (childs && childs->IsArray()) {
            QList<Category*>& children = category.m_children.ref();
            children.reserve(int(childs->Size()));
            for (const Value& entry : childs->GetArray()) {
                auto* child = new Category(nullptr);
                // Stored before it is read, so that the list already holds the child if its reader
                // fails.
                children.append(child);
                // Children are read by the same function, to whatever depth the parser let
                // through. The parameter hides the function's name, hence the qualifier.
                if (!Entities::category(expectObject(entry, "childs"), *child))
                    return false;
            }
        }
        category.m_topicList.clear();
        if (!topics)
            lose(QStringLiteral("a category has no \"topics\""));
        // A category without topics is still a successful read, with an empty topic list.
        return !topics || list(*topics, category.m_topicList.ref(), &Entities::topic, "topics");
    }

    static bool kid(const Value& json, Kid& kid)
    {
        enum { Id, Name, TeacherId, Settings, Classroom };
        Keys keys;
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            bool ok = true;
            if (isJsonKey(name, "id")) {
                ok = keys.first(Id) && databaseId(value, kid);
            } else if (isJsonKey(name, "name")) {
                ok = keys.first(Name) && (kid.m_name = textOf(value), true);
            } else if (isJsonKey(name, "teacherId")) {
                ok = keys.first(TeacherId) && uidOf(value, kid.m_teacherId);
            } else if (isJsonKey(name, "settings")) {
                ok = keys.first(Settings);
                // The settings go to the kid as Latin-1 bytes. A value that is no string is noted
                // as a loss and handed over as empty bytes, while an absent key skips the call.
                if (ok)
                    kid.readSettings(latin1Of(value));
            } else if (isJsonKey(name, "classroom")) {
                ok = keys.first(Classroom) && (kid.m_classroom = textOf(value), true);
            }
            if (!ok)
                return false;
        }
        // The teacher, the classroom and the settings are left as constructed when their keys are
        // absent.
        if (!keys.met(Name))
            kid.m_name = QString();
        return true;
    }

    // A collection section, {"<key>": {"array": [...]}}: present tells
    // whether the key was there, and so whether the list is replaced.
    template <typename T, typename Read>
    static bool section(const Value& value, const char* key, bool& present, QList<T>& elements, Read read)
    {
        const Value* found = nullptr;
        // The key comes in as a pointer, so its length is measured once here, and names of another
        // length are ruled out before any bytes are compared.
        const size_t size = std::strlen(key);
        for (const auto& member : expectObject(value, key).GetObject()) {
            if (member.name.GetStringLength() == size && std::memcmp(member.name.GetString(), key, size) == 0) {
                if (found)
                    return false;
                found = &member.value;
            }
        }
        // With {"topics": 5} the key is present and the list empty, so the model's topics will be
        // replaced by none. With {} it is absent and the model keeps the topics it has.
        present = found != nullptr;
        if (!found)
            lose(QStringLiteral("no \"%1\" in its section").arg(QLatin1String(key)));
        return !found || container(*found, elements, read, key);
    }

    static bool model(const Value& root, TesyraModel& model)
    {
        const Value* tesyra = nullptr;
        for (const auto& member : root.GetObject()) {
            if (isJsonKey(member.name, "tesyra")) {
                // Two "tesyra" objects end the read rather than having one chosen.
                if (tesyra)
                    return false;
                tesyra = &member.value;
            }
        }
        if (!tesyra)
            lose(QStringLiteral("no \"tesyra\" object"));
        // Without a usable object the read still succeeds: version and description become empty,
        // the three lists stay, and the losses tell what happened.
        const Value& json = tesyra ? expectObject(*tesyra, "tesyra") : emptyJsonObject();

        enum { Version, Description, ModelTopic, ModelCategory, ModelKid };
        Keys keys;
        // Everything is gathered in locals first, because a later member can still end the read
        // after earlier sections have been filled.
        QString version;
        QString description;
        bool hasTopics = false;
        bool hasCategories = false;
        bool hasKids = false;
        QList<Topic> topics;
        QList<Category> categories;
        QList<Kid> kids;
        for (const auto& member : json.GetObject()) {
            const Value& name = member.name;
            const Value& value = member.value;
            bool ok = true;
            if (isJsonKey(name, "version"))
                ok = keys.first(Version) && (version = textOf(value), true);
            else if (isJsonKey(name, "description"))
                ok = keys.first(Description) && (description = textOf(value), true);
            else if (isJsonKey(name, "model_topic"))
                ok = keys.first(ModelTopic) && section(value, "topics", hasTopics, topics, &Entities::topic);
            else if (isJsonKey(name, "model_category"))
                ok = keys.first(ModelCategory)
                     && section(value, "categorys", hasCategories, categories, &Entities::category);
            else if (isJsonKey(name, "model_kid"))
                ok = keys.first(ModelKid) && section(value, "kids", hasKids, kids, &Entities::kid);
            if (!ok)
                return false;
        }
        // One remark covers all three sections, however many are missing.
        if (!keys.met(ModelTopic) || !keys.met(ModelCategory) || !keys.met(ModelKid))
            lose(QStringLiteral("a section of the model is missing"));
        // Nothing below can answer false, so the model is changed only once the whole text has
        // been read.
        model.m_version = version;
        model.m_description = description;
        // The swap moves the new list in without copying its elements. The former topics end up in
        // the local list and are destroyed on return.
        if (hasTopics)
            model.m_topicModel.topicList().ref().swap(topics);
        if (hasCategories)
            model.m_categoryModel.categoryList().ref().swap(categories);
        if (hasKids)
            model.m_kidModel.kidList().ref().swap(kids);
        return true;
    }
};

bool ModelReader::read(const QByteArray& text, TesyraModel& model, QStringList* losses)
{
    rapidjson::Document document;
    // Entities::model walks the root's members without a check, so a text whose root is an array
    // or a bare value has to stop here.
    if (!parse(text, document) || !document.IsObject())
        return false;
    const EntityJson::ReadClock clock;
    QStringList found;
    // Every helper on this thread now adds its remarks to found, even when the caller asked for
    // none.
    t_losses = &found;
    const bool read = Entities::model(document, model);
    // Must be cleared before found goes out of scope, or the next remark on this thread would be
    // written through a dangling pointer.
    t_losses = nullptr;
    // The caller's list is replaced, not added to, and only after a successful read. On failure it
    // keeps its former contents and the remarks gathered so far are dropped.
    if (read && losses)
        *losses = found;
    return read;
}

} // namespace tesyra::datamodel
