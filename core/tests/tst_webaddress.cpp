/*
 * Checks how typed text becomes an address, a search or a video link, and how addresses are taken
 * apart. The tests call static functions of WebAddress, mostly with rows of input and expected
 * text. The state behind them is QSettings, which can replace the search and video hosts;
 * searchAndVideoHostsAreSettings() changes it and puts the defaults back. initTestCase() has to
 * come first, as it gives the settings their own place.
 */
#include <QDir>
#include <QSettings>
#include <QUrlQuery>
#include <QtTest>

#include "core/settingskeys.h"
#include "core/webaddress.h"
#include "datamodel/configurationweb.h"

using tesyra::core::WebAddress;
using tesyra::datamodel::ConfigurationWeb;
namespace settings = tesyra::core::settings;

class TestWebAddress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A QSettings made without arguments takes its place from these two names, so they are set
        // before the first one is used.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("webaddress"));
        // The tests write and remove settings, so the run ends here unless the home directory is
        // the test one.
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
    }

    void isUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("www") << "www.example.org" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("https") << "https://example.org/a" << true;
        // The prefix is enough: http without a colon already counts as an address.
        QTest::newRow("http without colon") << "httpfoo" << true;
        QTest::newRow("ftp") << "ftp.example.org" << true;
        QTest::newRow("scheme separator") << "tesyra://definition/sun" << true;
        QTest::newRow("ends with .com") << "example.com" << true;
        QTest::newRow("capital WWW") << "WWW.example.org" << false;
        QTest::newRow("capital HTTP without separator") << "HTTP example" << false;
        // Prefixes are matched by case, so HTTP example fails; here the :// inside the text makes
        // it pass.
        QTest::newRow("capital HTTP with separator") << "HTTP://example.org" << true;
        // The .com rule looks at the very end, so a slash after it is enough to fail.
        QTest::newRow(".com/") << "example.com/" << false;
        QTest::newRow("other domain") << "example.org" << false;
        QTest::newRow("words") << "solar system" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(WebAddress::isUrl(text), expected);
    }

    void tesyraAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("tesyra");
        QTest::addColumn<bool>("definition");
        QTest::addColumn<QString>("word");
        QTest::newRow("definition") << "tesyra://definition/planet" << false << true << true << "planet";
        // The word is what follows the last slash, so a/b/comet gives comet.
        QTest::newRow("nested definition") << "tesyra://definition/a/b/comet" << false << true << true << "comet";
        QTest::newRow("definition ending in /") << "tesyra://definition/" << false << true << true << "";
        // The last slash here is the second one of ://, so the word comes out as definition
        // itself.
        QTest::newRow("bare definition") << "tesyra://definition" << false << true << true << "definition";
        QTest::newRow("other tesyra address") << "tesyra://page/2" << false << true << false << "";
        QTest::newRow("capital scheme") << "TESYRA://definition/sun" << false << false << false << "";
        QTest::newRow("local file") << "file:///home/kid/a.png" << true << false << false << "";
        QTest::newRow("capital local") << "FILE:///home/kid/a.png" << false << false << false << "";
        QTest::newRow("web") << "https://example.org/definition/x" << false << false << false << "";
    }

    void tesyraAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, local);
        QFETCH(bool, tesyra);
        QFETCH(bool, definition);
        QFETCH(QString, word);
        QCOMPARE(WebAddress::isLocalUrl(url), local);
        QCOMPARE(WebAddress::isTesyraUrl(url), tesyra);
        QCOMPARE(WebAddress::isTesyraDefinitionUrl(url), definition);
        QCOMPARE(WebAddress::definitionWord(url), word);
    }

    void searchAddress_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("words");
        QTest::newRow("google") << 0 << "cats"
                                << "https://www.google.com/search?q=cats"
                                << "cats";
        QTest::newRow("bing") << 1 << "cats"
                              << "https://www.bing.com/search?q=cats"
                              << "cats";
        QTest::newRow("duckduckgo") << 2 << "cats"
                                    << "https://duckduckgo.com/?q=cats"
                                    << "cats";
        // toString() shows a blank decoded, so the expected address has a plain space although the
        // URL holds it encoded.
        QTest::newRow("qwant, words as typed") << 3 << "plain words"
                                               << "https://www.qwant.com/?q=plain words"
                                               << "plain words";
        QTest::newRow("accents") << 3 << QString::fromUtf8("éléphant")
                                 << QString::fromUtf8("https://www.qwant.com/?q=éléphant")
                                 << QString::fromUtf8("éléphant");
        // A bare & would start a new parameter and cut the search down to fish.
        QTest::newRow("ampersand stays in the search") << 0 << "fish & chips"
                                                       << "https://www.google.com/search?q=fish %26 chips"
                                                       << "fish & chips";
        // A bare # would begin the fragment, leaving c as the search.
        QTest::newRow("hash stays in the search") << 0 << "c#"
                                                  << "https://www.google.com/search?q=c%23"
                                                  << "c#";
        // Servers commonly read + in a query as a blank, so it has to travel as %2B.
        QTest::newRow("plus stays in the search") << 0 << "c++"
                                                  << "https://www.google.com/search?q=c%2B%2B"
                                                  << "c++";
        // Unescaped, %41 would be decoded to A and the search would be 100A; with the percent sign
        // as %25 the text comes back whole.
        QTest::newRow("percent stays in the search") << 0 << "100%41"
                                                     << "https://www.google.com/search?q=100%2541"
                                                     << "100%41";
        // A number without a host of its own, above or below the range, falls back to the host of
        // engine 0.
        QTest::newRow("engine out of range") << 9 << "cats"
                                             << "https://www.google.com/search?q=cats"
                                             << "cats";
        QTest::newRow("negative engine") << -1 << "cats"
                                         << "https://www.google.com/search?q=cats"
                                         << "cats";
        // Text that passes as an address skips the search whatever the engine, and gets http when
        // it has no scheme. The empty words tell the test to leave out the query check.
        QTest::newRow("an address is kept") << 3 << "www.example.org/a"
                                            << "http://www.example.org/a"
                                            << "";
        QTest::newRow("a full address is kept") << 1 << "https://example.com/x?q=1"
                                                << "https://example.com/x?q=1"
                                                << "";
    }

    void searchAddress()
    {
        QFETCH(int, engine);
        QFETCH(QString, input);
        QFETCH(QString, address);
        QFETCH(QString, words);
        const QUrl url = WebAddress::fromUserInput(input, engine);
        QCOMPARE(url.toString(), address);
        // Decoding q must give back the typed text: c++ goes out as c%2B%2B and returns as c++.
        if (!words.isEmpty())
            QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), words);
    }

    void searchAndVideoHostsAreSettings()
    {
        const int qwant = ConfigurationWeb::SearchEngine::QWANT;
        // Nothing is reloaded between writing the keys and the calls below, so the hosts must be
        // looked up at the time of the call.
        QSettings().setValue(settings::cst_search_hosts[qwant], QStringLiteral("search.example.test"));
        QSettings().setValue(settings::cst_video_host, QStringLiteral("video.example.test"));
        QCOMPARE(WebAddress::fromUserInput(QStringLiteral("moon"), qwant).toString(),
                 QStringLiteral("https://search.example.test/?q=moon"));
        QCOMPARE(WebAddress::videoFromUserInput(QStringLiteral("abc")).toString(),
                 QStringLiteral("https://video.example.test/embed/abc"));
        // Settings outlive the test, and videoAddress() below expects the default host, so both
        // keys are removed. The check after that shows that a key without a value gives the
        // default.
        QSettings().remove(settings::cst_search_hosts[qwant]);
        QSettings().remove(settings::cst_video_host);
        QCOMPARE(WebAddress::fromUserInput(QStringLiteral("moon"), qwant).toString(),
                 QStringLiteral("https://www.qwant.com/?q=moon"));
    }

    void videoAddress_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("address");
        QTest::newRow("identifier") << "dQw4w9WgXcQ"
                                    << "https://www.youtube.com/embed/dQw4w9WgXcQ";
        QTest::newRow("address kept") << "https://videos.example.org/v/1"
                                      << "https://videos.example.org/v/1";
        QTest::newRow("www address") << "www.example.org/v"
                                     << "http://www.example.org/v";
    }

    void videoAddress()
    {
        QFETCH(QString, input);
        QFETCH(QString, address);
        QCOMPARE(WebAddress::videoFromUserInput(input).toString(), address);
    }

    void addressParts_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("samePath");
        // Scheme, host, query and letter case are left out: /Docs/A and /docs/a are the same path.
        QTest::newRow("same path, other host and query") << "https://www.example.org/Docs/A?x=1"
                                                         << "http://mirror.example.net/docs/a"
                                                         << "www.example.org" << true;
        // %20 and a typed blank are equal, because both parse to the same path.
        QTest::newRow("encoded blank") << "https://example.org/a%20b"
                                       << "https://example.org/a b"
                                       << "example.org" << true;
        QTest::newRow("other path") << "https://example.org/a"
                                    << "https://example.org/b"
                                    << "example.org" << false;
        // QUrl turns the host into small letters, so the result does not show how it was typed.
        QTest::newRow("host in capitals") << "https://WWW.Example.ORG/a"
                                          << "https://x/A"
                                          << "www.example.org" << true;
        // Plain words parse as a path without a host, so the host comes back empty.
        QTest::newRow("no host") << "solar system"
                                 << "solar system"
                                 << "" << true;
    }

    void addressParts()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, host);
        QFETCH(bool, samePath);
        QCOMPARE(WebAddress::host(first), host);
        QCOMPARE(WebAddress::samePath(first, second), samePath);
        // Tolerant mode accepts typed text such as a raw blank, where strict mode would give an
        // invalid URL.
        QCOMPARE(WebAddress::toUrl(first), QUrl(first, QUrl::TolerantMode));
    }

    void localFiles()
    {
        // The blank in the name would show a missing encoding or decoding step on the way to a URL
        // and back.
        const QString path = QDir::homePath() + QStringLiteral("/a b.png");
        QCOMPARE(WebAddress::fromLocalFile(path), QUrl::fromLocalFile(path));
        QCOMPARE(WebAddress::localFile(QUrl::fromLocalFile(path)), path);
        // An address that is not a local file comes back as its own text, not as an empty path.
        QCOMPARE(WebAddress::localFile(QUrl(QStringLiteral("https://example.org/a"))),
                 QStringLiteral("https://example.org/a"));
        QCOMPARE(WebAddress::localFile(QUrl()), QString());
    }
};

QTEST_MAIN(TestWebAddress)

#include "tst_webaddress.moc"
