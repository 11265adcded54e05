/*
 * Declares two Qt Quick items that hold a dialog's settings as properties and give the choice back
 * as URLs. Settings are handed over when open() is called, and the outcome arrives through
 * accepted() or rejected() rather than as a return value. Each item keeps one dialog helper from
 * construction to destruction, so its validity does not change during its life. The two classes
 * share no state, and only the open dialog can take several files.
 */
#pragma once

#include <QList>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSharedPointer>
#include <QStringList>
#include <QUrl>

#include "gui/gui_global.h"

// Forward declarations are enough for the pointers below and keep Qt's platform (qpa) headers out
// of the code that includes this header.
class QFileDialogOptions;
class QPlatformFileDialogHelper;
class QWindow;

namespace tesyra::gui {

// Invisible items that ask the user for files to open, or a file to save
// to, through the platform's native file dialog. Where the platform has
// none, Qt's own file dialog stands in (it needs a QApplication).

class TESYRA_GUI_EXPORT FileOpenDialog : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY fileUrlChanged)
    Q_PROPERTY(QList<QUrl> fileUrls READ fileUrls NOTIFY fileUrlsChanged)
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(bool selectMultiple READ selectMultiple WRITE setSelectMultiple NOTIFY selectMultipleChanged)

public:
    explicit FileOpenDialog(QQuickItem* parent = nullptr);
    ~FileOpenDialog() override;

    bool isValid() const { return m_dialog != nullptr; }
    // Empty before the first choice, and also after several files were chosen at once; fileUrls()
    // has them then.
    QUrl fileUrl() const { return m_fileUrl; }
    QList<QUrl> fileUrls() const { return m_fileUrls; }
    QString filename() const { return m_filename; }
    void setFilename(const QString& filename);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList& nameFilters);
    bool selectMultiple() const { return m_selectMultiple; }
    void setSelectMultiple(bool selectMultiple);

    // Does nothing while isValid() is false, so no accepted() or rejected() follows in that case.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

signals:
    void fileUrlChanged();
    void fileUrlsChanged();
    void filenameChanged();
    void titleChanged();
    void nameFiltersChanged();
    void accepted();
    void rejected();
    void selectMultipleChanged();
    void validChanged();

protected slots:
    // An override should call the base version, which hides the dialog, stores the chosen URLs and
    // emits the signal.
    virtual void accept();
    virtual void reject();

private:
    // Owned and deleted in the destructor; null when no file dialog is available.
    QPlatformFileDialogHelper* m_dialog = nullptr;
    // Not owned. It is refreshed by each open(), and null means the dialog gets no parent window.
    QWindow* m_parentWindow = nullptr;
    Qt::WindowModality m_modality = Qt::WindowModal;
    // The helper receives this same object through setOptions(), so both sides see what open()
    // writes into it.
    QSharedPointer<QFileDialogOptions> m_options;
    QUrl m_fileUrl;
    QList<QUrl> m_fileUrls;
    QString m_filename;
    QString m_title;
    QStringList m_nameFilters;
    bool m_selectMultiple = false;
};

class TESYRA_GUI_EXPORT FileSaveDialog : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY fileUrlChanged)
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)

public:
    explicit FileSaveDialog(QQuickItem* parent = nullptr);
    ~FileSaveDialog() override;

    bool isValid() const { return m_dialog != nullptr; }
    // Keeps the last accepted choice; rejecting or closing the dialog leaves it unchanged.
    QUrl fileUrl() const { return m_fileUrl; }
    QString filename() const { return m_filename; }
    void setFilename(const QString& filename);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList& nameFilters);

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

signals:
    void fileUrlChanged();
    void filenameChanged();
    void titleChanged();
    void nameFiltersChanged();
    void accepted();
    void rejected();
    void validChanged();

protected slots:
    virtual void accept();
    virtual void reject();

private:
    QPlatformFileDialogHelper* m_dialog = nullptr;
    QWindow* m_parentWindow = nullptr;
    Qt::WindowModality m_modality = Qt::WindowModal;
    QSharedPointer<QFileDialogOptions> m_options;
    QUrl m_fileUrl;
    QString m_filename;
    QString m_title;
    QStringList m_nameFilters;
};

} // namespace tesyra::gui
