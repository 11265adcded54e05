#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

#include "core/core_global.h"
#include "core/webapimanager.h"

namespace tesyra::core {

// Asks the content web service for the newest version of the programs and
// downloads its installer (the zip archive for the portable edition) into the
// system's temporary folder.
//
// A downloaded file is only ever handed to the launcher, and only when it is
// still the very file this updater downloaded (same size and SHA-256). The
// default launcher starts nothing: the file is kept and the user is told
// where it is.
class TESYRA_CORE_EXPORT ApplicationUpdater : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(bool portable READ get_portable WRITE set_portable NOTIFY portableChanged)
    Q_PROPERTY(bool isDesigner READ get_isDesigner WRITE set_isDesigner NOTIFY isDesignerChanged)
    Q_PROPERTY(QString version READ get_version NOTIFY versionChanged)
    Q_PROPERTY(QDateTime dateTime READ get_dateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(QString url READ get_url NOTIFY urlChanged)
    Q_PROPERTY(QString changelog READ get_changelog NOTIFY changelogChanged)
    Q_PROPERTY(QString name READ get_name NOTIFY nameChanged)
    Q_PROPERTY(QString description READ get_description NOTIFY descriptionChanged)
    Q_PROPERTY(QString image READ get_image NOTIFY imageChanged)
    Q_PROPERTY(bool checked READ get_checked NOTIFY checkedChanged)
    Q_PROPERTY(bool downloaded READ get_downloaded NOTIFY downloadedChanged)
    Q_PROPERTY(bool updated READ get_updated NOTIFY updatedChanged)
public:
    // Starts a downloaded file: the installer, or the zip archive when
    // portable is true. True when it was started.
    using Launcher = std::function<bool(const QString& filePath, bool portable)>;

    // Version texts longer than this are refused.
    static const int cst_max_version_length;

    explicit ApplicationUpdater(QObject* parent = nullptr);
    ~ApplicationUpdater() override;

    bool get_portable() const { return m_portable; }
    bool get_isDesigner() const { return m_isDesigner; }
    const QString& get_version() const { return m_version; }
    const QDateTime& get_dateTime() const { return m_dateTime; }
    const QString& get_url() const { return m_url; }
    const QString& get_changelog() const { return m_changelog; }
    const QString& get_name() const { return m_name; }
    const QString& get_description() const { return m_description; }
    const QString& get_image() const { return m_image; }
    bool get_checked() const { return m_checked; }
    bool get_downloaded() const { return m_downloaded; }
    bool get_updated() const { return m_updated; }

    Q_INVOKABLE bool startCheckUpdate();
    // Always false, also when the download started.
    Q_INVOKABLE bool startDownload();
    Q_INVOKABLE bool startUpdate();
    Q_INVOKABLE void resetDownload();
    Q_INVOKABLE QString getDownloadFilePath() const;
    Q_INVOKABLE bool isNewAvailable() const;

    // Whether offered is newer than current. Both are numbers separated by
    // dots, compared number by number (missing numbers count as 0), with an
    // optional pre-release "beta<n>" or "RC<n>": beta before RC before the
    // release itself. Logs "up to date" when current has the higher numbers.
    static bool isNewer(const QString& current, const QString& offered);
    // Numbers separated by dots, optionally followed by "beta" or "RC" and a
    // number; nothing else, so the text is safe in a file name.
    static bool isValidVersion(const QString& version);

    // Replaces the launcher; an empty one restores the default, which starts
    // nothing.
    void setLauncher(Launcher launcher);

signals:
    void portableChanged(bool portable);
    void isDesignerChanged(bool isDesigner);
    void versionChanged(QString version);
    void dateTimeChanged(QDateTime dateTime);
    void urlChanged(QString url);
    void changelogChanged(QString changelog);
    void nameChanged(QString name);
    void descriptionChanged(QString description);
    void imageChanged(QString image);
    void checkedChanged(bool checked);
    void downloadedChanged(bool downloaded);
    void updatedChanged(bool updated);
    void versionAvailable();

public slots:
    void set_portable(bool portable);
    void set_isDesigner(bool isDesigner);

protected:
    void onFinished() override;

private slots:

private:
    void readCheckAnswer();
    void finishDownload();
    QString installFilePath(const QString& version) const;
    // The file at path is the one this updater downloaded last.
    bool isOwnDownload(const QString& path) const;
    static bool digestOf(const QString& path, qint64* size, QByteArray* hash);

    bool m_portable = false;
    bool m_isDesigner = false;
    QString m_version;
    QDateTime m_dateTime;
    QString m_url;
    QString m_changelog;
    QString m_name;
    QString m_description;
    QString m_image;
    bool m_checked = false;
    bool m_downloaded = false;
    bool m_updated = false;
    Launcher m_launcher;

    // The last completed download: where it went, its size and SHA-256.
    QString m_downloadPath;
    qint64 m_downloadSize = -1;
    QByteArray m_downloadHash;
};

} // namespace tesyra::core
