#pragma once

// A piece of rich text held by value: a private QTextDocument shared between
// the fragment's copies. Made from HTML, plain text, a cursor's selection or a
// whole document; read back as plain text or inserted at a cursor.

#include <QString>

#include "gui/gui_global.h"

class QTextCursor;
class QTextDocument;

namespace tesyra {
namespace gui {

class QTextDocumentFragmentPrivate;

class TESYRA_GUI_EXPORT QTextDocumentFragment
{
public:
    QTextDocumentFragment();
    explicit QTextDocumentFragment(const QTextDocument* document);
    explicit QTextDocumentFragment(const QTextCursor& range);
    QTextDocumentFragment(const QTextDocumentFragment& other);
    QTextDocumentFragment& operator=(const QTextDocumentFragment& other);
    ~QTextDocumentFragment();

    bool isEmpty() const;
    QString toPlainText() const;

    // Inserts the fragment at the cursor (text taking the cursor's character
    // format when the fragment came from plain text).
    void insert(QTextCursor& cursor) const;

    // The fragment's own document (null for an empty fragment).
    const QTextDocument* document() const;

    static QTextDocumentFragment fromPlainText(const QString& plainText);
    static QTextDocumentFragment fromHtml(const QString& html);
    static QTextDocumentFragment fromHtml(const QString& html, const QTextDocument* resourceDocument);

private:
    QTextDocumentFragmentPrivate* d;
};

} // namespace gui
} // namespace tesyra
