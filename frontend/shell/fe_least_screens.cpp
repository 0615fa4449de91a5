#include "frontend/shell/fe_least_screens.h"
