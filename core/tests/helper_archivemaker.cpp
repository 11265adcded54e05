/*
 * Builds zip archives for tests by handing a JSON description to a Python script. The small
 * builders each return one entry object; the caller collects these in an array, and make() sends
 * that array with the target path to the script's standard input and judges success by how the
 * process ends.
 */
#include "helper_archivemaker.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtGlobal>

namespace archivemaker {

QJsonObject file(const QString& name, const QString& data)
{
    return { { "name", name }, { "data", data } };
}

QJsonObject folder(const QString& name)
{
    return { { "name", name }, { "dir", true } };
}

QJsonObject symlink(const QString& name, const QString& target)
{
    return { { "name", name }, { "symlink", target } };
}

QJsonObject corrupt(const QString& name, const QString& data)
{
    return { { "name", name }, { "data", data }, { "corrupt", true } };
}

QJsonObject zeros(const QString& name, qint64 size)
{
    // The size travels as a JSON number, a double, so it is exact up to 2^53.
    return { { "name", name }, { "zeros", double(size) }, { "deflate", true } };
}

QJsonObject randomBytes(const QString& name, qint64 size)
{
    return { { "name", name }, { "random", double(size) }, { "deflate", true } };
}

bool make(const QString& path, const QJsonArray& entries, int timeoutMs)
{
    // TESYRA_SOURCE_DIR has to be set: without it the path begins at /core and the script is not
    // found.
    const QString script = qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/core/tests/make_archive.py");
    QString interpreter = qEnvironmentVariable("TESYRA_PYTHON3", QStringLiteral("python3"));
    QProcess python;
    // Standard library alone: no site packages to load (-S).
    python.start(interpreter, { QStringLiteral("-S"), script });
    if (!python.waitForStarted(10000)) {
        qWarning("python3 does not start");
        return false;
    }
    const QJsonObject spec { { "path", path }, { "entries", entries } };
    python.write(QJsonDocument(spec).toJson(QJsonDocument::Compact));
    // Gives the script end of file on its input once the pending bytes are written; a script
    // reading to the end would otherwise wait until the timeout.
    python.closeWriteChannel();
    if (!python.waitForFinished(timeoutMs) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning("make_archive.py failed: %s", python.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace archivemaker
