#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Tesyra.
# Only calls apt-get when something is missing, so a second run is quick.
set -euo pipefail

PACKAGES=(
    build-essential cmake git pkg-config lld ninja-build
    qtbase5-dev qtbase5-private-dev qtdeclarative5-dev qtdeclarative5-dev-tools
    qtquickcontrols2-5-dev libqt5svg5-dev libqt5webview5-dev libqt5scxml5-dev
    libqt5scxml5-bin libqt5texttospeech5-dev qtspeech5-flite-plugin
    libquazip1-qt5-dev zlib1g-dev qttools5-dev qttools5-dev-tools
    qttranslations5-l10n qtmultimedia5-dev libqt5multimedia5-plugins
    qml-module-qtqml qml-module-qtqml-models2 qml-module-qtquick2
    qml-module-qtquick-window2 qml-module-qtquick-layouts
    qml-module-qtquick-controls2 qml-module-qtquick-templates2
    qml-module-qtquick-controls qml-module-qtquick-extras
    qml-module-qtquick-dialogs qml-module-qtmultimedia
    qml-module-qtgraphicaleffects qml-module-qt-labs-platform
    qml-module-qt-labs-settings qml-module-qttest qml-module-qtwebview
    qml-module-qtscxml qt5-gtk-platformtheme xvfb xauth xdotool imagemagick fonts-dejavu-core python3
    zip unzip openssl libx11-dev fonts-roboto-unhinted
    libssl-dev gstreamer1.0-tools gstreamer1.0-plugins-base
    rapidjson-dev qtkeychain-qt5-dev clang-format clang-14 libclang-rt-14-dev
    gnome-keyring libsecret-1-0 dbus-bin dbus-daemon
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#PACKAGES[@]} packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
