import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Tesyra.Gui 1.0 as Gui
import "Util.js" as Util

// A web page inside the program. Only http and https addresses are
// opened; any other address is refused with a message.
Page {
    id: page
    property bool readOnly: true
    readonly property url url: priv.url
    readonly property string errorText: priv.errorText
    readonly property bool loading: webLoader.item ? webLoader.item.loading : false

    function load(url) {
        var s = String(url === undefined || url === null ? "" : url).trim()
        if (!Util.isWebUrl(s)) {
            priv.url = ""
            priv.errorText = qsTr("This address cannot be opened: only web addresses (http or https) are allowed.")
            if (webLoader.item)
                webLoader.item.stop()
            return false
        }
        // Where the web engine would end the program instead of showing
        // the page, the page says why and the program goes on.
        var failure = Gui.WebEngineCheck.failure()
        if (failure !== "") {
            priv.url = s
            priv.errorText = failure
            return false
        }
        priv.errorText = ""
        priv.url = s
        webLoader.active = true
        if (webLoader.item)
            webLoader.item.url = priv.url
        return true
    }

    QtObject {
        id: priv
        property url url: ""
        property string errorText: ""
    }

    Loader {
        id: webLoader
        anchors.fill: parent
        active: false
        visible: priv.errorText === ""
        source: "WebviewContent.qml"
        onLoaded: item.url = priv.url
        // No web view module: the page tells so instead of staying blank.
        onStatusChanged: {
            if (status === Loader.Error)
                priv.errorText = qsTr("Web pages cannot be shown: the web view module is missing.")
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Gui.Style.panelMargin, Gui.Style.webMessageWidth)
        spacing: Gui.Style.spacingMedium
        visible: priv.errorText !== ""

        Label {
            objectName: "webErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Gui.Style.fontSizeLarge
            textFormat: Text.PlainText
            text: priv.errorText
        }
    }
}
