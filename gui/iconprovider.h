#pragma once

#include <QMimeDatabase>
#include <QQuickImageProvider>

#include <memory>

#include "gui/gui_global.h"

class QFileIconProvider;

namespace tesyra::gui {

// Image provider "iconProvider": image://iconProvider/<file path> gives the
// icon of that file's type (the folder icon for a folder).
class TESYRA_GUI_EXPORT IconProvider : public QQuickImageProvider
{
public:
    IconProvider();
    ~IconProvider() override;

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    // Made only under a QApplication, which the widget-based provider needs.
    std::unique_ptr<QFileIconProvider> m_fileIconProvider;
    QMimeDatabase m_mimeDatabase;
};

} // namespace tesyra::gui
