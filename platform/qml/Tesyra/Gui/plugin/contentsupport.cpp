/*
 * Rewrites rich text for display so that the picture addresses left in it are web URLs or files
 * inside a given folder. The public HTML methods meet in rewriteHtml, which copies the text tag by
 * tag: readTag splits a tag, safeImageUrl and imageFits judge its picture addresses, and
 * styleLoads judges its style text. Values are decoded when read and escaped again when written,
 * so the checks see the plain characters. Apart from that, the code asks whether there is a sound
 * output and makes a text edit draw again once its pictures have loaded.
 */
#include "contentsupport.h"

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QUrl>
#include <QVector>

#include <cstdio>

#include "common/translator.h"
#include "datamodel/imagebounds.h"
#include "datamodel/richtextbounds.h"

namespace tesyra::gui::qml {

namespace {

// Tells a text edit that its whole document changed, which makes it draw
// every part again, the pictures that came since included.
class PictureRedraw : public QObject
{
    Q_OBJECT
public:
    // The document is also the parent, so m_document cannot dangle, and redrawOnPictures can find
    // this child to see that the document is already served.
    explicit PictureRedraw(QTextDocument* document)
        : QObject(document)
        , m_document(document)
    {
    }

public slots:
    void redraw()
    {
        // Reports count characters removed and count added from position 0, so the whole text
        // counts as replaced while its length stays the same.
        const int count = m_document->characterCount();
        QMetaObject::invokeMethod(m_document, "contentsChange", Qt::DirectConnection, Q_ARG(int, 0), Q_ARG(int, count),
                                  Q_ARG(int, count));
    }

private:
    QTextDocument* m_document;
};

// Set only while soundOutputAvailable runs; quietSoundProbe passes on through it the messages it
// does not swallow.
QtMessageHandler g_previousHandler = nullptr;

// While the sound output is looked for: the missing sound server's line is
// what the question is about, so it is not passed on as a warning.
void quietSoundProbe(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("PulseAudioService:")))
        return;
    // Without a stored handler the message still goes out, formatted with Qt's message pattern, so
    // only the filtered line is lost.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

struct Attribute
{
    QString name;
    QString value;
    // Tells a bare attribute such as "disabled" from one with an empty value such as alt="", so
    // that each is written back in its own form.
    bool hasValue = false;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':')
           || c == QLatin1Char('.');
}

// Character references: the numeric ones and the few named ones HTML texts use.
QString decodeEntities(const QString& value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString out;
    out.reserve(value.size());
    const int n = value.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        // A reference longer than eleven characters between '&' and ';' is taken as plain text,
        // which keeps a lone '&' from pairing with a distant semicolon. "&#x10FFFF;" has a
        // distance of 9 and passes.
        const int end = value.indexOf(QLatin1Char(';'), i + 1);
        if (end < 0 || end - i > 12) {
            out += c;
            continue;
        }
        const QString ref = value.mid(i + 1, end - i - 1);
        QString decoded;
        if (ref.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "&#x41;" is read from its third character as hexadecimal and "&#65;" from its second
            // as decimal; both give 65, the letter A.
            uint code = ref.size() > 1 && (ref.at(1) == QLatin1Char('x') || ref.at(1) == QLatin1Char('X'))
                            ? ref.midRef(2).toUInt(&ok, 16)
                            : ref.midRef(1).toUInt(&ok, 10);
            // Zero, numbers above the last Unicode code point and unreadable digits leave decoded
            // empty, so the reference stays as it was written.
            if (ok && code > 0 && code <= 0x10FFFF)
                decoded = QString::fromUcs4(&code, 1);
        } else {
            static const QVector<QPair<QString, QString>> named = {
                { QStringLiteral("amp"), QStringLiteral("&") },  { QStringLiteral("lt"), QStringLiteral("<") },
                { QStringLiteral("gt"), QStringLiteral(">") },   { QStringLiteral("quot"), QStringLiteral("\"") },
                { QStringLiteral("apos"), QStringLiteral("'") }, { QStringLiteral("nbsp"), QString(QChar(0xA0)) },
            };
            for (const auto& entry : named) {
                if (entry.first.compare(ref, Qt::CaseInsensitive) == 0)
                    decoded = entry.second;
            }
        }
        // Only the '&' is copied here and the loop goes on behind it, so an unknown "&foo;" comes
        // out unchanged.
        if (decoded.isEmpty()) {
            out += c;
            continue;
        }
        out += decoded;
        // The loop's own step then passes the semicolon. Decoded text is not read again, so
        // "&amp;lt;" becomes "&lt;" and not "<".
        i = end;
    }
    return out;
}

