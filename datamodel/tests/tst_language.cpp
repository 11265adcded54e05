/*
 * Checks Language as a copyable value with change signals and a JSON form, and LanguageList as the
 * collection that finds translation catalogues in a directory. The directory case fills a
 * temporary folder with matching and near-miss file names, loads it and compares the resulting
 * codes, names and order. Each slot creates its own objects, so the slots can run in any order.
 */
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "datamodel/language.h"
#include "datamodel/languagelist.h"

using namespace tesyra::datamodel;

namespace {

// QVERIFY2 returns only from this helper, not from the calling slot. A failure to create the file
// is recorded, but the caller carries on.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    // Setting the same value again must stay silent: two calls with "French" give one signal,
    // which carries the new name.
    void settersEmitOnChangeOnly()
    {
        Language language;
        QSignalSpy name(&language, &Language::nameChanged);
        QSignalSpy code(&language, &Language::codeChanged);
        QSignalSpy file(&language, &Language::fileNameChanged);
        language.setName("French");
        language.setName("French");
        language.setCode("fr");
        language.setCode("fr");
        language.setFileName("/t/tesyra_fr.qm");
        QCOMPARE(name.size(), 1);
        QCOMPARE(name.at(0).at(0).toString(), QString("French"));
        QCOMPARE(code.size(), 1);
        QCOMPARE(file.size(), 1);
    }

    void copyAssignCompareClean()
    {
        Language a;
        a.setName("French");
        a.setCode("fr");
        a.setFileName("/a/tesyra_fr.qm");
        Language b(a);
        QVERIFY(b == a);
        QCOMPARE(b.parent(), nullptr);

        Language c;
        QSignalSpy spy(&c, &Language::nameChanged);
        // Assignment copies the fields without emitting, so the spy on c stays at 0 even though
        // its name changes.
        c = a;
        QVERIFY(c == a);
        QCOMPARE(spy.size(), 0);

        // Same code, different file: not equal.
        c.setFileName("/b/tesyra_fr.qm");
        QVERIFY(c != a);

        c.clean();
        QVERIFY(c.name().isEmpty() && c.getCode().isEmpty() && c.getFileName().isEmpty());
        // clean() is silent too.
        QCOMPARE(spy.size(), 0);
    }

    void json()
    {
        Language a;
        a.setName("French");
        a.setCode("fr");
        a.setFileName("/t/tesyra_fr.qm");
        const QJsonObject written = a.write();
        // The language code is stored under the key "id".
        QCOMPARE(written, (QJsonObject { { "id", "fr" }, { "name", "French" }, { "fileName", "/t/tesyra_fr.qm" } }));

        Language b;
        b.read(written);
        QVERIFY(b == a);

        // Only present keys are read; a non-string id gives the empty code.
        b.read(QJsonObject { { "id", 5 } });
        QCOMPARE(b.getCode(), QString());
        QCOMPARE(b.name(), QString("French"));
        QCOMPARE(b.getFileName(), QString("/t/tesyra_fr.qm"));
    }

    void loadDirectory()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString p = dir.path() + "/";
        // Of these names seven are listed. The code is what remains once "tesyra_" and ".qm" are
        // taken out: "mytesyra_de.qm" gives "myde" and "tesyra_fr.qmx" gives "frx", while
        // "tesyra_de" passes without a suffix. Names that differ in case, such as "tesyra_it.QM",
        // are left out.
        for (const char* name : { "tesyra_fr.qm", "tesyra_en.qm", "qt_fr.qm", "tesyra_de", "tesyra_it.QM",
                                  "Tesyra_es.qm", "tesyra_nl.qm.bak", "tesyra_fr.qmx", "mytesyra_de.qm",
                                  "tesyra_pt_BR.qm", "tesyra_xx.qm", "tesyra_ru.txt" })
            touch(p + name);
        // A directory named like a catalogue must not be listed.
        QVERIFY(QDir(dir.path()).mkdir("tesyra_sv.qm"));

        LanguageList list;
        list.loadDirectory(dir.path());

        QStringList codes;
        for (int i = 0; i < list.size(); ++i)
            codes << list.at(i).getCode();
        // The entries follow the file names, so "myde" comes first because "mytesyra_de.qm" sorts
        // before "tesyra_de".
        QCOMPARE(codes, (QStringList { "myde", "de", "en", "fr", "frx", "pt_BR", "xx" }));
        QCOMPARE(list.at(1).name(), QString("German"));
        QCOMPARE(list.at(2).name(), QString("English"));
        QCOMPARE(list.at(3).name(), QString("French"));
        QCOMPARE(list.at(3).getFileName(), QFileInfo(p + "tesyra_fr.qm").absoluteFilePath());
        // The name shows the language alone; the country part of "pt_BR" does not appear in it.
        QCOMPARE(list.at(5).name(), QString("Portuguese"));
        // A code that names no language gets the C locale's name.
        QCOMPARE(list.at(6).name(), QLocale::languageToString(QLocale::c().language()));
        QCOMPARE(list.nameList().at(2), QString("English"));

        // Not emptied first: a second load lists every catalogue again.
        list.loadDirectory(dir.path());
        QCOMPARE(list.size(), 14);
        // The second batch of seven is appended after the first, so its first entry is at index 7.
        QCOMPARE(list.at(7).getCode(), QString("myde"));
    }

    // A directory that does not exist is no error: nothing is thrown, and the entries already in
    // the list stay.
    void loadMissingDirectoryKeepsList()
    {
        LanguageList list;
        Language en;
        en.setCode("en");
        list.append(en);
        list.loadDirectory(QDir::tempPath() + "/does-not-exist");
        QCOMPARE(list.size(), 1);
    }

    void listJsonRoundTrip()
    {
        LanguageList list;
        Language en;
        en.setCode("en");
        en.setName("English");
        list.append(en);
        LanguageList copy;
        copy.read(list.write());
        QVERIFY(copy == list);
        // Storing the list in a QVariant needs it to be a copyable, registered type, and the copy
        // must keep its entry.
        QCOMPARE(QVariant::fromValue(copy).value<LanguageList>().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
