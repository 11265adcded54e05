/*
 * Collects the com.tesyra types that a program's QML uses and tries them one at a time in an
 * engine. The scan starts from the program's own and the shared documents, follows component names
 * into the Gui module, and sorts types by how they are written: created or merely referenced. Both
 * sets become test rows of a type and a flag; given such a pair, make builds a tiny document
 * around the type and answers an empty string on success, else the reason.
 */
#include "pagetypes.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QtTest>

PageTypes PageTypes::scan(const QString& sourceDir, const QString& program)
{
    PageTypes types;
    const QString module = sourceDir + QStringLiteral("/platform/qml/Tesyra/Gui");
    QStringList queue;
    // The program's own documents and those both programs share.
    for (const QString& folder : { program + QStringLiteral("/qml"), QStringLiteral("app/qml") }) {
        QDirIterator pages(sourceDir + QLatin1Char('/') + folder, { QStringLiteral("*.qml"), QStringLiteral("*.js") },
                           QDir::Files, QDirIterator::Subdirectories);
        while (pages.hasNext())
            queue << pages.next();
    }
    // A path already queued is not queued again, so components that use one another cannot keep
    // the loop running.
    QSet<QString> seen(queue.begin(), queue.end());
    // A component of the module, qualified in the pages, plain inside the
    // module, and the module's scripts.
    static const QRegularExpression component(QStringLiteral("\\b(?:Gui\\.)?([A-Z][A-Za-z0-9_]*)\\s*\\{"));
    // Catches uses without a brace: Gui.Name.value leads to Name.qml.
    static const QRegularExpression qualified(QStringLiteral("\\bGui\\.([A-Z][A-Za-z0-9_]*)"));
    static const QRegularExpression script(QStringLiteral("import\\s+\"([A-Za-z0-9_]+\\.js)\""));
    // Tesyra.Foo { counts as created, Tesyra.Foo.bar as referenced; a type written both ways lands
    // in both sets.
    static const QRegularExpression created(QStringLiteral("\\bTesyra\\.([A-Z][A-Za-z0-9_]*)\\s*\\{"));
    static const QRegularExpression referenced(QStringLiteral("\\bTesyra\\.([A-Z][A-Za-z0-9_]*)\\s*\\."));
    while (!queue.isEmpty()) {
        const QString path = queue.takeFirst();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        types.files << path;
        const QString text = QString::fromUtf8(file.readAll());
        const bool inModule = QFileInfo(path).absolutePath() == QFileInfo(module).absoluteFilePath();
        auto reach = [&](const QString& name) {
            const QString target = module + QLatin1Char('/') + name;
            // The patterns match any capitalised name before a brace, Qt's own types too; names
            // without a file in the module drop out here.
            if (!seen.contains(target) && QFileInfo(target).isFile()) {
                seen.insert(target);
                queue << target;
            }
        };
        for (const QRegularExpression* pattern : { &component, &qualified }) {
            for (auto it = pattern->globalMatch(text); it.hasNext();)
                reach(it.next().captured(1) + QStringLiteral(".qml"));
        }
        // Script imports are bare file names, resolved against the module folder, so they hold
        // only for documents directly in it.
        if (inModule) {
            for (auto it = script.globalMatch(text); it.hasNext();)
                reach(it.next().captured(1));
        }
        for (auto it = created.globalMatch(text); it.hasNext();)
            types.created.insert(it.next().captured(1));
        for (auto it = referenced.globalMatch(text); it.hasNext();)
            types.referenced.insert(it.next().captured(1));
    }
    return types;
}

QByteArray PageTypes::creatingDocument(const QString& type)
{
    // Item accepts visual and non-visual children alike; the property lets make reach the child.
    return "import QtQuick 2.12\nimport com.tesyra 1.0 as Tesyra\nItem { property QtObject object: made\n"
           "    Tesyra."
           + type.toUtf8() + " { id: made }\n}\n";
}

QByteArray PageTypes::referencingDocument(const QString& type)
{
    // Naming a type creates no instance, so types that QML cannot instantiate pass too.
    return "import QtQml 2.12\nimport com.tesyra 1.0 as Tesyra\nQtObject { property var value: Tesyra." + type.toUtf8()
           + " }\n";
}

// The test must first add a QString column, then a bool one.
void PageTypes::addRows() const
{
    QStringList made(created.begin(), created.end());
    QStringList named(referenced.begin(), referenced.end());
    // A QSet has no fixed order; sorting keeps the rows steady between runs.
    made.sort();
    named.sort();
    for (const QString& type : qAsConst(made))
        QTest::newRow(qPrintable(QStringLiteral("create ") + type)) << type << true;
    for (const QString& type : qAsConst(named))
        QTest::newRow(qPrintable(QStringLiteral("name ") + type)) << type << false;
}

QString PageTypes::make(QQmlEngine& engine, const QString& type, bool created)
{
    QQmlComponent component(&engine);
    component.setData(created ? creatingDocument(type) : referencingDocument(type),
                      QUrl(QStringLiteral("qrc:/test.qml")));
    // The caller owns what create returns, null on failure.
    QScopedPointer<QObject> object(component.create());
    if (!object)
        return component.errorString();
    if (created ? !object->property("object").value<QObject*>() : object->property("value").isNull())
        return QStringLiteral("%1 holds nothing").arg(type);
    return QString();
}
