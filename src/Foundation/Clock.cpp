#include "Foundation/Clock.hpp"
