// What assistive technology sees of the toolkit's windows: each game window a frame holding its
// board as a table of cells. Qt asks for it only while assistive technology listens, or when a
// widget reports a change, which then costs one look-up of a kept interface.
#pragma once

// Installs the interfaces with Qt, once per process.
void installAccessibility();
