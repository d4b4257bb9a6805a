// xcb-xkb's header, made fit for C++: it names a member `explicit`, which C++ reserves.
#pragma once

#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
