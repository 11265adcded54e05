#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "common/common_global.h"

class QQmlEngine;
class QJSEngine;

namespace tesyra::common {

// Scrambles stored passwords with the process-wide key; QML singleton
// "PasswordTool".
class TESYRA_COMMON_EXPORT PasswordTool : public QObject
{
    Q_OBJECT
public:
    // Default scrambling key; passwords already stored depend on it.
    static const quint64 cst_passKey;
    // Environment variable that gives the key of an installation.
    static const char* const cst_passKeyVariable;

    PasswordTool();
    ~PasswordTool() override;

    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The process-wide scrambling key: the value of cst_passKeyVariable when it
    // holds a number (decimal, or hexadecimal after "0x"), else cst_passKey,
    // until setPassKey is called.
    static void setPassKey(quint64 key);
    static quint64 passKey();

    Q_INVOKABLE QString encrypt(const QString& password) const;
    Q_INVOKABLE QString encrypt(const QString& password, qulonglong key) const;
    Q_INVOKABLE QString decrypt(const QString& passwordCrypted) const;
    Q_INVOKABLE QString decrypt(const QString& passwordCrypted, qulonglong key) const;
    Q_INVOKABLE QStringList getMacList() const;
    Q_INVOKABLE QString getValidMac() const;
    Q_INVOKABLE uint64_t string_to_mac(const QString& mac) const;

private:
    static PasswordTool* _p_this;
};

} // namespace tesyra::common
