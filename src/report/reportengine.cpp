#include "report/reportengine.h"
