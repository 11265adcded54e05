#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "core/core_global.h"

namespace tesyra::core {

// The requests of the content web service: each endpoint's path (appended
// to the base address) and its "data" object with the field types the
// service expects: identifiers marked as text are JSON strings of decimal
// digits, every other number a JSON number.
class TESYRA_CORE_EXPORT WebServiceProtocol
{
public:
    static const QString cst_user_login;
    static const QString cst_topic_get;
    static const QString cst_topic_add;
    static const QString cst_topic_update;
    static const QString cst_topic_delete;
    static const QString cst_category_get;
    static const QString cst_category_add;
    static const QString cst_course_get;
    static const QString cst_course_add;
    static const QString cst_course_update;
    static const QString cst_course_delete;
    static const QString cst_course_package;
    static const QString cst_kid_get;
    static const QString cst_kid_add;
    static const QString cst_kid_update;
    static const QString cst_kid_delete;
    static const QString cst_app_update_check;

    // Envelope statuses: success, token no longer valid, empty list.
    static const int cst_status_ok;
    static const int cst_status_token_invalid;
    static const int cst_status_empty_list;
    // The service holds nothing with the identifier asked for.
    static const int cst_status_not_found;

    static QJsonObject login(const QString& email, const QString& passwordHash);

    static QJsonObject topicGet(int id);
    static QJsonObject topicListByAuthor(int authorId);
    static QJsonObject topicListByLanguage(const QString& languageId);
    static QJsonObject topicAdd(const QString& name, int categoryId, const QString& description, int publicationState);
    static QJsonObject topicUpdate(int id, int categoryId, const QString& description, int publicationState);
    static QJsonObject topicUpdatePublication(int id, int publicationState);
    static QJsonObject topicDelete(int id);

    // "*" as language asks for every language.
    static QJsonObject categoryGet(const QString& languageId);
    // parentId is sent only when 0 or more.
    static QJsonObject categoryAdd(const QString& name, const QString& languageId, int parentId);

    static QJsonObject courseGet(int id);
    // "data" parts of the multipart course upload.
    static QJsonObject courseAdd(int version, int topicId);
    static QJsonObject courseUpdate(int courseId, int version, int topicId);
    // The form update that ends a package upload.
    static QJsonObject courseUpdatePackage(int id);
    static QJsonObject courseDelete(int id);
    static QJsonObject coursePackage(int id);

    static QJsonObject kidGet(int id);
    static QJsonObject kidList();
    // settingsDocument: the compact settings document, sent in Base64.
    static QJsonObject kidAdd(const QString& name, const QString& classroom, const QByteArray& settingsDocument);
    static QJsonObject kidUpdate(int id, const QString& name, const QString& classroom);
    static QJsonObject kidDelete(int id);

    static QJsonObject appUpdateCheck(bool portable);

private:
    WebServiceProtocol() = default;
};

} // namespace tesyra::core