QString escapeValue(const QString& value)
{
    QString out = value.toHtmlEscaped();
    // Done after toHtmlEscaped, which leaves single quotes alone; done earlier, the '&' of this
    // reference would itself be escaped.
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

// A style text that could make the document load something.
bool styleLoads(const QString& css)
{
    // A backslash or an ampersand can spell the same words in escaped form, as u\72l does for url,
    // so either one is enough to refuse the text.
    return css.contains(QLatin1String("url"), Qt::CaseInsensitive)
           || css.contains(QLatin1String("@import"), Qt::CaseInsensitive) || css.contains(QLatin1Char('\\'))
           || css.contains(QLatin1Char('&'));
}

// Reads one tag starting at html[start] == '<'; returns the index after
// it (html.size() when it never ends), or -1 when this '<' opens no tag.
int readTag(const QString& html, int start, QString* name, bool* closing, QVector<Attribute>* attributes)
{
    const int n = html.size();
    int i = start + 1;
    // Spaces after '<' are skipped, so "< b>" is read as the tag b.
    while (i < n && html.at(i).isSpace())
        ++i;
    *closing = false;
    if (i < n && html.at(i) == QLatin1Char('/')) {
        *closing = true;
        ++i;
        while (i < n && html.at(i).isSpace())
            ++i;
    }
    // Text such as "3 < 4" ends here. The name and the attributes are still those of the previous
    // call, so a caller must not use them after -1.
    if (i >= n || !html.at(i).isLetter())
        return -1;
    const int nameStart = i;
    while (i < n && isNameChar(html.at(i)))
        ++i;
    *name = html.mid(nameStart, i - nameStart).toLower();
    attributes->clear();
    while (i < n) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('>'))
            return i + 1;
        // A slash only separates, so "<br/>" gives the name br without attributes, and the
        // rewritten tag has no slash.
        if (c.isSpace() || c == QLatin1Char('/')) {
            ++i;
            continue;
        }
        Attribute attribute;
        const int attrStart = i;
        while (i < n && !html.at(i).isSpace() && html.at(i) != QLatin1Char('=') && html.at(i) != QLatin1Char('>')
               && html.at(i) != QLatin1Char('/'))
            ++i;
        // Only a stray '=' can leave the name empty here; stepping over it keeps the loop moving.
        if (i == attrStart) {
            ++i;
            continue;
        }
        attribute.name = html.mid(attrStart, i - attrStart).toLower();
        // Looks ahead for '=' without moving i, so in "checked disabled" the second word is read
        // as an attribute of its own.
        int j = i;
        while (j < n && html.at(j).isSpace())
            ++j;
        if (j < n && html.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && html.at(j).isSpace())
                ++j;
            attribute.hasValue = true;
            if (j < n && (html.at(j) == QLatin1Char('"') || html.at(j) == QLatin1Char('\''))) {
                const QChar quote = html.at(j);
                // The value runs to the matching quote and may contain '>'. Without that quote the
                // tag takes the rest of the text, and only the attributes read before it are kept.
                const int end = html.indexOf(quote, j + 1);
                if (end < 0)
                    return n;
                attribute.value = html.mid(j + 1, end - j - 1);
                i = end + 1;
            } else {
                const int valueStart = j;
                while (j < n && !html.at(j).isSpace() && html.at(j) != QLatin1Char('>'))
                    ++j;
                attribute.value = html.mid(valueStart, j - valueStart);
                i = j;
            }
            // Decoded before any check, so that an address or style written with character
            // references is judged by what it means.
            attribute.value = decodeEntities(attribute.value);
        }
        bool keep = true;
        // A name with other characters, such as a stray quote, is dropped because names are
        // written back without escaping.
        for (const QChar ch : qAsConst(attribute.name)) {
            if (!isNameChar(ch))
                keep = false;
        }
        if (keep)
            attributes->append(attribute);
    }
    return n;
}

} // namespace

