/*
 * Holds a kid's data on top of DatabaseObject and converts it to and from JSON. The setters store
 * a value and emit its signal only on a real change; assignment runs through them, and copying and
 * merging run through assignment. Reading and cleaning write the fields directly and emit no
 * signal of this class. The settings travel as Base64 text inside the kid's own JSON, so reading
 * them takes a second parse with its own error handling.
 */
#include "datamodel/kid.h"

#include "common/exception.h"
#include "common/jsonutils.h"
#include "common/logmanager.h"

namespace tesyra::datamodel {

namespace {

const QString kKidName = QStringLiteral("name");
const QString kTeacherId = QStringLiteral("teacherId");
const QString kSettings = QStringLiteral("settings");
const QString kClassroom = QStringLiteral("classroom");

// The comma expression runs both registrations during static initialisation and leaves 0 as the
// value to store.
[[maybe_unused]] const int s_kidRegistered = (qRegisterMetaType<Kid>(), qRegisterMetaType<Kid*>(), 0);

} // namespace

Kid::Kid(QObject* parent)
    : DatabaseObject(parent)
{
    Kid::clean();
}

// The delegated constructor cleans the fields, so the name has to be stored after it, in the body.
Kid::Kid(const QString& name, QObject* parent)
    : Kid(parent)
{
    m_name = name;
}

Kid::Kid(const Kid& other)
    : DatabaseObject(other)
{
    operator=(other);
}

Kid& Kid::operator=(const Kid& other)
{
    DatabaseObject::operator=(other);
    setName(other.m_name);
    setTeacherId(other.m_teacherId);
    setClassroom(other.m_classroom);
    setSettings(other.m_settings);
    return *this;
}

Kid::~Kid() = default;

bool Kid::operator==(const Kid& other) const
{
    return DatabaseObject::operator==(other) && m_name == other.m_name && m_teacherId == other.m_teacherId
           && m_classroom == other.m_classroom && m_settings == other.m_settings;
}

Kid* Kid::clone() const
{
    return new Kid(*this);
}

void Kid::clean()
{
    DatabaseObject::clean();
    m_name.clear();
    m_classroom.clear();
    m_teacherId = -1;
    m_settings.clean();
}

bool Kid::compare(Kid* other) const
{
    return other && operator==(*other);
}

// Overwrites the fields of this kid with those of other, even where they are empty; a null other
// changes nothing and gives false.
bool Kid::merge(Kid* other)
{
    if (!other)
        return false;
    operator=(*other);
    return true;
}

// A missing name empties m_name, while a missing teacher id, settings or classroom keeps its
// present value.
void Kid::read(const QJsonObject& json)
{
    DatabaseObject::read(json);
    m_name = json.value(kKidName).toString();
    auto it = json.constFind(kTeacherId);
    if (it != json.constEnd())
        m_teacherId = static_cast<int>(common::JsonUtils::readUID(it.value()));
    it = json.constFind(kSettings);
    if (it != json.constEnd())
        readSettings(it.value().toString().toLatin1());
    it = json.constFind(kClassroom);
    if (it != json.constEnd())
        m_classroom = it.value().toString();
}

void Kid::readSettings(const QByteArray& base64)
{
    // The catch keeps a bad settings text from ending the whole read: the classroom, which comes
    // after it, is still loaded.
    try {
        m_settings.fromJson(QByteArray::fromBase64(base64));
    } catch (const common::Exception& error) {
        common::LogManager::GetInstance().errorLog(error.description(), common::LogManager::cst_log_app_name);
    }
}

QJsonObject Kid::write() const
{
    QJsonObject json = DatabaseObject::write();
    json.insert(kKidName, m_name);
    json.insert(kTeacherId, m_teacherId);
    json.insert(kSettings, QString::fromLatin1(m_settings.toJson(QJsonDocument::Compact).toBase64()));
    json.insert(kClassroom, m_classroom);
    return json;
}

void Kid::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void Kid::setTeacherId(int teacherId)
{
    if (m_teacherId == teacherId)
        return;
    m_teacherId = teacherId;
    emit teacherIdChanged(m_teacherId);
}

void Kid::setClassroom(QString classroom)
{
    if (m_classroom == classroom)
        return;
    m_classroom = classroom;
    emit classroomChanged(m_classroom);
}

void Kid::setSettings(KidSettings settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settingsChanged(m_settings);
}

} // namespace tesyra::datamodel
