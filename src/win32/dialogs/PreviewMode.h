#pragma once
// Preview mode: waits for the miniature window that the display settings named, shows the
// preview inside it and ends when the preview closes or the miniature goes away.

#include <windows.h>

#include "dialogs/FormPreview.h"
#include "win32/base/Application.h"

namespace lumavant {

void RunPreview(Application& app, HWND parent, PreviewPaths paths);

}  // namespace lumavant
