/*
 * Loads and saves one login's model as JSON, encrypted on request, in a folder named after the
 * login. Both directions check the login and make the folder first; a load then reads, decrypts
 * and parses, while a save serialises, encrypts and compares with the disk before it writes. They
 * share m_keptFile: a load that can neither use a file as it stands nor keep it elsewhere notes
 * its path there, and a save to that path is refused while the file exists. The object that loaded
 * a model must therefore also save it.
 */
#include "core/modelstore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstring>
#include <utility>

#include "common/exception.h"
#include "common/logmanager.h"
#include "common/privatefile.h"
#include "common/qaesencryption.h"
#include "common/safename.h"
#include "core/settingskeys.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"

namespace tesyra::core {

using common::LogManager;

const QString ModelStore::cst_file_name = QStringLiteral("tesyra.dat");

namespace {

LogManager& storeLogger()
{
    return LogManager::GetInstance();
}

// ISO/IEC 7816-4 padding as the cipher writes it: a 0x80 byte and zeros.
// Text whose size is already a whole number of blocks carries none.
void removeIsoPadding(QByteArray& data)
{
    // The bytes 'a' 'b' 0x80 0 0 are cut to "ab". When no 0x80 stands before the zeros nothing is
    // cut, zeros included, so text without padding comes through whole.
    int end = data.size();
    while (end > 0 && data.at(end - 1) == '\0')
        --end;
    if (end > 0 && static_cast<unsigned char>(data.at(end - 1)) == 0x80)
        data.truncate(end - 1);
}

// SHA-256 gives the 32 bytes an AES-256 key needs, whatever the length of the setting's text.
// Another text gives another key, and files written under the old one no longer decrypt.
QByteArray modelKey()
{
    const QString text = QSettings().value(settings::cst_model_key, settings::cst_model_key_default).toString();
    return QCryptographicHash::hash(text.toLocal8Bit(), QCryptographicHash::Sha256);
}

// MD5 gives 16 bytes, one AES block, as CBC needs. The same setting gives the same vector, so an
// unchanged model encrypts to the same bytes; save() needs that to find that nothing changed.
QByteArray modelIv()
{
    const QString text = QSettings().value(settings::cst_model_iv, settings::cst_model_iv_default).toString();
    return QCryptographicHash::hash(text.toLocal8Bit(), QCryptographicHash::Md5);
}

common::QAESEncryption cipher()
{
    return common::QAESEncryption(common::QAESEncryption::AES_256, common::QAESEncryption::CBC,
                                  common::QAESEncryption::ISO);
}

} // namespace

QString ModelStore::folder(const QString& login)
{
    return datamodel::TesyraPath::getBackupPath() + QDir::separator() + login;
}

QString ModelStore::file(const QString& login)
{
    return folder(login) + QDir::separator() + cst_file_name;
}

// Text of 32 bytes gets the blank, is then 33 bytes long and is padded to 48. Text of 33 bytes
// gets no blank and is padded to 48 as well. Decryption leaves the blank in, and a JSON parser
// skips it.
QByteArray ModelStore::encrypt(QByteArray data)
{
    // The cipher pads only text that does not fill its last block; a
    // trailing blank (harmless in JSON) makes the padding always present.
    if (data.size() % 16 == 0)
        data.append('\n');
    return cipher().encode(data, modelKey(), modelIv());
}

QByteArray ModelStore::decrypt(QByteArray data)
{
    // In the text's own storage: a large model is not copied twice more.
    cipher().decodeInPlace(data, modelKey(), modelIv());
    // Only after decoding: at the end of the cipher text a zero or 0x80 is content. A wrong key is
    // not noticed here, but when load() parses the result.
    removeIsoPadding(data);
    return data;
}

bool ModelStore::checkLogin(const QString& login, const QString& action) const
{
    if (login.isEmpty()) {
        storeLogger().errorLog(QStringLiteral("Cannot %1 user model : user is not logged").arg(action));
        return false;
    }
    // The login becomes a folder name, so it must be a single path component, or folder() could
    // lead out of the backup folder.
    if (!common::isSafePathComponent(login)) {
        storeLogger().errorLog(
            QStringLiteral("Cannot %1 user model : login \"%2\" is not a valid folder name").arg(action, login));
        return false;
    }
    return true;
}

bool ModelStore::holds(const QString& file, const QByteArray& data)
{
    QFile in(file);
    // A file others may read is written again (in its private mode).
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The tests that need no reading come first. A missing file has size 0 and so differs from any
    // data that is not empty.
    if (in.size() != data.size() || (in.permissions() & others) || !in.open(QIODevice::ReadOnly))
        return false;
    // In slices: a large model is not held twice.
    constexpr qint64 cst_slice = 1 << 20;
    for (qint64 at = 0; at < data.size(); at += cst_slice) {
        const QByteArray read = in.read(cst_slice);
        if (read.isEmpty() || std::memcmp(read.constData(), data.constData() + at, size_t(read.size())) != 0)
            return false;
        // A short read would shift the later slices against data, so it counts as a difference.
        if (read.size() != qMin(cst_slice, data.size() - at))
            return false;
    }
    return in.atEnd();
}

void ModelStore::setAside(const QString& file)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = QStringLiteral("%1.unreadable-%2").arg(file, stamp);
    // Files set aside within the same second would share a name, so "-1" to "-99" are tried. The
    // loop may also end with all of them taken, which is why the name is tested again below.
    for (int i = 1; QFileInfo::exists(target) && i < 100; ++i)
        target = QStringLiteral("%1.unreadable-%2-%3").arg(file, stamp).arg(i);

