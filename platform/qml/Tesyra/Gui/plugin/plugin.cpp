/*
 * Makes four C++ classes usable from QML under the URI the engine passes in, at version 1.0: the
 * canvas as a type that documents instantiate, the other three as singletons whose factory
 * function the engine calls on first use.
 */
#include <QQmlExtensionPlugin>
#include <qqml.h>

#include "contentsupport.h"
#include "editorsupport.h"
#include "strokecanvas.h"
#include "webenginecheck.h"

namespace tesyra::gui::qml {

class TesyraGuiPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char* uri) override
    {
        qmlRegisterType<StrokeCanvas>(uri, 1, 0, "StrokeCanvas");
        qmlRegisterSingletonType<EditorSupport>(uri, 1, 0, "EditorSupport", &EditorSupport::qmlInstance);
        qmlRegisterSingletonType<WebEngineCheck>(uri, 1, 0, "WebEngineCheck", &WebEngineCheck::qmlInstance);
        qmlRegisterSingletonType<ContentSupport>(uri, 1, 0, "ContentSupport", &ContentSupport::qmlInstance);
    }
};

} // namespace tesyra::gui::qml

#include "plugin.moc"