ContentSupport::ContentSupport(QObject* parent)
    : QObject(parent)
{
}

QObject* ContentSupport::qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine)
{
    Q_UNUSED(engine)
    Q_UNUSED(scriptEngine)
    return new ContentSupport();
}

// Answers the address to use, or an empty string for a refused one. Web addresses need a host and
// nothing else is asked of them; other addresses need a folder and must lead to an existing file
// inside it.
QString ContentSupport::safeImageUrl(const QString& source, const QString& folder, bool keepRelative) const
{
    const QString value = source.trimmed();
    if (value.isEmpty())
        return QString();
    const QString lower = value.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) {
        const QUrl url(value);
        return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
    }
    if (folder.isEmpty())
        return QString();
    // Read as a URL, as the rich-text item will: percent escapes decoded.
    const QUrl url(value);
    if (!url.isValid() || !url.host().isEmpty() || !url.query().isEmpty() || url.hasFragment())
        return QString();
    bool relative = false;
    if (lower.startsWith(QLatin1String("file:"))) {
        if (!url.isLocalFile())
            return QString();
    } else if (!url.scheme().isEmpty() || value.startsWith(QLatin1String("//"))) {
        // Any other scheme (qrc:, data:, image providers...) is refused.
        return QString();
    } else {
        relative = !value.startsWith(QLatin1Char('/'));
    }
    // Fully decoded, so that "%2e%2e/" is already "../" when the path is cleaned and compared
    // below.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return QString();
    // Links in the folder's own path are resolved too, since the file's path will be and the two
    // are compared as text. It is empty when the folder does not exist.
    const QString rootPath = QDir(folder).canonicalPath();
    if (rootPath.isEmpty())
        return QString();
    QString full = QDir::cleanPath(relative ? rootPath + QLatin1Char('/') + path : path);
    // A link inside the course may point anywhere: judge where it leads.
    // A missing picture is left out too.
    full = QFileInfo(full).canonicalFilePath();
    if (full.isEmpty())
        return QString();
    // The slash matters: with the root /c/one, the file /c/one2/a.png would otherwise pass as
    // being inside. "../two/a.png" has become /c/two/a.png by now and fails as well.
    if (!full.startsWith(rootPath + QLatin1Char('/')))
        return QString();
    if (relative && keepRelative) {
        // Kept relative, so a saved text still works where the course is
        // unpacked next time; the item resolves it against the folder.
        QUrl kept;
        // With the root /c/one, the file /c/one/img/a b.png gives "img/a b.png", which is returned
        // as "img/a%20b.png". DecodedMode takes a '%' in a file name as that character and not as
        // an escape.
        kept.setPath(full.mid(rootPath.size() + 1), QUrl::DecodedMode);
        return kept.toString(QUrl::FullyEncoded);
    }
    return QUrl::fromLocalFile(full).toString(QUrl::FullyEncoded);
}

bool ContentSupport::textFits(const QString& html) const
{
    return datamodel::richTextFits(html);
}

int ContentSupport::maxTextLength() const
{
    return datamodel::cst_maxRichTextLength;
}

