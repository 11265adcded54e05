/*
 * Picks a file dialog helper and implements the one built on Qt's widget dialog. The platform
 * theme is asked first; WidgetFileDialogHelper is used when the theme yields no file helper. That
 * class passes its calls on to a QFileDialog, which it replaces by a new one when it is opened
 * while hidden, and forwards the dialog's accepted and rejected signals as its own.
 */
#include <QApplication>
#include <QFileDialog>
#include <QWindow>
#include <qpa/qplatformtheme.h>

#include <private/qguiapplication_p.h>

#include "gui/filedialoghelper_p.h"

namespace tesyra::gui {

QPlatformFileDialogHelper* createFileDialogHelper()
{
    if (const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme()) {
        if (theme->usePlatformNativeDialog(QPlatformTheme::FileDialog)) {
            QPlatformDialogHelper* helper = theme->createPlatformDialogHelper(QPlatformTheme::FileDialog);
            // A helper of another type cannot be used as a file dialog, so it is deleted before
            // the fallback is tried.
            if (auto* fileHelper = qobject_cast<QPlatformFileDialogHelper*>(helper))
                return fileHelper;
            delete helper;
        }
    }
    // Widgets need a QApplication; under a plain QGuiApplication the result is null.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return new WidgetFileDialogHelper;
    return nullptr;
}

WidgetFileDialogHelper::WidgetFileDialogHelper()
{
    makeDialog();
}

void WidgetFileDialogHelper::makeDialog()
{
    // Assigning destroys the previous dialog together with its connections, so both signals must
    // be connected again for each new one.
    m_dialog = std::make_unique<QFileDialog>();
    // Without this option QFileDialog could itself turn to the platform's native dialog, which
    // this class stands in for.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    connect(m_dialog.get(), &QDialog::accepted, this, &QPlatformDialogHelper::accept);
    connect(m_dialog.get(), &QDialog::rejected, this, &QPlatformDialogHelper::reject);
}

WidgetFileDialogHelper::~WidgetFileDialogHelper() = default;

void WidgetFileDialogHelper::applyOptions()
{
    const QSharedPointer<QFileDialogOptions> opts = options();
    if (!opts)
        return;
    // Each opening starts afresh: a name typed the last time is not offered.
    if (!m_dialog->isVisible())
        makeDialog();
    m_dialog->setWindowTitle(opts->windowTitle());
    // The casts rely on the enums of QFileDialogOptions and QFileDialog having the same numeric
    // values.
    m_dialog->setFileMode(static_cast<QFileDialog::FileMode>(opts->fileMode()));
    m_dialog->setAcceptMode(static_cast<QFileDialog::AcceptMode>(opts->acceptMode()));
    const QStringList filters = opts->nameFilters();
    m_dialog->setNameFilters(filters.isEmpty() ? QStringList(QFileDialogOptions::defaultNameFilterString()) : filters);
    const QUrl folder = opts->initialDirectory();
    if (folder.isLocalFile() && !folder.toLocalFile().isEmpty())
        m_dialog->setDirectoryUrl(folder);
    const QList<QUrl> initial = opts->initiallySelectedFiles();
    for (const QUrl& url : initial) {
        // An empty start name arrives as an empty URL and is skipped here.
        if (!url.isEmpty() && url.isLocalFile() && !url.toLocalFile().isEmpty())
            m_dialog->selectUrl(url);
    }
}

void WidgetFileDialogHelper::exec()
{
    applyOptions();
    m_dialog->exec();
}

bool WidgetFileDialogHelper::show(Qt::WindowFlags, Qt::WindowModality modality, QWindow* parent)
{
    applyOptions();
    m_dialog->setWindowModality(modality);
    // Asking for the window id creates the native window, so that windowHandle() is not null and
    // the transient parent can be set before the dialog appears.
    m_dialog->winId();
    if (QWindow* window = m_dialog->windowHandle())
        window->setTransientParent(parent);
    m_dialog->show();
    return true;
}

void WidgetFileDialogHelper::hide()
{
    m_dialog->hide();
}

bool WidgetFileDialogHelper::defaultNameFilterDisables() const
{
    return false;
}

void WidgetFileDialogHelper::setDirectory(const QUrl& directory)
{
    m_dialog->setDirectoryUrl(directory);
}

QUrl WidgetFileDialogHelper::directory() const
{
    return m_dialog->directoryUrl();
}

void WidgetFileDialogHelper::selectFile(const QUrl& filename)
{
    m_dialog->selectUrl(filename);
}

// Still answers after hide(), because the dialog is replaced only at the next opening; the
// accept() slots of the dialog items rely on this.
QList<QUrl> WidgetFileDialogHelper::selectedFiles() const
{
    return m_dialog->selectedUrls();
}

void WidgetFileDialogHelper::setFilter()
{
    if (const QSharedPointer<QFileDialogOptions> opts = options())
        m_dialog->setFilter(opts->filter());
}

void WidgetFileDialogHelper::selectNameFilter(const QString& filter)
{
    m_dialog->selectNameFilter(filter);
}

QString WidgetFileDialogHelper::selectedNameFilter() const
{
    return m_dialog->selectedNameFilter();
}

} // namespace tesyra::gui
