#pragma once

// The window settings take their groups from the framework's sanitising
// function, which the user-level store shares (MelixMain).
#include <MelixMain/sanitizedsettingsgroup.h>

using melix::sanitizedSettingsGroup;
