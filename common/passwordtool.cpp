/*
 * Encrypts and decrypts password texts through SimpleCrypt, and lists the hardware addresses of
 * the network interfaces. The overloads without a key read the process-wide key at each call, so a
 * text encrypted before setPassKey() needs the earlier key passed explicitly afterwards. That key
 * comes from the environment or the built-in default and is held in one atomic that all instances
 * share.
 */
#include "common/passwordtool.h"

#include <QNetworkInterface>
#include <QQmlEngine>

#include <atomic>

#include "common/logmanager.h"
#include "common/simplecrypt.h"

namespace tesyra::common {

const quint64 PasswordTool::cst_passKey = Q_UINT64_C(0x7a3c95e1f06d28b5);
const char* const PasswordTool::cst_passKeyVariable = "TESYRA_PASS_KEY";
PasswordTool* PasswordTool::_p_this = nullptr;

namespace {

quint64 initialKey()
{
    if (!qEnvironmentVariableIsSet(PasswordTool::cst_passKeyVariable))
        return PasswordTool::cst_passKey;
    bool ok = false;
    // Base 0 takes the base from the prefix as in C: "0x10" gives 16 and "16" gives 16 as well.
    // Surrounding blanks are trimmed first.
    const quint64 key = qEnvironmentVariable(PasswordTool::cst_passKeyVariable).trimmed().toULongLong(&ok, 0);
    if (ok)
        return key;
    // The value is a secret: name the variable only.
    LogManager::GetInstance().warningLog(QStringLiteral("%1 does not hold a 64-bit number, the default key is used")
                                             .arg(QLatin1String(PasswordTool::cst_passKeyVariable)));
    return PasswordTool::cst_passKey;
}

std::atomic<quint64>& keySetting()
{
    // A local static is initialised once, on first use and also with several threads calling. The
    // environment is therefore read a single time, and later changes to the variable have no
    // effect.
    static std::atomic<quint64> key { initialKey() };
    return key;
}

QString decryptWith(const QString& text, quint64 key)
{
    SimpleCrypt crypt(key);
    const QString plain = crypt.decryptToString(text);
    // A failure reaches the caller only as a null string; the error code ends with the local crypt
    // object.
    return crypt.lastError() == SimpleCrypt::ErrorNoError ? plain : QString();
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

PasswordTool::PasswordTool()
    : QObject(nullptr)
{
}

PasswordTool::~PasswordTool() = default;

QObject* PasswordTool::qmlInstance(QQmlEngine*, QJSEngine*)
{
    if (!_p_this) {
        _p_this = new PasswordTool();
        // The static pointer keeps the object for later calls, so the QML engine must not delete
        // it.
        QQmlEngine::setObjectOwnership(_p_this, QQmlEngine::CppOwnership);
    }
    return _p_this;
}

void PasswordTool::setPassKey(quint64 key)
{
    keySetting().store(key);
}

quint64 PasswordTool::passKey()
{
    return keySetting().load();
}

QString PasswordTool::encrypt(const QString& password) const
{
    return encrypt(password, passKey());
}

QString PasswordTool::encrypt(const QString& password, qulonglong key) const
{
    SimpleCrypt crypt(key);
    return crypt.encryptToString(password);
}

QString PasswordTool::decrypt(const QString& passwordCrypted) const
{
    return decryptWith(passwordCrypted, passKey());
}

QString PasswordTool::decrypt(const QString& passwordCrypted, qulonglong key) const
{
    return decryptWith(passwordCrypted, key);
}

QStringList PasswordTool::getMacList() const
{
    QStringList list;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString name = iface.humanReadableName().toLower();
        // Leaves out virtual adapters by their readable name; the name was lowered first, so
        // "VMware" matches too.
        if (name.contains(QLatin1String("vmware")) || name.contains(QLatin1String("virtual")))
            continue;
        const QString mac = iface.hardwareAddress();
        if (!mac.isEmpty())
            list.append(mac);
    }
    return list;
}

QString PasswordTool::getValidMac() const
{
    const QStringList list = getMacList();
    return list.isEmpty() ? QString() : list.first();
}

// Returns the address with its first byte highest: "1:2:3:4:5:6" gives 0x010203040506. Malformed
// text gives 0, the same result as an address of six zero bytes.
uint64_t PasswordTool::string_to_mac(const QString& mac) const
{
    // Six bytes of one or two hexadecimal digits joined by ':', nothing else.
    const QByteArray text = mac.toLocal8Bit();
    uint64_t value = 0;
    int bytes = 0;
    int i = 0;
    while (bytes < 6) {
        int digits = 0;
        int byte = 0;
        // Stops after two digits, so in "123:..." the check for ':' meets the '3' and the text is
        // refused.
        while (i < text.size() && digits < 2 && hexValue(text.at(i)) >= 0) {
            byte = byte * 16 + hexValue(text.at(i));
            ++i;
            ++digits;
        }
        if (digits == 0)
            return 0;
        value = (value << 8) | static_cast<uint64_t>(byte);
        ++bytes;
        if (bytes < 6) {
            if (i >= text.size() || text.at(i) != ':')
                return 0;
            ++i;
        }
    }
    // Anything left after the sixth byte makes the whole text invalid.
    return i == text.size() ? value : 0;
}

} // namespace tesyra::common
