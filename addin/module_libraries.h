// The libraries the module starts when it is loaded and cleans up when it is
// unloaded: the socket library and the SSL library's error strings. Called
// once each, from the module's load-time object, on the loading thread.
#pragma once

void startModuleLibraries();
void stopModuleLibraries();