int ContentSupport::maxTextNesting() const
{
    return datamodel::cst_maxRichTextNesting;
}

int ContentSupport::maxTextTables() const
{
    return datamodel::cst_maxRichTextTables;
}

// Web pictures are accepted without being fetched. Relative addresses are refused, so rewriteHtml
// passes in the absolute form.
bool ContentSupport::imageFits(const QString& source) const
{
    const QString value = source.trimmed();
    const QString lower = value.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        return true;
    QString path;
    if (lower.startsWith(QLatin1String("file:"))) {
        const QUrl url(value);
        if (!url.isLocalFile())
            return false;
        path = url.toLocalFile();
    } else if (value.startsWith(QLatin1Char('/'))) {
        path = value;
    } else {
        // A relative path or another scheme: nothing says what it loads.
        return false;
    }
    return datamodel::imageFileFits(path);
}

QString ContentSupport::escaped(const QString& text) const
{
    return escapeValue(text);
}

QString ContentSupport::safeHtml(const QString& html, const QString& folder) const
{
    // Laid out, a text beyond the bounds would hold the GUI for minutes.
    if (!datamodel::richTextFits(html))
        return Translator::tr("This text is too large to be shown.").toHtmlEscaped();
    return rewriteHtml(html, folder, false);
}

QString ContentSupport::outsideHtml(const QString& html) const
{
    if (!datamodel::richTextFits(html))
        return Translator::tr("This text is too large to be shown.").toHtmlEscaped();
    // With sources off, each src and background attribute is dropped, and every img tag goes with
    // them for want of an address.
    return rewriteHtml(html, QString(), false, false);
}

QString ContentSupport::safeEditorHtml(const QString& html, const QString& folder) const
{
    // Applies no size bound itself; textFits answers that question separately. Relative addresses
    // stay relative, unlike in safeHtml.
    return rewriteHtml(html, folder, true);
}

