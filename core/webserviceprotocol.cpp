/*
 * Builds the JSON bodies of the web service requests and defines the endpoint paths and status
 * codes that go with them. Each builder turns its arguments into a fresh object and keeps no
 * state, so the calls need no order among themselves. Nothing here sends a request, ties a body to
 * a path or checks an argument; the caller pairs them and judges the values. The builders differ
 * mainly in whether an identifier goes out as a JSON number or as a string of digits, and that
 * choice is part of the contract with the service.
 */
#include "core/webserviceprotocol.h"

namespace tesyra::core {

// Each path starts with a slash and already carries its query, so a further parameter would have
// to be joined with "&". These are objects built at program start: a static initializer in another
// source file must not read them, as the order between files is not fixed.
const QString WebServiceProtocol::cst_user_login = QStringLiteral("/user.php?action=login");
const QString WebServiceProtocol::cst_topic_get = QStringLiteral("/topic.php?action=get");
const QString WebServiceProtocol::cst_topic_add = QStringLiteral("/topic.php?action=add");
const QString WebServiceProtocol::cst_topic_update = QStringLiteral("/topic.php?action=update");
const QString WebServiceProtocol::cst_topic_delete = QStringLiteral("/topic.php?action=delete");
const QString WebServiceProtocol::cst_category_get = QStringLiteral("/category.php?action=get");
const QString WebServiceProtocol::cst_category_add = QStringLiteral("/category.php?action=add");
const QString WebServiceProtocol::cst_course_get = QStringLiteral("/course.php?action=get");
const QString WebServiceProtocol::cst_course_add = QStringLiteral("/course.php?action=add");
const QString WebServiceProtocol::cst_course_update = QStringLiteral("/course.php?action=update");
const QString WebServiceProtocol::cst_course_delete = QStringLiteral("/course.php?action=delete");
const QString WebServiceProtocol::cst_course_package = QStringLiteral("/course.php?action=getPackage");
const QString WebServiceProtocol::cst_kid_get = QStringLiteral("/kid.php?action=get");
const QString WebServiceProtocol::cst_kid_add = QStringLiteral("/kid.php?action=add");
const QString WebServiceProtocol::cst_kid_update = QStringLiteral("/kid.php?action=update");
const QString WebServiceProtocol::cst_kid_delete = QStringLiteral("/kid.php?action=delete");
const QString WebServiceProtocol::cst_app_update_check = QStringLiteral("/appUpdate.php?action=check");

// The values are set here and not in the class, so other files can compare with them but cannot
// use them as case labels or array sizes.
const int WebServiceProtocol::cst_status_ok = 200;
const int WebServiceProtocol::cst_status_token_invalid = 320;
const int WebServiceProtocol::cst_status_empty_list = 600;
const int WebServiceProtocol::cst_status_not_found = 404;

namespace {

// QString::number ignores the locale and adds no group separators: 1234567 becomes "1234567".
QString idText(int id)
{
    return QString::number(id);
}

} // namespace

// The hash is passed on as received under the key "password"; the caller must have hashed it
// before.
QJsonObject WebServiceProtocol::login(const QString& email, const QString& passwordHash)
{
    return QJsonObject { { QStringLiteral("email"), email }, { QStringLiteral("password"), passwordHash } };
}

QJsonObject WebServiceProtocol::topicGet(int id)
{
    return QJsonObject { { QStringLiteral("id"), id } };
}

// The author's id goes out as text, 42 as "42", while topicGet sends its id as a number.
QJsonObject WebServiceProtocol::topicListByAuthor(int authorId)
{
    return QJsonObject { { QStringLiteral("authorId"), idText(authorId) } };
}

QJsonObject WebServiceProtocol::topicListByLanguage(const QString& languageId)
{
    return QJsonObject { { QStringLiteral("languageId"), languageId } };
}

QJsonObject WebServiceProtocol::topicAdd(const QString& name, int categoryId, const QString& description,
                                         int publicationState)
{
    return QJsonObject { { QStringLiteral("name"), name },
                         { QStringLiteral("categoryId"), categoryId },
                         { QStringLiteral("description"), description },
                         { QStringLiteral("publicationState"), publicationState } };
}

// There is no name key, so a rename cannot be expressed with this body.
QJsonObject WebServiceProtocol::topicUpdate(int id, int categoryId, const QString& description, int publicationState)
{
    return QJsonObject { { QStringLiteral("id"), id },
                         { QStringLiteral("categoryId"), categoryId },
                         { QStringLiteral("description"), description },
                         { QStringLiteral("publicationState"), publicationState } };
}

QJsonObject WebServiceProtocol::topicUpdatePublication(int id, int publicationState)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("publicationState"), publicationState } };
}

