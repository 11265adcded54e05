#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

namespace tesyra::gui::qml {

// The conditions under which the web engine would end the whole process
// instead of showing a page (it aborts rather than report them), checked
// before a web view is made.
class WebEngineCheck : public QObject
{
    Q_OBJECT
public:
    explicit WebEngineCheck(QObject* parent = nullptr);

    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Why no web view can be made here, in a sentence; "" when it can.
    Q_INVOKABLE QString failure() const;
};

} // namespace tesyra::gui::qml
