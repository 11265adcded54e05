#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/core_global.h"

namespace tesyra::datamodel {
class TesyraModel;
}

namespace tesyra::core {

// Reads and writes the root model of a login, "<backup>/<login>/tesyra.dat",
// plain or encrypted with AES-256 in CBC mode (key and initialisation
// vector from the settings "model_key" and "model_iv").
//
// A save writes the file only when its content changes.
//
// A file that cannot be read is moved aside as
// "tesyra.dat.unreadable-<date-time>" so that the next save starts anew;
// when it cannot be moved, saves into it are refused while it is there.
// A file read with losses (losses()) is copied there too, once, before a
// save can write the model without what was lost.
class TESYRA_CORE_EXPORT ModelStore
{
public:
    static const QString cst_file_name;

    // "" stays "": the caller checks the login first.
    static QString folder(const QString& login);
    static QString file(const QString& login);

    // model is emptied first; false (with a logged reason) when the login is
    // missing or unsafe, or the file cannot be read.
    bool load(const QString& login, datamodel::TesyraModel& model, bool decrypt);
    // What the last load could not take as it stood (TesyraModel::fromJson),
    // empty when it read the file whole.
    const QStringList& losses() const { return m_losses; }
    bool save(const QString& login, const datamodel::TesyraModel& model, bool encrypt);
    // Why the last save failed ("" after one that succeeded).
    const QString& lastSaveError() const { return m_lastSaveError; }

    static QByteArray encrypt(QByteArray data);
    static QByteArray decrypt(QByteArray data);

private:
    bool checkLogin(const QString& login, const QString& action) const;
    // The file holds exactly data.
    static bool holds(const QString& file, const QByteArray& data);
    void setAside(const QString& file);
    // Copies a file read with losses aside, unless a copy of it is there.
    void keepDamaged(const QString& file);

    // A model file that could be neither read nor moved aside.
    QString m_keptFile;
    QStringList m_losses;
    QString m_lastSaveError;
};

} // namespace tesyra::core
