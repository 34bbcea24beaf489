// GlContext: one real OpenGL context per test process (llvmpipe on a
// private Xvfb display), created by freeglut exactly as the program does.
#pragma once

#include <string>

// Starts the display and the window on first use; later calls only make
// sure the window is current. Returns the display name (":N").
const std::string& ensureGlContext(int width = 800, int height = 600);

// Runs the window library's pending events (reshape, expose) once.
void pumpGlutEvents();

// The pointer's position on the root window of the test display.
bool queryPointer(int& rootX, int& rootY);
