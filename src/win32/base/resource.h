#pragma once
// Resource numbers of the program. String 1 is the screen saver's display name: the Windows
// display settings list a screen saver by it.
#define IDS_DESCRIPTION 1
#define IDI_MAIN 100
