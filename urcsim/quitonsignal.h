#pragma once

// Makes SIGINT and SIGTERM quit the application's event loop, so that the
// program ends through its ordinary path (image saved, socket removed).
// Call once, after the application object exists.
void quitOnTerminationSignals();
