#!/usr/bin/env bash
# Runs a command on a D-Bus session of its own that has a real secret store:
# a GNOME keyring unlocked with a password of the run, its files under the
# (isolated) HOME. Meant to run inside run-isolated.sh.
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
    exec dbus-run-session -- "$0" --inside "$@"
fi
shift
printf '%s' "keyring-of-this-run-$$" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
# Waits for the store to take its name on the bus (at most 30 s).
for _ in $(seq 300); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
        exec "$@"
    fi
    sleep 0.1
done
echo "run-with-keyring: the secret store did not start" >&2
exit 1
