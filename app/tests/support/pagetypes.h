#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class QQmlEngine;

// The types of the program's own module (imported "as Tesyra") that a
// program's pages use: its documents under <source>/<program>/qml and the
// Tesyra.Gui components they reach, read from the source tree.
struct PageTypes
{
    // Declared as objects: "Tesyra.Name {".
    QSet<QString> created;
    // Used by name only: "Tesyra.Name.member" (singletons, enumerations).
    QSet<QString> referenced;
    // The documents read.
    QStringList files;

    static PageTypes scan(const QString& sourceDir, const QString& program);
    // One test row per type, sorted: "create <type>" rows, then "name
    // <type>" rows, each with the type and whether it is created.
    void addRows() const;
    // Makes the document for type in engine: "" when it is made and holds
    // the object or value, else what went wrong.
    static QString make(QQmlEngine& engine, const QString& type, bool created);
    // A document that declares one object of type inside an Item.
    static QByteArray creatingDocument(const QString& type);
    // A document whose property "value" holds Tesyra.<type>.
    static QByteArray referencingDocument(const QString& type);
};
