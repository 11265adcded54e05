/*
 * Puts a wrapper reply between a QML engine and the network, so that a reader gets a checked
 * answer in one go or an error. The factory gives the engine managers whose createRequest wraps
 * the real reply, or wraps nothing when the scheme is not accepted. The wrapper collects the inner
 * reply's bytes in m_data while they arrive, and onFinished has them checked as a picture before
 * m_delivered opens them to readData. Failures meet in end, and m_done, set once on either
 * outcome, makes later inner signals and calls to abort harmless to the result.
 */
#include "app/startup/webaccess.h"

#include <QMetaObject>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslConfiguration>

#include "common/logmanager.h"
#include "datamodel/imagebounds.h"

namespace tesyra::startup {

namespace {

// QNetworkReply offers no list of the attributes it holds, so they are copied by name; one missing
// here stays invisible to whoever reads the outer reply.
const QNetworkRequest::Attribute cst_copied_attributes[] = {
    QNetworkRequest::HttpStatusCodeAttribute,    QNetworkRequest::HttpReasonPhraseAttribute,
    QNetworkRequest::RedirectionTargetAttribute, QNetworkRequest::ConnectionEncryptedAttribute,
    QNetworkRequest::SourceIsFromCacheAttribute, QNetworkRequest::HttpPipeliningWasUsedAttribute,
    QNetworkRequest::Http2WasUsedAttribute,      QNetworkRequest::OriginalContentLengthAttribute,
};

// The schemes the engines fetch through the network: web addresses, and
// data: addresses, whose bytes are bounded as well.
bool fetchedScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data");
}

// A new manager for each call, owned by the given parent, keeps the engine's threads from sharing
// one.
class BoundedFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // Called on every thread of the engine that needs a network access.
    QNetworkAccessManager* create(QObject* parent) override { return new BoundedNetworkAccessManager(parent); }
};

} // namespace

BoundedReply::BoundedReply(QNetworkReply* inner, QNetworkAccessManager::Operation operation,
                           const QNetworkRequest& request, qint64 limit, QObject* parent)
    : QNetworkReply(parent)
    , m_inner(inner)
    , m_limit(limit)
{
    setRequest(request);
    setOperation(operation);
    setUrl(inner ? inner->url() : request.url());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!inner) {
        // Queued, because the caller has not yet received the reply, let alone connected to it: a
        // finished signal sent from the constructor would be lost. With this as context, the call
        // is dropped if the reply is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { refuse(ProtocolUnknownError, QStringLiteral("This address is not fetched")); },
            Qt::QueuedConnection);
        return;
    }
    // Ties the inner reply's life to this one; the manager that made it would otherwise remain its
    // parent.
    inner->setParent(this);
    connect(inner, &QNetworkReply::metaDataChanged, this, &BoundedReply::onMetaDataChanged);
    connect(inner, &QIODevice::readyRead, this, &BoundedReply::onReadyRead);
    connect(inner, &QNetworkReply::finished, this, &BoundedReply::onFinished);
    connect(inner, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!m_done)
            emit downloadProgress(received, total);
    });
    connect(inner, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
    // Passed on directly, so a handler that calls ignoreSslErrors with a list reaches the inner
    // reply, through ignoreSslErrorsImplementation, while its handshake still waits for the
    // answer.
    connect(inner, &QNetworkReply::sslErrors, this, &QNetworkReply::sslErrors);
    connect(inner, &QNetworkReply::encrypted, this, &QNetworkReply::encrypted);
}

