/*
 * Shows the file dialog that createFileDialogHelper() supplies and turns the user's choice into
 * URL properties and signals. The setters only store values; open() copies them into an options
 * object that is kept between openings, works out where to start and shows the dialog. The
 * helper's accept and reject signals lead to accept() and reject(), which hide the dialog, and
 * accept() stores the selection before announcing it. When no helper could be made, opening and
 * closing have no effect.
 */
#include "gui/filedialog.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QtDebug>
#include <qpa/qplatformdialoghelper.h>

#include "gui/filedialoghelper_p.h"

namespace tesyra::gui {

namespace {

// The window of the item's parent item; none (the dialog then opens on its
// own) when the item has no parent item.
QWindow* parentWindowOf(const QQuickItem* item)
{
    const QQuickItem* parent = item->parentItem();
    return parent ? parent->window() : nullptr;
}

// The file name as the dialog's start: a folder is opened, not offered as
// the name of the file to choose.
void setStart(QFileDialogOptions& options, const QString& filename)
{
    const QFileInfo start(filename);
    if (!filename.isEmpty() && start.isDir()) {
        // The options object is reused, so the empty list is needed to clear a file name left from
        // an earlier opening.
        options.setInitialDirectory(QUrl::fromLocalFile(QDir::cleanPath(start.absoluteFilePath())));
        options.setInitiallySelectedFiles({});
        return;
    }
    // For "/data/a.txt" with an existing "/data", the dialog starts in "/data" and a.txt is passed
    // as the selected file. For an empty name or a folder that does not exist, the empty URL
    // clears the folder of an earlier opening.
    if (!filename.isEmpty() && start.absoluteDir().exists())
        options.setInitialDirectory(QUrl::fromLocalFile(start.absolutePath()));
    else
        options.setInitialDirectory(QUrl());
    options.setInitiallySelectedFiles({ QUrl::fromLocalFile(filename) });
}

void showDialog(QPlatformFileDialogHelper* dialog, const QSharedPointer<QFileDialogOptions>& options,
                const QString& title, Qt::WindowModality modality, QWindow* parent)
{
    // The options go in first, because WidgetFileDialogHelper reads them back in both setFilter()
    // and show().
    dialog->setOptions(options);
    dialog->setFilter();
    Qt::WindowFlags flags = Qt::Dialog;
    if (!title.isEmpty())
        flags |= Qt::WindowTitleHint;
    dialog->show(flags, modality, parent);
}

} // namespace

// Open ----------------------------------------------------------------------

FileOpenDialog::FileOpenDialog(QQuickItem* parent)
    : QQuickItem(parent)
    , m_dialog(createFileDialogHelper())
    , m_options(QFileDialogOptions::create())
{
    if (m_dialog) {
        // The slots are virtual, so a subclass that overrides accept() or reject() receives these
        // calls.
        connect(m_dialog, &QPlatformDialogHelper::accept, this, &FileOpenDialog::accept);
        connect(m_dialog, &QPlatformDialogHelper::reject, this, &FileOpenDialog::reject);
    }
}

FileOpenDialog::~FileOpenDialog()
{
    // The helper has no other owner: createFileDialogHelper() leaves its deletion to the caller.
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog;
    }
}

// Takes effect at the next open(). The user's choice is not written back to this name; it goes to
// fileUrl and fileUrls.
void FileOpenDialog::setFilename(const QString& filename)
{
    if (m_filename == filename)
        return;
    m_filename = filename;
    emit filenameChanged();
}

void FileOpenDialog::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void FileOpenDialog::setNameFilters(const QStringList& nameFilters)
{
    if (m_nameFilters == nameFilters)
        return;
    m_nameFilters = nameFilters;
    emit nameFiltersChanged();
}

void FileOpenDialog::setSelectMultiple(bool selectMultiple)
{
    if (m_selectMultiple == selectMultiple)
        return;
    m_selectMultiple = selectMultiple;
    emit selectMultipleChanged();
}

