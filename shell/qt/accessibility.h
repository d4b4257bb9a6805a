// What assistive technology sees of the toolkit's windows: each game window a frame holding its
// board as a table of cells. Qt makes an object's interface when first asked, by assistive
// technology or by a widget reporting a change, and keeps it while the object lives.
#pragma once

// Installs the interfaces with Qt, once per process.
void installAccessibility();
