/*
 * Checks that ModelStore saves and loads a login's model, plain or encrypted, without losing what
 * is already on disk. The tests put a model file under the backup folder, by a save or by hand,
 * call load or save, then compare the returned flag, the bytes on disk and the lines a LogRecorder
 * caught. Login names differ from test to test, so the files of one do not reach another. A store
 * remembers a file it could neither read nor move, so it matters whether a test goes on with the
 * same store or takes a new one.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>
#include <utility>

#include "common/logmanager.h"
#include "common/testsupport.h"
#include "core/modelstore.h"
#include "core/settingskeys.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "helper_modelfixture.h"

using tesyra::common::LogManager;
using tesyra::core::ModelStore;
using tesyra::datamodel::TesyraModel;
using tesyra::datamodel::TesyraPath;
using tesyra::test::readFile;
using tesyra::test::writeFile;
namespace settings = tesyra::core::settings;

class TestModelStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSettings without arguments, as in encryptionTextsAreSettings, stores its values under
        // these two names.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("modelstore"));
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
        QVERIFY(QFileInfo(backupFolder()).isDir());
        // Several tests count BENCH lines in the log, so benchmarks are switched on before they
        // run.
        LogManager::GetInstance().setBenchmarkEnabled(true);
    }

    void paths()
    {
        QCOMPARE(ModelStore::folder(QStringLiteral("ada")), backupFolder() + QStringLiteral("/ada"));
        QCOMPARE(ModelStore::file(QStringLiteral("ada")), modelPath(QStringLiteral("ada")));
    }

    void modelNeedsLogin()
    {
        ModelStore store;
        TesyraModel model(nullptr);
        const QString login;
        // Filled first, so that the zero counts after the load show that even a refused load
        // clears the model.
        fillModel(model);
        LogRecorder log;

        QVERIFY(!store.load(login, model, false));
        QCOMPARE(model.get_topicModel().topicCount(), 0);
        QCOMPARE(model.get_kidModel().kidCount(), 0);
        QVERIFY(!store.save(login, model, false));
        // The whole list of errors is compared, so their order, load before save, counts too, and
        // so does the absence of others.
        QCOMPARE(log.matching(QStringLiteral("^ERROR ")),
                 (QStringList { QStringLiteral("ERROR Cannot load user model : user is not logged"),
                                QStringLiteral("ERROR Cannot write user model : user is not logged") }));
    }

    void firstLoadCreatesTheLoginFolder()
    {
        const QString login = QStringLiteral("newcomer");
        const QString folder = backupFolder() + QDir::separator() + login;
        // Holds in a fresh test home; the load below is what has to create the folder.
        QVERIFY(!QFileInfo::exists(folder));

        ModelStore store;
        TesyraModel model(nullptr);
        LogRecorder log;
        QVERIFY(!store.load(login, model, false));
        QVERIFY(QFileInfo(folder).isDir());
        // A login without a model file gets an error in the log, but there is nothing to set aside
        // and the model gets no file name.
        QCOMPARE(log.matching(QStringLiteral("^ERROR ")),
                 QStringList { QStringLiteral("ERROR Cannot load tesyra model from %1").arg(modelPath(login)) });
        QVERIFY(asideFiles(login).isEmpty());
        QCOMPARE(model.filename(), QString());
    }

    void saveThenLoad_data()
    {
        QTest::addColumn<bool>("encrypt");
        // Tells whether the size of the JSON text has to be a multiple of 16, the case where
        // padding needs a block of its own.
        QTest::addColumn<bool>("wholeBlocks");
        QTest::newRow("plain") << false << false;
        QTest::newRow("encrypted") << true << false;
        QTest::newRow("encrypted, whole cipher blocks") << true << true;
    }

    void saveThenLoad()
    {
        QFETCH(bool, encrypt);
        QFETCH(bool, wholeBlocks);
        // The last row's name becomes alice-encrypted_whole_cipher_blocks, without spaces or
        // comma.
        const QString login = QStringLiteral("alice-%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
        const QString file = modelPath(login);

        ModelStore writer;
        TesyraModel written(nullptr);
        // "À" holds the byte 0x80, the cipher's padding marker.
        QString description = QString::fromUtf8("À la maison");
        fillModel(written, description);
        // Lengthens the description until the text size suits the row. The indented form is
        // measured because that is what save writes, and an x takes one byte: a text of 1000 bytes
        // gets eight of them to reach 1008, which is 63 blocks, while one of 1008 bytes that must
        // not fill its blocks gets a single one.
        while ((written.toJson(QJsonDocument::Indented).size() % 16 == 0) != wholeBlocks) {
            description += QLatin1Char('x');
            written.setDescription(description);
        }

        LogRecorder log;
        QVERIFY(writer.save(login, written, encrypt));
        QCOMPARE(log.matching(QStringLiteral("^BENCH Write tesyra model into %1 in \\d+ ms$").arg(esc(file))).size(),
                 1);
        const QByteArray bytes = readFile(file);
        // Encrypted, the file must not show this word and has to consist of whole 16-byte blocks;
        // plain, it is the indented JSON byte for byte.
        if (encrypt) {
            QVERIFY(!bytes.contains("Fractions"));
            QCOMPARE(bytes.size() % 16, 0);
        } else {
            QCOMPARE(bytes, written.toJson(QJsonDocument::Indented));
        }

        // A second store reads the file, so nothing the writer holds in memory can stand in for
        // it.
        ModelStore reader;
        TesyraModel read(nullptr);
        QVERIFY(reader.load(login, read, encrypt));
        QCOMPARE(log.matching(QStringLiteral("^BENCH Load tesyra model from %1 in \\d+ ms$").arg(esc(file))).size(), 1);
        // Comparing the JSON of both models covers all that toJson writes, without going through
        // the fields.
        QCOMPARE(read.toJson(QJsonDocument::Compact), written.toJson(QJsonDocument::Compact));
        QCOMPARE(read.description(), description);
        QCOMPARE(read.filename(), file);
        QVERIFY(log.matching(QStringLiteral("^ERROR ")).isEmpty());
    }

    // A large model is decrypted in the storage it was read into, and
    // keeps its text whatever its size against the cipher's blocks.
    void decryptionKeepsTheStorage_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("a block less one") << 15;
        QTest::newRow("whole blocks") << 64;
        QTest::newRow("large") << 3 * 1024 * 1024 + 5;
    }

    void decryptionKeepsTheStorage()
    {
        QFETCH(int, size);
        QByteArray text(size, 'x');
        // The padding marker inside the text stays.
        text[0] = static_cast<char>(0x80);
        // For size 1 this overwrites the marker, so the text is a single brace; in the other rows
        // the marker stays at the start.
        text[size - 1] = '}';
        QByteArray cipher = ModelStore::encrypt(text);
        // Padding adds at least one byte: 15 bytes become 16, and 64 become at least 80.
        QVERIFY(cipher.size() % 16 == 0 && cipher.size() > size);
        // QByteArray shares its data between copies. The buffer has to belong to this one alone
        // before its address is noted, as a shared buffer would be copied at the first write.
        cipher.detach();
        // Kept as a number, since QCOMPARE on two char pointers compares the texts and not the
        // addresses.
        const quintptr storage = quintptr(cipher.constData());
        const QByteArray plain = ModelStore::decrypt(std::move(cipher));
        // A text of whole blocks comes back one byte longer, 65 for 64, so the next check compares
        // just the length of the text.
        QCOMPARE(plain.size(), text.size() + (size % 16 == 0 ? 1 : 0));
        QCOMPARE(plain.left(size), text);
        QCOMPARE(quintptr(plain.constData()), storage);
    }

    void encryptionTextsAreSettings()
    {
        const QString login = QStringLiteral("keyed");
        // One store serves all the steps although it was made before the settings change, so the
        // key and the IV have to be looked up when they are used, not when the store is built.
        ModelStore store;
        TesyraModel model(nullptr);
        fillModel(model);

        QSettings().setValue(settings::cst_model_key, QStringLiteral("another-key-123"));
        QSettings().setValue(settings::cst_model_iv, QStringLiteral("another-iv-12"));
        QVERIFY(store.save(login, model, true));
        const QByteArray bytes = readFile(modelPath(login));
        QVERIFY(store.load(login, model, true));
        QCOMPARE(model.get_topicModel().topicCount(), 1);

        // Back to the defaults: the file no longer reads, and is kept aside.
        QSettings().remove(settings::cst_model_key);
        // Removing both values also leaves the defaults in place for the tests that follow.
        QSettings().remove(settings::cst_model_iv);
        QVERIFY(!store.load(login, model, true));
        QCOMPARE(asideFiles(login).size(), 1);
        QCOMPARE(readFile(backupFolder() + "/" + login + "/" + asideFiles(login).first()), bytes);
    }

    void unreadableModelSurvives_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("decrypt");
        // A regular expression, put unescaped into the pattern for the log line.
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{ \"tesyra\": { broken") << false << "offset \\d+ - ";
        // An empty file is not treated like a missing one: it fails at offset 0 and is set aside.
        QTest::newRow("empty file") << QByteArray() << false << "offset 0 - ";
        QTest::newRow("plain file read as encrypted") << QByteArray("{ \"tesyra\": {} }\n") << true << "offset \\d+ - ";
        // The content is empty here because the test makes the cipher text itself, by a save.
        QTest::newRow("cipher text read as plain") << QByteArray() << false << "offset \\d+ - ";
    }

    void unreadableModelSurvives()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, decrypt);
        QFETCH(QString, reason);
        const QString login = QStringLiteral("bob-%1").arg(QTest::currentDataTag()).replace(' ', '_');
        const QString file = modelPath(login);

        ModelStore store;
        TesyraModel model(nullptr);
        // Takes real cipher text from an encrypted save. From here on content holds the bytes that
        // must survive, as in the other rows.
        if (QByteArray(QTest::currentDataTag()) == "cipher text read as plain") {
            fillModel(model);
            QVERIFY(store.save(login, model, true));
            content = readFile(file);
        } else {
            QVERIFY(writeFile(file, content));
        }

        // Filled again so that the zero count after the failed load shows that the model was
        // cleared.
        fillModel(model);
        LogRecorder log;
        QVERIFY(!store.load(login, model, decrypt));
        QCOMPARE(model.get_topicModel().topicCount(), 0);
        QCOMPARE(
            log.matching(QStringLiteral("^ERROR Cannot load tesyra model from %1 : %2").arg(esc(file), reason)).size(),
            1);

        // A single file beside the model has to hold the exact bytes that could not be read.
        const QStringList aside = asideFiles(login);
        QCOMPARE(aside.size(), 1);
        const QString asidePath = backupFolder() + QDir::separator() + login + QDir::separator() + aside.first();
        QCOMPARE(readFile(asidePath), content);
        QCOMPARE(
            log.matching(QStringLiteral("^ERROR Unreadable tesyra model %1 kept as %2$").arg(esc(file), esc(asidePath)))
                .size(),
            1);

        // The save that follows writes a new file and leaves the old bytes be.
        fillModel(model);
        // Saved plain whatever the row, by the store whose load failed: with the unreadable file
        // out of the way, it may write again.
        QVERIFY(store.save(login, model, false));
        QCOMPARE(readFile(asidePath), content);
        QVERIFY(store.load(login, model, false));
        QCOMPARE(model.get_topicModel().topicCount(), 1);
    }

    void unreadableModelThatCannotMoveIsNotOverwritten()
    {
        const QString login = QStringLiteral("stuck");
        const QString file = modelPath(login);
        const QByteArray content("not a model");
        QVERIFY(writeFile(file, content));
        // Every name the file could be moved to is taken.
        const QDateTime now = QDateTime::currentDateTime();
        // The names carry a time to the second, so this second and the next two are covered. For
        // each, the bare stamp and the endings -1 to -99 are taken, 300 files in all. The load has
        // to run before those three seconds are over, or it finds a free name.
        for (int second = 0; second < 3; ++second) {
            const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-hhmmss"));
            QVERIFY(writeFile(QStringLiteral("%1.unreadable-%2").arg(file, stamp), "taken"));
            for (int i = 1; i < 100; ++i)
                QVERIFY(writeFile(QStringLiteral("%1.unreadable-%2-%3").arg(file, stamp).arg(i), "taken"));
        }

        ModelStore store;
        TesyraModel model(nullptr);
        LogRecorder log;
        QVERIFY(!store.load(login, model, false));
        QCOMPARE(
            log.matching(QStringLiteral("^ERROR Cannot move unreadable tesyra model %1 aside").arg(esc(file))).size(),
            1);

        fillModel(model);
        // The store remembers the failed load and refuses to write, because the bytes in place
        // have no copy elsewhere.
        QVERIFY(!store.save(login, model, false));
        QCOMPARE(log.matching(QStringLiteral("^ERROR Cannot write tesyra model into %1 : the file could not be read")
                                  .arg(esc(file)))
                     .size(),
                 1);
        QCOMPARE(readFile(file), content);

        // Once the file is taken away by hand, saving works again.
        QVERIFY(QFile::rename(file, file + QStringLiteral(".mine")));
        // The same store saves now, so the refusal ends when the file is gone and does not last as
        // long as the store.
        QVERIFY(store.save(login, model, false));
        QCOMPARE(readFile(file + QStringLiteral(".mine")), content);
    }

    // A save with nothing changed leaves the file alone (the same file, not
    // touched); a change, a file that differs on disk or one others may read
    // is written.
    void unchangedModelIsNotWritten_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }

    void unchangedModelIsNotWritten()
    {
        QFETCH(bool, encrypt);
        const QString login = QStringLiteral("dora-%1").arg(QTest::currentDataTag());
        const QString file = modelPath(login);
        // Joins the inode and the modification time in nanoseconds: a file replaced by a new one
        // shows in the first, one written in place in the second. An empty text means that stat
        // failed.
        const auto identity = [&file] {
            struct stat status
            {
            };
            if (::stat(QFile::encodeName(file).constData(), &status) != 0)
                return QString();
            return QStringLiteral("%1 %2.%3").arg(status.st_ino).arg(status.st_mtim.tv_sec).arg(status.st_mtim.tv_nsec);
        };
        // The %1 stays open in both patterns and is filled with the escaped path where they are
        // used.
        const QString unchangedLine = QStringLiteral("^BENCH Tesyra model %1 unchanged, not written, in \\d+ ms$");
        const QString writtenLine = QStringLiteral("^BENCH Write tesyra model into %1 in \\d+ ms$");

        TesyraModel model(nullptr);
        fillModel(model);
        LogRecorder log;
        // A temporary store, so the save that follows, by another one, knows nothing of this one
        // and has to go by the file on disk.
        QVERIFY(ModelStore().save(login, model, encrypt));
        const QString first = identity();
        QVERIFY(!first.isEmpty());

        // Saved again, by this store and by the one of a later run that read it.
        QVERIFY(ModelStore().save(login, model, encrypt));
        ModelStore later;
        TesyraModel read(nullptr);
        QVERIFY(later.load(login, read, encrypt));
        QVERIFY(later.save(login, read, encrypt));
        QCOMPARE(identity(), first);
        // The second and the third save found nothing to do; just the first one wrote.
        QCOMPARE(log.matching(unchangedLine.arg(esc(file))).size(), 2);
        QCOMPARE(log.matching(writtenLine.arg(esc(file))).size(), 1);

        // A change is written.
        read.setDescription(QStringLiteral("changed"));
        QVERIFY(later.save(login, read, encrypt));
        const QString changed = identity();
        QVERIFY(changed != first);
        TesyraModel back(nullptr);
        QVERIFY(ModelStore().load(login, back, encrypt));
        QCOMPARE(back.description(), QStringLiteral("changed"));
        // The recorder runs through the whole test, so the counts add up: one line from the first
        // save and one from this change.
        QCOMPARE(log.matching(writtenLine.arg(esc(file))).size(), 2);

        // The file changed on disk, at the same size: written again.
        QByteArray bytes = readFile(file);
        // Flips one bit in the middle, so the size stays equal and only a look at the contents can
        // tell the difference.
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
        QVERIFY(writeFile(file, bytes));
        // Sets the private mode, so that the changed byte alone is the reason for writing.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        const QString tampered = identity();
        QVERIFY(later.save(login, read, encrypt));
        QVERIFY(identity() != tampered);
        QVERIFY(readFile(file) != bytes);
        QVERIFY(ModelStore().load(login, back, encrypt));
        QCOMPARE(back.description(), QStringLiteral("changed"));

        // A file others may read is written again in its private mode.
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // Taken after the mode was changed. The contents are those of the last save, so the mode
        // is the sole reason to write again.
        const QString readable = identity();
        QVERIFY(later.save(login, read, encrypt));
        QVERIFY(identity() != readable);
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // The first save, the new description, the flipped bit and the open mode make four.
        QCOMPARE(log.matching(writtenLine.arg(esc(file))).size(), 4);
        QVERIFY(log.matching(QStringLiteral("^ERROR ")).isEmpty());
    }

    void failedSaveAnswersFalse()
    {
        // The login's folder is taken by a plain file.
        const QString login = QStringLiteral("carol");
        // A folder cannot be made where a file has its name, so both the plain and the encrypted
        // save fail.
        QVERIFY(writeFile(backupFolder() + QDir::separator() + login, "in the way"));

        ModelStore store;
        TesyraModel model(nullptr);
        fillModel(model);
        LogRecorder log;
        QVERIFY(!store.save(login, model, false));
        QVERIFY(!store.save(login, model, true));
        QCOMPARE(log.matching(QStringLiteral("^ERROR Cannot write tesyra model into %1 : ").arg(esc(modelPath(login))))
                     .size(),
                 2);
        // A failed save logs no time, and the file in the way keeps its content.
        QVERIFY(log.matching(QStringLiteral("^BENCH ")).isEmpty());
        QCOMPARE(readFile(backupFolder() + QDir::separator() + login), QByteArray("in the way"));
    }

    void unsafeLoginIsRefused_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
        // Joined to the backup folder, this would lead to a place beside it.
        QTest::newRow("parent folder") << QStringLiteral("../outside");
        QTest::newRow("sub folder") << QStringLiteral("a/b");
        QTest::newRow("absolute") << QStringLiteral("/tmp/evil");
        QTest::newRow("backslash") << QStringLiteral("..\\outside");
    }

    void unsafeLoginIsRefused()
    {
        QFETCH(QString, login);
        // Both folders are listed before and after the calls, so a file or folder created in spite
        // of the refusal would show up as a difference.
        const QString home = TesyraPath::getHomePath();
        const QStringList homeBefore = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList backupBefore = QDir(backupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ModelStore store;
        TesyraModel model(nullptr);
        fillModel(model);
        LogRecorder log;
        QVERIFY(!store.save(login, model, false));
        QVERIFY(!store.load(login, model, false));
        // The login is escaped because dots and the backslash have a meaning in a pattern. The two
        // matches come from one refused save and one refused load.
        QCOMPARE(log.matching(QStringLiteral(
                                  "^ERROR Cannot (write|load) user model : login \"%1\" is not a valid folder name$")
                                  .arg(esc(login)))
                     .size(),
                 2);
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), homeBefore);
        QCOMPARE(QDir(backupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), backupBefore);
        // The absolute login points away from both listed folders, so its path is checked by
        // itself.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil")));
    }
};

QTEST_MAIN(TestModelStore)

#include "tst_modelstore.moc"
