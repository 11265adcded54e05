#pragma once

#include <QObject>
#include <QString>

#include "datamodel/imagebounds.h"

class QJSEngine;
class QQmlEngine;
class QQuickItem;

namespace tesyra::gui::qml {

// What shown course content needs beyond QML. Course HTML made safe to hand
// to a rich-text item: every picture, page or cell background and style
// sheet that would make the item read a file or an address is kept only
// when it lies inside the course folder (or is a web address, as image
// blocks allow); anything else is dropped. Pictures too large to decode are
// told before they are loaded.
class ContentSupport : public QObject
{
    Q_OBJECT
    // The bounds of a text the pages show (textFits), for the messages.
    Q_PROPERTY(int maxTextLength READ maxTextLength CONSTANT)
    Q_PROPERTY(int maxTextNesting READ maxTextNesting CONSTANT)
    Q_PROPERTY(int maxTextTables READ maxTextTables CONSTANT)
public:
    explicit ContentSupport(QObject* parent = nullptr);

    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The HTML with every tag rewritten: attribute values decoded and
    // written back escaped, "src" and "background" kept only when they
    // resolve inside folder (made absolute file URLs) or are http/https
    // addresses (a picture whose address is refused, or whose header gives
    // more than maxImagePixels pixels, is left out), style
    // attributes and style sheets that could load anything, comments and
    // link/base tags removed. With an empty folder only web addresses stay.
    // A text beyond the bounds of textFits gives the notice instead.
    Q_INVOKABLE QString safeHtml(const QString& html, const QString& folder) const;

    // Outside rich text (the update description of the service): its
    // formatting as safeHtml keeps it, every picture and background left
    // out, so showing it fetches and reads nothing.
    Q_INVOKABLE QString outsideHtml(const QString& html) const;

    // The same for a text an editor will save: pictures inside the folder
    // keep relative addresses relative, so the text still works where the
    // course is unpacked next time (the editor resolves them against the
    // folder).
    Q_INVOKABLE QString safeEditorHtml(const QString& html, const QString& folder) const;

    // The image address itself under the same rule (made absolute unless
    // keepRelative); "" when refused.
    Q_INVOKABLE QString safeImageUrl(const QString& source, const QString& folder, bool keepRelative = false) const;

    // Whether a picture (an absolute path or a file URL) may be loaded:
    // false for a local file whose images together would decode to more
    // than maxImagePixels pixels, an SVG naming anything outside itself,
    // a format whose size cannot be told, and any other address but a web
    // one (left to the image item).
    Q_INVOKABLE bool imageFits(const QString& source) const;

    static constexpr qint64 maxImagePixels = datamodel::cst_maxImagePixels;

    // The text with the characters that mean markup written as references,
    // for outside text (a name) joined into rich text.
    Q_INVOKABLE QString escaped(const QString& text) const;

    // Whether a rich text is within the bounds a page can lay out in time;
    // one beyond them is shown as a notice, never laid out.
    Q_INVOKABLE bool textFits(const QString& html) const;
    int maxTextLength() const;
    int maxTextNesting() const;
    int maxTextTables() const;

    // Whether the computer has a sound output to read texts aloud on.
    Q_INVOKABLE bool soundOutputAvailable() const;

    // Makes a text edit draw its text again once the web pictures it asked
    // for have come: it draws a picture that comes after its layout only
    // at its next one.
    Q_INVOKABLE void redrawOnPictures(QQuickItem* textEdit) const;

private:
    QString rewriteHtml(const QString& html, const QString& folder, bool keepRelative, bool sources = true) const;
};

} // namespace tesyra::gui::qml
