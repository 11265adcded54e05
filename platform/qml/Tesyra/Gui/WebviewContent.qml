import QtQuick 2.12
import QtQuick.Controls 2.12
import QtWebView 1.1

// The web view of WebviewPage; it follows links within http and https
// only.
Item {
    id: content
    property alias url: web.url
    readonly property alias loading: web.loading

    function stop() { web.stop() }

    WebView {
        id: web
        anchors.fill: parent
        onLoadingChanged: {
            var s = String(loadRequest.url).toLowerCase()
            if (s !== "" && s.indexOf("http://") !== 0 && s.indexOf("https://") !== 0 && s !== "about:blank")
                web.stop()
        }
    }

    ProgressBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        from: 0
        to: 100
        value: web.loadProgress
        visible: web.loading
    }
}
