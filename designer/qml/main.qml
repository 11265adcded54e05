import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Controls.Universal 2.3
import QtQuick.Window 2.10
import QtQuick.Layouts 1.3
import QtQuick.Dialogs 1.2
import Qt.labs.settings 1.0
import Fluid.Core 1.0 as FluidCore
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0 as Tesyra
import Tesyra.Gui 1.0 as Gui

ProgramWindow {
    id: window

    // The account the designer signs in with by itself in debug mode: the
    // mail is a setting, empty by default; the password is the one the
    // desktop's secret store keeps for it (a sign-in with Remember on keeps
    // it there; the start moves there a password an older version left
    // scrambled in the settings).
    Settings {
        id: debugAccountSettings
        property string debug_account_mail: ""
    }

    Tesyra.PasswordKeeper {
        id: debugAccountKeeper
        objectName: "debugAccountKeeper"
        onRecalled: {
            if (login !== debugAccountSettings.debug_account_mail)
                return;
            if (password !== "")
                managerConnection.connection(login, password);
            else
                __askSignIn();
        }
    }

    function __askSignIn() {
        __reconnection_mode = false;
        loginView.resetForceUsername();
        loginView.visible = true;
    }

    Gui.NavigationPane {
        id: navDrawer
        page: pageStack.currentItem
    }

    initialPage: PageWelcome {
        id: pageWelcome
        objectName: "welcome"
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
        contentMargin: 0
        narrowWidthRatio: 0.9
        lowHeightRatio: 0.8
        keepsPassword: true
        // Closed only through Cancel or by the window after a sign-in.
        closePolicy: Popup.NoAutoClose
    }

    AboutView {
        id: aboutView
        objectName: "aboutView"
        visible: false
        maximumWidth: 800
        heightRatio: 0.6
        textsInCorners: true
    }

    Gui.UpdaterDialog {
        id: updaterDialog
        objectName: "updaterDialog"
        isDesigner: true
    }

    Tesyra.ManagerConnection {
        id: managerConnection
        objectName: "managerConnection"
        baseUrl: configuration.url
        localConnection: true

        onUserIdChanged: console.log("============ Current user changed => " + userId)
        onConnectedChanged: window.__signInResult()
        onCancelled: {}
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
        // The interface takes the signed-in account's language. setLanguage
        // loads the translators and retranslates the pages already made; for
        // the language already set the translators are loaded again.
        onLanguageChanged: {
            if (appInterface.language !== language)
                appInterface.setLanguage(language);
            else
                appInterface.updateTranslation(language);
            configuration.language = language;
        }
    }

    function __signInResult() {
        if (managerConnection.connected) {
            appInterface.login = managerConnection.getLogin();
            loginView.hideWrongCredentials();
            loginView.visible = false;
            if (!__reconnection_mode) {
                appInterface.loadTesyraModel();
                // Archives of topics removed before are not kept for ever.
                appInterface.removeUnnamedCourseArchives();
                appInterface.loadKidSettings(0);
                appInterface.sendScreenView("Designer/Home");
                pageStack.push("qrc:/PageHome.qml");
                loadPageHome();
                __reconnection_mode = false;
            }
            waitView.hide();
            // A renewed sign-in (the Cloud page's) looks for a newer version
            // without saying again that there is none.
            if (__reconnection_mode)
                updaterDialog.startCheckUpdate(false);
            else
                checkUpdate();
        } else if (managerConnection.localConnection) {
            appInterface.sendScreenView("Designer/Welcome");
            showWelcomePage();
            waitView.hide();
        } else {
            waitView.hide();
        }
    }

    function reconnect(distant) {
        __reconnection_mode = true;
        loginView.forceUsername(managerConnection.getLogin());
        managerConnection.localConnection = !distant;
        loginView.distant = distant;
        loginView.visible = true;
    }

    // Answers true when no open topic editor has edits to write. Otherwise
    // the editor saves and leaves, and action runs after that; a failed
    // save keeps the editor open with its error and drops the action.
    function leaveEditor(action) {
        var editor = findPage("topicView");
        if (!editor || (!editor.modified && !editor.saving))
            return true;
        var closed = function () {
            editor.pageClosed.disconnect(closed);
            editor.saveFailed.disconnect(failed);
            // The editor leaves the page stack once its signal is handled.
            Qt.callLater(action);
        };
        var failed = function (message) {
            editor.pageClosed.disconnect(closed);
            editor.saveFailed.disconnect(failed);
            showNotification(qsTr("The topic could not be saved: %1").arg(message));
        };
        editor.pageClosed.connect(closed);
        editor.saveFailed.connect(failed);
        editor.close();
        return false;
    }

    function exit() {
        var action = function () {
            appInterface.saveTesyraModel();
            appInterface.exit();
        };
        if (leaveEditor(action))
            action();
    }

    function back() {
        pageStack.pop();
    }

    function showHomePage() {
        var page = findPage("home");
        appInterface.sendScreenView("Designer/Home");
        if (page)
            pageStack.pop(page);
        else
            pageStack.pop(null);
    }

    function showSettingsPage() {
        appInterface.sendScreenView("Designer/Settings");
        var page = showPage("qrc:/PageSettings.qml");
        if (page)
            page.homeScreenView = "Designer/Home";
    }

    function showWelcomePage() {
        pageStack.pop(pageWelcome);
    }

    function showTopicManagerPage() {
        appInterface.sendScreenView("Designer/Administration");
        showPage("qrc:/PageTopicManager.qml");
    }

    function setLocalFilterManager(filter) {
        var page = findPage("topicManager");
        if (page)
            page.setLocalFilter(filter);
    }

    function showPage(path) {
        navDrawer.close();
        return pageStack.push(path);
    }

    function showWebPage(url) {
    }

    function showDefinitionPage(title, definition, definitionImage) {
    }

    function changePassword() {
    }

    function changeLanguage() {
    }

    function checkUpdate() {
        updaterDialog.startCheckUpdate(true);
    }

    function disconnection() {
        var action = function () {
            __reconnection_mode = false;
            managerConnection.localConnection = true;
            appInterface.saveTesyraModel();
            managerConnection.disconnect();
            loginView.hideWrongCredentials();
        };
        if (leaveEditor(action))
            action();
    }

    function restart() {
        var action = function () {
            appInterface.saveTesyraModel();
            appInterface.restart();
        };
        if (leaveEditor(action))
            action();
    }

    onClosing: {
        // The window closes again once the editor's edits are written.
        if (!leaveEditor(function () { window.close(); })) {
            close.accepted = false;
            return;
        }
        appInterface.saveTesyraModel();
    }

    Component.onCompleted: {
        __restoreWindowState();
        var mail = debugAccountSettings.debug_account_mail;
        if (!configuration.debugMode || mail === "") {
            __askSignIn();
            return;
        }
        debugAccountKeeper.recall(mail);
    }
}
