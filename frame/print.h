#pragma once
// The diagnostic lines live in core/, where every layer can reach them.
#include "core/print.h"
