// Where the output goes, so that a run that fails before it has begun, or
// is killed, leaves an existing file as it was.
//
// A regular file, or a name not yet taken, is written under a temporary
// name in the same folder and renamed into place at the end: until then the
// old file stays whole, and nobody ever sees a half-written one. A symbolic
// link is followed to the file it names, and that file is replaced; the
// replacement gets the old file's permissions, and its bytes reach the disk
// before the rename, so that not even a power loss can leave neither file.
// Anything else (standard output for "-", a device, a pipe) is written in
// place, and so is a file whose folder takes no new file.
#pragma once

#include <cstdio>
#include <string>

struct Target {
    std::string path;      // the file finally written: the name, links followed
    std::string temp;      // the temporary being written, or empty when in place
    bool replaces = false; // temp will take the place of an existing file
    int sync_fd = -1;      // a second descriptor of temp, to sync it by
};

// Opens the output of that name for writing in binary: a new temporary, or
// the file itself. Null when it cannot be opened; then nothing was created
// or changed. The caller closes the stream before target_commit or
// target_abandon.
std::FILE* target_open(Target* t, const std::string& name);

// The run is over: the temporary takes the old file's place. False when
// that fails; the temporary is removed then and the old file stays.
bool target_commit(Target* t);

// The run gave up before its output began: the temporary is removed and an
// old file stays as it was. Written in place, the output stays as it is.
void target_abandon(Target* t);
