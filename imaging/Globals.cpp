/*
 * Defines one global string, strTmp, which starts out empty.
 */
#include "imaging/Globals.h"

QString strTmp;
