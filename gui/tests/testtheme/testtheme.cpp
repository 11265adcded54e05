// A platform theme for the file dialog tests: its file dialog records what
// it was asked and answers as the test tells it, like a user would. The
// test finds the dialog last made through the application's property
// "tesyraDialogHelper".
#include <QGuiApplication>
#include <QUrl>
#include <QVariant>
#include <QWindow>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qplatformthemeplugin.h>

// The fields are exposed as properties so that a test can read them by name through QObject,
// without knowing this class. Most of them are a snapshot taken in show(), so options changed
// later appear at the next show().
class RecordingFileDialog : public QPlatformFileDialogHelper
{
    Q_OBJECT
    Q_PROPERTY(int shown MEMBER m_shown)
    Q_PROPERTY(int hidden MEMBER m_hidden)
    Q_PROPERTY(bool visible MEMBER m_visible)
    Q_PROPERTY(bool filterApplied MEMBER m_filterApplied)
    Q_PROPERTY(QString title MEMBER m_title)
    Q_PROPERTY(int fileMode MEMBER m_fileMode)
    Q_PROPERTY(int acceptMode MEMBER m_acceptMode)
    Q_PROPERTY(QStringList nameFilters MEMBER m_nameFilters)
    Q_PROPERTY(QStringList initialFiles MEMBER m_initialFiles)
    Q_PROPERTY(QString initialDirectory MEMBER m_initialDirectory)
    Q_PROPERTY(int flags MEMBER m_flags)
    Q_PROPERTY(int modality MEMBER m_modality)
    Q_PROPERTY(QObject* parentWindow MEMBER m_parent)

public:
    RecordingFileDialog()
    {
        // A newer dialog takes the place of an older one here, even while the older one still
        // exists.
        QCoreApplication::instance()->setProperty("tesyraDialogHelper", QVariant::fromValue<QObject*>(this));
    }
    ~RecordingFileDialog() override
    {
        // Cleared only if it still names this dialog. Otherwise destroying an old dialog would
        // hide a newer one from the test.
        if (QCoreApplication::instance()->property("tesyraDialogHelper").value<QObject*>() == this)
            QCoreApplication::instance()->setProperty("tesyraDialogHelper", QVariant());
    }

    // The user picks these files (none: just presses the accept button).
    Q_INVOKABLE void choose(const QStringList& files)
    {
        // The selection is replaced before accept is sent, because a receiver may ask
        // selectedFiles() while handling the signal. The files are local paths and become file
        // URLs.
        m_selected.clear();
        for (const QString& file : files)
            m_selected << QUrl::fromLocalFile(file);
        emit accept();
    }
    Q_INVOKABLE void cancel() { emit reject(); }

    // Returns at once instead of running an event loop, so the answer has to come through choose()
    // or cancel().
    void exec() override { }
    bool show(Qt::WindowFlags flags, Qt::WindowModality modality, QWindow* parent) override
    {
        ++m_shown;
        m_visible = true;
        m_flags = int(flags);
        m_modality = int(modality);
        m_parent = parent;
        const QSharedPointer<QFileDialogOptions> opts = options();
        m_title = opts->windowTitle();
        m_fileMode = opts->fileMode();
        m_acceptMode = opts->acceptMode();
        m_nameFilters = opts->nameFilters();
        // The list is filled by appending, so without this a second show() would keep the files of
        // the first.
        m_initialFiles.clear();
        for (const QUrl& url : opts->initiallySelectedFiles())
            m_initialFiles << url.toString();
        m_initialDirectory = opts->initialDirectory().toString();
        // True tells Qt that the platform's dialog is up.
        return true;
    }
    void hide() override
    {
        ++m_hidden;
        m_visible = false;
    }
    bool defaultNameFilterDisables() const override { return false; }
    // Kept apart from m_initialDirectory, which show() takes from the options.
    void setDirectory(const QUrl& directory) override { m_directory = directory; }
    QUrl directory() const override { return m_directory; }
    void selectFile(const QUrl&) override { }
    QList<QUrl> selectedFiles() const override { return m_selected; }
    void setFilter() override { m_filterApplied = true; }
    void selectNameFilter(const QString&) override { }
    QString selectedNameFilter() const override { return QString(); }

private:
    int m_shown = 0;
    int m_hidden = 0;
    bool m_visible = false;
    bool m_filterApplied = false;
    QString m_title;
    // -1 means not shown yet. Zero would not do, as it is a real value of the file mode, the
    // accept mode and the modality.
    int m_fileMode = -1;
    int m_acceptMode = -1;
    QStringList m_nameFilters;
    QStringList m_initialFiles;
    QString m_initialDirectory;
    int m_flags = 0;
    int m_modality = -1;
    QObject* m_parent = nullptr;
    QUrl m_directory;
    QList<QUrl> m_selected;
};

class RecordingTheme : public QPlatformTheme
{
public:
    // Native dialogs are claimed for files alone; the function below gives null for other types to
    // match. The caller owns the dialog it gets.
    bool usePlatformNativeDialog(DialogType type) const override { return type == FileDialog; }
    QPlatformDialogHelper* createPlatformDialogHelper(DialogType type) const override
    {
        return type == FileDialog ? new RecordingFileDialog : nullptr;
    }
};

class RecordingThemePlugin : public QPlatformThemePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformThemeFactoryInterface_iid FILE "testtheme.json")
public:
    QPlatformTheme* create(const QString& key, const QStringList&) override
    {
        // The key is the theme name, for instance from QT_QPA_PLATFORMTHEME. Null for other names
        // says that this plugin has no such theme.
        return key.compare(QLatin1String("tesyratest"), Qt::CaseInsensitive) == 0 ? new RecordingTheme : nullptr;
    }
};

#include "testtheme.moc"
