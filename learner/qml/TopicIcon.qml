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

    // The version the kid last worked in (0: none opened) and its figures,
    // which the tip and the result dialog tell: a topic's versions are
    // alternatives, their questions do not add up.
    readonly property int lastVersion: __lastVersion
    readonly property int versionQuestionCount: __lastVersion > 0 ? versionWorker.questionNumber : 0
    readonly property int versionGoodAnswerCount: __lastVersion > 0 ? versionWorker.goodAnswerNumber : 0
    readonly property bool versionFinished: __lastVersion > 0 && versionWorker.finished
    readonly property int versionProgression: __lastVersion > 0 ? versionWorker.progression : 0

    property int __lastVersion: 0
    property int __versionCount: 0
    // Workers still running, and a refresh asked for meanwhile.
    property int __running: 0
    property bool __again: false

    signal statusChanged()

    width: Gui.Style.touchIconSize
    height: Gui.Style.touchIconSize
    enabled: true
    tooltip: {
        if (__lastVersion <= 0)
            return qsTr("Not opened yet");
        if (__versionCount > 1) {
            return versionQuestionCount > 0
                    ? qsTr("Version %1: %2 of %3 questions answered right").arg(__lastVersion)
                                                                         .arg(versionGoodAnswerCount)
                                                                         .arg(versionQuestionCount)
                    : qsTr("Version %1: no question to answer").arg(__lastVersion);
        }
        return versionQuestionCount > 0
                ? qsTr("%1 of %2 questions answered right").arg(versionGoodAnswerCount).arg(versionQuestionCount)
                : qsTr("No question to answer");
    }

    function refresh() {
        activate = false;
        // The lists of running workers are not changed: the refresh comes
        // once they have ended.
        if (__running > 0) {
            __again = true;
            return;
        }
        var kidId = appInterface.getCurrentKidId();
        if (kidId === -1)
            return;
        var topic = tesyraTopic.getTopic(model.id);
        if (!topic)
            return;
        var paths = [];
        var versions = [];
        var courses = topic.courseQmlList;
        for (var i = 0; i < courses.length; ++i) {
            // A package name that makes no result path has no results.
            var path = appInterface.getKidPackagePath(kidId, courses[i].package);
            if (path !== "") {
                paths.push(path);
                versions.push(courses[i].version);
            }
        }
        __versionCount = courses.length;
        topic.destroy();
        var last = appInterface.getLastWrittenIndex(paths);
        __lastVersion = last >= 0 ? versions[last] : 0;
        worker.filePathList = paths;
        __running = last >= 0 ? 2 : 1;
        worker.start();
        if (last >= 0) {
            versionWorker.filePathList = [paths[last]];
            versionWorker.start();
        }
    }

    function __workerEnded() {
        if (--__running > 0)
            return;
        if (__again) {
            __again = false;
            refresh();
            return;
        }
        statusChanged();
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
        function onFinished() { topicIcon.__workerEnded(); }
    }

    // The figures of the version last worked in alone.
    Tesyra.TopicStatus {
        id: versionWorker
    }

    Connections {
        target: versionWorker
        function onFinished() { topicIcon.__workerEnded(); }
    }

    Component {
        id: resultDialog

        FluidControls.AlertDialog {
            id: dialog

            // The version the kid last worked in, as the tip tells it.
            readonly property bool __withQuestions: topicIcon.versionFinished && topicIcon.versionQuestionCount > 0
            readonly property bool __reading: !topicIcon.versionFinished && topicIcon.versionProgression > 0

            width: window.width < 500 ? window.width * 0.9 : 500
            title: qsTr("Answers")
            standardButtons: Dialog.Ok
            text: {
                if (__withQuestions && topicIcon.__versionCount > 1)
                    return qsTr("The result of %1 in version %2 is %3/%4").arg(appInterface.getCurrentKid())
                                                                         .arg(topicIcon.lastVersion)
                                                                         .arg(topicIcon.versionGoodAnswerCount)
                                                                         .arg(topicIcon.versionQuestionCount);
                if (__withQuestions)
                    return qsTr("The result of %1 is %2/%3").arg(appInterface.getCurrentKid())
                                                            .arg(topicIcon.versionGoodAnswerCount)
                                                            .arg(topicIcon.versionQuestionCount);
                if (topicIcon.versionFinished)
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
                to: dialog.__withQuestions ? topicIcon.versionQuestionCount : 100
                value: dialog.__withQuestions ? topicIcon.versionGoodAnswerCount : topicIcon.versionProgression
                visible: dialog.__withQuestions || dialog.__reading
            }
        }
    }
}
