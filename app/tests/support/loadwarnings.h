#pragma once

#include <QString>

// The Qt Quick test runners fail a test file on any warning. One warning
// comes only from a loaded machine, never from our code: GStreamer's
// streaming thread gives up starting a video surface when the GUI thread
// has not taken its request within a second ("Failed to start video surface
// due to main thread blocked."); the video then starts on the next frame.
// dropLoadedMachineWarnings() drops that exact text and hands every other
// message on. Qt Quick Test installs its own message handler when the first
// test case starts, and it hands nothing on: the filter puts itself back in
// front of whatever handler is current as the GUI thread takes each event.
// Call it once the application object exists.
void dropLoadedMachineWarnings();

// Whether the filter drops message.
bool isLoadedMachineWarning(const QString& message);
