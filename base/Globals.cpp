#include "base/Globals.h"

QString strTmp;
