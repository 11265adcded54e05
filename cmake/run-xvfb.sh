#!/usr/bin/env bash
# Runs a command on an X display of its own (xvfb-run -a). The search for a
# free display starts at a random number, so that tests started together
# seldom reach for the same display.
set -u
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