void BoundedReply::abort()
{
    end(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void BoundedReply::close()
{
    if (!m_done)
        abort();
    QNetworkReply::close();
}

qint64 BoundedReply::bytesAvailable() const
{
    // Bytes still being collected count as none, so a reader polling early does not see a partial
    // answer.
    const qint64 held = m_delivered ? m_data.size() - m_offset : 0;
    return held + QNetworkReply::bytesAvailable();
}

bool BoundedReply::isSequential() const
{
    return true;
}

qint64 BoundedReply::readData(char* data, qint64 maxSize)
{
    // Zero means nothing yet, -1 the end of the data. With 10 bytes delivered and reads of 4, the
    // calls return 4, 4 and 2; the last one clears m_delivered, so the next lands here and returns
    // -1.
    if (!m_delivered)
        return m_done ? -1 : 0;
    const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_offset);
    if (count <= 0)
        return -1;
    memcpy(data, m_data.constData() + m_offset, size_t(count));
    m_offset += count;
    if (m_offset == m_data.size()) {
        m_data.clear();
        m_offset = 0;
        m_delivered = false;
    }
    return count;
}

void BoundedReply::ignoreSslErrorsImplementation(const QList<QSslError>& errors)
{
    if (m_inner)
        m_inner->ignoreSslErrors(errors);
}

void BoundedReply::sslConfigurationImplementation(QSslConfiguration& configuration) const
{
    if (m_inner)
        configuration = m_inner->sslConfiguration();
}

void BoundedReply::copyMetaData()
{
    // Runs at each metadata change and again at the end; setRawHeader replaces a header of the
    // same name, so repeating it adds no duplicates.
    for (const auto& header : m_inner->rawHeaderPairs())
        setRawHeader(header.first, header.second);
    for (const QNetworkRequest::Attribute attribute : cst_copied_attributes) {
        const QVariant value = m_inner->attribute(attribute);
        if (value.isValid())
            setAttribute(attribute, value);
    }
}

void BoundedReply::onMetaDataChanged()
{
    if (m_done || !m_inner)
        return;
    copyMetaData();
    // An announced length beyond the bound is refused before any byte.
    bool known = false;
    const qint64 announced = m_inner->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A length equal to the bound passes. Without a usable Content-Length, known stays false and
    // the count in onReadyRead alone enforces the bound.
    if (known && announced > m_limit) {
        refuse(UnknownContentError, QStringLiteral("The answer is larger than %1 bytes").arg(m_limit));
        return;
    }
    emit metaDataChanged();
}

void BoundedReply::onReadyRead()
{
    if (m_done || !m_inner)
        return;
    // One byte past the bound is enough to know.
    const QByteArray piece = m_inner->read(m_limit + 1 - m_data.size());
    // With a bound of 16777216 and 16777000 bytes held, the read above asks for at most 217; if
    // all arrive, the size is 16777217 and the reply is refused.
    m_data.append(piece);
    if (m_data.size() > m_limit)
        refuse(UnknownContentError, QStringLiteral("The answer is larger than %1 bytes").arg(m_limit));
}

void BoundedReply::onFinished()
{
    if (m_done || !m_inner)
        return;
    // Takes in what was still unread when the inner reply finished; a refusal inside onReadyRead
    // sets m_done and stops the loop.
    while (!m_done && m_inner->bytesAvailable() > 0)
        onReadyRead();
    if (m_done)
        return;
    copyMetaData();
    if (m_inner->error() != NoError) {
        // A network failure goes straight to end, without the refusal log line, and any error body
        // collected so far is dropped.
        end(m_inner->error(), m_inner->errorString());
        return;
    }
    // The picture's real size is read before any reader is handed its bytes.
    switch (datamodel::checkImageData(m_data)) {
    case datamodel::ImageVerdict::Fits:
        break;
    case datamodel::ImageVerdict::Large:
        refuse(UnknownContentError, QStringLiteral("The picture is too large to be shown"));
        return;
    case datamodel::ImageVerdict::Outside:
        refuse(UnknownContentError, QStringLiteral("The picture names something outside itself"));
        return;
    // An answer that cannot be classified fails too, instead of passing unchecked.
    case datamodel::ImageVerdict::Unknown:
        refuse(UnknownContentError, QStringLiteral("The answer is not a picture whose size can be read"));
        return;
    }
    // Set before the signals below, so a handler that calls abort or close cannot turn the success
    // into an error.
    m_done = true;
    m_delivered = !m_data.isEmpty();
    m_inner->disconnect(this);
    setFinished(true);
    // Must precede readyRead: a handler that reads everything empties m_data, and the size would
    // then be 0.
    emit downloadProgress(m_data.size(), m_data.size());
    if (m_delivered)
        emit readyRead();
    emit readChannelFinished();
    emit finished();
}

void BoundedReply::refuse(NetworkError code, const QString& text)
{
    if (m_done)
        return;
    common::LogManager::GetInstance().warningLog(
        QStringLiteral("Web address %1 refused: %2").arg(url().toString(QUrl::RemoveQuery), text));
    end(code, text);
}

void BoundedReply::end(NetworkError code, const QString& text)
{
    if (m_done)
        return;
    m_done = true;
    m_data.clear();
    m_delivered = false;
    if (m_inner) {
        // Disconnected before the abort, which makes the inner reply emit finished and would
        // otherwise call back into onFinished.
        m_inner->disconnect(this);
        if (m_inner->isRunning())
            m_inner->abort();
    }
    // Error and finished state are in place before any signal goes out, so handlers find them when
    // they ask.
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    // Receivers connected to the older error signal are not reached by errorOccurred, so both are
    // emitted.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    emit error(code);
    QT_WARNING_POP
    emit readChannelFinished();
    emit finished();
}

BoundedNetworkAccessManager::BoundedNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply* BoundedNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                          QIODevice* outgoingData)
{
    if (!fetchedScheme(request.url().scheme().toLower()))
        return new BoundedReply(nullptr, operation, request, cst_maxWebReplyBytes, this);
    return new BoundedReply(QNetworkAccessManager::createRequest(operation, request, outgoingData), operation, request,
                            cst_maxWebReplyBytes, this);
}

void installNetworkAccess(QQmlEngine& engine)
{
    // Stateless; it outlives every engine of the process, as the engine requires.
    static BoundedFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace tesyra::startup
