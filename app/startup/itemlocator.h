#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tesyra::startup {

// Tells an end-to-end driver where an item of the program's windows is, so
// that it clicks by name or text instead of screen coordinates.
//
// Active only when TESYRA_ITEM_LOCATOR names a local socket path whose
// folder belongs to this user and has mode 0700; nothing listens otherwise.
// Each connection sends one line (at most 4096 bytes) and gets one line:
//   "name <index> <objectName>"   item whose objectName equals the value
//   "text <index> <text>"         item whose text property equals the value
//   "contains <index> <text>"     item whose text property contains the value
//   "window"                      the first visible window: "x y width height"
// index picks among the matches in paint order: 0 the first, -1 the topmost.
// Only visible, enabled, non-transparent items of non-zero size count, cut
// to their clipping ancestors and the window. The widgets of visible widget
// windows (Qt's file dialog) come after the items: by objectName, or by the
// text of a button (without its mnemonic mark) or a label. The answer is
// "x y width height" of the item in the first window's coordinates, or "none".
class ItemLocator : public QObject
{
public:
    // The locator when the environment asks for one, else null.
    static std::unique_ptr<ItemLocator> fromEnvironment();
    ~ItemLocator() override;

    // The answer line (without end of line) to one request line.
    static QByteArray answer(const QByteArray& request);

private:
    explicit ItemLocator(QLocalServer* server);
    void serve(QLocalSocket* socket);

    QLocalServer* m_server;
};

} // namespace tesyra::startup
