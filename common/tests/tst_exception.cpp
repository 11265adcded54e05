/*
 * Checks two exception classes against the same expectations: the text from each constructor, the
 * survival of copies and clones, and the type a handler sees after raise(). make() and
 * checkMessage() are templates so that one data table serves both classes. The later tests rely on
 * InternalError being a QException but not an Exception.
 */
#include <QtTest>

#include <exception>
#include <memory>

#include "common/exception.h"
#include "common/internalerror.h"

using tesyra::common::Exception;
using tesyra::common::InternalError;

namespace {

enum class Source { CString, NullCString, QStringText };

template <typename E>
E make(Source source, const QByteArray& utf8)
{
    switch (source) {
    case Source::CString:
        return E(utf8.constData());
    case Source::NullCString:
        // The cast picks the const char* constructor; a bare nullptr could fit other overloads.
        return E(static_cast<const char*>(nullptr));
    case Source::QStringText:
        break;
    }
    return E(QString::fromUtf8(utf8));
}

// A failed QCOMPARE returns from this helper alone: the test is marked failed, but its caller goes
// on with the next check.
template <typename E>
void checkMessage(const E& error, const QString& expected)
{
    QCOMPARE(error.message(), expected);
    QCOMPARE(error.description(), expected);
    // what() is private in the class; reached through the standard base.
    const std::exception& base = error;
    // The same fixed text is expected whatever the message, so what() carries no detail.
    QCOMPARE(QString::fromLatin1(base.what()), QStringLiteral("Unknown exception"));
}

} // namespace

// Needed before Source can serve as a column type in addColumn() and QFETCH.
Q_DECLARE_METATYPE(Source)

class TestException : public QObject
{
    Q_OBJECT
private slots:
    void messages_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("expected");
        QTest::newRow("c string") << Source::CString << QByteArray("offset 3 - garbage") << "offset 3 - garbage";
        // Five bytes must become four characters; decoding them as Latin-1 would give five.
        QTest::newRow("c string utf-8") << Source::CString << QByteArray("caf\xc3\xa9")
                                        << QString::fromUtf8("caf\xc3\xa9");
        // QString's == treats null and empty as equal, so this row accepts either.
        QTest::newRow("null c string") << Source::NullCString << QByteArray() << QString();
        QTest::newRow("empty c string") << Source::CString << QByteArray("") << QString();
        QTest::newRow("qstring") << Source::QStringText << QByteArray("Read failed %1") << "Read failed %1";
    }

    void messages()
    {
        QFETCH(Source, source);
        QFETCH(QByteArray, utf8);
        QFETCH(QString, expected);
        checkMessage(make<Exception>(source, utf8), expected);
        checkMessage(make<InternalError>(source, utf8), expected);
    }

    void defaultIsEmpty()
    {
        checkMessage(Exception(), QString());
        checkMessage(InternalError(), QString());
    }

    void copiesSurviveTheirSource()
    {
        auto source = std::make_unique<Exception>(QStringLiteral("offset 12 - unterminated string"));
        std::unique_ptr<Exception> cloned(source->clone());
        Exception copied(*source);
        Exception assigned;
        assigned = *source;
        // The source goes before the checks, so that a copy which still leaned on it could show up
        // here.
        source.reset();
        checkMessage(*cloned, QStringLiteral("offset 12 - unterminated string"));
        checkMessage(copied, QStringLiteral("offset 12 - unterminated string"));
        checkMessage(assigned, QStringLiteral("offset 12 - unterminated string"));

        auto internal = std::make_unique<InternalError>(QStringLiteral("broken"));
        std::unique_ptr<InternalError> internalClone(internal->clone());
        internal.reset();
        checkMessage(*internalClone, QStringLiteral("broken"));
    }

    // clone() is called through the base, so a class without its own override would fail the
    // casts.
    void cloneThroughBaseKeepsType()
    {
        const Exception exception(QStringLiteral("e"));
        const InternalError internal(QStringLiteral("i"));
        const QException& a = exception;
        const QException& b = internal;
        std::unique_ptr<QException> ca(a.clone());
        std::unique_ptr<QException> cb(b.clone());
        QVERIFY(dynamic_cast<Exception*>(ca.get()));
        QVERIFY(dynamic_cast<InternalError*>(cb.get()));
        QCOMPARE(dynamic_cast<Exception*>(ca.get())->description(), QStringLiteral("e"));
    }

    void raiseIsCaughtAsException()
    {
        const Exception exception(QStringLiteral("offset 0 - illegal value"));
        const QException& base = exception;
        try {
            base.raise();
            QFAIL("raise() returned");
        } catch (const Exception& caught) {
            QCOMPARE(caught.description(), QStringLiteral("offset 0 - illegal value"));
        } catch (...) {
            // A raise() that threw just the base part would land here, as a bare QException is no
            // Exception.
            QFAIL("wrong handler");
        }
    }

    void internalErrorIsNotAnException()
    {
        const InternalError internal(QStringLiteral("internal"));
        bool caughtAsInternal = false;
        try {
            // The inner handler gets the first chance, so an InternalError derived from Exception
            // would be stopped there and fail the test.
            try {
                internal.raise();
            } catch (const Exception&) {
                QFAIL("InternalError caught by the Exception handler");
            }
        } catch (const InternalError& caught) {
            caughtAsInternal = true;
            QCOMPARE(caught.message(), QStringLiteral("internal"));
        }
        QVERIFY(caughtAsInternal);

        bool caughtAsQException = false;
        try {
            internal.raise();
        } catch (const QException& caught) {
            // Caught by reference, so the thrown object keeps its real type for the cast.
            caughtAsQException = dynamic_cast<const InternalError*>(&caught) != nullptr;
        }
        QVERIFY(caughtAsQException);
    }

    void raiseThrowsACopy()
    {
        auto exception = std::make_unique<Exception>(QStringLiteral("copy"));
        try {
            exception->raise();
        } catch (const Exception& caught) {
            QVERIFY(&caught != exception.get());
            // Destroying the original while the handler runs shows that the caught object has text
            // of its own.
            exception.reset();
            QCOMPARE(caught.description(), QStringLiteral("copy"));
        }
    }
};

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestException)
#include "tst_exception.moc"