    if (!QFileInfo::exists(target) && QFile::rename(file, target)) {
        storeLogger().errorLog(QStringLiteral("Unreadable tesyra model %1 kept as %2").arg(file, target));
        if (m_keptFile == file)
            m_keptFile.clear();
        return;
    }
    m_keptFile = file;
    storeLogger().errorLog(
        QStringLiteral("Cannot move unreadable tesyra model %1 aside : it will not be overwritten").arg(file));
}

void ModelStore::keepDamaged(const QString& file)
{
    QFile in(file);
    // When the file cannot be opened data stays empty, no older copy counts as equal, and the copy
    // below is still tried.
    const QByteArray data = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    in.close();
    const QFileInfo info(file);
    const QFileInfoList copies = info.dir().entryInfoList({ cst_file_name + QStringLiteral(".unreadable-*") },
                                                          QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& copy : copies) {
        // Without this, loading the same damaged file again would add a copy each time. A copy
        // that others may read does not count, because holds() refuses it, and a new one is made.
        if (!data.isEmpty() && copy.size() == data.size() && holds(copy.filePath(), data))
            return;
    }
    const QString target = common::PrivateFile::freeStampedName(file, QStringLiteral("unreadable"));
    QString reason;
    if (!target.isEmpty() && common::PrivateFile::copy(file, target, &reason)) {
        storeLogger().errorLog(QStringLiteral("Damaged tesyra model %1 kept as %2").arg(file, target));
        return;
    }
    // Not copied: the file is not replaced either.
    m_keptFile = file;
    storeLogger().errorLog(
        QStringLiteral("Cannot keep a copy of damaged tesyra model %1 : it will not be overwritten").arg(file));
}

bool ModelStore::load(const QString& login, datamodel::TesyraModel& model, bool decrypt)
{
    QElapsedTimer timer;
    timer.start();

    m_losses.clear();
    model.clean();
    if (!checkLogin(login, QStringLiteral("load")))
        return false;

    common::PrivateFile::makeFolder(folder(login));

    const QString path = file(login);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        storeLogger().errorLog(QStringLiteral("Cannot load tesyra model from %1").arg(path));
        // A login that has no file yet fails the load too, but leaves nothing to move.
        if (in.exists())
            setAside(path);
        return false;
    }
    QByteArray data = in.readAll();
    in.close();

    // The parameter hides the method of the same name, hence the class name in the call.
    if (decrypt)
        data = ModelStore::decrypt(std::move(data));

    QStringList losses;
    try {
        model.fromJson(data, &losses);
    } catch (const common::Exception& exception) {
        storeLogger().errorLog(
            QStringLiteral("Cannot load tesyra model from %1 : %2").arg(path, exception.description()));
        setAside(path);
        return false;
    }

    // The file was readable this time, so an earlier refusal to save there ends. This must come
    // before keepDamaged(), which may set the refusal again.
    if (m_keptFile == path)
        m_keptFile.clear();
    m_losses = losses;
    if (!m_losses.isEmpty()) {
        storeLogger().errorLog(QStringLiteral("Tesyra model %1 read with losses : %2")
                                   .arg(path, m_losses.mid(0, 5).join(QStringLiteral("; "))));
        keepDamaged(path);
    }
    model.setFilename(path);
    storeLogger().benchmarkLog(QStringLiteral("Load tesyra model from %1 in %2 ms").arg(path).arg(timer.elapsed()));
    return true;
}

bool ModelStore::save(const QString& login, const datamodel::TesyraModel& model, bool encrypt)
{
    QElapsedTimer timer;
    timer.start();
    // Serves the early returns below, which give no reason of their own; a failed write replaces
    // it and a success clears it.
    m_lastSaveError = QStringLiteral("the model cannot be written");

    if (!checkLogin(login, QStringLiteral("write")))
        return false;

    common::PrivateFile::makeFolder(folder(login));

    const QString path = file(login);
    // The file's existence is tested at each save, so once someone has moved the file away saves
    // work again without a new load.
    if (!m_keptFile.isEmpty() && m_keptFile == path && QFileInfo::exists(path)) {
        storeLogger().errorLog(
            QStringLiteral("Cannot write tesyra model into %1 : the file could not be read and is kept").arg(path));
        return false;
    }

    // The comparison below is with the bytes as they would be stored, so encryption has to come
    // first.
    QByteArray data = model.toJson(QJsonDocument::Indented);
    if (encrypt)
        data = ModelStore::encrypt(data);

    // Nothing changed: the file is left as it is (a quit does not rewrite
    // a large model for nothing).
    if (holds(path, data)) {
        storeLogger().benchmarkLog(
            QStringLiteral("Tesyra model %1 unchanged, not written, in %2 ms").arg(path).arg(timer.elapsed()));
        m_lastSaveError.clear();
        return true;
    }

    QString reason;
    if (!common::PrivateFile::write(path, data, &reason)) {
        storeLogger().errorLog(QStringLiteral("Cannot write tesyra model into %1 : %2").arg(path, reason));
        m_lastSaveError = reason;
        return false;
    }
    m_lastSaveError.clear();
    storeLogger().benchmarkLog(QStringLiteral("Write tesyra model into %1 in %2 ms").arg(path).arg(timer.elapsed()));
    return true;
}

} // namespace tesyra::core