QJsonObject WebServiceProtocol::topicDelete(int id)
{
    return QJsonObject { { QStringLiteral("id"), id } };
}

QJsonObject WebServiceProtocol::categoryGet(const QString& languageId)
{
    // The flag is the number 1, not a JSON true.
    return QJsonObject { { QStringLiteral("languageId"), languageId }, { QStringLiteral("simple"), 1 } };
}

QJsonObject WebServiceProtocol::categoryAdd(const QString& name, const QString& languageId, int parentId)
{
    QJsonObject data { { QStringLiteral("name"), name }, { QStringLiteral("languageId"), languageId } };
    // The key is left out rather than sent as null or a negative number: -1 gives an object with
    // two keys, 0 gives a third, "parentId": 0.
    if (parentId >= 0)
        data.insert(QStringLiteral("parentId"), parentId);
    return data;
}

QJsonObject WebServiceProtocol::courseGet(int id)
{
    return QJsonObject { { QStringLiteral("id"), idText(id) } };
}

QJsonObject WebServiceProtocol::courseAdd(int version, int topicId)
{
    return QJsonObject { { QStringLiteral("version"), version }, { QStringLiteral("topicId"), topicId } };
}

// The course is named by "courseId" here, whereas the other course bodies that identify one use
// "id".
QJsonObject WebServiceProtocol::courseUpdate(int courseId, int version, int topicId)
{
    return QJsonObject { { QStringLiteral("courseId"), courseId },
                         { QStringLiteral("version"), version },
                         { QStringLiteral("topicId"), topicId } };
}

QJsonObject WebServiceProtocol::courseUpdatePackage(int id)
{
    return QJsonObject { { QStringLiteral("id"), idText(id) } };
}

// The id is a number here but text in courseGet, courseUpdatePackage and coursePackage; sharing
// one helper among them would change the type sent.
QJsonObject WebServiceProtocol::courseDelete(int id)
{
    return QJsonObject { { QStringLiteral("id"), id } };
}

QJsonObject WebServiceProtocol::coursePackage(int id)
{
    return QJsonObject { { QStringLiteral("id"), idText(id) } };
}

QJsonObject WebServiceProtocol::kidGet(int id)
{
    return QJsonObject { { QStringLiteral("id"), id } };
}

QJsonObject WebServiceProtocol::kidList()
{
    return QJsonObject();
}

QJsonObject WebServiceProtocol::kidAdd(const QString& name, const QString& classroom,
                                       const QByteArray& settingsDocument)
{
    // A JSON string cannot carry arbitrary bytes, hence the Base64. Its output is plain ASCII, so
    // fromLatin1 loses nothing; 10 bytes become 16 characters, and an empty document still sends
    // the key with an empty string.
    return QJsonObject { { QStringLiteral("name"), name },
                         { QStringLiteral("classroom"), classroom },
                         { QStringLiteral("settings"), QString::fromLatin1(settingsDocument.toBase64()) } };
}

// The settings are not part of this body; only kidAdd sends them.
QJsonObject WebServiceProtocol::kidUpdate(int id, const QString& name, const QString& classroom)
{
    return QJsonObject { { QStringLiteral("id"), id },
                         { QStringLiteral("name"), name },
                         { QStringLiteral("classroom"), classroom } };
}

QJsonObject WebServiceProtocol::kidDelete(int id)
{
    return QJsonObject { { QStringLiteral("id"), id } };
}

QJsonObject WebServiceProtocol::appUpdateCheck(bool portable)
{
    // The value is a string although it consists of digits: "15" when portable is true, "11"
    // otherwise.
    return QJsonObject { { QStringLiteral("app"), portable ? QStringLiteral("15") : QStringLiteral("11") } };
}

} // namespace tesyra::core