void FileOpenDialog::open()
{
    if (!m_dialog)
        return;
    // Looked up at each opening, since the item may have another parent by then.
    m_parentWindow = parentWindowOf(this);
    m_options->setFileMode(m_selectMultiple ? QFileDialogOptions::ExistingFiles : QFileDialogOptions::ExistingFile);
    m_options->setAcceptMode(QFileDialogOptions::AcceptOpen);
    m_options->setWindowTitle(m_title);
    m_options->setNameFilters(m_nameFilters);
    qDebug() << "Initial filename:" << m_filename;
    setStart(*m_options, m_filename);
    showDialog(m_dialog, m_options, m_title, m_modality, m_parentWindow);
}

// Emits neither accepted() nor rejected() itself, and leaves the last chosen URLs as they are.
void FileOpenDialog::close()
{
    if (m_dialog)
        m_dialog->hide();
}

void FileOpenDialog::accept()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    const QList<QUrl> selected = m_dialog->selectedFiles();
    if (!selected.isEmpty()) {
        // fileUrl is set only for a single choice: picking a.txt and b.txt leaves it empty, and
        // fileUrls holds both. An empty selection changes neither property.
        const QUrl url = selected.size() == 1 ? selected.first() : QUrl();
        if (url != m_fileUrl) {
            m_fileUrl = url;
            // fileUrls still has its previous value while handlers of this signal run; code that
            // needs both should wait for accepted().
            emit fileUrlChanged();
        }
        if (selected != m_fileUrls) {
            m_fileUrls = selected;
            emit fileUrlsChanged();
        }
    }
    emit accepted();
}

void FileOpenDialog::reject()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    emit rejected();
}

// Save ----------------------------------------------------------------------

FileSaveDialog::FileSaveDialog(QQuickItem* parent)
    : QQuickItem(parent)
    , m_dialog(createFileDialogHelper())
    , m_options(QFileDialogOptions::create())
{
    if (m_dialog) {
        connect(m_dialog, &QPlatformDialogHelper::accept, this, &FileSaveDialog::accept);
        connect(m_dialog, &QPlatformDialogHelper::reject, this, &FileSaveDialog::reject);
    }
}

FileSaveDialog::~FileSaveDialog()
{
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog;
    }
}

void FileSaveDialog::setFilename(const QString& filename)
{
    if (m_filename == filename)
        return;
    m_filename = filename;
    emit filenameChanged();
}

void FileSaveDialog::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void FileSaveDialog::setNameFilters(const QStringList& nameFilters)
{
    if (m_nameFilters == nameFilters)
        return;
    m_nameFilters = nameFilters;
    emit nameFiltersChanged();
}

// Works like FileOpenDialog::open(), but AnyFile lets the user enter the name of a file that does
// not exist yet.
void FileSaveDialog::open()
{
    if (!m_dialog)
        return;
    m_parentWindow = parentWindowOf(this);
    m_options->setFileMode(QFileDialogOptions::AnyFile);
    m_options->setAcceptMode(QFileDialogOptions::AcceptSave);
    m_options->setWindowTitle(m_title);
    m_options->setNameFilters(m_nameFilters);
    qDebug() << "Initial filename:" << m_filename;
    setStart(*m_options, m_filename);
    showDialog(m_dialog, m_options, m_title, m_modality, m_parentWindow);
}

void FileSaveDialog::close()
{
    if (m_dialog)
        m_dialog->hide();
}

void FileSaveDialog::accept()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    const QList<QUrl> selected = m_dialog->selectedFiles();
    // Only the first URL counts, as one file is saved. Choosing the same file again emits
    // accepted() without fileUrlChanged().
    if (!selected.isEmpty() && selected.first() != m_fileUrl) {
        m_fileUrl = selected.first();
        emit fileUrlChanged();
    }
    emit accepted();
}

void FileSaveDialog::reject()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    emit rejected();
}

} // namespace tesyra::gui
