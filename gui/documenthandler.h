#pragma once

// Lets a QML text editor read and change the formatting of its rich text:
// bound to a TextEdit's textDocument, cursor position and selection, every
// format property reads the format there and every setter changes the
// selection, or the word under the cursor when nothing is selected. Also
// loads a file's text for the editor, saves the document, and fills and
// reads the document through the engine's HTML reader and writer.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QUrl>

#include "gui/gui_global.h"

class QQuickTextDocument;
class QTextCharFormat;
class QTextDocument;

namespace tesyra {
namespace gui {

class TESYRA_GUI_EXPORT DocumentHandler : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionStartChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionEndChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY boldChanged)
    Q_PROPERTY(bool italic READ italic WRITE setItalic NOTIFY italicChanged)
    Q_PROPERTY(bool underline READ underline WRITE setUnderline NOTIFY underlineChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileUrlChanged)
    Q_PROPERTY(QString fileType READ fileType NOTIFY fileUrlChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY fileUrlChanged)
    Q_PROPERTY(bool undoRedoEnabled READ isUndoRedoEnabled WRITE setUndoRedoEnabled)
    Q_PROPERTY(float lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    Q_PROPERTY(QString anchorHref READ anchorHref WRITE setAnchorHref NOTIFY anchorHrefChanged)
    Q_PROPERTY(float wordSpacing READ wordSpacing WRITE setWordSpacing NOTIFY wordSpacingChanged)
    Q_PROPERTY(float letterSpacing READ letterSpacing WRITE setLetterSpacing NOTIFY letterSpacingChanged)

public:
    explicit DocumentHandler(QObject* parent = nullptr);

    QQuickTextDocument* document() const;
    void setDocument(QQuickTextDocument* document);

    int cursorPosition() const { return m_cursorPosition; }
    void setCursorPosition(int position);
    int selectionStart() const { return m_selectionStart; }
    void setSelectionStart(int position);
    int selectionEnd() const { return m_selectionEnd; }
    void setSelectionEnd(int position);

    QString fontFamily() const;
    void setFontFamily(const QString& family);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    bool bold() const;
    void setBold(bool bold);
    bool italic() const;
    void setItalic(bool italic);
    bool underline() const;
    void setUnderline(bool underline);
    int fontSize() const;
    void setFontSize(int size);

    QString fileName() const;
    QString fileType() const;
    QUrl fileUrl() const { return m_fileUrl; }

    bool isUndoRedoEnabled() const { return m_undoRedoEnabled; }
    float lineHeight() const;
    QString anchorHref() const;
    float wordSpacing() const;
    float letterSpacing() const;

    Q_INVOKABLE QString toRawText() const;
    Q_INVOKABLE QString toHtml(const QByteArray& encoding) const;
    Q_INVOKABLE QString toHtml() const { return toHtml(QByteArray()); }
    Q_INVOKABLE void setHtml(const QString& html);
    Q_INVOKABLE QString toOdfText() const;
    Q_INVOKABLE QString textUnderCursor() const;
    Q_INVOKABLE void selectBlockUnderCursor();
    Q_INVOKABLE void clear();
    // Puts outside rich text (a paste) in place of the selection, or at
    // the cursor: read by the engine's own HTML reader into a document of
    // its own that loads nothing, its formats brought within the editor's
    // bounds and its pictures named by an address left out (editorbounds.h),
    // as one undoable step. False, with nothing changed, without a document
    // or for a text beyond the bounds a page lays out in time.
    Q_INVOKABLE bool insertHtml(const QString& html);
    // Plain text in place of the selection or at the cursor, in the format
    // there, as one undoable step.
    Q_INVOKABLE bool insertText(const QString& text);

public slots:
    void loadText(const QString& text);
    void load(const QUrl& fileUrl);
    void saveAs(const QUrl& fileUrl);
    void setUndoRedoEnabled(bool undoRedoEnabled);
    void setLineHeight(float lineHeight);
    void setAnchorHref(const QString& anchorHref);
    void setWordSpacing(float wordSpacing);
    void setLetterSpacing(float letterSpacing);

signals:
    void documentChanged();
    void cursorPositionChanged(int position);
    void selectionStartChanged(int position);
    void selectionEndChanged(int position);
    void fontFamilyChanged(const QString& family);
    void textColorChanged(const QColor& color);
    void backgroundColorChanged(const QColor& backgroundColor);
    void alignmentChanged(Qt::Alignment alignment);
    void boldChanged(bool bloc);
    void italicChanged(bool italic);
    void underlineChanged(bool underline);
    void fontSizeChanged(int size);
    void textChanged();
    void fileUrlChanged();
    void loaded(const QString& text);
    void error(const QString& message);
    void undoCommandAdded();
    void blockCountChanged(int newBlockCount);
    void contentsChanged();
    void cursorPositionChanged(const QTextCursor& cursor);
    void lineHeightChanged(float lineHeight);
    void anchorHrefChanged(const QString& anchorHref);
    void wordSpacingChanged(float wordSpacing);
    void letterSpacingChanged(float letterSpacing);

private:
    void announceFormats();
    QTextCursor textCursor() const;
    QTextDocument* textDocument() const;
    void mergeFormatOnWordOrSelection(const QTextCharFormat& format);
    QTextCharFormat currentCharFormat(bool* valid) const;

    QPointer<QQuickTextDocument> m_document;
    int m_cursorPosition = -1;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    QUrl m_fileUrl;
    bool m_undoRedoEnabled = true;
    QPointer<QTextDocument> m_connectedDocument;
};

} // namespace gui
} // namespace tesyra
