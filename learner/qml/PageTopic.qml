import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Window 2.10
import Qt.labs.settings 1.0
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

FluidControls.Page {
    id: pageTopic

    property int __currentTopicId: 0
    property string __topicName: ""
    property bool __fullscreenActivated: false
    property bool __start_load: false
    // A page made ahead of the tap: its course view is made with it, and
    // load() hands that view the course.
    property bool __madeAhead: false
    // Called with the page when it leaves the page stack (the page made
    // ahead is not the stack's own).
    property var __release: null
    property list<FluidControls.Action> navActions
    // Drawing or erasing: the window's drawer is not dragged out meanwhile.
    readonly property bool __drawing: drawAction.checked || eraseAction.checked
    // The loss of the answers not saved is in the log.
    property bool __lossLogged: false

    objectName: "topic"
    title: ""
    appBar.maxActionCount: 10
    focus: true

    Settings {
        id: topicPageSettings
        property int pen: 0
    }

    Tesyra.ElapsedTimer {
        id: elapsedTimer
    }

    Timer {
        id: resizeTimer
        interval: 200
        repeat: false
        onTriggered: zoomFit()
    }

    ListModel {
        id: penModel
    }

    function load(topic, version) {
        __currentTopicId = topic.id;
        __topicName = topic.name;
        title = __topicName;
        if (topic.existsCourseVersion(version)) {
            if (__madeAhead && courseLoader.item !== null && courseLoader.__course === null) {
                // The course view made ahead has never shown a course.
                __start_load = true;
                __madeAhead = false;
                courseLoader.__course = topic.getCourseVersion(version);
                courseLoader.item.load(courseLoader.__course);
                return;
            }
            __madeAhead = false;
            __start_load = false;
            if (courseLoader.__course)
                courseLoader.__course.destroy();
            courseLoader.__course = topic.getCourseVersion(version);
            __start_load = true;
        } else {
            __madeAhead = false;
            __start_load = false;
            logManager.errorLog(qsTr("Topic version %1 doesn't exists").arg(version));
        }
    }

    // Writes the answers of the page being read (and the result file when
    // they changed); whether they are saved.
    function commitCurrentPage() {
        return courseLoader.item ? courseLoader.item.commitCurrentPage() !== false : true;
    }

    // Whether the kid may leave the topic: the answers are saved, or the
    // kid was told at an earlier try that leaving loses them (the loss is
    // then logged and said on the page shown next). Otherwise the failure
    // says so and the kid stays, the answers in memory.
    function mayLeave() {
        var state = courseLoader.item ? courseLoader.item.tryLeave() : "saved";
        if (state === "stay")
            return false;
        if (state === "lost") {
            __logLoss();
            window.showNotification(qsTr("The answers were not saved."));
        }
        return true;
    }

    // The program is ended from outside: one last save, never refused.
    function lastTry() {
        if (!commitCurrentPage())
            __logLoss();
    }

    function __logLoss() {
        if (__lossLogged)
            return;
        __lossLogged = true;
        logManager.errorLog("The answers of topic %1 are lost: they could not be saved".arg(__topicName));
    }

    // The reader is left without a back step: the answers are kept and no
    // page starts loading any more. False (the kid stays) when they could
    // not be saved and the kid was not told yet.
    function leaveReading() {
        if (!mayLeave())
            return false;
        textSpeech.stop();
        if (courseLoader.item)
            courseLoader.item.leave();
        return true;
    }

    function getCurrentPen() {
        var pen = null;
        for (var i = 0; i < penModel.count; ++i) {
            if (penModel.get(i).selected)
                pen = penModel.get(i);
        }
        return pen;
    }

    function __selectPen(index) {
        for (var i = 0; i < penModel.count; ++i)
            penModel.setProperty(i, "selected", i === index);
    }

    function loadDefaultPenStyle() {
        __selectPen(topicPageSettings.pen);
    }

    function saveDefaultPenStyle() {
        var index = -1;
        for (var i = 0; i < penModel.count; ++i) {
            if (penModel.get(i).selected)
                index = i;
        }
        if (index >= 0)
            topicPageSettings.pen = index;
    }

    function resetDrawing() {
        drawAction.checked = false;
        eraseAction.checked = false;
        penMenu.close();
        enableDraw(false);
        enableEraser(false);
    }

    // Back from a block shown full screen to the whole page.
    function leaveFullscreen() {
        if (!__fullscreenActivated)
            return;
        title = __topicName;
        __fullscreenActivated = false;
        if (courseLoader.item)
            courseLoader.item.setFullscreen(false);
    }

    function enableDraw(enable) {
        if (courseLoader.item)
            courseLoader.item.enableDraw(enable);
    }

    function enableEraser(enable) {
        if (courseLoader.item)
            courseLoader.item.enableEraser(enable);
    }

    function setDrawStyle(type, color, width) {
        if (courseLoader.item)
            courseLoader.item.setDrawStyle(type, color, width);
    }

    function zoomIn() {
        if (courseLoader.item)
            courseLoader.item.zoomIn();
    }

    function zoomOut() {
        if (courseLoader.item)
            courseLoader.item.zoomOut();
    }

    function zoomFit() {
        if (courseLoader.item)
            courseLoader.item.zoomFit();
    }

    function __applyPen(pen) {
        if (pen)
            setDrawStyle(pen.type, pen.color, pen.width);
    }

    leftAction: FluidControls.Action {
        text: pageTopic.__fullscreenActivated ? qsTr("Close") : qsTr("Back")
        toolTip: pageTopic.__fullscreenActivated ? qsTr("Close") : qsTr("Go back")
        icon.source: pageTopic.__fullscreenActivated ? "qrc:/images/navigation/close.svg"
                                                     : "qrc:/images/navigation/arrow_back.svg"
        visible: pageTopic.canGoBack
        onTriggered: {
            if (pageTopic.__fullscreenActivated) {
                pageTopic.leaveFullscreen();
            } else {
                pageTopic.pop();
            }
        }
    }

    actions: [
        FluidControls.Action {
            id: calculatorAction
            toolTip: qsTr("Calculator")
            icon.source: "qrc:/images/action/calculator.svg"
            shortcut: "Ctrl+3"
            checkable: true
            onCheckedChanged: {
                if (calculatorLoader.item)
                    calculatorLoader.item.calculator.visible = checked;
            }
        },
        FluidControls.Action {
            id: drawAction
            objectName: "drawAction"
            toolTip: qsTr("Draw")
            icon.source: "qrc:/images/editor/drawing.svg"
            shortcut: "Ctrl+1"
            checkable: true
            visible: !pageTopic.__fullscreenActivated
            onTriggered: {
                eraseAction.checked = false;
                pageTopic.enableEraser(false);
                pageTopic.enableDraw(checked);
                if (checked) {
                    pageTopic.__applyPen(pageTopic.getCurrentPen());
                    penMenu.x = pageTopic.width - penMenu.width - 10;
                    penMenu.open();
                } else {
                    penMenu.close();
                }
            }
        },
        FluidControls.Action {
            id: eraseAction
            toolTip: qsTr("Erase")
            icon.source: "qrc:/images/editor/eraser.svg"
            shortcut: "Ctrl+2"
            checkable: true
            visible: !pageTopic.__fullscreenActivated
            onTriggered: {
                drawAction.checked = false;
                penMenu.close();
                pageTopic.enableDraw(false);
                pageTopic.enableEraser(checked);
            }
        },
        FluidControls.Action {
            id: zoomInAction
            objectName: "zoomInAction"
            toolTip: qsTr("Zoom in")
            icon.source: "qrc:/images/action/zoom_in.svg"
            visible: !appInterface.isMobile()
            onTriggered: pageTopic.zoomIn()
        },
        FluidControls.Action {
            id: zoomOutAction
            objectName: "zoomOutAction"
            toolTip: qsTr("Zoom out")
            icon.source: "qrc:/images/action/zoom_out.svg"
            visible: !appInterface.isMobile()
            onTriggered: pageTopic.zoomOut()
        },
        FluidControls.Action {
            id: zoomFitAction
            objectName: "zoomFitAction"
            toolTip: qsTr("Fit the page to the screen")
            icon.source: "qrc:/images/action/zoom_fit.svg"
            visible: !appInterface.isMobile()
            onTriggered: pageTopic.zoomFit()
        }
    ]

    onGoBack: {
        var calculator = calculatorLoader.item ? calculatorLoader.item.calculator : null;
        if (calculator && calculator.visible) {
            calculator.close();
            event.accepted = true;
        }
        if (event.accepted)
            commitCurrentPage();
        else if (!mayLeave())
            event.accepted = true;
        else
            textSpeech.stop();
    }

    // Off the stack: the course stops loading pages before it is destroyed.
    StackView.onRemoved: {
        if (courseLoader.item)
            courseLoader.item.leave();
        if (__release)
            __release(pageTopic);
    }

    onWidthChanged: resizeTimer.restart()
    onHeightChanged: resizeTimer.restart()

    Connections {
        target: window
        function onVisibilityChanged() { resizeTimer.restart(); }
    }

    Loader {
        id: courseLoader
        objectName: "courseLoader"
        property var __course: null
        anchors.fill: parent
        // Made at once: the course's archive starts loading with the page, and
        // no half-made course view outlives a page left at once (an interrupted
        // incubation stays pending in the engine).
        asynchronous: false
        active: pageTopic.__start_load || pageTopic.__madeAhead
        sourceComponent: CourseView {
            onGoBack: pageTopic.pop()
            onCurrentPageChanged: {
                // A new page is shown whole, with the page's own tools.
                pageTopic.leaveFullscreen();
                pageTopic.resetDrawing();
            }
            onFullscreenRequested: {
                pageTopic.__fullscreenActivated = enable;
                pageTopic.title = enable ? "" : pageTopic.__topicName;
            }
        }
        onLoaded: {
            if (__course)
                item.load(__course);
        }
        Component.onDestruction: {
            if (__course)
                __course.destroy();
        }
    }

    // The calculator is made when the kid first asks for it; it stays
    // made (and where it was dragged) once shown.
    Loader {
        id: calculatorLoader
        anchors.fill: parent
        z: 800
        active: calculatorAction.checked || item !== null
        sourceComponent: Component {
            // Over the whole page, so that the calculator is dragged within it.
            Item {
                readonly property alias calculator: calculator
                Gui.Calculator {
                    id: calculator
                    objectName: "calculator"
                    visible: calculatorAction.checked
                    anchors.centerIn: parent
                    onClosed: calculatorAction.checked = false
                }
            }
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: penMenu.visible
        onActivated: penMenu.close()
    }

    Popup {
        id: penMenu
        objectName: "penMenu"
        width: 350
        height: 90
        y: 0
        // Closed on Escape by the shortcut below: a popup that closes on
        // Escape itself would hold back the window's shortcuts (Ctrl+1...).
        closePolicy: Popup.NoAutoClose

        ButtonGroup {
            id: penGroup
            exclusive: true
        }

        // The pens are made when the menu is first opened.
        Loader {
            property bool __made: false
            anchors.centerIn: parent
            active: penMenu.visible || __made
            onLoaded: __made = true
            sourceComponent: Component {
                Row {
                    spacing: Gui.Style.buttonSpacing
                    Repeater {
                        model: penModel
                        Gui.ToolButton {
                            objectName: "pen_" + index
                            checkable: true
                            checked: model.selected
                            checkIcon: true
                            tooltip: model.name
                            icon.source: model.icon
                            icon.color: model.tint
                            icon.width: 48
                            icon.height: 64
                            ButtonGroup.group: penGroup
                            onCheckedChanged: {
                                penModel.setProperty(index, "selected", checked);
                                if (checked)
                                    pageTopic.__applyPen(penModel.get(index));
                            }
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        penModel.append({ "name": qsTr("Black pen"), "icon": "qrc:/images/editor/pen.svg", "tint": "transparent",
                          "type": 0, "color": "black", "width": 5, "selected": true });
        penModel.append({ "name": qsTr("Red pen"), "icon": "qrc:/images/editor/pen.svg", "tint": "red",
                          "type": 0, "color": "red", "width": 5, "selected": false });
        penModel.append({ "name": qsTr("Green pen"), "icon": "qrc:/images/editor/pen.svg", "tint": "green",
                          "type": 0, "color": "green", "width": 5, "selected": false });
        penModel.append({ "name": qsTr("Blue pen"), "icon": "qrc:/images/editor/pen.svg", "tint": "blue",
                          "type": 0, "color": "blue", "width": 5, "selected": false });
        penModel.append({ "name": qsTr("Yellow highlighter"), "icon": "qrc:/images/editor/highlighter.svg",
                          "tint": "transparent", "type": 1, "color": "yellow", "width": 30, "selected": false });
        loadDefaultPenStyle();
        forceActiveFocus();
    }

    Component.onDestruction: saveDefaultPenStyle()
}
