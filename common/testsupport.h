#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

// Helpers shared by the tests of every library.
namespace tesyra::test {

// The file's bytes, empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the whole file, making its folder first; false on any failure.
bool writeFile(const QString& path, const QByteArray& bytes);

// Collects the lines given to LogManager while it lives.
class LogLines
{
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    QStringList errors;
    QStringList warnings;
    QStringList infos;
    QStringList debugs;

private:
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tesyra::test
