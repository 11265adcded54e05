import QtQuick 2.10
import QtQuick.Controls 2.3
import QtQuick.Controls.Material 2.3
import QtQuick.Layouts 1.3
import Qt.labs.settings 1.0
import Fluid.Controls 1.0 as FluidControls
import com.tesyra 1.0
import Tesyra.Gui 1.0 as Gui

FluidControls.OverlayView {
    id: root

    property bool distant: false
    property int maximum_width: 350
    property var __userList: appInterface.getUserList()

    // What the programs lay out differently: the margin around the fields,
    // the share of a narrow window's width, and of a low window's height.
    property int contentMargin: 15
    property real narrowWidthRatio: 0.95
    property real lowHeightRatio: 1
    // Without Remember the learner's view forgets the password as it closes
    // (the next one at the computer types it again); the designer's keeps it
    // for the author's renewed sign-in.
    property bool keepsPassword: false

    // A refusal's message gets room of its own: the view grows by it and
    // the rest keeps its size.
    readonly property real __warningRoom: content.item ? content.item.warningRoom : 0
    // The same for the notice that Remember keeps the e-mail only.
    readonly property real __noticeRoom: content.item ? content.item.noticeRoom : 0
    readonly property int __wantedHeight: (distant ? 450 : 400) + Math.ceil(__warningRoom) + Math.ceil(__noticeRoom)

    width: window.width < 650 ? window.width * narrowWidthRatio : 600
    height: window.height < __wantedHeight ? window.height * lowHeightRatio : __wantedHeight
    dim: true
    modal: false
    closePolicy: Popup.CloseOnEscape
    Material.elevation: 5

    background: Rectangle {
        radius: 15
        color: root.Material.theme === Material.Dark ? "#56595d" : "white"
    }

    // The view's content is made when a sign-in first needs it.
    function __body() {
        content.active = true;
        return content.item;
    }

    function resetForceUsername() {
        __body().resetForceUsername();
    }

    function forceUsername(name) {
        __body().forceUsername(name);
    }

    function showWrongCredentials(error) {
        __body().showWrongCredentials(error);
    }

    // The sign-in client's failure as the adult reads it: a service that
    // cannot be reached checked no password.
    function signInErrorText(error, unreachable) {
        if (unreachable)
            return qsTr("The content service cannot be reached, so the password was not checked. Check the connection and press Login to try again, or Cancel to go on without the service.");
        return qsTr("The content service answered: %1").arg(error);
    }

    function hideWrongCredentials() {
        if (content.item)
            content.item.hideWrongCredentials();
    }

    function __selectLogin(name) {
        __body().__selectLogin(name);
    }

    function __releaseFocus() {
        if (content.item)
            content.item.__releaseFocus();
    }

    function __focusPassword() {
        __body().__focusPassword();
    }

    function __login() {
        __body().__login();
    }

    onOpened: __body().__opened()

    onAboutToHide: {
        if (content.item)
            content.item.__closing();
    }

    onClosed: {
        if (content.item)
            content.item.__closed();
    }

    Loader {
        id: content
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            Settings {
                id: loginSettings
                property alias remember: rememberSwitch.checked
                property string username: ""
            }

            // Remembered passwords live in the desktop's secret store only.
            PasswordKeeper {
                id: passwordKeeper
                objectName: "passwordKeeper"
                onRecalled: {
                    // Into the field of the login it was kept for, never over typing.
                    if (login !== "" && password !== "" && rememberSwitch.checked
                            && __typedLogin() === login && passwordTextArea.text === "")
                        passwordTextArea.text = password;
                }
            }

            // Remember keeps only the e-mail while no secret store answers.
            readonly property bool __emailOnly: rememberSwitch.checked && passwordKeeper.checked
                                                && !passwordKeeper.available

            // The sign-in this view sent, until its answer; the login signed in.
            property string __attemptLogin: ""
            property string __attemptPassword: ""
            property string __signedInLogin: ""

            Connections {
                target: managerConnection
                function onConnectedChanged() { __signInEnded(managerConnection.connected); }
            }

            // The login the window fixed for a renewed sign-in.
            property string __forcedName: ""
            // Measured apart from the layout, at the width the layout gives
            // the message, so that the room does not wait on the layout.
            readonly property real warningRoom: warningView.visible
                ? Math.max(warningIcon.Layout.preferredHeight, warningMeasure.implicitHeight) + column.spacing : 0
            readonly property real noticeRoom: secretStoreNotice.visible
                ? noticeMeasure.implicitHeight + column.spacing : 0

            Label {
                id: noticeMeasure
                visible: false
                width: Math.min(column.width, root.maximum_width)
                text: secretStoreNotice.text
                font: secretStoreNotice.font
                wrapMode: secretStoreNotice.wrapMode
            }

            Label {
                id: warningMeasure
                visible: false
                width: Math.min(column.width, root.maximum_width) - warningIcon.Layout.preferredWidth - warningView.spacing
                text: warningLabel.text
                font: warningLabel.font
                wrapMode: warningLabel.wrapMode
            }

            function resetForceUsername() {
                __forcedName = "";
                loginTextArea.enabled = true;
            }

            function forceUsername(name) {
                __forcedName = name;
                var password = passwordTextArea.text;
                loginTextArea.currentIndex = -1;
                loginTextArea.enabled = false;
                __selectLogin(name);
                passwordTextArea.text = password;
                passwordTextArea.forceActiveFocus();
                hideWrongCredentials();
            }

            function showWrongCredentials(error) {
                warningLabel.text = error;
                warningView.visible = true;
            }

            function hideWrongCredentials() {
                warningView.visible = false;
            }

            function __selectLogin(name) {
                var index = loginTextArea.find(name);
                loginTextArea.currentIndex = index;
                if (index < 0)
                    loginTextArea.editText = name;
            }

            function __releaseFocus() {
                loginTextArea.focus = false;
                passwordTextArea.focus = false;
                focusSink.forceActiveFocus();
                Qt.inputMethod.hide();
            }

            function __focusPassword() {
                passwordTextArea.selectAll();
                if (!appInterface.isMobile())
                    passwordTextArea.forceActiveFocus();
            }

            function __typedLogin() {
                var login = loginTextArea.editText;
                if (login === "")
                    login = loginTextArea.currentText;
                if (!loginTextArea.enabled && __forcedName !== "")
                    login = __forcedName;
                return login;
            }

            function __login() {
                hideWrongCredentials();
                var login = __typedLogin();
                var password = passwordTextArea.text;
                if (login === "" || password === "") {
                    showWrongCredentials(qsTr("You are using wrong credentials"));
                } else {
                    waitView.show(qsTr("Connection ..."));
                    // A login joins the known ones once it has signed in.
                    __attemptLogin = login;
                    __attemptPassword = password;
                    managerConnection.connection(login, password);
                }
                __releaseFocus();
            }

            // The answer to a sign-in of this view, or a sign-out.
            function __signInEnded(connected) {
                var login = __attemptLogin;
                var password = __attemptPassword;
                if (login !== "") {
                    __attemptLogin = "";
                    __attemptPassword = "";
                    if (connected) {
                        __signedIn(login, password);
                    } else if (!managerConnection.unreachable) {
                        // Refused: what was kept for that login goes. A
                        // service out of reach checked nothing: it stays.
                        __forget(login);
                        if (loginSettings.username === login)
                            loginSettings.username = "";
                    }
                } else if (!connected && __signedInLogin !== "") {
                    // Signed out: the kept password goes, from the field too.
                    if (rememberSwitch.checked)
                        passwordTextArea.clear();
                    __forget(__signedInLogin);
                }
                __signedInLogin = connected ? (login !== "" ? login : managerConnection.getLogin()) : "";
            }

            function __signedIn(login, password) {
                var shown = loginTextArea.editText;
                appInterface.addUser(login);
                root.__userList = appInterface.getUserList();
                __selectLogin(shown !== "" ? shown : login);
                if (rememberSwitch.checked) {
                    if (loginSettings.username !== login)
                        passwordKeeper.forget(loginSettings.username);
                    loginSettings.username = login;
                    passwordKeeper.keep(login, password);
                }
            }

            // The store is asked only while Remember is on: with it off
            // nothing was kept there.
            function __forget(login) {
                if (rememberSwitch.checked)
                    passwordKeeper.forget(login);
            }

            function __opened() {
                // A fixed login is not replaced by the remembered one.
                if (rememberSwitch.checked && loginTextArea.enabled)
                    __selectLogin(loginSettings.username);
                // The password comes from the secret store only.
                if (rememberSwitch.checked) {
                    if (passwordTextArea.text === "")
                        passwordKeeper.recall(__typedLogin());
                    else
                        passwordKeeper.check();
                }
                var shown = loginTextArea.editText;
                __releaseFocus();
                root.__userList = appInterface.getUserList();
                __selectLogin(shown);
                if (loginTextArea.enabled) {
                    passwordTextArea.deselect();
                    loginTextArea.contentItem.selectAll();
                    // The editable box's own text field takes the keys, not the box.
                    if (!appInterface.isMobile())
                        loginTextArea.contentItem.forceActiveFocus();
                } else {
                    __focusPassword();
                }
            }

            // The next one to open the view types the password again. Done
            // as the view starts to close: a view opened again before its
            // closing ends keeps what is typed into it.
            function __closing() {
                if ((!rememberSwitch.checked || !passwordKeeper.available) && !root.keepsPassword)
                    passwordTextArea.clear();
            }

            function __closed() {
                root.distant = false;
                __releaseFocus();
            }

            Item {
                id: focusSink
                focus: false
            }

            Flickable {
                id: flickable
                anchors.fill: parent
                anchors.margins: root.contentMargin
                clip: true
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight + 29)
                boundsBehavior: Flickable.StopAtBounds

                MouseArea {
                    width: flickable.contentWidth
                    height: flickable.contentHeight
                    onClicked: root.__releaseFocus()
                }

                ColumnLayout {
                    id: column
                    x: 9
                    y: 20
                    width: flickable.width - 18
                    height: flickable.height - 29
                    spacing: 10

                    // The logo gives up height first, so that the buttons stay in the view.
                    Image {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: (column.height - warningRoom) * 0.35
                        Layout.maximumHeight: (column.height - warningRoom) * 0.35
                        Layout.minimumHeight: Gui.Style.logoMinimumHeight
                        Layout.fillHeight: true
                        Layout.fillWidth: true
                        source: "qrc:/images/tesyra/tesyra_logo.svg"
                        fillMode: Image.PreserveAspectFit
                        sourceSize.height: height
                    }

                    RowLayout {
                        objectName: "serverBanner"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 60
                        visible: root.distant
                        FluidControls.Icon {
                            objectName: "serverBannerIcon"
                            source: "qrc:/images/notification/network_check.svg"
                            size: Gui.Style.titleIconSize
                            color: root.Material.primary
                            Layout.preferredWidth: Gui.Style.titleIconSize
                            Layout.preferredHeight: Gui.Style.titleIconSize
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Connection to Tesyra Cloud (An internet connection is required)")
                            font.bold: true
                            wrapMode: Text.WordWrap
                            color: root.Material.primary
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Please use your credentials to login")
                        wrapMode: Text.WordWrap
                    }

                    ComboBox {
                        id: loginTextArea
                        objectName: "loginTextArea"
                        Accessible.name: qsTr("E-mail")
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        Layout.maximumWidth: root.maximum_width
                        editable: true
                        model: root.__userList
                        // Known logins are data: listed as plain text, never as markup.
                        delegate: ItemDelegate {
                            width: loginTextArea.width
                            highlighted: loginTextArea.highlightedIndex === index
                            contentItem: Label {
                                text: modelData
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        Keys.onReturnPressed: __enter(event)
                        Keys.onEnterPressed: __enter(event)
                        Keys.onTabPressed: {
                            event.accepted = true;
                            root.__focusPassword();
                        }
                        onActivated: {
                            editText = textAt(index);
                            passwordTextArea.clear();
                        }
                        Component.onCompleted: {
                            contentItem.selectByMouse = true;
                            contentItem.selectedTextColor = "white";
                        }

                        function __enter(event) {
                            event.accepted = true;
                            if (passwordTextArea.text !== "")
                                root.__login();
                            else
                                root.__focusPassword();
                        }

                        Connections {
                            target: loginTextArea.popup
                            function onVisibleChanged() { Qt.inputMethod.hide(); }
                        }

                        // The field's label while it is empty, as the
                        // password field's placeholder.
                        Label {
                            objectName: "loginLabel"
                            parent: loginTextArea.contentItem
                            x: loginTextArea.contentItem.leftPadding
                            anchors.verticalCenter: parent.verticalCenter
                            visible: loginTextArea.editText === ""
                            text: qsTr("E-mail")
                            font: loginTextArea.contentItem.font
                            color: loginTextArea.Material.hintTextColor
                            elide: Text.ElideRight
                            width: parent.width - x
                        }
                    }

                    Gui.TextField {
                        id: passwordTextArea
                        objectName: "passwordTextArea"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        Layout.maximumWidth: root.maximum_width
                        placeholderText: qsTr("Password")
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhHiddenText
                        selectByMouse: true
                        Keys.onReturnPressed: root.__login()
                        Keys.onEnterPressed: root.__login()
                    }

                    Switch {
                        id: rememberSwitch
                        objectName: "rememberSwitch"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: root.maximum_width
                        text: qsTr("Remember")
                        onToggled: {
                            if (checked) {
                                passwordKeeper.check();
                            } else {
                                // Off: what was kept goes.
                                passwordKeeper.forget(loginSettings.username);
                                if (__typedLogin() !== loginSettings.username)
                                    passwordKeeper.forget(__typedLogin());
                                loginSettings.username = "";
                            }
                        }
                    }

                    Label {
                        id: secretStoreNotice
                        objectName: "secretStoreNotice"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        Layout.maximumWidth: root.maximum_width
                        visible: __emailOnly
                        text: qsTr("No secret store answers on this computer: Remember keeps the e-mail only, the password is typed at each sign-in.")
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pointSize: 10
                        color: root.Material.hintTextColor
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.maximumWidth: root.maximum_width
                        Layout.alignment: Qt.AlignHCenter
                        Item {
                            Layout.fillWidth: true
                        }
                        Button {
                            objectName: "cancelButton"
                            flat: true
                            Layout.preferredHeight: 50
                            text: qsTr("Cancel")
                            onClicked: {
                                root.close();
                                managerConnection.cancel();
                            }
                        }
                        Button {
                            objectName: "loginButton"
                            flat: true
                            Layout.preferredHeight: 50
                            text: qsTr("Login")
                            onClicked: root.__login()
                        }
                    }

                    RowLayout {
                        id: warningView
                        objectName: "warningView"
                        Layout.fillWidth: true
                        Layout.maximumWidth: root.maximum_width
                        Layout.alignment: Qt.AlignHCenter
                        visible: false
                        Image {
                            id: warningIcon
                            source: "/images/alert/warning.svg"
                            sourceSize.width: 32
                            sourceSize.height: 32
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                        }
                        Label {
                            id: warningLabel
                            objectName: "warningLabel"
                            Layout.fillWidth: true
                            text: qsTr("You are using wrong credentials")
                            color: Gui.Style.errorColor
                            font.pointSize: 12
                            wrapMode: Text.WordWrap
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }
    }
}
