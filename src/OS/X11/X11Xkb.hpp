#pragma once

// libxcb's XKB header names a field `explicit`, a C++ keyword: it is read under another name.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
