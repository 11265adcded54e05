/*
 * Answers one-line questions about where an item is shown, asked over a local socket. A request
 * runs from serve() into answer(), which parses it into a Query, walks the Quick item tree, then
 * the widget windows, and gathers the matching rectangles in one list. The requested index picks
 * from that list, so the order of both walks is part of the protocol. Nothing is cached: each
 * answer reflects the windows at that moment.
 */
#include "app/startup/itemlocator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

#include <unistd.h>

namespace tesyra::startup {

namespace {

constexpr int cst_max_request = 4096;

// Both matches() overloads treat a kind other than Name and Text as Contains, so a new kind needs
// a branch in each of them and in answer().
struct Query
{
    enum class Kind { Name, Text, Contains };
    Kind kind = Kind::Name;
    QString value;
};

bool matches(const QQuickItem* item, const Query& query)
{
    if (query.kind == Query::Kind::Name)
        return item->objectName() == query.value;
    // Read by property name, so types declared in QML work too; an item without such a property
    // yields an invalid variant and is no match.
    const QVariant text = item->property("text");
    if (!text.isValid() || !text.canConvert<QString>())
        return false;
    const QString shown = text.toString();
    return query.kind == Query::Kind::Text ? shown == query.value : shown.contains(query.value);
}

// Depth first in paint order (children sorted by z, stable), with the area
// the item may show in (scene coordinates) and its effective opacity.
void collect(QQuickItem* item, const Query& query, QRectF area, qreal opacity, QVector<QRectF>& found)
{
    // Passed by value, so this is the product along the ancestors: 0.5 inside 0.5 gives 0.25, and
    // a zero hides the whole subtree.
    opacity *= item->opacity();
    if (!item->isVisible() || opacity <= 0.0)
        return;
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // An item failing this test is just not reported; its children are still walked, since a
    // container of zero size can hold visible ones.
    if (item->isEnabled() && item->width() > 0 && item->height() > 0 && matches(item, query)) {
        const QRectF shown = own.intersected(area);
        if (shown.width() > 0 && shown.height() > 0)
            found.append(shown);
    }
    // Narrowed after the item's own test because clipping cuts the children, not the item itself.
    if (item->clip())
        area = area.intersected(own);
    QList<QQuickItem*> children = item->childItems();
    // Stability keeps siblings of equal z in their given order: z values 0, 1, 0 are walked as
    // first, third, second.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (QQuickItem* child : children)
        collect(child, query, area, opacity, found);
}

// A button's text without its mnemonic marks ("&Open" is "Open").
QString withoutMnemonic(const QString& text)
{
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        // Skipping the mark and appending what follows turns "Save && Close" into "Save & Close";
        // a mark at the very end is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

bool matches(const QWidget* widget, const Query& query)
{
    if (query.kind == Query::Kind::Name)
        return widget->objectName() == query.value;
    QString shown;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        shown = withoutMnemonic(button->text());
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        shown = label->text();
    else
        return false;
    return query.kind == Query::Kind::Text ? shown == query.value : shown.contains(query.value);
}

// The widgets of the visible widget windows (Qt's own file dialogs), after
// the items: those windows are shown over the program's. Their places are
// given from origin, the window's top left on the screen.
void collectWidgets(const Query& query, const QPoint& origin, QVector<QRectF>& found)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        const QRect window(top->mapToGlobal(QPoint(0, 0)), top->size());
        QList<QWidget*> widgets { top };
        widgets += top->findChildren<QWidget*>();
        for (const QWidget* widget : qAsConst(widgets)) {
            // findChildren() also descends into child dialogs, which are top-level windows
            // themselves; the window() test keeps them from being listed twice.
            if (widget->window() != top || !widget->isVisible() || !widget->isEnabled() || widget->width() <= 0
                || widget->height() <= 0 || !matches(widget, query))
                continue;
            const QRect shown = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).intersected(window);
            // With the origin at (100, 50), a button at (500, 400) on the screen becomes (400,
            // 350). Left of or above the origin, values are negative.
            if (!shown.isEmpty())
                found.append(QRectF(shown.translated(-origin)));
        }
    }
}

QQuickWindow* firstWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            return quick;
    return nullptr;
}

QByteArray rectLine(const QRect& rect)
{
    return QByteArray::number(rect.x()) + ' ' + QByteArray::number(rect.y()) + ' ' + QByteArray::number(rect.width())
           + ' ' + QByteArray::number(rect.height());
}

} // namespace

std::unique_ptr<ItemLocator> ItemLocator::fromEnvironment()
{
    const QString path = qEnvironmentVariable("TESYRA_ITEM_LOCATOR");
    if (path.isEmpty())
        return nullptr;
    // Only in a private folder: nobody else may ask or stand in for us.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // One group or other bit is enough to refuse: mode 0750 fails through its group read and
    // execute bits.
    if (!folder.isDir() || folder.ownerId() != ::getuid()
        || (folder.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
               | QFile::ExeOther)))
        return nullptr;
    auto* server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed run would make listen() fail.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return nullptr;
    }
    return std::unique_ptr<ItemLocator>(new ItemLocator(server));
}

ItemLocator::ItemLocator(QLocalServer* server)
    : m_server(server)
{
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

ItemLocator::~ItemLocator() = default;

void ItemLocator::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        // An incomplete line stays buffered until more data arrives; past the limit the connection
        // is dropped, which bounds memory.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > cst_max_request)
                socket->abort();
            return;
        }
        // The extra byte leaves room for the line end after a request of full length. Trimming
        // also removes spaces around the request.
        const QByteArray request = socket->readLine(cst_max_request + 1).trimmed();
        socket->write(answer(request) + '\n');
        // Pending data is still written before the socket closes, and the disconnected signal then
        // deletes it.
        socket->disconnectFromServer();
    });
}

QByteArray ItemLocator::answer(const QByteArray& request)
{
    QQuickWindow* window = firstWindow();
    if (!window)
        return QByteArrayLiteral("none");
    if (request == "window")
        return rectLine(window->geometry());

    // Only the first two spaces separate fields, so the value may hold more: "text -1 Sign in"
    // gives text, -1 and "Sign in".
    const int first = request.indexOf(' ');
    const int second = first < 0 ? -1 : request.indexOf(' ', first + 1);
    if (second < 0)
        return QByteArrayLiteral("none");
    const QByteArray kind = request.left(first);
    bool numeric = false;
    const int index = request.mid(first + 1, second - first - 1).toInt(&numeric);
    Query query;
    query.value = QString::fromUtf8(request.mid(second + 1));
    if (kind == "name")
        query.kind = Query::Kind::Name;
    else if (kind == "text")
        query.kind = Query::Kind::Text;
    else if (kind == "contains")
        query.kind = Query::Kind::Contains;
    else
        return QByteArrayLiteral("none");
    // An empty value would match every unnamed item by name, or any text by contains.
    if (!numeric || query.value.isEmpty())
        return QByteArrayLiteral("none");

    QVector<QRectF> found;
    collect(window->contentItem(), query, QRectF(0, 0, window->width(), window->height()), 1.0, found);
    collectWidgets(query, window->geometry().topLeft(), found);
    // With three matches, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is answered with
    // "none".
    const int at = index < 0 ? found.size() + index : index;
    if (at < 0 || at >= found.size())
        return QByteArrayLiteral("none");
    // Rounds outwards: x 10.4 with width 20.2 ends at 30.6 and becomes x 10 with width 21.
    return rectLine(found.at(at).toAlignedRect());
}

} // namespace tesyra::startup
