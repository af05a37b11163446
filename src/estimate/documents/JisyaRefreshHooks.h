#pragma once
// The program's wiring of the settings dialog and of the print-form writer to the routines that
// keep the widths, the open estimates and the open print forms in step with the settings: the
// dialog (in core) and the writer (in the print forms) reach them only through hooks.
void InstallJisyaRefreshHooks();
