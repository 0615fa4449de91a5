// The start every program makes on the host before its own start-up, the same for the
// three programs: the host settings are read (a bad one stops the program), the disc must be
// there and usable, and the state folder is taken (one program at a time uses it). Each
// failure prints what is wrong and where, and ends the program with status 1.
#pragma once

namespace plat {

void HostStart();

}  // namespace plat
