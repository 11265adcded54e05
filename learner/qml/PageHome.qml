import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageHome

    property list<FluidControls.Action> navActions
    property string __last_filter: ""
    property int __auto_load_kid: 17
    property bool __auto_load_done: false

    objectName: "home"
    title: qsTr("Home")

    actions: [
        FluidControls.Action {
            id: addAction
            text: qsTr("Add")
            toolTip: qsTr("Add Student")
            icon.source: "/images/social/person_add.svg"
            onTriggered: window.connection("PageStudent.qml", 1)
        },
        FluidControls.Action {
            id: helpAction
            toolTip: qsTr("About")
            icon.source: "/images/action/help.svg"
            onTriggered: aboutView.visible = true
        }
    ]

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    Timer {
        id: refreshScrolbar
        property real value: 0
        interval: 100
        repeat: false
        onTriggered: kidScrollBar.position = value
    }

    Timer {
        id: openKidTimer
        property int kidId: -1
        interval: 100
        repeat: false
        onTriggered: {
            elapsedTimer.restart();
            appInterface.loadKidSettings(kidId);
            window.showTopicListPage();
            window.selectKid(kidId);
            logManager.benchmarkLog("Open student in %1 ms".arg(elapsedTimer.elapsed));
            waitView.hide();
        }
    }

    function reset() {
        kidModel.clear();
    }

    function reload() {
        reset();
        refresh();
    }

    function refresh() {
        var filter = searchField.searchText;
        refreshScrolbar.value = kidScrollBar.position;
        kidModel.clear();
        tesyraKid.sortByName();
        var kids = tesyraKid.kidQmlList;
        for (var i = 0; i < kids.length; ++i) {
            var kid = kids[i];
            if (Gui.Texts.matches(filter, [kid.classroom, kid.name])) {
                kidModel.append({
                    "id": kid.id,
                    "databaseId": kid.databaseId,
                    "name": kid.name,
                    "classroom": kid.classroom,
                    "upload": false
                });
            }
        }
        refreshScrolbar.restart();

        if (configuration.debugMode && !__auto_load_done
                && tesyraKid.existsKidFromDatabaseId(__auto_load_kid)) {
            var copy = tesyraKid.getKidFromDatabaseId(__auto_load_kid);
            var localId = copy.id;
            copy.destroy();
            openKid(localId);
            __auto_load_done = true;
        }
    }

    function openKid(id) {
        openKidTimer.kidId = id;
        waitView.show(qsTr("Loading student ..."), function () { openKidTimer.restart(); });
    }

    onVisibleChanged: refresh()
    Component.onCompleted: refresh()

    ListModel {
        id: kidModel
    }

    FluidControls.SearchBar {
        id: searchField
        objectName: "searchField"
        anchors.top: parent.top
        z: 20
        onSearchTextChanged: {
            if (searchText === "" && searchText !== pageHome.__last_filter) {
                pageHome.__last_filter = searchText;
                pageHome.refresh();
            }
        }
        onSearch: {
            if (text !== pageHome.__last_filter) {
                pageHome.__last_filter = text;
                pageHome.refresh();
            }
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(800, window.width * 0.95)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: searchField.expanded ? searchField.bottom : parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 9
        anchors.bottomMargin: 9
        spacing: 9

        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/images/tesyra/tesyra_logo.svg"
            sourceSize.width: Math.min(200, column.width * 0.95)
            fillMode: Image.PreserveAspectFit
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Please choose an account")
            font.pixelSize: Gui.Style.fontSizeTitle
        }

        ListView {
            id: kidListView
            objectName: "kidListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: kidModel
            ScrollBar.vertical: ScrollBar {
                id: kidScrollBar
            }

            section.property: "classroom"
            section.criteria: ViewSection.FullString
            section.delegate: Rectangle {
                objectName: "sectionHeader"
                width: kidListView.width
                height: 45
                radius: 5
                color: pageHome.Material.primary
                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 9
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: section
                    color: "white"
                    font.bold: true
                }
            }

            delegate: Rectangle {
                objectName: "kidRow_" + model.name
                // The kid this row shows, kept when a reload drops the row:
                // a tap on a row on its way out still opens that kid.
                property int kidId: -1
                Component.onCompleted: kidId = model.id
                width: kidListView.width
                height: 60
                radius: 5
                color: pageHome.Material.primary

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 9
                    anchors.rightMargin: 9
                    spacing: 9
                    Image {
                        source: "qrc:/images/user/student_male-48.svg"
                        sourceSize.width: 48
                        sourceSize.height: 48
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: model.name
                        color: "white"
                        font.pixelSize: Gui.Style.fontSizeMedium
                        elide: Text.ElideRight
                    }
                    Image {
                        source: "qrc:/images/navigation/chevron_right.svg"
                        sourceSize.width: 32
                        sourceSize.height: 32
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: pageHome.openKid(kidId)
                }
            }
        }
    }
}
