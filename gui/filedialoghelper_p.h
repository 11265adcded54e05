#pragma once

#include <qpa/qplatformdialoghelper.h>

#include <memory>

class QFileDialog;

namespace tesyra::gui {

// The platform's file dialog helper, or, when the platform theme offers
// none, Qt's own file dialog behind the same interface (only under a
// QApplication); null when neither is possible. The caller owns the result.
QPlatformFileDialogHelper* createFileDialogHelper();

// Qt's non-native file dialog driven as a platform file dialog.
class WidgetFileDialogHelper : public QPlatformFileDialogHelper
{
    Q_OBJECT
public:
    WidgetFileDialogHelper();
    ~WidgetFileDialogHelper() override;

    void exec() override;
    bool show(Qt::WindowFlags flags, Qt::WindowModality modality, QWindow* parent) override;
    void hide() override;

    bool defaultNameFilterDisables() const override;
    void setDirectory(const QUrl& directory) override;
    QUrl directory() const override;
    void selectFile(const QUrl& filename) override;
    QList<QUrl> selectedFiles() const override;
    void setFilter() override;
    void selectNameFilter(const QString& filter) override;
    QString selectedNameFilter() const override;

    QFileDialog* dialog() const { return m_dialog.get(); }

private:
    void makeDialog();
    void applyOptions();

    std::unique_ptr<QFileDialog> m_dialog;
};

} // namespace tesyra::gui
