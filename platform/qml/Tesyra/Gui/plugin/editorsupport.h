#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

namespace tesyra::datamodel {
class Block;
class Page;
} // namespace tesyra::datamodel

namespace tesyra::gui::qml {

// What the topic editor needs beyond QML: copies of blocks it can hand to
// the undo stack, and the course folders its media are copied into.
class EditorSupport : public QObject
{
    Q_OBJECT
    // The most rows or columns a page of a course holds.
    Q_PROPERTY(int maxGridCount READ maxGridCount CONSTANT)
    // The ranges of the text editor's boxes, which a paste is bounded to
    // too: minFontSize, maxFontSize (points), minWordSpacing,
    // maxWordSpacing, minLetterSpacing, maxLetterSpacing (pixels),
    // minLineHeight, maxLineHeight (factors).
    Q_PROPERTY(QVariantMap textBounds READ textBounds CONSTANT)
public:
    explicit EditorSupport(QObject* parent = nullptr);

    int maxGridCount() const;
    QVariantMap textBounds() const;

    // The rich text on the clipboard (with selection, the X11 selection a
    // middle click pastes), as a text editor would paste it: its HTML,
    // else Qt's own rich-text form; "" when it holds none.
    Q_INVOKABLE QString clipboardHtml(bool selection = false) const;
    // Its plain text.
    Q_INVOKABLE QString clipboardText(bool selection = false) const;

    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // A new copy of the same kind, owned by the caller (QML collects it);
    // null for a null block or a plain Block.
    Q_INVOKABLE tesyra::datamodel::Block* copyBlock(tesyra::datamodel::Block* block) const;

    // A new empty block of a kind ("text", "image", "video", "link",
    // "input_text", "quiz") with a new local id, owned by the caller; null
    // for another kind.
    Q_INVOKABLE tesyra::datamodel::Block* newBlock(const QString& type) const;

    // Gives a pasted page and its blocks new local ids and no database ids,
    // so it never stands for the page it was copied from.
    Q_INVOKABLE void renewIds(tesyra::datamodel::Page* page) const;

    // The folder of a package that has no archive yet: <temp>/<name> with
    // the media folders of a course; "" when the name is not one path
    // component or the folders cannot be made.
    Q_INVOKABLE QString packageFolder(const QString& name) const;

    // Makes the media folders inside an unpacked course folder.
    Q_INVOKABLE bool prepareFolder(const QString& directory) const;

    // Copies a chosen file (a path or a file URL) into the media folder
    // "images", "videos", "definitions", "preview" or "resources" of the
    // course folder and returns the copy's absolute path. A file already in
    // that folder is kept as it is; another file of the same name gets a
    // numbered name, so no earlier media is overwritten; a file of that
    // folder with the same name (or a numbered one) and the same bytes is
    // the same media, given back without a second copy. "" when the source
    // is not a regular file or the copy fails.
    Q_INVOKABLE QString importFile(const QString& directory, const QString& folder, const QString& source) const;

    // Why a chosen picture (a path or a file URL) cannot be shown, as Qt's
    // image reader sees it: "missing", "empty" (0 bytes), "format" (no
    // picture of a format whose size can be told), "large" (more pixels,
    // all its images together, than a page shows), "outside" (an SVG
    // naming a file or address outside itself) or "damaged" (it does not
    // decode); "" when it can be shown.
    Q_INVOKABLE QString imageProblem(const QString& source) const;

    // Why a chosen video (a path or a file URL) cannot be played, judged by
    // its first bytes: "missing" (no such file), "folder" (not a regular
    // file), "unreadable", "empty" (0 bytes) or "format" (no Ogg, WebM or
    // Matroska, MP4 or QuickTime, or AVI container); "" when it can be.
    Q_INVOKABLE QString videoProblem(const QString& source) const;
    // The container its first bytes show: "ogg", "matroska" (WebM too),
    // "mp4" (QuickTime too) or "avi"; "" for anything else.
    static QString videoContainer(const QByteArray& head);

    // The local path of a file URL or a plain path.
    Q_INVOKABLE QString localPath(const QString& source) const;

    // The undo stack's limit and position, which QML cannot reach: the
    // limit is set only while the stack is empty (the stack warns
    // otherwise); -1 for an object that is no undo stack.
    Q_INVOKABLE bool setUndoLimit(QObject* stack, int limit) const;
    Q_INVOKABLE int undoLimit(QObject* stack) const;
    Q_INVOKABLE int undoIndex(QObject* stack) const;
    Q_INVOKABLE int undoCount(QObject* stack) const;
    // Whether the stack's step at index is a macro of several edits.
    Q_INVOKABLE bool isMacroStep(QObject* stack, int index) const;

    // Whether a file exists (used to tell a new course from a saved one).
    Q_INVOKABLE bool fileExists(const QString& path) const;
};

} // namespace tesyra::gui::qml
