// The I/O processor. Its modules are stand-ins inside this process: a reboot or a module
// load succeeds when the module's file is on the disc, and every load is recorded.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Reboots the I/O processor with a replacement image ("cdrom0:\MODULES\X.IMG;1").
// Always accepted; the image's name is recorded.
bool IopReboot(const char* imagePath);
bool IopRebootDone();                 // the reboot has finished (at once on the host)
const std::string& IopRebootImage();  // the last image asked for

// The remote-call, file and module-loading services restarted after a reboot.
void IopServicesStart();

// Loads a module "cdrom0:\MODULES\NAME.IRX" (no version). Succeeds when the device is
// "cdrom0:" and the file (with ";1") is on the disc; the name is then recorded.
bool IopModuleLoad(const char* path, int argLength, const char* args);

// The file names (upper case, no folder) of the modules loaded since the last reboot.
const std::vector<std::string>& IopModules();
bool IopModuleLoaded(const char* name);  // case-insensitive, "padman.irx" or "PADMAN.IRX"

void IopReset();  // tests

}  // namespace plat
