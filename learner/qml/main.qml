import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Controls.Universal 2.3
import QtQuick.Window 2.10
import QtQuick.Layouts 1.3
import Qt.labs.settings 1.0
import Fluid.Core 1.0 as FluidCore
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

ProgramWindow {
    id: window

    property color whiteColor: "white"
    property color blackColor: "black"
    property color backgroundColor: Material.theme === Material.Dark ? "#56595d" : "white"
    property string __connection_target_page: ""
    property int __connection_target_index: 0

    Tesyra.StatusBar {
        color: "#03A9F4"
        theme: Tesyra.StatusBar.Dark
    }

    Shortcut {
        sequence: Qt.platform.os === "osx" ? "Ctrl+Meta+F" : "F11"
        autoRepeat: false
        onActivated: toggleFullScreen()
    }

    Gui.NavigationPane {
        id: navDrawer
        objectName: "navDrawer"
        page: pageStack.currentItem
    }

    initialPage: PageWelcome {
        id: pageWelcome
    }

    Gui.WaitView {
        id: waitView
        objectName: "waitView"
        visible: false
    }

    LoginView {
        id: loginView
        objectName: "loginView"
        visible: false
    }

    AboutView {
        id: aboutView
        objectName: "aboutView"
        visible: false
    }

    Gui.UpdaterDialog {
        id: updaterDialog
        objectName: "updaterDialog"
        isDesigner: false
    }

    Tesyra.ManagerConnection {
        id: managerConnection
        objectName: "managerConnection"
        baseUrl: configuration.url
        localConnection: true

        onConnectedChanged: {
            if (connected) {
                loginView.hideWrongCredentials();
                loginView.visible = false;
                if (!window.__reconnection_mode) {
                    if (window.__connection_target_page !== "")
                        showPage(window.__connection_target_page, window.__connection_target_index);
                    else
                        showAdminPage();
                }
            }
            waitView.hide();
        }
        onErrorChanged: {
            if (error !== "")
                loginView.showWrongCredentials(loginView.signInErrorText(error, unreachable));
            waitView.hide();
        }
        onTokenChanged: {
            if (token !== "")
                showNotification(qsTr("%1 is now connected").arg(getUserName()));
            else
                showNotification(qsTr("%1 is offline").arg(getUserName()));
        }
        onLanguageChanged: {
            appInterface.setLanguage(language);
            configuration.language = language;
        }
        onUserIdChanged: console.log("============ Current user changed => " + userId)
    }

    // An adult who goes back from the signed-in pages to the kids' welcome
    // or home page is signed out.
    Connections {
        target: window.pageStack
        function onCurrentItemChanged() {
            var page = window.pageStack.currentItem;
            if (page && (page === pageWelcome || page.objectName === "home") && managerConnection.connected)
                window.disconnection();
            // The pages of a kid removed meanwhile lead back to the kid choice.
            if (page && (page.objectName === "topicList" || page.objectName === "topic") && window.__kidGone())
                Qt.callLater(window.__backToKidChoice);
        }
    }

    // The kid chosen is no longer on this computer.
    function __kidGone() {
        var kidId = appInterface.getCurrentKidId();
        return kidId !== -1 && !tesyraKid.existsKid(kidId);
    }

    function __backToKidChoice() {
        var page = pageStack.currentItem;
        if (!page || (page.objectName !== "topicList" && page.objectName !== "topic") || !__kidGone())
            return;
        var home = findPage("home");
        if (home)
            pageStack.pop(home);
        else
            pageStack.pop(pageWelcome);
    }

    // Pages named by a path without the scheme come from the folder of this document.
    function showPage(path, index) {
        navDrawer.close();
        var page = pageStack.push(Qt.resolvedUrl(path));
        if (index && page && typeof page.setCurrentIndex === "function")
            page.setCurrentIndex(index);
        return page;
    }

    function showHomePage() {
        appInterface.sendScreenView("Tesyra/Home");
        showPage("qrc:/PageHome.qml");
    }

    function showAdminPage() {
        appInterface.sendScreenView("Tesyra/Administration");
        showPage("qrc:/PageAdmin.qml");
    }

    function showStudentPage() {
        showPage("qrc:/PageStudent.qml");
    }

    function showTopicListPage(kidId) {
        showPage("qrc:/PageTopicList.qml");
    }

    function showSettingsPage() {
        appInterface.sendScreenView("Tesyra/Settings");
        showPage("qrc:/PageSettings.qml");
    }

    function showWelcomePage() {
        if (__mayLeaveReading())
            pageStack.pop(pageWelcome);
    }

    // Every way out of the program or of the reader asks the topic page, as
    // Back does: its answers are saved, or the kid was told that leaving
    // once more loses them. False keeps the kid on the topic page (brought
    // back when another page covers it) with the failure shown.
    function __mayLeaveReading() {
        var page = findPage("topic");
        if (!page || typeof page.leaveReading !== "function" || page.leaveReading())
            return true;
        if (pageStack.currentItem !== page)
            pageStack.pop(page);
        return false;
    }

    // An end from outside is not refused: the answers get a last try.
    function __lastTryReading() {
        var page = findPage("topic");
        if (page && typeof page.lastTry === "function")
            page.lastTry();
    }

    function showWebPage(url) {
        var page = pageStack.push(webPageComponent);
        if (page)
            page.load(url);
    }

    function showDefinitionPage(title, definition, definitionImage) {
        var page = pageStack.push(definitionComponent);
        if (page)
            page.load(title, definition, definitionImage);
    }

    function back() {
        var page = pageStack.currentItem;
        if (page && typeof page.pop === "function")
            page.pop();
        else
            pageStack.pop();
    }

    function selectKid(kidId) {
        var page = findPage("topicList");
        if (page)
            page.selectKid(kidId);
    }

    function connection(page, index) {
        __connection_target_page = page !== undefined && page !== null ? page : "";
        __connection_target_index = index ? index : 0;
        // A new sign-in leads to its page again after an earlier reconnection.
        __reconnection_mode = false;
        loginView.resetForceUsername();
        if (managerConnection.networkAvailable) {
            logManager.debugLog(qsTr("Connection to server"));
            managerConnection.localConnection = false;
        } else {
            logManager.debugLog(qsTr("Connection local"));
            managerConnection.localConnection = true;
        }
        loginView.visible = true;
    }

    function reconnect(distant) {
        __reconnection_mode = true;
        loginView.forceUsername(managerConnection.getLogin());
        managerConnection.localConnection = !distant;
        loginView.distant = distant;
        loginView.visible = true;
    }

    function disconnection() {
        appInterface.saveTesyraModel();
        managerConnection.disconnect();
        loginView.hideWrongCredentials();
        __reconnection_mode = false;
        managerConnection.localConnection = true;
    }

    // verbose: also say that nothing is new, or why the check failed.
    function checkUpdate(verbose) {
        updaterDialog.startCheckUpdate(verbose === true);
    }

    function restart() {
        appInterface.restart();
    }

    function exit() {
        if (!__mayLeaveReading())
            return;
        appInterface.saveTesyraModel();
        appInterface.exit();
    }

    function changePassword() {
    }

    function changeLanguage() {
    }

    onClosing: {
        if (closingFromOutside) {
            __lastTryReading();
        } else if (!__mayLeaveReading()) {
            close.accepted = false;
            return;
        }
        appInterface.saveTesyraModel();
    }

    // Tooltips go when the pointer leaves: none takes Escape from the pages'
    // own use of it (the pen menu). The tooltip instance is shared.
    Item {
        Component.onCompleted: ToolTip.toolTip.closePolicy = Popup.CloseOnPressOutsideParent
                               | Popup.CloseOnReleaseOutsideParent
    }

    Component.onCompleted: {
        __restoreWindowState();
        checkUpdate();
        textSpeech.say(" ");
    }
}
