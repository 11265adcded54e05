import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui
import "Sections.js" as Sections

ListPage {
    id: pageHome

    property list<FluidControls.Action> navActions
    property int __auto_load_kid: 17
    property bool __auto_load_done: false

    objectName: "home"
    title: qsTr("Home")
    heading: qsTr("Please choose an account")
    noMatchText: qsTr("No student matches \u201c%1\u201d.").arg(searchText.trim())
    sectionProperty: "classroom"
    sectionRadius: Gui.Style.cornerRadius
    listObjectName: "kidListView"
    listSpacing: Gui.Style.listSpacing
    model: kidModel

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
        onTriggered: pageHome.scrollBar.position = value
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
        var filter = pageHome.searchText;
        refreshScrolbar.value = pageHome.scrollBar.position;
        kidModel.clear();
        tesyraKid.sortByName();
        var kids = tesyraKid.kidQmlList;
        var rows = [];
        for (var i = 0; i < kids.length; ++i) {
            var kid = kids[i];
            if (Gui.Texts.matches(filter, [kid.classroom, kid.name])) {
                rows.push({
                    "id": kid.id,
                    "databaseId": kid.databaseId,
                    "name": kid.name,
                    "classroom": kid.classroom,
                    "upload": false
                });
            }
        }
        // Each class once, where its first kid by name comes; the Students
        // page lists the kids in the same order.
        kidModel.append(Sections.grouped(rows, "classroom"));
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
    onSearched: refresh()
    Component.onCompleted: refresh()

    ListModel {
        id: kidModel
    }

    delegate: Rectangle {
        objectName: "kidRow_" + model.name
        // The kid this row shows, kept when a reload drops the row:
        // a tap on a row on its way out still opens that kid.
        property int kidId: -1
        Component.onCompleted: kidId = model.id
        width: pageHome.listView.width
        height: 60
        radius: 5
        color: pageHome.Material.primary

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Gui.Style.rowMargin
            anchors.rightMargin: Gui.Style.rowMargin
            spacing: Gui.Style.rowMargin
            Image {
                source: "qrc:/images/user/student_male-48.svg"
                sourceSize.width: Gui.Style.rowIconSize
                sourceSize.height: Gui.Style.rowIconSize
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                // A row dropped while the texts are translated again has no name.
                text: model.name !== undefined ? model.name : ""
                color: "white"
                font.pixelSize: Gui.Style.fontSizeMedium
                elide: Text.ElideRight
            }
            Image {
                source: "qrc:/images/navigation/chevron_right.svg"
                sourceSize.width: Gui.Style.chevronSize
                sourceSize.height: Gui.Style.chevronSize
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
