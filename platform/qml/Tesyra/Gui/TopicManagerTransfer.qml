import QtQuick 2.12
import QtQuick.Controls 2.12

// The progress of a running download or upload: the client's message, its
// overall progression (unknown while negative) and that of the current file.
Column {
    id: transfer

    // A ManagerDownload or ManagerUpload.
    property var client: null

    spacing: parent ? parent.spacing : 0

    Label {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: transfer.client ? transfer.client.message : ""
    }
    ProgressBar {
        width: parent.width
        from: 0
        to: 100
        indeterminate: transfer.client !== null && transfer.client.progression < 0
        value: transfer.client ? transfer.client.progression : 0
    }
    ProgressBar {
        width: parent.width
        from: 0
        to: 100
        value: transfer.client ? transfer.client.subProgression : 0
    }
}
