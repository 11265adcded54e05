import QtQuick 2.10
import QtQuick.Controls 2.3
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

// The progress of the current kid in the topic of its list row.
Gui.ToolButton {
    id: topicIcon

    property int progression: 0
    property bool finished: false
    property int questionCount: 0
    property int goodAnswerCount: 0
    property bool activate: false

    signal statusChanged()

    width: Gui.Style.touchIconSize
    height: Gui.Style.touchIconSize
    enabled: true
    tooltip: qsTr("%1 of %2 questions answered right").arg(goodAnswerCount).arg(questionCount)

    function refresh() {
        var kidId = appInterface.getCurrentKidId();
        if (kidId !== -1) {
            var topic = tesyraTopic.getTopic(model.id);
            if (topic) {
                var paths = [];
                var courses = topic.courseQmlList;
                for (var i = 0; i < courses.length; ++i) {
                    // A package name that makes no result path has no results.
                    var path = appInterface.getKidPackagePath(kidId, courses[i].package);
                    if (path !== "")
                        paths.push(path);
                }
                worker.filePathList = paths;
                worker.start();
                topic.destroy();
            }
        }
        activate = false;
    }

    onActivateChanged: {
        if (activate)
            refresh();
    }

    onClicked: {
        var dialog = resultDialog.createObject(window);
        dialog.open();
    }

    Tesyra.TopicStatus {
        id: worker
        onIconSourceChanged: topicIcon.icon.source = iconSource
        onQuestionNumberChanged: topicIcon.questionCount = questionNumber
        onGoodAnswerNumberChanged: topicIcon.goodAnswerCount = goodAnswerNumber
        onProgressionChanged: topicIcon.progression = progression
        onFinishedChanged: topicIcon.finished = finished
    }

    Connections {
        target: worker
        function onFinished() { topicIcon.statusChanged(); }
    }

    Component {
        id: resultDialog

        FluidControls.AlertDialog {
            id: dialog

            readonly property bool __withQuestions: topicIcon.finished && topicIcon.questionCount > 0
            readonly property bool __reading: !topicIcon.finished && topicIcon.progression > 0

            width: window.width < 500 ? window.width * 0.9 : 500
            title: qsTr("Answers")
            standardButtons: Dialog.Ok
            text: {
                if (__withQuestions)
                    return qsTr("The result of %1 is %2/%3").arg(appInterface.getCurrentKid())
                                                            .arg(topicIcon.goodAnswerCount)
                                                            .arg(topicIcon.questionCount);
                if (topicIcon.finished)
                    return qsTr("The topic has been read");
                if (__reading)
                    return qsTr("The topic is being read");
                return qsTr("The topic has not been read");
            }
            onClosed: destroy()

            ProgressBar {
                objectName: "resultProgress"
                width: parent.width
                from: 0
                to: dialog.__withQuestions ? topicIcon.questionCount : 100
                value: dialog.__withQuestions ? topicIcon.goodAnswerCount : topicIcon.progression
                visible: dialog.__withQuestions || dialog.__reading
            }
        }
    }
}
