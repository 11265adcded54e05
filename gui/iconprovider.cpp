/*
 * Turns a file path into a square icon pixmap for Qt Quick. Folders are recognised first; for
 * anything else the theme icon of the MIME type is preferred, then the widget-based provider, then
 * a generic theme icon. Whichever icon is found goes through sized(), which puts a transparent
 * picture in place of a missing one.
 */
#include "gui/iconprovider.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>

namespace tesyra::gui {

namespace {

// Theme icons for when the widget-based provider cannot be used.
QIcon genericIcon(bool folder)
{
    QIcon icon = QIcon::fromTheme(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
    // Icon themes differ in the names they carry, so a second name is tried.
    if (icon.isNull())
        icon = QIcon::fromTheme(folder ? QStringLiteral("inode-directory") : QStringLiteral("unknown"));
    return icon;
}

QPixmap sized(const QIcon& icon, int edge)
{
    QPixmap pixmap = icon.pixmap(QSize(edge, edge), QIcon::Normal, QIcon::Off);
    if (pixmap.isNull()) {
        // No icon at all: an empty picture of the size asked for.
        pixmap = QPixmap(edge, edge);
        pixmap.fill(Qt::transparent);
    }
    return pixmap;
}

} // namespace

IconProvider::IconProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_fileIconProvider = std::make_unique<QFileIconProvider>();
}

// Defined here because the header only forward-declares QFileIconProvider, and deleting it needs
// the complete type.
IconProvider::~IconProvider() = default;

QPixmap IconProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Only the width counts: a request of 32 by 100 gives an edge of 32, and one without a width
    // gives 64.
    const int edge = requestedSize.width() < 1 ? 64 : requestedSize.width();
    if (size)
        *size = QSize(edge, edge);

    const QFileInfo info(id);
    if (info.isDir()) {
        if (m_fileIconProvider)
            return sized(m_fileIconProvider->icon(QFileIconProvider::Folder), edge);
        return sized(genericIcon(true), edge);
    }

    const QMimeType type = m_mimeDatabase.mimeTypeForFile(id);
    if (QIcon::hasThemeIcon(type.iconName()))
        return sized(QIcon::fromTheme(type.iconName()), edge);
    if (m_fileIconProvider)
        return sized(m_fileIconProvider->icon(info), edge);
    return sized(genericIcon(false), edge);
}

} // namespace tesyra::gui