QString ContentSupport::rewriteHtml(const QString& html, const QString& folder, bool keepRelative, bool sources) const
{
    QString out;
    // Room for an eighth more than the input, as escaping can lengthen the text.
    out.reserve(html.size() + html.size() / 8);
    const int n = html.size();
    int i = 0;
    QString name;
    bool closing = false;
    QVector<Attribute> attributes;
    while (i < n) {
        const int lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out += html.midRef(i);
            break;
        }
        out += html.midRef(i, lt - i);
        if (lt + 1 < n && (html.at(lt + 1) == QLatin1Char('!') || html.at(lt + 1) == QLatin1Char('?'))) {
            // Comments, the document type and processing instructions show
            // nothing: they are left out whole.
            const bool comment = html.midRef(lt, 4) == QLatin1String("<!--");
            const int end = comment ? html.indexOf(QLatin1String("-->"), lt + 4) : html.indexOf(QLatin1Char('>'), lt);
            // Skips "-->" or a single '>'. One that never ends takes the rest of the text with it.
            i = end < 0 ? n : end + (comment ? 3 : 1);
            continue;
        }
        const int next = readTag(html, lt, &name, &closing, &attributes);
        if (next < 0) {
            // The '<' becomes visible text and reading resumes right behind it, so "3 < 4" comes
            // out as "3 &lt; 4".
            out += QLatin1String("&lt;");
            i = lt + 1;
            continue;
        }
        i = next;
        // A base tag would change what relative addresses resolve against, and a link tag can name
        // an outside style sheet.
        if (name == QLatin1String("link") || name == QLatin1String("base"))
            continue;
        QString tag = QStringLiteral("<");
        if (closing)
            tag += QLatin1Char('/');
        tag += name;
        bool dropped = false;
        if (!closing) {
            bool hasSource = false;
            for (const Attribute& attribute : qAsConst(attributes)) {
                QString value = attribute.value;
                if (attribute.name == QLatin1String("src") || attribute.name == QLatin1String("background")) {
                    if (!sources)
                        continue;
                    // A picture on disk too large to decode is left out too.
                    const QString absolute = safeImageUrl(value, folder, false);
                    // Skips only this attribute; the tag and its other attributes are still
                    // written.
                    if (absolute.isEmpty() || !imageFits(absolute))
                        continue;
                    // The checks above needed the absolute form, so the relative one is worked out
                    // only for a picture that passed them.
                    value = keepRelative ? safeImageUrl(value, folder, true) : absolute;
                    if (value.isEmpty())
                        continue;
                    // A background does not count, so an img that has only that is still dropped.
                    hasSource = hasSource || attribute.name == QLatin1String("src");
                } else if (attribute.name == QLatin1String("style") && styleLoads(value)) {
                    continue;
                }
                tag += QLatin1Char(' ');
                tag += attribute.name;
                if (attribute.hasValue) {
                    tag += QLatin1String("=\"");
                    tag += escapeValue(value);
                    tag += QLatin1Char('"');
                }
            }
            // A picture without an address would load the base address.
            dropped = name == QLatin1String("img") && !hasSource;
        }
        if (!dropped) {
            out += tag;
            out += QLatin1Char('>');
        }
        // What follows is style text and not markup, so it is taken in one piece here instead of
        // being searched for tags by the main loop.
        if (name == QLatin1String("style") && !closing) {
            // The style sheet runs to the closing tag; one that could load
            // anything is left out.
            int end = i;
            while (true) {
                end = html.indexOf(QLatin1String("</"), end);
                if (end < 0) {
                    end = n;
                    break;
                }
                QString endName;
                bool endClosing = false;
                QVector<Attribute> ignored;
                // readTag finds the closing tag in any case and spacing, such as "</ STYLE >".
                // Other closing tags are stepped over and the search goes on.
                if (readTag(html, end, &endName, &endClosing, &ignored) >= 0 && endClosing
                    && endName == QLatin1String("style"))
                    break;
                end += 2;
            }
            const QString css = html.mid(i, end - i);
            // The sheet is written without escaping, so one containing '<' is left out as well.
            if (!styleLoads(css) && !css.contains(QLatin1Char('<')))
                out += css;
            // Stops at the closing tag, which the main loop then writes, so a refused sheet leaves
            // an empty style element.
            i = end;
        }
    }
    return out;
}

// The message handler belongs to the whole process, so the quiet one is in place just for this one
// question and the earlier one is put back straight after.
bool ContentSupport::soundOutputAvailable() const
{
    g_previousHandler = qInstallMessageHandler(quietSoundProbe);
    const bool available = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    qInstallMessageHandler(g_previousHandler);
    // Cleared only after the earlier handler is back, since quietSoundProbe may need the pointer
    // until then.
    g_previousHandler = nullptr;
    return available;
}

void ContentSupport::redrawOnPictures(QQuickItem* textEdit) const
{
    auto* handle = textEdit ? textEdit->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    QTextDocument* document = handle ? handle->textDocument() : nullptr;
    // A document that already has its PictureRedraw is left alone, so calling this again does not
    // add a second redraw. A null item, or one without a text document, is passed over too.
    if (!document || document->findChild<PictureRedraw*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The signal of Qt Quick's own document kind, which loads the pictures.
    const QMetaObject* meta = document->metaObject();
    const int signal = meta->indexOfSignal("imagesLoaded()");
    // A plain QTextDocument has no such signal, and nothing is connected for it.
    if (signal < 0)
        return;
    auto* redraw = new PictureRedraw(document);
    // The signal is known only by its name at run time, so both ends are connected as QMetaMethod
    // objects. The connection ends with the document, which owns redraw.
    QObject::connect(document, meta->method(signal), redraw,
                     redraw->metaObject()->method(redraw->metaObject()->indexOfSlot("redraw()")));
}

} // namespace tesyra::gui::qml

#include "contentsupport.moc"
